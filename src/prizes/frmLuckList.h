#pragma once

#include <QDialog>

class DialogService;
class MainDatabase;
class MainSettings;
class PrinterService;
class QAction;
class QLabel;
class QTableView;
class WinnersListModel;

// The winners list: every winner under every prize with the result code, the totals, and the export
// and print of the list. The rows are read as they scroll into view, so a list of any length opens at once.
class frmLuckList final : public QDialog
{
    Q_OBJECT
public:
    frmLuckList(MainDatabase& db, MainSettings& settings, const QString& home, DialogService& dialogs,
                PrinterService& printer, QWidget* parent = nullptr);

    // Rereads the results into lstUser and the totals; a database error is reported and the window stays.
    void reload();

    // The text and colour the status column shows for a result code.
    static QString statusText(int userStatus);
    static QColor statusColor(int userStatus);

protected:

private:
    void exportList();
    void exportWorkbook();
    void printList();
    // "公布种子" (WinnersExport::revealSeed).
    void revealSeed();
    void rowChecked(int row, bool checked);

    MainDatabase& m_db;
    MainSettings& m_settings;
    QString m_home;
    DialogService& m_dialogs;
    PrinterService& m_printer;

    WinnersListModel* m_model = nullptr;
    QTableView* m_list = nullptr;
    QAction* m_export = nullptr;
    QAction* m_exportWorkbook = nullptr;
    QAction* m_reveal = nullptr;
    QAction* m_print = nullptr;
    QLabel* m_prizeTotal = nullptr;
    QLabel* m_winnerCount = nullptr;
};
