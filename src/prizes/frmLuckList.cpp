#include "frmLuckList.h"

#include "DialogService.h"
#include "MainSettings.h"
#include "SharedHelpers.h"
#include "WinnersExport.h"
#include "WinnersPrint.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum Column { ColumnCheck, ColumnJX, ColumnJP, ColumnName, ColumnPart, ColumnStatus, ColumnCount };

const QColor textGrey(98, 98, 98);
const QColor textGreen(18, 108, 6);

QIcon toolIcon(const QString& name)
{
    return QIcon(QStringLiteral(":/prizes-images/lucklist/") + name);
}

} // namespace

frmLuckList::frmLuckList(MainDatabase& db, MainSettings& settings, const QString& home, DialogService& dialogs,
                         PrinterService& printer, QWidget* parent)
    : QDialog(parent), m_db(db), m_settings(settings), m_home(home), m_dialogs(dialogs), m_printer(printer)
{
    setObjectName(QStringLiteral("frmLuckList"));
    setWindowTitle(QStringLiteral("中奖名单"));
    setMinimumSize(660, 420);
    resize(760, 480);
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
    m_print = toolbar->addAction(toolIcon(QStringLiteral("print.svg")), QStringLiteral("打印名单"));
    m_print->setObjectName(QStringLiteral("btnPrint"));
    m_print->setToolTip(QStringLiteral("打印中奖名单"));
    toolbar->addSeparator();
    QAction* close = toolbar->addAction(toolIcon(QStringLiteral("close.svg")), QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("btnClose"));
    connect(m_export, &QAction::triggered, this, &frmLuckList::exportList);
    connect(m_print, &QAction::triggered, this, &frmLuckList::printList);
    connect(close, &QAction::triggered, this, &QDialog::reject);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lstUser"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHeaderLabels({QStringLiteral("选择"), QStringLiteral("奖项"), QStringLiteral("奖品"),
                             QStringLiteral("抽奖名单"), QStringLiteral("备注"), QStringLiteral("状态")});
    QHeaderView* header = m_list->header();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setStretchLastSection(false);
    header->resizeSection(ColumnCheck, 48);
    header->resizeSection(ColumnJX, 110);
    header->resizeSection(ColumnJP, 150);
    header->resizeSection(ColumnName, 150);
    header->setSectionResizeMode(ColumnPart, QHeaderView::Stretch);
    header->resizeSection(ColumnStatus, 80);
    connect(m_list, &QTreeWidget::itemChanged, this, &frmLuckList::rowChanged);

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

QString frmLuckList::statusText(int userStatus)
{
    switch (userStatus) {
    case 0: return QStringLiteral("正常");
    case 1: return QStringLiteral("弃奖");
    case 2: return QStringLiteral("已领奖");
    case 3: return QStringLiteral("中奖");
    default: return QStringLiteral("未知");
    }
}

QColor frmLuckList::statusColor(int userStatus)
{
    switch (userStatus) {
    case 0:
    case 3: return textGreen;
    case 1: return QColor(255, 0, 0);
    case 2: return QColor(0, 0, 255);
    default: return textGrey;
    }
}

void frmLuckList::reload()
{
    const QSignalBlocker blocker(m_list);
    m_list->clear();

    WinnersExport::Results results;
    QString error;
    const bool read = WinnersExport::collect(m_db, results, &error);
    if (!read)
        m_dialogs.error(error);

    QList<QTreeWidgetItem*> items;
    for (const WinnersExport::Row& row : results.rows) {
        auto* item = new QTreeWidgetItem;
        item->setData(ColumnCheck, Qt::UserRole, QString::number(row.number) + QLatin1Char('K'));
        item->setCheckState(ColumnCheck, Qt::Unchecked);
        item->setText(ColumnJX, row.jxName.trimmed());
        item->setText(ColumnJP, row.jpName.trimmed());
        item->setText(ColumnName, row.userName.trimmed());
        item->setText(ColumnPart, row.userPart.trimmed());
        item->setText(ColumnStatus, statusText(row.userStatus));
        item->setTextAlignment(ColumnStatus, Qt::AlignCenter);
        item->setForeground(ColumnStatus, statusColor(row.userStatus));
        if (row.userStatus == 1) {
            for (int column = ColumnJX; column < ColumnStatus; ++column)
                item->setForeground(column, textGrey);
        }
        items << item;
    }
    m_list->addTopLevelItems(items);
    m_list->setCurrentIndex(QModelIndex());

    m_prizeTotal->setText(QStringLiteral("奖品总数：") + QString::number(results.totalQuota));
    m_winnerCount->setText(QStringLiteral("中奖人数：") + QString::number(results.rows.size()));
    const bool anything = read && results.hasPrize && !results.rows.isEmpty();
    m_export->setEnabled(anything);
    m_print->setEnabled(anything);
}

void frmLuckList::showEvent(QShowEvent* event)
{
    if (!m_centred) {
        CenterOnMain(this, parentWidget());
        m_centred = true;
    }
    QDialog::showEvent(event);
}

void frmLuckList::rowChanged(QTreeWidgetItem* item, int column)
{
    if (column == ColumnCheck)
        item->setSelected(item->checkState(ColumnCheck) == Qt::Checked);
}

void frmLuckList::exportList()
{
    m_export->setEnabled(false);
    QDir().mkpath(m_home + QStringLiteral("record"));
    const QString path = m_dialogs.saveFileName(QStringLiteral("导出文件"), QStringLiteral("CSV Files (*.csv)|*.csv"),
                                                m_home + QStringLiteral("record/中奖名单.csv"));
    m_export->setEnabled(true);
    if (!path.isEmpty())
        WinnersExport::exportWinners(m_db, m_dialogs, m_home, path, true);
}

void frmLuckList::printList()
{
    WinnersPrint::printWinners(m_db, m_settings.BT1, m_dialogs, m_printer, true);
}
