/*
 * Builds the "弃奖" dialog: a search row, a list of winners shown one page at a time with a tick box
 * per row, and paging and forfeit buttons. fill asks m_queries for a page into m_page and rebuilds
 * the rows, keeping each winner's id on the tick column; find, clearSearch and the paging buttons
 * all go through it. forfeitTicked collects the ticked ids, asks for confirmation, brings the draw
 * record up to date and forfeits the winners with a journal entry. It then reloads the same page
 * with the same search and emits forfeited with the ids.
 */
#include "frmGiveUp.h"

#include "CheckableRows.h"
#include "DialogService.h"
#include "PrizeStyle.h"
#include "DrawRecord.h"
#include "ResultOperations.h"
#include "SharedHelpers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column indices of the list in display order; ColCount is their number and sizes the widths
// table.
enum Column { ColCheck, ColOrder, ColName, ColAwards, ColStatus, ColCheckIn, ColCount };

// Without auto-default, Enter in the key field runs only find through returnPressed and never also
// presses one of these buttons.
QPushButton* makeButton(const QString& caption, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(caption);
    button->setAutoDefault(false);
    return button;
}

// Status values other than these three leave the status column blank.
void setStatus(QTreeWidgetItem* item, int status)
{
    switch (status) {
    case StatusForfeited:
        item->setText(ColStatus, QStringLiteral("已弃奖"));
        item->setForeground(ColStatus, QColor(255, 0, 0));
        break;
    case StatusCollected:
        item->setText(ColStatus, QStringLiteral("已领奖"));
        item->setForeground(ColStatus, QColor(0, 0, 255));
        break;
    case StatusWon:
        item->setText(ColStatus, QStringLiteral("已中奖"));
        item->setForeground(ColStatus, QColor(18, 118, 0));
        break;
    default:
        break;
    }
}

}

frmGiveUp::frmGiveUp(MainDatabase& db, DialogService& dialogs, QWidget* parent)
    : QDialog(parent), m_db(db), m_dialogs(dialogs), m_queries(db)
{
    CenterOnFirstShow(this);
    setObjectName(QStringLiteral("frmGiveUp"));
    setWindowTitle(QStringLiteral("弃奖"));
    setStyleSheet(PrizeStyle::sheet());
    resize(720, 480);

    m_key = new QLineEdit(this);
    m_key->setObjectName(QStringLiteral("txtKey"));
    m_key->setToolTip(QStringLiteral("请输入查询关键字"));
    m_key->setAccessibleName(m_key->toolTip());
    m_key->setPlaceholderText(QStringLiteral("请输入查询关键字"));
    auto* clear = new QToolButton(this);
    clear->setObjectName(QStringLiteral("cmdClearKey"));
    clear->setText(QStringLiteral("×"));
    clear->setToolTip(QStringLiteral("清除查询关键字"));
    clear->setAccessibleName(clear->toolTip());
    QPushButton* find = makeButton(QStringLiteral("查找名单"), QStringLiteral("cmdFind"), this);
    connect(find, &QPushButton::clicked, this, &frmGiveUp::find);
    connect(m_key, &QLineEdit::returnPressed, this, &frmGiveUp::find);
    connect(clear, &QToolButton::clicked, this, &frmGiveUp::clearSearch);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(m_key, 1);
    searchRow->addWidget(clear);
    searchRow->addWidget(find);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lstUser"));
    m_list->setAccessibleName(QStringLiteral("中奖名单"));
    CheckableRows::install(m_list);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    m_list->setHeaderLabels({QStringLiteral("选择"), QStringLiteral("排序"), QStringLiteral("抽奖名单"),
                             QStringLiteral("所中奖项"), QStringLiteral("状态"), QStringLiteral("现场签到")});
    m_list->header()->setDefaultAlignment(Qt::AlignCenter);
    // Widths in Column order; they add up to 618 of the 720-wide window.
    const int widths[ColCount] = {44, 44, 150, 220, 70, 90};
    for (int column = 0; column < ColCount; ++column)
        m_list->setColumnWidth(column, widths[column]);
    connect(m_list, &QTreeWidget::itemChanged, this, &frmGiveUp::rowChanged);

    auto* warning = new QLabel(QStringLiteral("提示∶弃奖的名单将不再参与后续的抽奖,弃奖操作不可逆!"), this);
    warning->setObjectName(QStringLiteral("labWarn"));
    warning->setStyleSheet(QStringLiteral("color: #c0392b; font-weight: bold;"));

    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("labInfo"));
    m_previous = makeButton(QStringLiteral("上一页"), QStringLiteral("cmdPre"), this);
    m_next = makeButton(QStringLiteral("下一页"), QStringLiteral("cmdNext"), this);
    m_forfeit = makeButton(QStringLiteral("弃奖"), QStringLiteral("cmdDelLuck"), this);
    connect(m_previous, &QPushButton::clicked, this, &frmGiveUp::previousPage);
    connect(m_next, &QPushButton::clicked, this, &frmGiveUp::nextPage);
    connect(m_forfeit, &QPushButton::clicked, this, &frmGiveUp::forfeitTicked);
    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(m_info, 1);
    bottomRow->addWidget(m_previous);
    bottomRow->addWidget(m_next);
    bottomRow->addSpacing(12);
    bottomRow->addWidget(m_forfeit);

    auto* column = new QVBoxLayout(this);
    column->addLayout(searchRow);
    column->addWidget(m_list, 1);
    column->addWidget(warning);
    column->addLayout(bottomRow);

    // Starts on page 1 with no search.
    fill(1, QString());
}

void frmGiveUp::fill(qint64 page, const QString& search)
{
    // The search is kept trimmed, and a blank one also clears the key field, so a find with only
    // spaces shows an empty box.
    m_search = search.trimmed();
    if (m_search.isEmpty())
        m_key->clear();
    // Signals stay blocked until fill returns, so the setCheckState calls on new rows never reach
    // rowChanged.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    // On failure the list stays empty, and the info text and buttons keep their previous state.
    if (!m_queries.page(m_search, page, m_page)) {
        m_dialogs.error(m_queries.lastError());
        return;
    }
    QList<QTreeWidgetItem*> items;
    int number = 0;
    for (const ForfeitRow& row : m_page.rows) {
        auto* item = new QTreeWidgetItem;
        // The id is stored as text with 'K' appended, so id 42 becomes "42K"; forfeitTicked chops
        // the last character to read it back.
        item->setData(ColCheck, Qt::UserRole, QString::number(row.id) + QLatin1Char('K'));
        item->setCheckState(ColCheck, Qt::Unchecked);
        // Numbering restarts at 1 on every page.
        item->setText(ColOrder, QString::number(++number));
        item->setText(ColName, row.userName);
        item->setText(ColAwards, row.awards);
        setStatus(item, row.userStatus);
        // Whether the winner is in the hall: a winner who never checked in is the likely forfeit.
        if (row.checkInTime.isEmpty()) {
            item->setText(ColCheckIn, QStringLiteral("未签到"));
            item->setForeground(ColCheckIn, QColor(192, 57, 43));
        } else {
            // Shows characters 11 to 15 of the stored time, which are the hour and minute when it
            // is stored as "yyyy-MM-dd HH:mm:ss"; the full value goes in the tooltip.
            item->setText(ColCheckIn, QStringLiteral("已签到 ") + row.checkInTime.mid(11, 5));
            item->setToolTip(ColCheckIn, row.checkInTime);
        }
        item->setTextAlignment(ColCheckIn, Qt::AlignCenter);
        item->setTextAlignment(ColOrder, Qt::AlignCenter);
        item->setTextAlignment(ColStatus, Qt::AlignCenter);
        items << item;
    }
    m_list->addTopLevelItems(items);
    if (!items.isEmpty()) {
        m_list->setCurrentItem(items.first());
        m_list->scrollToItem(items.first());
    }
    m_info->setText(QStringLiteral("总计∶%1 人, 当前第%2页/共%3页").arg(m_page.total).arg(m_page.page).arg(m_page.pages));
    const bool any = !items.isEmpty();
    // On an empty page all three buttons are off, whatever m_page.pages says.
    m_previous->setEnabled(any && m_page.page > 1);
    m_next->setEnabled(any && m_page.page < m_page.pages);
    m_forfeit->setEnabled(any);
}

void frmGiveUp::find()
{
    fill(1, m_key->text());
}

void frmGiveUp::clearSearch()
{
    m_key->clear();
    fill(1, QString());
}

void frmGiveUp::rowChanged(QTreeWidgetItem* item, int column)
{
    // Ticking a row also selects it; unticking leaves the selection as it is.
    if (column == ColCheck && item->checkState(ColCheck) == Qt::Checked)
        item->setSelected(true);
}

void frmGiveUp::forfeitTicked()
{
    QList<qint64> ids;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        // Only ticked rows count; rows that are only selected are ignored.
        if (item->checkState(ColCheck) == Qt::Checked)
            ids << item->data(ColCheck, Qt::UserRole).toString().chopped(1).toLongLong();
    }
    if (ids.isEmpty()) {
        m_dialogs.info(QStringLiteral("请勾选需要做弃奖的的名单!"));
        return;
    }
    if (!m_dialogs.question(DialogService::Icon::Warning, QStringLiteral("警告"),
                            QStringLiteral("确认要将选择的中奖名单做弃奖么?")))
        return;
    QString error;
    // Changes made elsewhere since the last entry are recorded first; the forfeit then joins the record
    // in its own transaction.
    DrawRecord record(m_db);
    // Captures record and ids by reference, both of which outlive the forfeit call.
    const auto journal = [&record, &ids](QString* errorText) { return record.appendForfeit(ids, errorText); };
    // Short-circuit order: if catching up fails, no forfeit is tried. Either step's message ends
    // up in error.
    if (!record.catchUp(&error) || !ResultOperations::forfeit(m_db, ids, &error, journal)) {
        m_dialogs.error(error);
        return;
    }
    // Reloads the page with the current search so the new statuses show.
    fill(m_page.page, m_search);
    // Emitted only after the forfeit succeeded and the page was reloaded.
    emit forfeited(ids);
}
