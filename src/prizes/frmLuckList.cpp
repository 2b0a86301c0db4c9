/*
 * Shows the winners window: a table fed by WinnersListModel, the prize and winner totals beneath
 * it, and toolbar actions for CSV export, workbook export, seed reveal and printing. reload
 * refreshes the model, clears the selection, rewrites the totals and turns the export and print
 * actions on only when there are winners to output. Ticking a row's check column in the model
 * selects or deselects that row in the table through rowChecked. Each output action hands the
 * database, dialogs and home folder to WinnersExport or WinnersPrint.
 */
#include "frmLuckList.h"

#include "DialogService.h"
#include "MainSettings.h"
#include "SharedHelpers.h"
#include "WinnersExport.h"
#include "WinnersListModel.h"
#include "WinnersPrint.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QIcon toolIcon(const QString& name)
{
    return QIcon(QStringLiteral(":/prizes-images/lucklist/") + name);
}

} // namespace

frmLuckList::frmLuckList(MainDatabase& db, MainSettings& settings, const QString& home, DialogService& dialogs,
                         PrinterService& printer, QWidget* parent)
    : QDialog(parent), m_db(db), m_settings(settings), m_home(home), m_dialogs(dialogs), m_printer(printer)
{
    CenterOnFirstShow(this);
    setObjectName(QStringLiteral("frmLuckList"));
    setWindowTitle(QStringLiteral("中奖名单"));
    setMinimumSize(660, 420);
    resize(760, 480);
    // The style sheet targets widgets by object name (#Toolbar1, #lstUser, #labJPNum,
    // #labLuckNum). Renaming any of those objects drops its styling.
    setStyleSheet(QStringLiteral(
        "#Toolbar1 { background: transparent; border: none; spacing: 6px; }"
        "#Toolbar1 QToolButton { color: #8a1418; font-weight: bold; padding: 3px 8px; border-radius: 4px; }"
        "#Toolbar1 QToolButton:hover { background-color: #ffe3e4; }"
        "#Toolbar1 QToolButton:disabled { color: #c9a5a7; }"
        "#lstUser { outline: 0; background-color: #ffffff; alternate-background-color: #fff6f0; border: 1px solid #d9a0a3;"
        " selection-background-color: #f7d9a0; selection-color: #5a1a1c; }"
        "#lstUser QHeaderView::section { color: #fff6e0; font-weight: bold; padding: 4px;"
        " background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #c8283a, stop:1 #9a161c);"
        " border: none; border-right: 1px solid #e0a040; }"
        "#labJPNum, #labLuckNum { color: #8a1418; font-weight: bold; }"));

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar->setIconSize(QSize(24, 24));
    m_export = toolbar->addAction(toolIcon(QStringLiteral("export.svg")), QStringLiteral("导出名单"));
    m_export->setObjectName(QStringLiteral("btnExport"));
    m_export->setToolTip(QStringLiteral("将中奖名单导出为CSV文件"));
    m_exportWorkbook = toolbar->addAction(toolIcon(QStringLiteral("export.svg")), QStringLiteral("导出Excel"));
    m_exportWorkbook->setObjectName(QStringLiteral("btnExportXlsx"));
    m_exportWorkbook->setToolTip(QStringLiteral("将中奖名单导出为Excel工作簿(.xlsx)"));
    m_reveal = toolbar->addAction(toolIcon(QStringLiteral("export.svg")), QStringLiteral("公布种子"));
    m_reveal->setObjectName(QStringLiteral("btnRevealSeed"));
    m_reveal->setToolTip(QStringLiteral("公开封存时保密的种子并导出公证记录，让任何人都能复算全部中奖结果"));
    m_print = toolbar->addAction(toolIcon(QStringLiteral("print.svg")), QStringLiteral("打印名单"));
    m_print->setObjectName(QStringLiteral("btnPrint"));
    m_print->setToolTip(QStringLiteral("打印中奖名单"));
    toolbar->addSeparator();
    QAction* close = toolbar->addAction(toolIcon(QStringLiteral("close.svg")), QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("btnClose"));
    connect(m_export, &QAction::triggered, this, &frmLuckList::exportList);
    connect(m_exportWorkbook, &QAction::triggered, this, &frmLuckList::exportWorkbook);
    connect(m_print, &QAction::triggered, this, &frmLuckList::printList);
    connect(m_reveal, &QAction::triggered, this, &frmLuckList::revealSeed);
    // Closing goes through reject, so exec() reports the window as rejected.
    connect(close, &QAction::triggered, this, &QDialog::reject);

    m_model = new WinnersListModel(m_db, this);
    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("lstUser"));
    m_list->setAccessibleName(QStringLiteral("中奖名单"));
    m_list->setModel(m_model);
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    m_list->setAlternatingRowColors(true);
    // MultiSelection with whole-row selection lets rowChecked mark several rows at once, each
    // click toggling a row rather than replacing the selection.
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed rows one font line plus 8 pixels high keep every row the same height whatever its
    // content.
    m_list->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    QHeaderView* header = m_list->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->resizeSection(WinnersListModel::ColumnCheck, 48);
    header->resizeSection(WinnersListModel::ColumnJX, 110);
    header->resizeSection(WinnersListModel::ColumnJP, 150);
    header->resizeSection(WinnersListModel::ColumnName, 150);
    // Every other column has a set width, and ColumnPart alone stretches to take the remaining
    // width.
    header->setSectionResizeMode(WinnersListModel::ColumnPart, QHeaderView::Stretch);
    header->resizeSection(WinnersListModel::ColumnStatus, 80);
    connect(m_model, &WinnersListModel::rowChecked, this, &frmLuckList::rowChecked);

    m_prizeTotal = new QLabel(this);
    m_prizeTotal->setObjectName(QStringLiteral("labJPNum"));
    m_winnerCount = new QLabel(this);
    m_winnerCount->setObjectName(QStringLiteral("labLuckNum"));
    auto* totals = new QHBoxLayout;
    totals->addWidget(m_prizeTotal);
    totals->addSpacing(24);
    totals->addWidget(m_winnerCount);
    totals->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 8);
    layout->addWidget(toolbar);
    layout->addWidget(m_list, 1);
    layout->addLayout(totals);

    reload();
}

// Both status helpers pass straight through to the model's statics, so the table and any caller
// show a code the same way.
QString frmLuckList::statusText(int userStatus)
{
    return WinnersListModel::statusText(userStatus);
}

QColor frmLuckList::statusColor(int userStatus)
{
    return WinnersListModel::statusColor(userStatus);
}

void frmLuckList::reload()
{
    QString error;
    // On failure the error is shown, but the totals below are still rewritten from whatever the
    // model now holds, and the output actions are disabled.
    const bool read = m_model->reload(&error);
    if (!read)
        m_dialogs.error(error);
    m_list->clearSelection();
    m_list->setCurrentIndex(QModelIndex());

    m_prizeTotal->setText(QStringLiteral("奖品总数：") + QString::number(m_model->totalQuota()));
    m_winnerCount->setText(QStringLiteral("中奖人数：") + QString::number(m_model->winnerCount()));
    // Export and print need a successful read, at least one prize and at least one winner. The
    // reveal action is left as it is.
    const bool anything = read && m_model->hasPrize() && m_model->winnerCount() > 0;
    m_export->setEnabled(anything);
    m_exportWorkbook->setEnabled(anything);
    m_print->setEnabled(anything);
}

void frmLuckList::rowChecked(int row, bool checked)
{
    // Mirrors the model's checkbox onto the view, selecting or deselecting the entire row of the
    // ticked cell.
    m_list->selectionModel()->select(m_model->index(row, 0), (checked ? QItemSelectionModel::Select
                                                                       : QItemSelectionModel::Deselect)
                                                                  | QItemSelectionModel::Rows);
}

void frmLuckList::exportList()
{
    // The action is disabled while the export runs, so it cannot be started again from inside the
    // export's dialogs. It is enabled again afterwards whatever the outcome.
    m_export->setEnabled(false);
    WinnersExport::exportChosen(m_db, m_dialogs, m_home, {WinnersExport::Format::Csv}, QStringLiteral("中奖名单.csv"));
    m_export->setEnabled(true);
}

void frmLuckList::exportWorkbook()
{
    m_exportWorkbook->setEnabled(false);
    // The workbook file name comes from WinnersExport, so both places name the file the same way.
    WinnersExport::exportChosen(m_db, m_dialogs, m_home, {WinnersExport::Format::Workbook},
                                QString::fromUtf8(WinnersExport::workbookName));
    m_exportWorkbook->setEnabled(true);
}

void frmLuckList::revealSeed()
{
    // mkpath creates the record folder and any missing parents, and it does nothing if the folder
    // already exists.
    QDir().mkpath(m_home + QStringLiteral("record"));
    WinnersExport::revealSeed(m_db, m_dialogs, m_home);
}

void frmLuckList::printList()
{
    WinnersPrint::printWinners(m_db, m_settings.BT1, m_dialogs, m_printer, true);
}
