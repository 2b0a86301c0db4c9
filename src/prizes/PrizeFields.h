#pragma once

#include "PrizeForm.h"

#include <QWidget>

class DigitBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
struct PrizeRecord;

// The fields of one prize: award name, winners, batches, prize name and "排除已中奖的人". The prize settings
// panel and the add-prize dialog edit them all, with the range rule and its bound boxes and the check-in
// choice; the supplementary prize ("补奖") edits only the first five, its batches captioned "分几次抽：".
class PrizeFields final : public QWidget
{
    Q_OBJECT
public:
    enum class Shape {
        Full,            // prize settings, add-prize: every field, in a grid with hints
        Supplementary    // "补奖": no range rule, no check-in choice; label-and-field rows
    };

    explicit PrizeFields(QWidget* parent = nullptr) : PrizeFields(Shape::Full, parent) {}
    PrizeFields(Shape shape, QWidget* parent = nullptr);

    PrizeForm::Input input(bool hasPicture) const;
    // The prize to store from checked values and the check box (ID and picture are the caller's). Without a
    // range rule and check-in choice (Supplementary) those keep PrizeRecord's defaults: no range, as the
    // draw wizard says.
    PrizeRecord record(const PrizeForm::Values& values) const;
    void setRecord(const PrizeRecord& prize);
    // Names empty, winners and batches "0", earlier winners excluded, no range.
    void reset();
    void focusField(PrizeForm::Field field);

private:
    void buildFull();
    void buildSupplementary();
    void showBounds();

    // The range and check-in controls exist in the Full shape only.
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
