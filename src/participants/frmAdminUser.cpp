/*
 * Runs the participant list manager. The toolbar offers select-all, add, delete, bulk imports,
 * search, sort and a check-in filter, beside a paged tree view over UserListModel, an edit panel
 * for the current row, and a bottom row with paging, batch number, export and statistics.
 * rdUserLst is the one reload path: it counts, clamps the page, reads that page into the model,
 * refreshes statistics and selects a row, and most actions end by calling it. m_listing, set
 * during a reload, keeps selection signals from loading a row midway. layoutWindow places the
 * widgets by hand on each resize.
 */
#include "frmAdminUser.h"

#include "CheckedFile.h"
#include "frmExcelToUser.h"
#include "frmTxtToUser.h"

#include "CheckableRows.h"
#include "CsvText.h"
#include "DialogService.h"
#include "IniFile.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "ParticipantPhoto.h"
#include "SharedHelpers.h"
#include "Stage.h"
#include "UserListModel.h"
#include "frmAddUser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSaveFile>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// Pixel sizes for layoutWindow. The list starts at 50, six pixels below the 44-pixel toolbar, and
// the bottom 75 pixels hold the paging buttons and statistics.
constexpr int toolbarHeight = 44;
constexpr int panelWidth = 226;
constexpr int panelMargin = 7;
constexpr int listTop = toolbarHeight + 6;
constexpr int bottomArea = 75;

// CSV lines in the export end with CR LF.
const QString lineEnd = QStringLiteral("\r\n");

QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    // The accessible name is the label minus its trailing colon.
    buddy->setAccessibleName(text.chopped(1));
    return label;
}

// A number as the distinguishing-number boxes take it: digits only, within 64 bits.
std::optional<qint64> wholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

frmAdminUser::frmAdminUser(MainDatabase& db, MainSettings& settings, const QString& home, const QString& iniPath,
                           DialogService& dialogs, CameraFactory cameraFactory,
                           const PhotoPanel::StageFactory& stageFactory, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_settings(settings)
    , m_home(home)
    , m_iniPath(iniPath)
    , m_dialogs(dialogs)
    , m_cameraFactory(std::move(cameraFactory))
    , m_stageFactory(stageFactory)
{
    setObjectName(QStringLiteral("frmAdminUser"));
    setWindowTitle(QStringLiteral("抽奖名单 - 管理"));
    setMinimumSize(800, 518);
    setStyleSheet(QStringLiteral(
        "#Toolbar1 { background: transparent; border: none; spacing: 4px; }"
        "#Toolbar1 QToolButton { color: #8a1418; font-weight: bold; padding: 4px 8px; border-radius: 4px; }"
        "#Toolbar1 QToolButton:hover { background-color: #ffe3e4; }"
        "#Toolbar1 QToolButton:disabled { color: #c9a5a7; }"
        "#Toolbar1 QToolButton#cmdAll { padding-left: 26px; }"
        "#lstUser { outline: 0; background-color: #ffffff; alternate-background-color: #fff6f0; border: 1px solid #d9a0a3;"
        " selection-background-color: #f7d9a0; selection-color: #5a1a1c; }"
        "#lstUser QHeaderView::section { color: #fff6e0; font-weight: bold; padding: 4px;"
        " background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #c8283a, stop:1 #9a161c);"
        " border: none; border-right: 1px solid #e0a040; }"
        "#fraEdit { font-weight: bold; color: #8a1418; }"
        "#labHint { color: #9a6a6c; }"
        "#labTotal, #labLuck, #labForfeit, #labPage { color: #8a1418; font-weight: bold; }"));

    m_model = new UserListModel(this);
    buildToolbar();

    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("lstUser"));
    m_list->setAccessibleName(QStringLiteral("抽奖名单"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setModel(m_model);
    QHeaderView* header = m_list->header();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setStretchLastSection(false);
    header->resizeSection(UserListModel::ColumnCheck, 44);
    header->resizeSection(UserListModel::ColumnOrder, 50);
    // The remark takes the room the window gives: after an import it holds staff number, department,
    // date and phone. The whole remark is in its tooltip.
    header->resizeSection(UserListModel::ColumnName, 120);
    header->setSectionResizeMode(UserListModel::ColumnPart, QHeaderView::Stretch);
    header->resizeSection(UserListModel::ColumnPhoto, 110);
    header->resizeSection(UserListModel::ColumnStatus, 64);
    header->resizeSection(UserListModel::ColumnDiffNum, 70);
    // When the user moves the current row, that participant is loaded into the edit panel.
    // rdUserLst selects its own rows through selectRow instead.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &frmAdminUser::onCurrentRowChanged);
    // The filter on the list turns Space into ticking the current row; see eventFilter.
    m_list->installEventFilter(this);
    CheckableRows::install(m_list);

    buildEditPanel();
    buildBottom();

    resize(1000, 660);
    CenterOnFirstShow(this, parent ? parent->window() : nullptr);
    // Connected after buildEditPanel, which creates m_photo and its stage.
    connect(m_photo->stage(), &Stage::fsCommand, this, &frmAdminUser::onStageCommand);

    // The index is set and the first list is read before the combo signals are connected, so
    // neither causes a second reload.
    m_comboSort->setCurrentIndex(0);
    rdUserLst(QString(), QString(), 1);
    // A new sort or check-in choice starts again at page 1 with the current search.
    connect(m_comboSort, &QComboBox::currentIndexChanged, this, [this] { rdUserLst(QString(), searchText(), 1); });
    connect(m_comboCheckIn, &QComboBox::currentIndexChanged, this, [this] { rdUserLst(QString(), searchText(), 1); });
}

frmAdminUser::~frmAdminUser() = default;

void frmAdminUser::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    m_cmdAll = new QToolButton(m_toolbar);
    m_cmdAll->setObjectName(QStringLiteral("cmdAll"));
    // The leading spaces here and the left padding in the style sheet leave room for m_chkAll,
    // which sits inside the button at (8, 9).
    m_cmdAll->setText(QStringLiteral("  全选"));
    m_cmdAll->setAccessibleName(QStringLiteral("全选"));
    m_cmdAll->setToolTip(QStringLiteral("勾选列表中显示的全部名单（查询后即为全部查询结果）"));
    m_cmdAll->setMinimumWidth(70);
    m_chkAll = new QCheckBox(m_cmdAll);
    m_chkAll->setObjectName(QStringLiteral("chkAll"));
    m_chkAll->setAccessibleName(QStringLiteral("全选"));
    m_chkAll->move(8, 9);
    connect(m_cmdAll, &QToolButton::clicked, this, &frmAdminUser::toggleSelectAll);
    // A click on the box itself applies its new state to every row. A click elsewhere on the
    // button goes through toggleSelectAll instead.
    connect(m_chkAll, &QCheckBox::clicked, this, [this](bool checked) { m_model->setAllChecked(checked); });
    m_toolbar->addSeparator();
    m_toolbar->addWidget(m_cmdAll);

    const struct {
        const char* name;
        const char* caption;
        const char* tip;
        std::function<void()> action;
    } buttons[] = {
        {"cmdAdd", "增加名单", "增加一个抽奖名单", [this] { addUser(); }},
        {"cmdDelete", "删除名单", "删除勾选的抽奖名单及其照片", [this] { deleteChecked(); }},
        {nullptr, nullptr, nullptr, {}},
        {"cmdExcel", "导入Excel", "从Excel文件中导入名单", [this] { openBulkTool(BulkTool::Excel); }},
        {"cmdTxt", "导入txt   ", "从txt文件中导入名单", [this] { openBulkTool(BulkTool::Text); }},
        {"cmdPhotos", "导入照片", "批量导入图片作为名单", [this] { openBulkTool(BulkTool::Photos); }},
        {"cmdNumbers", "生成编号", "生成编号作为名单", [this] { openBulkTool(BulkTool::Numbers); }},
    };
    for (const auto& button : buttons) {
        // An entry with a null name adds a separator between button groups.
        if (!button.name) {
            m_toolbar->addSeparator();
            continue;
        }
        QAction* action = m_toolbar->addAction(QString::fromUtf8(button.caption));
        action->setObjectName(QLatin1String(button.name));
        action->setToolTip(QString::fromUtf8(button.tip));
        connect(action, &QAction::triggered, this, button.action);
        // Accessible names are trimmed because some captions, such as the txt import's, carry
        // trailing spaces.
        if (QWidget* widget = m_toolbar->widgetForAction(action))
            widget->setAccessibleName(QString::fromUtf8(button.caption).trimmed());
    }

    auto* spacer = new QWidget(m_toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(spacer);

    m_txtSearch = new QLineEdit(m_toolbar);
    m_txtSearch->setObjectName(QStringLiteral("txtSearch"));
    m_txtSearch->setToolTip(QStringLiteral("请输入查询关键字"));
    m_txtSearch->setAccessibleName(QStringLiteral("请输入查询关键字"));
    m_txtSearch->setPlaceholderText(QStringLiteral("请输入查询关键字"));
    m_txtSearch->setClearButtonEnabled(true);
    m_txtSearch->setFixedWidth(150);
    m_toolbar->addWidget(m_txtSearch);
    auto* cmdSearch = new QPushButton(QStringLiteral("查询"), m_toolbar);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setAutoDefault(false);
    m_toolbar->addWidget(cmdSearch);
    // Search keeps the current page, and rdUserLst clamps it when the new result has fewer pages.
    connect(cmdSearch, &QPushButton::clicked, this, [this] { rdUserLst(QString(), searchText(), m_page); });
    // Enter in the search box clicks the button, so both paths run the same search.
    connect(m_txtSearch, &QLineEdit::returnPressed, cmdSearch, &QPushButton::click);

    m_comboSort = new QComboBox(m_toolbar);
    m_comboSort->setObjectName(QStringLiteral("comboSort"));
    m_comboSort->setAccessibleName(QStringLiteral("排序方式"));
    // The item order must match UserListTable::Sort, because rdUserLst casts the index to it.
    m_comboSort->addItems({QStringLiteral("默认排序"), QStringLiteral("按备注信息排序"), QStringLiteral("按区分编号排序"),
                           QStringLiteral("按状态排序")});
    m_toolbar->addWidget(m_comboSort);

    // 现场签到: who is in the hall.
    m_comboCheckIn = new QComboBox(m_toolbar);
    m_comboCheckIn->setObjectName(QStringLiteral("comboCheckIn"));
    m_comboCheckIn->setAccessibleName(QStringLiteral("签到情况"));
    m_comboCheckIn->setToolTip(QStringLiteral("按现场签到情况筛选；已签到的人员按签到时间先后排列"));
    // Items follow CheckInFilter's order, 0 to 2, for the same cast.
    m_comboCheckIn->addItems({QStringLiteral("全部人员"), QStringLiteral("已签到"), QStringLiteral("未签到")});
    m_toolbar->addWidget(m_comboCheckIn);
}

void frmAdminUser::buildEditPanel()
{
    m_fraEdit = new QGroupBox(QStringLiteral("名单编辑"), this);
    m_fraEdit->setObjectName(QStringLiteral("fraEdit"));

    m_txtName = new QLineEdit(m_fraEdit);
    m_txtName->setObjectName(QStringLiteral("txtName"));
    m_txtName->setMaxLength(255);
    m_txtPart = new QLineEdit(m_fraEdit);
    m_txtPart->setObjectName(QStringLiteral("txtPart"));
    m_txtPart->setMaxLength(255);
    m_txtNum = new QLineEdit(m_fraEdit);
    m_txtNum->setObjectName(QStringLiteral("txtNum"));
    m_txtNum->setToolTip(QStringLiteral("用于对抽奖条件进行筛选的标识号码"));
    // With the validator and 18 digits, an entered number fits a qint64. saveEdit still checks it
    // with wholeNumber.
    m_txtNum->setMaxLength(18);
    m_txtNum->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_txtNum));

    m_photo = new PhotoPanel({QStringLiteral("拍照 "), QStringLiteral("更换"), QStringLiteral("清空"),
                              QStringLiteral("图片文件(*.jpg,*.gif,*.bmp,*.jpeg,*.png)|*.jpg;*.gif;*.bmp;*.jpeg;*.png"),
                              QStringLiteral("frmAdminUser")},
                             m_dialogs, m_home, m_cameraFactory, m_stageFactory, m_fraEdit);

    m_cmdSave = new QPushButton(QStringLiteral("编辑"), m_fraEdit);
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdSave->setMinimumHeight(32);
    m_cmdSave->setAutoDefault(false);
    connect(m_cmdSave, &QPushButton::clicked, this, &frmAdminUser::saveEdit);

    auto* hint = new QLabel(QStringLiteral("如您只抽取文字信息，可不添加照片"), m_fraEdit);
    hint->setObjectName(QStringLiteral("labHint"));
    hint->setWordWrap(true);

    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(buddyLabel(QStringLiteral("抽奖名单："), m_txtName, m_fraEdit), m_txtName);
    form->addRow(buddyLabel(QStringLiteral("备注信息："), m_txtPart, m_fraEdit), m_txtPart);
    form->addRow(buddyLabel(QStringLiteral("区分编号："), m_txtNum, m_fraEdit), m_txtNum);

    auto* layout = new QVBoxLayout(m_fraEdit);
    layout->setContentsMargins(10, 16, 10, 10);
    layout->setSpacing(8);
    layout->addLayout(form);
    layout->addWidget(m_photo);
    layout->addWidget(m_cmdSave);
    layout->addWidget(hint);
    layout->addStretch();
}

void frmAdminUser::buildBottom()
{
    auto makeButton = [this](const char* name, const QString& caption) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        button->setMinimumHeight(30);
        return button;
    };
    m_cmdPrev = makeButton("cmdPrev", QStringLiteral("上一页"));
    m_cmdNext = makeButton("cmdNext", QStringLiteral("下一页"));
    m_cmdBatch = makeButton("cmdBatchNum", QStringLiteral("批量设置区分编号"));
    m_cmdExport = makeButton("cmdExport", QStringLiteral("导出"));
    // Both paging buttons stay off until rdUserLst knows the page count.
    m_cmdPrev->setEnabled(false);
    m_cmdNext->setEnabled(false);
    // rdUserLst clamps any page outside 1 to m_pageCount, and it disables these buttons at each
    // end.
    connect(m_cmdPrev, &QPushButton::clicked, this, [this] { rdUserLst(QString(), searchText(), m_page - 1); });
    connect(m_cmdNext, &QPushButton::clicked, this, [this] { rdUserLst(QString(), searchText(), m_page + 1); });
    connect(m_cmdBatch, &QPushButton::clicked, this, &frmAdminUser::batchDiffNum);
    connect(m_cmdExport, &QPushButton::clicked, this, &frmAdminUser::exportPage);

    m_labPage = new QLabel(this);
    m_labPage->setObjectName(QStringLiteral("labPage"));

    m_stats = new QWidget(this);
    m_stats->setObjectName(QStringLiteral("picStatistics"));
    auto* stats = new QHBoxLayout(m_stats);
    stats->setContentsMargins(0, 0, 0, 0);
    stats->setSpacing(24);
    m_labTotal = new QLabel(m_stats);
    m_labTotal->setObjectName(QStringLiteral("labTotal"));
    m_labLuck = new QLabel(m_stats);
    m_labLuck->setObjectName(QStringLiteral("labLuck"));
    m_labForfeit = new QLabel(m_stats);
    m_labForfeit->setObjectName(QStringLiteral("labForfeit"));
    stats->addWidget(m_labTotal);
    stats->addWidget(m_labLuck);
    stats->addWidget(m_labForfeit);
    stats->addStretch();
}

void frmAdminUser::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutWindow();
}

void frmAdminUser::layoutWindow()
{
    // For a 1000 × 660 window: listBottom is 585 and panelLeft is 767. The list is 749 wide from x
    // 8, the button row is at y 595, export is at x 913 and batch is at x 765.
    const int w = width();
    const int h = height();
    m_toolbar->setGeometry(4, 2, w - 8, toolbarHeight - 4);

    const int listBottom = h - bottomArea;
    const int panelLeft = w - panelMargin - panelWidth;
    m_fraEdit->setGeometry(panelLeft, listTop - 6, panelWidth, listBottom - listTop + 6);
    m_list->setGeometry(8, listTop, panelLeft - 10 - 8, listBottom - listTop);

    const int rowTop = listBottom + 10;
    m_cmdPrev->setGeometry(8, rowTop, 78, 30);
    m_cmdNext->setGeometry(92, rowTop, 78, 30);
    const int exportLeft = w - panelMargin - 80;
    m_cmdExport->setGeometry(exportLeft, rowTop, 80, 30);
    m_cmdBatch->setGeometry(exportLeft - 8 - 140, rowTop, 140, 30);
    m_labPage->adjustSize();
    // The page label sits 12 pixels right of the next button (92 + 78 + 12 = 182) and is centred
    // in the 30-pixel row.
    m_labPage->move(182, rowTop + (30 - m_labPage->height()) / 2);
    m_stats->setGeometry(8, rowTop + 36, w - 16, 22);
}

QString frmAdminUser::searchText() const
{
    return m_txtSearch->text().trimmed();
}

QString frmAdminUser::selectedKey() const
{
    // A current index alone is not enough; the row must also be selected. A deselected current row
    // gives an empty key, and saveEdit then asks for a choice.
    const QModelIndex current = m_list->selectionModel()->currentIndex();
    if (!current.isValid() || !m_list->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return {};
    return m_model->key(current.row());
}

void frmAdminUser::setEditEnabled(bool enabled)
{
    m_txtName->setEnabled(enabled);
    m_txtPart->setEnabled(enabled);
    m_cmdSave->setEnabled(enabled);
    m_photo->setButtonsEnabled(enabled);
}

void frmAdminUser::rdUserLst(const QString& selectKey, const QString& search, qint64 page)
{
    // While this is set, onCurrentRowChanged ignores the selection signals that clearing and
    // refilling the model cause.
    m_listing = true;
    m_model->clear();
    // A combo with no current item reports -1, so both indexes are clamped into their enum ranges
    // before the cast.
    const auto sort = static_cast<UserListTable::Sort>(std::max(0, m_comboSort->currentIndex()));
    const auto checkIn = static_cast<UserListTable::CheckInFilter>(std::clamp(m_comboCheckIn->currentIndex(), 0, 2));
    // A blank search also empties the search box, so it matches what is listed.
    if (search.trimmed().isEmpty())
        m_txtSearch->clear();

    // On a read error the model stays cleared, select-all becomes usable again, and the guard is
    // lifted before the error shows.
    auto failed = [this](const QString& error) {
        m_chkAll->setEnabled(true);
        m_cmdAll->setEnabled(true);
        m_listing = false;
        m_dialogs.error(error);
    };

    QString error;
    qint64 total = 0;
    if (!UserListTable::count(m_db, search, total, &error, checkIn))
        return failed(error);

    int selected = -1;
    m_chkAll->setChecked(false);
    // An empty result disables editing and paging, sets 0 pages and keeps m_page as asked.
    if (total == 0) {
        m_photo->clearPreview();
        m_txtName->clear();
        m_txtPart->clear();
        setEditEnabled(false);
        m_chkAll->setEnabled(false);
        m_cmdAll->setEnabled(false);
        m_cmdPrev->setEnabled(false);
        m_cmdNext->setEnabled(false);
        m_pageCount = 0;
        m_page = page;
    } else {
        setEditEnabled(true);
        // Ceiling division: a total of 2 × pageSize + 1 rows gives 3 pages.
        m_pageCount = (total + pageSize - 1) / pageSize;
        // A requested page above the last or below 1 is brought into range, so page 5 of 3 shows
        // page 3.
        m_page = std::clamp<qint64>(page, 1, m_pageCount);
        m_cmdPrev->setEnabled(m_page != 1);
        m_cmdNext->setEnabled(m_page != m_pageCount);

        QList<UserListTable::UserRow> rows;
        if (!UserListTable::readPage(m_db, search, sort, (m_page - 1) * pageSize, pageSize, rows, &error, checkIn))
            return failed(error);
        m_model->setRows(std::move(rows));
        // When selectKey names no loaded row, giving a negative index, no row is selected unless
        // the rule below applies.
        selected = m_model->indexOfKey(selectKey);
        // A result that fits on one page selects its last row.
        if (selected < 0 && total <= pageSize)
            selected = m_model->rowCount() - 1;
        m_chkAll->setEnabled(true);
        m_cmdAll->setEnabled(true);
    }
    writeStatistics(total);
    // The guard is lifted before selectRow, which blocks the selection signals itself and loads
    // the row directly.
    m_listing = false;

    if (selected >= 0) {
        selectRow(selected);
    } else if (total > 0) {
        // Nothing selected: the panel shows no participant.
        m_photo->clearPhoto();
        m_txtName->clear();
        m_txtPart->clear();
        m_txtNum->clear();
    }
}

void frmAdminUser::writeStatistics(qint64 total)
{
    QString error;
    qint64 winners = 0;
    qint64 forfeits = 0;
    // The count for status 3 fills the winners label and status 1 fills the forfeits label. If the
    // first count fails, the second is not run; the error is shown once and the labels are still
    // written.
    if (!UserListTable::countByStatus(m_db, 3, winners, &error) || !UserListTable::countByStatus(m_db, 1, forfeits, &error))
        m_dialogs.error(error);
    m_labTotal->setText(QStringLiteral("总计人数：") + QString::number(total));
    m_labLuck->setText(QStringLiteral("已中奖人数：") + QString::number(winners));
    m_labForfeit->setText(QStringLiteral("弃奖∶") + QString::number(forfeits));
    // With an empty result this shows the requested page of 0 pages.
    m_labPage->setText(QStringLiteral("当前第∶%1页/ 共%2页").arg(m_page).arg(m_pageCount));
    m_labPage->adjustSize();

    // With no winner left, no prize stays selected for drawing.
    if (error.isEmpty() && winners == 0 && ReadIniValue(QStringLiteral("main"), QStringLiteral("selJxid"), m_iniPath) != QLatin1String("0"))
        m_settings.set(m_iniPath, QStringLiteral("selJxid"), QStringLiteral("0"));
}

void frmAdminUser::selectRow(int row)
{
    const QModelIndex index = m_model->index(row, UserListModel::ColumnName);
    {
        // Signals are blocked so currentRowChanged does not call loadUser here; loadUser is called
        // once below instead.
        const QSignalBlocker blocker(m_list->selectionModel());
        m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_list->scrollTo(index);
    loadUser(row);
}

void frmAdminUser::onCurrentRowChanged()
{
    // Ignored during rdUserLst, which selects its own row when it finishes.
    if (m_listing)
        return;
    const QModelIndex current = m_list->selectionModel()->currentIndex();
    if (current.isValid())
        loadUser(current.row());
}

void frmAdminUser::loadUser(int row)
{
    // The preview is cleared first, so a failed read or an out-of-range row leaves no photo of the
    // previous participant.
    m_photo->clearPreview();
    if (row < 0 || row >= m_model->rowCount())
        return;
    QString error;
    // The row is read again by ID rather than taken from the model, so the panel shows the stored
    // values. A nullopt with no error text means the row no longer exists.
    const std::optional<UserListTable::UserRow> user = UserListTable::readOne(m_db, m_model->row(row).id, &error);
    if (!user) {
        m_dialogs.error(error.isEmpty() ? QStringLiteral("找不到对应的名单") : error);
        return;
    }
    m_photo->showStored(user->userPhoto);
    m_txtName->setText(user->userName);
    m_txtPart->setText(user->userPart);
    // A remark longer than its box is read from its beginning.
    m_txtName->setCursorPosition(0);
    m_txtPart->setCursorPosition(0);
    // A null DiffNum shows as an empty box, which saveEdit saves as 0.
    m_txtNum->setText(user->diffNum.isNull() ? QString() : QString::number(user->diffNum.toLongLong()));
}

void frmAdminUser::saveEdit()
{
    const QString number = m_txtNum->text().trimmed();
    // An empty box stands for 0; any other text must pass wholeNumber.
    const std::optional<qint64> diffNum = number.isEmpty() ? std::optional<qint64>(0) : wholeNumber(number);
    if (!diffNum) {
        m_dialogs.warning(QStringLiteral("“区分编号”只能填写数字"));
        m_txtNum->setFocus();
        SelectAllText(m_txtNum);
        return;
    }
    const QString key = selectedKey();
    const qint64 id = UserListModel::idOfKey(key);
    // An ID of 0 or less, as comes from an empty key, stops the save.
    if (id <= 0) {
        m_dialogs.info(QStringLiteral("请先在列表中选择需要编辑的名单!"));
        return;
    }
    // The duplicate check uses trimmed text and passes this row's ID, where the add dialog passes
    // 0.
    if (m_db.RecordExists(QStringLiteral("UserList"), QStringLiteral("UserName"), QStringLiteral("UserPart"),
                          m_txtName->text().trimmed(), m_txtPart->text().trimmed(), id)) {
        m_dialogs.message(DialogService::Icon::Critical, QStringLiteral("编辑失败"),
                          QStringLiteral("名单重复,已经存在同样的人员信息"));
        return;
    }
    QString error;
    // The stored row supplies the current photo, so apply can replace or keep it.
    const std::optional<UserListTable::UserRow> user = UserListTable::readOne(m_db, id, &error);
    if (!user) {
        m_dialogs.error(error.isEmpty() ? QStringLiteral("找不到对应的名单") : error);
        return;
    }
    const ParticipantPhoto::Outcome photo = ParticipantPhoto::apply(m_home, id, m_photo->pendingPhoto(), user->userPhoto);
    if (!photo.problem.isEmpty())
        m_dialogs.warning(photo.problem);
    bool found = false;
    if (!UserListTable::update(m_db, id, m_txtName->text(), m_txtPart->text(), *diffNum, photo.userPhoto, found, &error)) {
        m_dialogs.error(error);
        return;
    }
    // found is false when no row has this ID any more.
    if (!found) {
        m_dialogs.error(QStringLiteral("找不到对应的名单"));
        return;
    }
    m_dialogs.message(DialogService::Icon::Information, QStringLiteral("提示"), QStringLiteral("数据更新成功！"));
    // Reloading with the same key and page keeps the edited row selected while it is still on that
    // page.
    rdUserLst(key, searchText(), m_page);
    m_list->setFocus();
}

void frmAdminUser::batchDiffNum()
{
    QList<qint64> ids;
    // Only ticked rows among those loaded into the model, which holds the current page, are
    // collected.
    for (int row : m_model->checkedRows())
        ids << m_model->row(row).id;
    if (ids.isEmpty()) {
        m_dialogs.message(DialogService::Icon::Critical, QStringLiteral("提示"), QStringLiteral("请勾选需要设置区分编号的名单!"));
        return;
    }
    const std::optional<QString> answer =
        m_dialogs.inputText(QStringLiteral("提示"), QStringLiteral("请输入区分编号\n只能输入数字"), QStringLiteral("0"));
    // Cancel or a blank answer ends without a message.
    if (!answer || answer->trimmed().isEmpty())
        return;
    bool numeric = false;
    // The answer is parsed as a double, so decimal answers are accepted and rounded. Non-numbers,
    // infinities and values outside 32 bits are refused.
    const double value = answer->trimmed().toDouble(&numeric);
    // Rounded to a 32-bit whole number, halves to even (7.5 gives 8, 6.5 gives 6).
    const double rounded = numeric ? std::nearbyint(value) : 0.0;
    if (!numeric || !std::isfinite(value) || rounded < std::numeric_limits<qint32>::min()
        || rounded > std::numeric_limits<qint32>::max()) {
        m_dialogs.message(DialogService::Icon::Critical, QStringLiteral("更新失败"), QStringLiteral("您没输入正确的区分编号!"));
        return;
    }
    QString error;
    if (!UserListTable::setDiffNum(m_db, ids, static_cast<qint64>(rounded), &error)) {
        m_dialogs.error(error);
        return;
    }
    m_dialogs.info(QStringLiteral("数据更新成功！"));
    // The list keeps its place: the same row stays current and in view, so the next group can be ticked
    // from where this one ended.
    const QString current = m_list->currentIndex().isValid() ? m_model->key(m_list->currentIndex().row()) : QString();
    // The scroll position is saved before the reload and restored afterwards, because selectRow's
    // scrollTo could move the view.
    const int scrolled = m_list->verticalScrollBar()->value();
    rdUserLst(current, searchText(), m_page);
    m_list->verticalScrollBar()->setValue(scrolled);
}

bool frmAdminUser::eventFilter(QObject* watched, QEvent* event)
{
    // Space ticks or unticks the current row, as a click in its check box does.
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        const QModelIndex current = m_list->currentIndex();
        if (current.isValid()) {
            const QModelIndex check = m_model->index(current.row(), UserListModel::ColumnCheck);
            m_model->setData(check, m_model->isChecked(current.row()) ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        // The key is consumed even with no current row, so the view never handles Space itself.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmAdminUser::deleteChecked()
{
    QList<qint64> ids;
    QStringList photos;
    // IDs and photo names are gathered before the delete, while the rows are still in the model.
    for (int row : m_model->checkedRows()) {
        ids << m_model->row(row).id;
        photos << m_model->row(row).userPhoto;
    }
    if (ids.isEmpty()) {
        m_dialogs.message(DialogService::Icon::Critical, QStringLiteral("删除失败"), QStringLiteral("请勾选需要删除的名单!"));
        return;
    }
    if (!m_dialogs.question(DialogService::Icon::Warning, QStringLiteral("警告"),
                            QStringLiteral("确认要删除选择的抽奖名单么?")))
        return;
    QString error;
    if (!UserListTable::remove(m_db, ids, &error)) {
        m_dialogs.error(error);
        return;
    }
    // Files are removed only after the rows are deleted. An empty photo name means the row had
    // none.
    for (const QString& photo : std::as_const(photos)) {
        if (photo.trimmed().isEmpty())
            continue;
        ParticipantPhoto::removeFile(m_home, photo);
        // Lets the window repaint between files without taking clicks or keys during the loop.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    m_txtSearch->clear();
    // The search is cleared and the same page is listed again, clamped if the delete left fewer
    // pages.
    rdUserLst(QString(), QString(), m_page);
}

void frmAdminUser::exportPage()
{
    // The button is disabled while the file dialog and the write run, and enabled again on each
    // way out.
    m_cmdExport->setEnabled(false);
    const QString path = m_dialogs.saveFileName(QStringLiteral("导出文件"), QStringLiteral("Text Files (*.csv)|*.csv"),
                                                m_home + QStringLiteral("record/抽奖名单.csv"));
    if (path.trimmed().isEmpty()) {
        m_cmdExport->setEnabled(true);
        return;
    }
    // Headers before ColumnOrder are left out. Only the rows in the model, the current page, are
    // written.
    QString text = CsvText::line(UserListModel::headers().mid(UserListModel::ColumnOrder)) + lineEnd;
    for (int row = 0; row < m_model->rowCount(); ++row)
        text += CsvText::line(m_model->rowTexts(row)) + lineEnd;
    const QByteArray bytes = CsvText::fileBytes(text);
    QString writeError;
    if (!CheckedFile::write(path, bytes, &writeError)) {
        m_cmdExport->setEnabled(true);
        m_dialogs.error(writeError);
        return;
    }
    m_dialogs.info(QStringLiteral("导出完毕"));
    m_cmdExport->setEnabled(true);
}

void frmAdminUser::addUser()
{
    frmAddUser dialog(m_db, m_home, m_dialogs, m_cameraFactory, m_stageFactory, this);
    // Only an accepted dialog with a new ID reloads: page 1 with no search, selecting the new row
    // when it is on that page.
    if (dialog.exec() == QDialog::Accepted && dialog.addedId() > 0)
        rdUserLst(UserListModel::keyOf(dialog.addedId()), QString(), 1);
}

void frmAdminUser::toggleSelectAll()
{
    // The tool button flips the check box it contains and applies the new state to every row.
    m_chkAll->setChecked(!m_chkAll->isChecked());
    m_model->setAllChecked(m_chkAll->isChecked());
}

void frmAdminUser::openBulkTool(BulkTool tool)
{
    QString path;
    // Only the Excel and text imports ask for a file here, and cancelling stops before the tool is
    // called. Photos and numbers get an empty path.
    if (tool == BulkTool::Excel || tool == BulkTool::Text) {
        path = tool == BulkTool::Excel
            ? m_dialogs.openFileName(frmExcelToUser::fileDialogTitle(), frmExcelToUser::fileDialogFilter())
            : m_dialogs.openFileName(frmTxtToUser::fileDialogTitle(), frmTxtToUser::fileDialogFilter());
        if (path.trimmed().isEmpty())
            return;
    }
    // With no bulk tool callback set, every tool shows a not-yet-available notice instead.
    if (!m_bulkTool) {
        m_dialogs.info(QStringLiteral("该功能即将开放,敬请期待!"));
        return;
    }
    m_bulkTool(tool, path);
}

void frmAdminUser::onStageCommand(const QString& command, const QString& args)
{
    // Only "loadok" with "yes" from the photo stage reloads the current page, with the search
    // cleared.
    if (command == QLatin1String("loadok") && args == QLatin1String("yes"))
        rdUserLst(QString(), QString(), m_page);
}
