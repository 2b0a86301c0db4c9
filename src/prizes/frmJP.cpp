/*
 * Runs the prize-settings window: a tree of every prize next to a side panel that edits the
 * selected prize. Each row keeps its key, "K" followed by the prize ID, in the check column's user
 * data. selectedKey and idOfKey turn that key back into an ID for the PrizeQueries calls. Each
 * successful save, accepted add, delete and move ends in rdJXLst, which rebuilds the rows,
 * reselects one and loads it into the panel through loadSelected. Saving and deleting also reset
 * the stored selJxid setting when it names the prize that was touched.
 */
#include "frmJP.h"

#include "DialogService.h"
#include "MainSettings.h"
#include "PrizeFields.h"
#include "PrizeForm.h"
#include "PrizePictureBox.h"
#include "PrizeStyle.h"
#include "SharedHelpers.h"
#include "frmAddJP.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// ColCount is not a column. It is the column count, so it sizes the widths array and bounds the
// loops over columns, and it must stay last.
enum Column { ColCheck, ColOrder, ColAward, ColWinners, ColBatches, ColPrize, ColPicture, ColRepeat, ColRange, ColCount };

const QString fileFilter = QStringLiteral(
    "图片文件(*.png,*.jpg,*.gif,*.bmp)|*.png;*.jpg;*.jpej;*.gif;*.bmp|PNG Files(*.png)|*.png|"
    "JPG Files(*.jpg)|*.jpg;jpeg|GIF Files(*.gif)|*.gif|BMP Files(*.bmp)|*.bmp");

// Icons come from the compiled-in resources under this window's folder, for example "add.svg"
// resolves to ":/prizes-images/jp/add.svg".
QIcon toolIcon(const QString& name)
{
    return QIcon(QStringLiteral(":/prizes-images/jp/") + name);
}

// Drops the first character, the "K", and parses the rest, so "K42" gives 42. An empty key leaves
// nothing to parse, and toLongLong then yields 0.
qint64 idOfKey(const QString& key)
{
    return key.mid(1).toLongLong();
}

}

frmJP::frmJP(MainDatabase& db, MainSettings& settings, const QString& home, DialogService& dialogs, Stage* preview,
             QWidget* parent)
    : QDialog(parent), m_db(db), m_settings(settings), m_home(home), m_dialogs(dialogs), m_queries(db)
{
    CenterOnFirstShow(this);
    setObjectName(QStringLiteral("frmJP"));
    setWindowTitle(QStringLiteral("奖项设置"));
    resize(1100, 560);
    setStyleSheet(PrizeStyle::sheet());

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar->setIconSize(QSize(24, 24));
    QAction* add = toolbar->addAction(toolIcon(QStringLiteral("add.svg")), QStringLiteral("增加奖项"));
    add->setObjectName(QStringLiteral("cmdAdd"));
    m_delete = toolbar->addAction(toolIcon(QStringLiteral("delete.svg")), QStringLiteral("删除奖项"));
    m_delete->setObjectName(QStringLiteral("cmdDelete"));
    toolbar->addSeparator();
    m_down = toolbar->addAction(toolIcon(QStringLiteral("down.svg")), QStringLiteral("向下移动"));
    m_down->setObjectName(QStringLiteral("cmdDown"));
    m_up = toolbar->addAction(toolIcon(QStringLiteral("up.svg")), QStringLiteral("向上移动"));
    m_up->setObjectName(QStringLiteral("cmdUp"));
    connect(add, &QAction::triggered, this, &frmJP::addPrize);
    connect(m_delete, &QAction::triggered, this, &frmJP::deletePrizes);
    connect(m_down, &QAction::triggered, this, &frmJP::moveDown);
    connect(m_up, &QAction::triggered, this, &frmJP::moveUp);
    // Copies each action's text and object name onto its generated tool button, so the buttons can
    // be found by name and are announced by accessibility tools.
    for (QAction* action : toolbar->actions()) {
        if (QWidget* button = toolbar->widgetForAction(action)) {
            button->setAccessibleName(action->text());
            button->setObjectName(action->objectName());
        }
    }

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lstJX"));
    m_list->setAccessibleName(QStringLiteral("奖项列表"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHeaderLabels({QStringLiteral("选择"), QStringLiteral("排序"), QStringLiteral("奖项名称"),
                             QStringLiteral("名额"), QStringLiteral("批次"), QStringLiteral("奖品名称"),
                             QStringLiteral("奖品图片"), QStringLiteral("重复中奖"), QStringLiteral("区分编号范围")});
    QHeaderView* header = m_list->header();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setStretchLastSection(true);
    const int widths[ColCount] = {44, 44, 110, 54, 44, 110, 120, 66, 130};
    for (int column = 0; column < ColCount; ++column)
        m_list->setColumnWidth(column, widths[column]);
    // clear() in rdJXLst moves the current item to null. The null check keeps that from calling
    // loadSelected with no row selected.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current)
            loadSelected();
    });

    auto* panel = new QGroupBox(QStringLiteral("奖项编辑"), this);
    panel->setObjectName(QStringLiteral("fraEdit"));
    panel->setFixedWidth(300);
    m_fields = new PrizeFields(panel);
    m_picture = new PrizePictureBox(m_dialogs, QStringLiteral("拍照 "), fileFilter, preview, panel);
    m_save = new QPushButton(QStringLiteral("保存编辑"), panel);
    m_save->setObjectName(QStringLiteral("cmdSave"));
    m_save->setAccessibleName(m_save->text());
    connect(m_save, &QPushButton::clicked, this, &frmJP::saveEdit);
    auto* panelColumn = new QVBoxLayout(panel);
    panelColumn->addWidget(m_fields);
    panelColumn->addWidget(m_picture);
    panelColumn->addStretch();
    panelColumn->addWidget(m_save);

    auto* body = new QHBoxLayout;
    body->addWidget(m_list, 1);
    body->addWidget(panel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(toolbar);
    column->addLayout(body, 1);

    // An empty key matches no row, so the window opens with the last prize selected.
    rdJXLst(QString());
}

void frmJP::setCamera(CameraCapture camera)
{
    // Keeps a copy for the add-prize dialogs opened later, then moves the argument into this
    // window's picture box.
    m_camera = camera;
    m_picture->setCamera(std::move(camera));
}

QString frmJP::selectedKey() const
{
    const QTreeWidgetItem* item = m_list->currentItem();
    // Reads the key from the check column's user data, where makeRow stored it. It returns an
    // empty string when no row is current.
    return item ? item->data(ColCheck, Qt::UserRole).toString() : QString();
}

QTreeWidgetItem* frmJP::makeRow(const PrizeRecord& prize) const
{
    auto* item = new QTreeWidgetItem;
    // This key is the only link from a row back to its database record. The visible columns are
    // display text only.
    item->setData(ColCheck, Qt::UserRole, QStringLiteral("K") + QString::number(prize.id));
    item->setCheckState(ColCheck, Qt::Unchecked);
    item->setText(ColOrder, QString::number(prize.orderNum));
    item->setText(ColAward, prize.jxName.trimmed());
    item->setText(ColWinners, QString::number(prize.jxNum));
    item->setText(ColBatches, QString::number(prize.jxGroup));
    item->setText(ColPrize, prize.jpName);
    item->setText(ColPicture, prize.jpPhoto);
    item->setText(ColRepeat, PrizeForm::repeatText(prize.isReLuck));
    item->setForeground(ColRepeat, PrizeForm::repeatColor(prize.isReLuck));
    item->setText(ColRange, PrizeForm::rangeText(prize.rangeType, prize.rangeNum1, prize.rangeNum2, prize.rangeOnly));
    if (const QColor colour = PrizeForm::rangeColor(prize.rangeType); colour.isValid())
        item->setForeground(ColRange, colour);
    // Centres every column from ColOrder onward. The checkbox column keeps its default alignment.
    for (int column = ColOrder; column < ColCount; ++column)
        item->setTextAlignment(column, Qt::AlignCenter);
    return item;
}

// Turns the whole edit panel and the delete and move actions on or off together. rdJXLst switches
// them off when there is no prize, because each of them needs a selected row.
void frmJP::setPanelEnabled(bool enabled)
{
    m_fields->setEnabled(enabled);
    m_save->setEnabled(enabled);
    m_picture->setToolsEnabled(enabled);
    m_delete->setEnabled(enabled);
    m_down->setEnabled(enabled);
    m_up->setEnabled(enabled);
}

void frmJP::rdJXLst(const QString& selectKey)
{
    // The rows are cleared before the query runs. If the query fails, the list stays empty, the
    // error is shown, and the panel keeps whatever it showed before.
    m_list->clear();
    QList<PrizeRecord> prizes;
    if (!m_queries.list(prizes)) {
        m_dialogs.error(m_queries.lastError());
        return;
    }
    // With no prizes, the panel is blanked and disabled, so no action can act on a stale record.
    if (prizes.isEmpty()) {
        m_picture->clearPicture();
        m_fields->reset();
        setPanelEnabled(false);
        return;
    }
    QTreeWidgetItem* chosen = nullptr;
    QList<QTreeWidgetItem*> rows;
    for (const PrizeRecord& prize : prizes) {
        QTreeWidgetItem* row = makeRow(prize);
        rows << row;
        if (row->data(ColCheck, Qt::UserRole).toString() == selectKey)
            chosen = row;
    }
    m_list->addTopLevelItems(rows);
    // The last row is the fallback when selectKey is empty or names a prize that is gone. For
    // example, a deleted prize's key finds no match.
    if (!chosen)
        chosen = rows.last();
    {
        // The selection is loaded once, after the signal is back.
        const QSignalBlocker blocker(m_list);
        m_list->setCurrentItem(chosen);
    }
    m_list->scrollToItem(chosen);
    // Called directly because the signal was blocked while the current item was set.
    loadSelected();
    setPanelEnabled(true);
}

void frmJP::loadSelected()
{
    // The lookup reads the record fresh from the database rather than from the row text. A prize
    // that vanished in the meantime is reported as not found.
    const qint64 id = idOfKey(selectedKey());
    std::optional<PrizeRecord> prize;
    if (!m_queries.find(id, prize)) {
        m_dialogs.error(m_queries.lastError());
        return;
    }
    if (!prize) {
        m_dialogs.error(QStringLiteral("找不到对应的名单"));
        return;
    }
    // An empty path means the prize has no stored picture, so the box gets no pending picture
    // instead of a file.
    const QString picture = PrizePicture::absolutePath(m_home, prize->jpPhoto);
    m_picture->setPending(picture.isEmpty() ? PendingPicture::none() : PendingPicture::file(picture));
    m_fields->setRecord(*prize);
}

void frmJP::clearSelectedPrize(qint64 id)
{
    // Only acts when the saved selection names this prize. It is then written as "0" to
    // config.ini. m_home is joined without a separator, so it has to end with one.
    if (m_settings.selJxid == id)
        m_settings.set(m_home + QStringLiteral("config.ini"), QStringLiteral("selJxid"), QStringLiteral("0"));
}

void frmJP::saveEdit()
{
    const QString key = selectedKey();
    if (key.isEmpty())
        return;
    const qint64 id = idOfKey(key);

    PrizeForm::Values values;
    // The input is told whether a picture is pending, because NameOrPicture accepts a prize that
    // has either a name or a picture. The first problem found is shown, and its field receives
    // focus.
    if (const auto problem = PrizeForm::validate(m_fields->input(!m_picture->pending().isNone()),
                                                 PrizeForm::NameRule::NameOrPicture, values)) {
        m_dialogs.info(problem->message);
        m_fields->focusField(problem->field);
        return;
    }

    bool hasWinners = false;
    if (!m_queries.hasWinners(id, hasWinners)) {
        m_dialogs.error(m_queries.lastError());
        return;
    }
    // The warning is asked only when the prize already has winners. Declining leaves both the
    // database and the picture untouched.
    if (hasWinners
        && !m_dialogs.question(DialogService::Icon::Warning, QStringLiteral("警告"),
                               QStringLiteral("注意：当前编辑奖项已经存在中奖记录\n本操作将清除所有与之对应的中奖记录!\n"
                                              "确认要编辑么?")))
        return;

    // The pending picture is stored under the prize ID before the record is saved. An empty
    // optional means storing failed or was abandoned, so nothing is saved.
    const std::optional<QString> picture = m_picture->storePending(m_home, id, true);
    if (!picture)
        return;
    PrizeRecord prize = m_fields->record(values);
    prize.id = id;
    prize.jpPhoto = *picture;
    // hasWinners tells the save to clear this prize's winning records along with the update.
    if (!m_queries.save(prize, hasWinners)) {
        m_dialogs.error(m_queries.lastError());
        return;
    }
    // Reloads with the same key, so the edited prize stays selected.
    rdJXLst(key);
    clearSelectedPrize(id);
    m_dialogs.info(QStringLiteral("奖项数据更新成功！"));
}

void frmJP::addPrize()
{
    // A modal dialog that shares this window's camera. The list is rebuilt only when the dialog is
    // accepted, and the last row is then selected.
    frmAddJP dialog(m_db, m_home, m_dialogs, nullptr, this);
    dialog.setCamera(m_camera);
    if (dialog.exec() == QDialog::Accepted)
        rdJXLst(QString());
}

void frmJP::deletePrizes()
{
    QList<qint64> ids;
    QStringList pictures;
    // Collects IDs and picture names from the checked rows. The current selection plays no part,
    // so any number of prizes can go at once.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_list->topLevelItem(i);
        if (row->checkState(ColCheck) != Qt::Checked)
            continue;
        ids << idOfKey(row->data(ColCheck, Qt::UserRole).toString());
        pictures << row->text(ColPicture);
    }
    if (ids.isEmpty()) {
        m_dialogs.message(DialogService::Icon::Critical, QStringLiteral("删除失败"),
                          QStringLiteral("请选择需要删除的奖项!"));
        return;
    }
    if (!m_dialogs.question(DialogService::Icon::Warning, QStringLiteral("警告"),
                            QStringLiteral("“删除奖项”将清除与之对应的中奖记录\n确认要删除么?")))
        return;
    if (!m_queries.remove(ids)) {
        m_dialogs.error(m_queries.lastError());
        return;
    }
    for (qint64 id : ids)
        clearSelectedPrize(id);
    // Picture files are removed only after the database delete succeeded. A failed delete keeps
    // both the records and their pictures.
    for (const QString& picture : pictures)
        PrizePicture::removeStored(m_home, picture);
    rdJXLst(QString());
}

void frmJP::move(bool down)
{
    const QString key = selectedKey();
    if (key.isEmpty())
        return;
    bool moved = false;
    if (!m_queries.move(idOfKey(key), down, moved)) {
        m_dialogs.error(m_queries.lastError());
        return;
    }
    // Reloading with the same key keeps the moved prize selected at its new place in the order.
    rdJXLst(key);
}
