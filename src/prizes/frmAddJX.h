#pragma once

#include <QDialog>
#include <QList>

class DialogService;
class DigitBox;
class MainDatabase;
class PrizeFields;
class QComboBox;
class QPushButton;
class QTabWidget;

// "补奖" on the draw screen: adds places to an existing prize or creates a new prize (no picture, no range).
// Accepted once the change is stored; savedPrizeId() is the prize the draw screen then loads with its
// buttons reset.
class frmAddJX final : public QDialog
{
    Q_OBJECT
public:
    frmAddJX(MainDatabase& db, DialogService& dialogs, QWidget* parent = nullptr);

    // "保存" on the tab shown.
    void save();
    qint64 savedPrizeId() const { return m_savedId; }

protected:

private:
    void fillPrizes();
    bool topUp();
    bool addNew();

    MainDatabase& m_db;
    DialogService& m_dialogs;
    QList<qint64> m_prizeIds;   // the prize of each ComboJX entry
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_combo = nullptr;
    DigitBox* m_places = nullptr;
    PrizeFields* m_fields = nullptr;   // the second tab's new prize
    QPushButton* m_save = nullptr;
    qint64 m_savedId = 0;
};
