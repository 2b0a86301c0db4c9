#pragma once

#include "PrizeForm.h"

#include <QWidget>

class DigitBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
struct PrizeRecord;

// The fields of one prize as the prize settings panel and the add-prize dialog edit them: award name,
// winners, batches, prize name, "排除已中奖的人" and the range rule with its bound boxes.
class PrizeFields final : public QWidget
{
    Q_OBJECT
public:
    explicit PrizeFields(QWidget* parent = nullptr);

    PrizeForm::Input input(bool hasPicture) const;
    // The prize to store from checked values and the check box (ID and picture are the caller's).
    PrizeRecord record(const PrizeForm::Values& values) const;
    void setRecord(const PrizeRecord& prize);
    // Names empty, winners and batches "0", no range.
    void reset();
    void focusField(PrizeForm::Field field);

private:
    void showBounds();

    QLineEdit* m_awardName = nullptr;
    DigitBox* m_winners = nullptr;
    DigitBox* m_batches = nullptr;
    QLineEdit* m_prizeName = nullptr;
    QCheckBox* m_exclude = nullptr;
    QComboBox* m_range = nullptr;
    DigitBox* m_bound1 = nullptr;
    QLabel* m_boundDash = nullptr;
    DigitBox* m_bound2 = nullptr;
    QLabel* m_boundHint = nullptr;
    QLabel* m_shortfallLabel = nullptr;
    QComboBox* m_shortfall = nullptr;
    QComboBox* m_checkInOnly = nullptr;
};
