/*
 * Implements the template designer window: a page Stage shows the template while the side panels
 * and toolbars edit it, all working on a working copy of the template database. The Stage reports
 * what happens on the page through fsCommand; onStageCommand routes these to loading, selection,
 * move or resize, and edit handlers. Each change is written to the database through TemplateEdits
 * first and then sent to the Stage with setVariable, and the save action tracks whether the
 * working copy has unsaved changes. openWorkingCopy must succeed before the Stage's "loadok"
 * arrives, since rendering needs the renderer it creates. Closing, restoring and saving all go
 * through the working copy, which decides what reaches the template file.
 */
#include "frmDesign.h"

#include "DialogService.h"
#include "MainSettings.h"
#include "PageRenderer.h"
#include "QuickStage.h"
#include "SharedHelpers.h"
#include "StageCodec.h"
#include "StylePanels.h"
#include "TemplateEdits.h"
#include "TemplateWorkingCopy.h"
#include "frmBl.h"
#include "frmImg.h"
#include "frmSkinBack.h"
#include "frmStxt.h"
#include "frmSwf.h"
#include "frmTxt.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QQuickWidget>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTime>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The draw list element: it is always shown, and can be selected and moved but never edited,
// hidden or deleted.
const QString drawListBox = QStringLiteral("ssm_Tovras");
// Pairs of a label and its patterns, separated by "|", as the dialog service's open-file call
// takes them.
const QString pictureFilter = QStringLiteral(
    "图片文件(*.png,*.jpg,*.gif,*.bmp,*.jpeg)|*.png;*.jpg;*.gif;*.bmp;*.jpeg|PNG Files(*.png)|*.png|JPG Files(*.jpg)|*.jpg|"
    "GIF Files(*.gif)|*.gif|BMP Files(*.bmp)|*.bmp");
// Animations play here as animated pictures or video; old Flash files are still offered so they can be named.
const QString animationFilter = QStringLiteral(
    "动画文件(*.gif,*.webp,*.png,*.mp4,*.webm,*.swf)|*.gif;*.webp;*.png;*.apng;*.mp4;*.webm;*.mov;*.swf|"
    "GIF动画(*.gif)|*.gif|视频文件(*.mp4,*.webm)|*.mp4;*.webm|Flash动画(*.swf)|*.swf");
constexpr int sidePanelWidth = 268;
constexpr int scrollMargin = 7;   // 5 points

// The elements every template has; they are shown or hidden by a side-panel checkbox instead of
// being added or deleted.
struct FixedBox {
    const char* name;
    const char* caption;
};
const FixedBox fixedBoxes[] = {{"txt_zbt", "主标题"},
                               {"txt_fbt", "副标题"},
                               {"ssm_Tovras", "抽奖名单滚动区域 (必选)"},
                               {"img_jpimgs", "奖品图片"},
                               {"txt_jpname", "奖品名称 (变量 $Name1)"},
                               {"txt_jxname", "奖项名称 (变量 $Name2)"},
                               {"txt_jpinfo", "奖品数量信息(变量 $1 $2)"},
                               {"scr_luckls", "中奖信息"}};

// When no tip is given, the tooltip is the button text with its padding spaces removed.
QAction* toolAction(QToolBar* bar, const QString& text, const QString& objectName, const QString& tip = {})
{
    QAction* action = bar->addAction(text);
    action->setObjectName(objectName);
    action->setToolTip(tip.isEmpty() ? text.trimmed() : tip);
    return action;
}

// Accepts anything that parses as a double after trimming, so "12.5" and " 40 " pass and "" or
// "12px" fail.
bool isNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

// Rounds to the nearest whole number, halves away from zero: "12.6" gives 13, "-2.5" gives -3;
// text that does not parse gives 0.
int toInt(const QString& text)
{
    return int(std::lround(text.trimmed().toDouble()));
}

}

// The names of the fixed elements come from the renderer so that both use the same list.
const QStringList& frmDesign::fixedNames()
{
    return PageRenderer::fixedNames();
}

frmDesign::frmDesign(TemplateWorkingCopy& copy, const DesignerContext& context, QWidget* parent, Stage* stage)
    : QDialog(parent), m_copy(copy), m_ctx(context), m_stage(stage)
{
    setObjectName(QStringLiteral("frmDesign"));
    setWindowTitle(QStringLiteral("模板编辑"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setMinimumSize(867, 544);
    // Dialogs opened by the designer run through this callable; by default it runs them modally
    // with exec.
    m_runDialog = [](QDialog& dialog) { return dialog.exec(); };
    buildWindow();
    // Leaves the zoom list on its first entry, 100%.
    m_comboSize->setCurrentIndex(0);
}

frmDesign::~frmDesign() = default;

void frmDesign::buildWindow()
{
    // The page area and its Stage come first: the style panels send their previews to it.
    m_pageArea = new QWidget(this);
    m_pageArea->setObjectName(QStringLiteral("picPageDesign"));
    m_pageArea->setAutoFillBackground(true);
    QPalette grey = m_pageArea->palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    m_pageArea->setPalette(grey);
    m_pageArea->installEventFilter(this);
    // Without a Stage from the caller, the designer makes its own; its widget stays hidden until
    // the Stage reports "loadok". With a given Stage, m_stageWidget stays null and no positioning
    // or mouse handling is done for it.
    if (!m_stage) {
        auto* quick = new QuickStage(QuickStage::Movie::Designer, m_pageArea);
        m_stage = quick;
        m_stageWidget = quick->widget();
        m_stageWidget->setObjectName(QStringLiteral("DesignStage"));
        m_stageWidget->hide();
        m_stageWidget->installEventFilter(this);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_tbToolBar = new QToolBar(this);
    m_tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    m_tbToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* quit = toolAction(m_tbToolBar, QStringLiteral("退出设计"), QStringLiteral("cmdExit"), QStringLiteral("返回到主界面"));
    m_saveAction = toolAction(m_tbToolBar, QStringLiteral("保存修改"), QStringLiteral("cmdSave"));
    QAction* restore = toolAction(m_tbToolBar, QStringLiteral("一键还原"), QStringLiteral("cmdRestore"),
                                  QStringLiteral("将界面恢复到默认状态"));
    m_saveAction->setEnabled(false);
    connect(quit, &QAction::triggered, this, &QWidget::close);
    connect(m_saveAction, &QAction::triggered, this, &frmDesign::saveDesign);
    connect(restore, &QAction::triggered, this, &frmDesign::restoreTemplate);
    layout->addWidget(m_tbToolBar);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabS"));
    m_tabs->setAccessibleName(QStringLiteral("设计选项卡"));
    m_tabs->addTab(QStringLiteral("  抽奖界面设计  "));
    m_tabs->addTab(QStringLiteral("  抽奖滚动文字样式设计  "));
    m_tabs->addTab(QStringLiteral("  播放中奖文字样式设计  "));
    // The tab order must match the side panel stack order below, since switchTab uses the tab
    // index as the panel index.
    for (int i = 0; i < 3; ++i) {
        m_tabs->setTabData(i, QStringLiteral("key%1").arg(i + 1));
        m_tabs->setTabToolTip(i, m_tabs->tabText(i).trimmed());
    }
    layout->addWidget(m_tabs);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(body, 1);

    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("sidePanel"));
    side->setFixedWidth(sidePanelWidth);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    m_panelHeader = new QLabel(QStringLiteral("插件管理"), side);
    m_panelHeader->setObjectName(QStringLiteral("labPanelHeader"));
    m_panelHeader->setStyleSheet(QStringLiteral("font-weight:bold; color:#831619; padding:4px;"));
    sideLayout->addWidget(m_panelHeader);
    m_sidePanels = new QStackedWidget(side);
    sideLayout->addWidget(m_sidePanels, 1);
    body->addWidget(side);

    // Both style panels share this context, including the Stage that their previews are sent to.
    const StyleContext styles{m_db, m_ctx.dialogs, m_ctx.settings, m_ctx.iniPath, *m_stage};
    m_sidePanels->addWidget(buildElementPanel());
    m_blockPanel = new BlockStylePanel(styles, m_sidePanels);
    m_blockPanel->setSampleName(m_ctx.sampleName);
    m_sidePanels->addWidget(m_blockPanel);
    auto* playScroll = new QScrollArea(m_sidePanels);
    playScroll->setWidgetResizable(true);
    playScroll->setFrameShape(QFrame::NoFrame);
    m_playPanel = new PlayStylePanel(styles, playScroll);
    playScroll->setWidget(m_playPanel);
    m_sidePanels->addWidget(playScroll);
    connect(m_blockPanel, &BlockStylePanel::edited, this, &frmDesign::isDbRefrash);
    connect(m_playPanel, &PlayStylePanel::edited, this, &frmDesign::isDbRefrash);

    auto* right = new QVBoxLayout;
    body->addLayout(right, 1);
    m_titleBar = new QLabel(this);
    m_titleBar->setObjectName(QStringLiteral("labTitleBar"));
    m_titleBar->setStyleSheet(QStringLiteral("font-weight:bold; font-size:15px; color:#FFFFFF; background:#9B1B22; padding:5px;"));
    m_titleBar->hide();
    right->addWidget(m_titleBar);

    auto* toolRow = new QHBoxLayout;
    m_toolAdd = new QToolBar(this);
    m_toolAdd->setObjectName(QStringLiteral("ToolAdd"));
    m_toolAdd->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(toolAction(m_toolAdd, QStringLiteral("添加文字"), QStringLiteral("addText")), &QAction::triggered, this, &frmDesign::addText);
    connect(toolAction(m_toolAdd, QStringLiteral("滚动文字"), QStringLiteral("addScrollText")), &QAction::triggered, this,
            &frmDesign::addScrollText);
    connect(toolAction(m_toolAdd, QStringLiteral("添加图片"), QStringLiteral("addPicture")), &QAction::triggered, this,
            &frmDesign::addPicture);
    connect(toolAction(m_toolAdd, QStringLiteral("添加动画"), QStringLiteral("addAnimation")), &QAction::triggered, this,
            &frmDesign::addAnimation);
    toolRow->addWidget(m_toolAdd);
    m_toolbarObj = new QToolBar(this);
    m_toolbarObj->setObjectName(QStringLiteral("ToolbarObj"));
    m_toolbarObj->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_layerUp = toolAction(m_toolbarObj, QStringLiteral("上一层"), QStringLiteral("layerUp"), QStringLiteral("将选择的对象向上移动一层"));
    m_layerDown = toolAction(m_toolbarObj, QStringLiteral("下一层"), QStringLiteral("layerDown"), QStringLiteral("将选择的对象向下移动一层"));
    m_edit = toolAction(m_toolbarObj, QStringLiteral("编 辑  "), QStringLiteral("editObj"), QStringLiteral("编辑所选对象"));
    m_delete = toolAction(m_toolbarObj, QStringLiteral("删 除"), QStringLiteral("deleteObj"), QStringLiteral("删除选中对象"));
    connect(m_layerUp, &QAction::triggered, this, [this] { moveLayer(true); });
    connect(m_layerDown, &QAction::triggered, this, [this] { moveLayer(false); });
    connect(m_edit, &QAction::triggered, this, &frmDesign::editSelected);
    connect(m_delete, &QAction::triggered, this, &frmDesign::deleteSelected);
    m_toolbarObj->hide();
    toolRow->addWidget(m_toolbarObj);
    toolRow->addStretch();
    auto* zoomLabel = new QLabel(QStringLiteral("页面缩放∶"), this);
    m_comboSize = new QComboBox(this);
    m_comboSize->setObjectName(QStringLiteral("comboSize"));
    m_comboSize->addItems({QStringLiteral("100%"), QStringLiteral("75%"), QStringLiteral("50%"), QStringLiteral("25%")});
    m_comboSize->setToolTip(QStringLiteral("缩放编辑窗口"));
    m_comboSize->setAccessibleName(QStringLiteral("页面缩放"));
    zoomLabel->setBuddy(m_comboSize);
    // "75%" gives 75; text that does not parse, or a value of 0 or less, falls back to 100.
    connect(m_comboSize, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        QString n = text;
        n.remove(QLatin1Char('%'));
        bool ok = false;
        const int percent = n.toInt(&ok);
        setZoom(ok && percent > 0 ? percent : 100);
    });
    toolRow->addWidget(zoomLabel);
    toolRow->addWidget(m_comboSize);
    right->addLayout(toolRow);

    auto* pageGrid = new QGridLayout;
    pageGrid->setSpacing(0);
    m_loadingBox = new QLabel(QStringLiteral("读取数据文件..."), m_pageArea);
    m_loadingBox->setObjectName(QStringLiteral("labLoading"));
    m_loadingBox->setAlignment(Qt::AlignCenter);
    m_loadingBox->setStyleSheet(QStringLiteral("background:#FFF8E6; border:1px solid #C9A24A; color:#831619; padding:10px;"));
    m_loadingBox->resize(220, 48);
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    m_hScroll->setObjectName(QStringLiteral("HScroll"));
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    m_vScroll->setObjectName(QStringLiteral("VScroll"));
    // Both bars run from 0 to 100, and layoutStage reads their value as a percentage of how far
    // the page is scrolled.
    for (QScrollBar* bar : {m_hScroll, m_vScroll}) {
        bar->setRange(0, 100);
        bar->setPageStep(10);
        bar->setAccessibleName(bar == m_hScroll ? QStringLiteral("水平滚动") : QStringLiteral("垂直滚动"));
        connect(bar, &QScrollBar::valueChanged, this, &frmDesign::layoutStage);
    }
    pageGrid->addWidget(m_pageArea, 0, 0);
    pageGrid->addWidget(m_vScroll, 0, 1);
    pageGrid->addWidget(m_hScroll, 1, 0);
    right->addLayout(pageGrid, 1);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    status->addWidget(new QLabel(QStringLiteral("Orvanta抽奖软件界面设计器 Ver 2016"), status));
    status->addWidget(new QLabel(QStringLiteral("模板: %1").arg(QFileInfo(m_copy.templatePath()).completeBaseName()), status));
    m_statusMsg = new QLabel(status);
    m_statusMsg->setObjectName(QStringLiteral("sMsgbox"));
    status->addWidget(m_statusMsg, 1);
    layout->addWidget(status);

    m_menu = new QMenu(QStringLiteral("元件管理"), this);
    m_menu->setObjectName(QStringLiteral("menuObj"));
    m_menuEdit = m_menu->addAction(QStringLiteral("编辑"));
    m_menuDelete = m_menu->addAction(QStringLiteral("删除"));
    m_menuUp = m_menu->addAction(QStringLiteral("上移一层"));
    m_menuDown = m_menu->addAction(QStringLiteral("下移一层"));
    connect(m_menuEdit, &QAction::triggered, this, &frmDesign::editSelected);
    connect(m_menuDelete, &QAction::triggered, this, &frmDesign::deleteSelected);
    connect(m_menuUp, &QAction::triggered, this, [this] { moveLayer(true); });
    connect(m_menuDown, &QAction::triggered, this, [this] { moveLayer(false); });

    connect(m_tabs, &QTabBar::currentChanged, this, &frmDesign::switchTab);

    // From here on the Stage's events drive the designer, starting with "loadok".
    connect(m_stage, &Stage::fsCommand, this, &frmDesign::onStageCommand);
}

QWidget* frmDesign::buildElementPanel()
{
    auto* panel = new QWidget(m_sidePanels);
    panel->setObjectName(QStringLiteral("elementPanel"));
    auto* layout = new QVBoxLayout(panel);
    auto* heading = new QLabel(QStringLiteral("请勾选抽奖时希望展示出\n来的插件!!"), panel);
    heading->setStyleSheet(QStringLiteral("color:#B0101F; font-weight:bold;"));
    layout->addWidget(heading);
    for (const FixedBox& box : fixedBoxes) {
        const QString name = QString::fromLatin1(box.name);
        auto* check = new QCheckBox(QString::fromUtf8(box.caption), panel);
        check->setObjectName(QStringLiteral("chk_") + name);
        // The draw list box is ticked, locked and never connected, so it can never hide its
        // element.
        if (name == drawListBox) {
            check->setChecked(true);
            check->setEnabled(false);
        } else {
            connect(check, &QCheckBox::toggled, this, [this, name](bool on) { setFixedVisible(name, on); });
        }
        m_fixedBoxes.insert(name, check);
        layout->addWidget(check);
    }
    auto* help = new QLabel(QStringLiteral("<a href=\"#\">什么是变量呢?</a>"), panel);
    help->setObjectName(QStringLiteral("labHelp"));
    help->setAccessibleName(QStringLiteral("什么是变量呢?"));
    // The help dialog opens at a fixed offset from the designer's top-left corner.
    connect(help, &QLabel::linkActivated, this, [this] {
        frmBl dialog(this);
        dialog.move(pos() + QPoint(240, 147));
        m_runDialog(dialog);
    });
    layout->addWidget(help);
    auto* tip = new QLabel(QStringLiteral("提示：勾选的插件在抽奖时会根据抽奖进度自动获取实时数据显示，"
                                          "如奖项名称、奖品名称、奖品数量和中奖信息。"),
                           panel);
    tip->setObjectName(QStringLiteral("picTip"));
    tip->setWordWrap(true);
    tip->setStyleSheet(QStringLiteral("background:#FFF4D6; border:1px dashed #C9A24A; color:#6B3A00; padding:8px;"));
    layout->addWidget(tip);
    layout->addStretch();
    return panel;
}

bool frmDesign::openWorkingCopy()
{
    m_loadingBox->setText(QStringLiteral("正在读取页面信息..."));
    QString error;
    // The working copy is checked before opening it; when the open fails without a message, the
    // error names the missing path.
    if (!m_copy.workingCopyExists() || !m_db.open(m_copy.workingPath(), &error)) {
        m_ctx.dialogs.error(error.isEmpty() ? QStringLiteral("找不到文件: %1").arg(m_copy.workingPath()) : error);
        return false;
    }
    // A new renderer is made for each opened database; renderPage and setFixedVisible do nothing
    // while there is none.
    m_renderer = std::make_unique<PageRenderer>(*m_stage, m_db, m_ctx.home, PageRenderer::Caller::Designer);
    m_renderer->setTitles(m_ctx.mainTitle, m_ctx.subtitle);
    m_blockPanel->setPreviewMode(m_ctx.settings.luckType);
    m_playPanel->setContentChoices(m_ctx.settings.playTitleType, m_ctx.settings.playType);
    // New elements start at (50, 50) and then cascade through advancePlacement.
    m_nextX = m_nextY = 50;
    return true;
}

// Commands other than the five listed are ignored.
void frmDesign::onStageCommand(const QString& command, const QString& args)
{
    if (command == QLatin1String("loadok"))
        onLoaded();
    else if (command == QLatin1String("selObj"))
        onSelected(args);
    else if (command == QLatin1String("ObjChang"))
        onChanged(args);
    else if (command == QLatin1String("doubleObjClick"))
        editSelected();
    else if (command == QLatin1String("msg"))
        setWindowTitle(args + QStringLiteral("TM:") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// Runs once the Stage has loaded; only then is its widget shown and the page sent.
void frmDesign::onLoaded()
{
    m_loadingBox->hide();
    if (m_stageWidget)
        m_stageWidget->show();
    renderPage();
}

void frmDesign::renderPage()
{
    if (!m_renderer)
        return;
    // The page size changes only when the background can be read; otherwise the previous size
    // stays for layout and placement.
    if (const std::optional<TemplateBackground> bg = m_renderer->sendBackground()) {
        m_pageW = bg->width;
        m_pageH = bg->height;
        m_playPanel->setPageSize(m_pageW, m_pageH);
    }
    layoutStage();
    // While this is set, the checkbox ticks made below do not write back through setFixedVisible
    // or mark the copy changed. Boxes are only ticked here, never unticked.
    m_isLoading = true;
    m_renderer->loadPage();
    for (const QString& name : m_renderer->renderedFixedNames())
        if (QCheckBox* box = m_fixedBoxes.value(name))
            box->setChecked(true);
    m_isLoading = false;
}

void frmDesign::onSelected(const QString& args)
{
    // An empty argument is the Stage clearing its selection.
    if (args.trimmed().isEmpty()) {
        m_selectedName.clear();
        m_statusMsg->clear();
        updateSelectionTools();
        return;
    }
    StageCodec::ElementGeometry g;
    // A decode failure or an empty extra part is reported and the previous selection is kept.
    if (!StageCodec::decode(args, g) || g.extra.isEmpty()) {
        m_ctx.dialogs.error(QStringLiteral("参数传递错误,数组数量少于5"));
        return;
    }
    m_selectedName = g.name.trimmed();
    m_statusMsg->setText(QStringLiteral("当前坐标: X=%1 Y=%2  宽度:%3 高度:%4").arg(g.x, g.y, g.width, g.height));
    // Each new selection re-enables layering in both directions, since moveLayer disables a
    // direction once the element reaches the end of the stack.
    m_layerUp->setEnabled(true);
    m_layerDown->setEnabled(true);
    m_menuUp->setEnabled(true);
    m_menuDown->setEnabled(true);
    updateSelectionTools();
}

void frmDesign::updateSelectionTools()
{
    const bool selected = !m_selectedName.isEmpty();
    // The object toolbar shows only on the page design tab, whatever the selection.
    m_toolbarObj->setVisible(selected && m_tabs->currentIndex() == 0);
    // The draw list can be selected and layered but not edited or deleted.
    const bool editable = selected && m_selectedName != drawListBox;
    m_edit->setEnabled(editable);
    m_delete->setEnabled(editable);
    m_menuEdit->setEnabled(editable);
    m_menuDelete->setEnabled(editable);
}

void frmDesign::onChanged(const QString& args)
{
    StageCodec::ElementGeometry g;
    if (!StageCodec::decode(args, g))
        return;
    m_statusMsg->setText(QStringLiteral("移动坐标: X=%1 Y=%2  宽度:%3 高度:%4").arg(g.x, g.y, g.width, g.height));
    // The kind is the three-character name prefix that every element name starts with, such as
    // "txt" or "img".
    const QString kind = g.name.left(3);
    TemplateEdits edits(m_db.db());
    bool ok = true;
    // For text elements only the position is stored; width and height come from the text and are
    // not written.
    if (kind == QLatin1String("txt")) {
        if (!isNumber(g.x) || !isNumber(g.y)) {
            m_ctx.dialogs.warning(QStringLiteral("坐标数据错误,非数字类型"));
            return;
        }
        ok = edits.moveElement(g.name, toInt(g.x), toInt(g.y));
    } else if (kind == QLatin1String("img") || kind == QLatin1String("swf") || kind == QLatin1String("scr")
               || kind == QLatin1String("ssm")) {
        // Stored as whole numbers through bound values; text that is no number is refused like a text's.
        if (!isNumber(g.x) || !isNumber(g.y)) {
            m_ctx.dialogs.warning(QStringLiteral("坐标数据错误,非数字类型"));
            return;
        }
        // Pictures, animations, scrolling texts and the draw list store both position and size,
        // each rounded to a whole number.
        ok = edits.moveAndResize(g.name, {toInt(g.x), toInt(g.y), toInt(g.width), toInt(g.height)});
    }
    if (!ok)
        m_ctx.dialogs.error(edits.lastError());
    setSaveEnabled(true);
}

QString frmDesign::newName(const QString& prefix) const
{
    // The name is the prefix plus 16 characters drawn from these 36, so "txt_" gives a
    // 20-character name.
    static const QString alphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");
    QString name = prefix;
    for (int i = 0; i < 16; ++i)
        name += alphabet.at(int(QRandomGenerator::global()->bounded(alphabet.size())));
    return name;
}

// Returns the depth a new element should take; on failure the error is shown and callers stop
// before anything is written.
std::optional<int> frmDesign::newDepth()
{
    TemplateEdits edits(m_db.db());
    const std::optional<int> depth = edits.newDepth();
    if (!depth)
        m_ctx.dialogs.error(edits.lastError());
    return depth;
}

void frmDesign::advancePlacement()
{
    setSaveEnabled(true);
    m_nextX += 20;
    m_nextY += 20;
    // The cascade steps 20 pixels and wraps at half the page: on an 800-wide page x goes 50, 70, …
    // 390, then 410 exceeds 400 and returns to 50. Each axis wraps on its own.
    if (m_nextX > m_pageW / 2)
        m_nextX = 50;
    if (m_nextY > m_pageH / 2)
        m_nextY = 50;
}

void frmDesign::addText()
{
    const std::optional<int> depth = newDepth();
    if (!depth)
        return;
    const QString name = newName(QStringLiteral("txt_"));
    TemplateEdits edits(m_db.db());
    // The row is stored before the Stage is told, so a failed insert leaves the page unchanged.
    if (!edits.insertText(name, *depth, m_nextX, m_nextY)) {
        m_ctx.dialogs.error(edits.lastError());
        return;
    }
    StageCodec::TextElement t;
    t.name = name;
    t.depth = *depth;
    t.x = m_nextX;
    t.y = m_nextY;
    t.alpha = 100;
    t.bgColor = QStringLiteral("0xFFFFFF");
    t.bgAlpha = 50;
    t.borderNum = 5;
    t.borderType = QStringLiteral("round");
    t.text = QStringLiteral("新增普通文字，双击文字可以进行编辑");
    t.font = QStringLiteral("宋体");
    t.color = QStringLiteral("0x000000");
    t.size = 16;
    t.bold = true;
    // These values are what the Stage shows for the new text until the element is edited.
    m_stage->setVariable(QStringLiteral("vbAddTxt"), StageCodec::encode(t));
    // Selects the new element on the Stage, which in turn reports it back through "selObj".
    m_stage->setVariable(QStringLiteral("selMcByName"), StageCodec::encode(StageCodec::NamePair{name, QStringLiteral("true")}));
    advancePlacement();
}

void frmDesign::addScrollText()
{
    const std::optional<int> depth = newDepth();
    if (!depth)
        return;
    const QString name = newName(QStringLiteral("scr_"));
    TemplateEdits edits(m_db.db());
    if (!edits.insertScrollText(name, *depth, m_nextX, m_nextY)) {
        m_ctx.dialogs.error(edits.lastError());
        return;
    }
    StageCodec::ScrollTextElement s;
    s.selected = true;
    s.name = name;
    s.depth = *depth;
    s.geometry = {m_nextX, m_nextY, 280, 20};
    s.bgColor = QStringLiteral("0xFFFFFF");
    s.bgAlpha = 50;
    s.borderType = QStringLiteral("round");
    s.borderNum = 5;
    s.text = QStringLiteral("请双击输入滚动文字信息...");
    s.font = QStringLiteral("宋体");
    s.color = QStringLiteral("0x000000");
    s.size = 14;
    s.speed = 1;
    // Unlike text and pictures, the new scrolling text is marked selected within its own message
    // instead of a separate "selMcByName".
    m_stage->setVariable(QStringLiteral("vbAddStxt"), StageCodec::encode(s));
    advancePlacement();
}

void frmDesign::addPicture()
{
    addPictureKind(false);
}

void frmDesign::addAnimation()
{
    addPictureKind(true);
}

void frmDesign::addPictureKind(bool animation)
{
    const QString chosen = m_ctx.dialogs.openFileName(animation ? QStringLiteral("添加Flash动画") : QStringLiteral("添加图片"),
                                                      animation ? animationFilter : pictureFilter);
    // A cancelled file dialog gives an empty name and adds nothing.
    if (chosen.trimmed().isEmpty())
        return;
    // The old format is refused before any depth, file or row is used up.
    if (animation && ExtensionOf(chosen).compare(QLatin1String(".swf"), Qt::CaseInsensitive) == 0) {
        m_ctx.dialogs.warning(QStringLiteral("Flash动画(.swf)在本软件中无法播放。\n请改用GIF、APNG、WebP动画图片或MP4、WebM视频文件。"));
        return;
    }
    const std::optional<int> depth = newDepth();
    if (!depth)
        return;
    QString error;
    // The file is copied into the working copy's "swf" or "img" folder; the result is its path
    // relative to the home folder, and an empty result means failure.
    const QString relative = m_copy.addFile(chosen, animation ? QStringLiteral("swf") : QStringLiteral("img"), &error);
    if (relative.isEmpty()) {
        m_ctx.dialogs.error(error);
        return;
    }
    const QString name = newName(animation ? QStringLiteral("swf_") : QStringLiteral("img_"));
    const QString type = animation ? QStringLiteral("vbAddSwf") : QStringLiteral("vbAddImg");
    TemplateEdits edits(m_db.db());
    if (!edits.insertPicture(name, type, *depth, m_nextX, m_nextY, relative)) {
        m_ctx.dialogs.error(edits.lastError());
        return;
    }
    // The Stage needs the full path, while the database keeps the relative one.
    const QString path = m_ctx.home + relative;
    if (animation) {
        m_stage->setVariable(type, StageCodec::encode(StageCodec::AnimationElement{false, name, *depth, {m_nextX, m_nextY, 0, 0}, path}));
    } else {
        m_stage->setVariable(type, StageCodec::encode(
                                       StageCodec::PictureElement{false, name, *depth, {m_nextX, m_nextY, 0, 0}, 100, false, path}));
    }
    m_stage->setVariable(QStringLiteral("selMcByName"), StageCodec::encode(StageCodec::NamePair{name, QStringLiteral("true")}));
    advancePlacement();
}

void frmDesign::moveLayer(bool up)
{
    if (m_selectedName.isEmpty())
        return;
    TemplateEdits edits(m_db.db());
    const QString selected = m_selectedName.trimmed();
    const int depth = edits.depthOf(selected);
    // Finds the element next above or below by depth; the two then swap depths.
    const std::optional<TemplateEdits::Neighbour> other = edits.neighbour(depth, up);
    // At the top or bottom of the stack, the buttons and menu item for that direction are disabled
    // until the next selection.
    if (!other) {
        (up ? m_layerUp : m_layerDown)->setEnabled(false);
        (up ? m_menuUp : m_menuDown)->setEnabled(false);
        return;
    }
    if (!edits.setDepth(selected, other->depth) || !edits.setDepth(other->name, depth)) {
        m_ctx.dialogs.error(edits.lastError());
        return;
    }
    // Tells the Stage to swap both elements' layers, matching the two depth writes above.
    m_stage->setVariable(QStringLiteral("resetAsDepth"), StageCodec::encode(StageCodec::NamePair{selected, other->name}));
    isDbRefrash();
}

void frmDesign::editSelected()
{
    if (m_selectedName.isEmpty())
        return;
    // The name is kept apart from the selection, since Stage commands can still change
    // m_selectedName while the modal editor runs.
    m_editTarget = m_selectedName;
    const QString kind = m_editTarget.left(3);
    // Each prefix picks its editor; the draw list and unknown prefixes get none, and only the
    // deselect below happens.
    std::unique_ptr<QDialog> editor;
    if (kind == QLatin1String("txt")) {
        auto* dialog = new frmTxt(m_db, m_editTarget, m_ctx.mainTitle, m_ctx.subtitle, m_ctx.dialogs, this);
        dialog->load();
        editor.reset(dialog);
    } else if (kind == QLatin1String("scr")) {
        auto* dialog = new frmStxt(m_db, m_editTarget, m_ctx.dialogs, this);
        dialog->load();
        editor.reset(dialog);
    } else if (kind == QLatin1String("img")) {
        auto* dialog = new frmImg(m_db, m_editTarget, m_ctx.dialogs, this);
        dialog->load();
        editor.reset(dialog);
    } else if (kind == QLatin1String("swf")) {
        auto* dialog = new frmSwf(m_db, m_editTarget, m_ctx.dialogs, this);
        dialog->load();
        editor.reset(dialog);
    }
    // Only an accepted editor redraws the element from its stored row and updates the save state.
    if (editor) {
        CenterOnMain(editor.get(), parentWidget());
        if (m_runDialog(*editor) == QDialog::Accepted) {
            m_renderer->reFrashObj(m_editTarget.trimmed());
            isDbRefrash();
        }
    }
    // The Stage is told to deselect in every case, which also ends the current selection.
    m_editTarget.clear();
    m_stage->setVariable(QStringLiteral("selObj"), QStringLiteral("Null"));
}

void frmDesign::deleteSelected()
{
    if (m_selectedName.isEmpty())
        return;
    const QString name = m_selectedName;
    TemplateEdits edits(m_db.db());
    // This check comes after the empty check, so nothing is deleted for the draw list even when
    // the action was reached from the menu.
    if (name == drawListBox) {
        m_ctx.dialogs.warning(QStringLiteral("系统变量不能删除!"));
        return;
    }
    // Added elements are deleted; a picture or animation also has its file marked for removal when
    // the copy is saved, so discarding changes keeps the file.
    if (!fixedNames().contains(name)) {
        const QString kind = name.left(3);
        if (kind == QLatin1String("img") || kind == QLatin1String("swf"))
            m_copy.removeFileOnSave(edits.imagePath(name));
        if (!edits.deleteElement(name))
            m_ctx.dialogs.error(edits.lastError());
    } else {
        // Fixed elements are hidden instead: their box is unticked and their row marked not
        // visible.
        if (QCheckBox* box = m_fixedBoxes.value(name))
            box->setChecked(false);
        edits.setVisible(name, false);
    }
    m_stage->setVariable(QStringLiteral("delObj"), name);
    m_selectedName.clear();
    updateSelectionTools();
    isDbRefrash();
}

void frmDesign::setFixedVisible(const QString& name, bool visible)
{
    // Ignored while boxes are being set from the page, and before any database is open.
    if (m_isLoading || !m_renderer)
        return;
    TemplateEdits edits(m_db.db());
    if (!edits.setVisible(name, visible)) {
        m_ctx.dialogs.error(edits.lastError());
        return;
    }
    // Showing redraws the element from its row; hiding only removes it from the Stage.
    if (visible)
        m_renderer->reFrashObj(name);
    else
        m_stage->setVariable(QStringLiteral("delObj"), name);
    setSaveEnabled(true);
}

// The Stage scales its content to the percentage, and the widget is then resized to the same
// scale.
void frmDesign::setZoom(int percent)
{
    m_zoom = percent;
    m_stage->setVariable(QStringLiteral("autoSize"), QString::number(percent));
    layoutStage();
}

// The Stage is the page at the zoom; where it does not fit, its scroll bar moves it, else it is centred.
void frmDesign::layoutStage()
{
    // Sizes are the page size scaled by zoom, in whole pixels: an 800 × 600 page at 50% is 400 ×
    // 300.
    const int controlW = m_pageW * m_zoom / 100;
    const int controlH = m_pageH * m_zoom / 100;
    const int areaW = m_pageArea->width();
    const int areaH = m_pageArea->height();
    int x = 0;
    int y = 0;
    m_hScroll->setEnabled(controlW > areaW);
    m_vScroll->setEnabled(controlH > areaH);
    // A fitting page is centred: 400 wide in a 600-wide area gives x = 100. A wider one is shifted
    // by the scroll percentage of its overflow plus the margin: 800 in 600 at value 50 gives x =
    // -(207 × 50 / 100) = -103.
    x = controlW <= areaW ? (areaW - controlW) / 2 : -(controlW - areaW + scrollMargin) * m_hScroll->value() / 100;
    y = controlH <= areaH ? (areaH - controlH) / 2 : -(controlH - areaH + scrollMargin) * m_vScroll->value() / 100;
    if (m_stageWidget)
        m_stageWidget->setGeometry(x, y, controlW, controlH);
    // The loading message stays centred in the page area at every resize.
    m_loadingBox->move((areaW - m_loadingBox->width()) / 2, (areaH - m_loadingBox->height()) / 2);
}

void frmDesign::switchTab(int index)
{
    m_stage->setVariable(QStringLiteral("selObj"), QStringLiteral("Null"));
    m_selectedName.clear();
    // The tab index doubles as the side panel index, following their matching order in
    // buildWindow.
    m_sidePanels->setCurrentIndex(index);
    m_panelHeader->setText(index == 0 ? QStringLiteral("插件管理") : QStringLiteral("参数设置"));
    m_titleBar->setVisible(index != 0);
    m_toolAdd->setEnabled(index == 0);
    updateSelectionTools();
    // The page design tab tells the Stage to enter design mode; the two style tabs reload their
    // panel from the database each time they are shown.
    if (index == 0) {
        m_stage->setVariable(QStringLiteral("vbLuckDesign"), QStringLiteral("yes"));
    } else if (index == 1) {
        m_titleBar->setText(QStringLiteral("抽奖时滚动文字样式设计"));
        m_blockPanel->load();
    } else {
        m_titleBar->setText(QStringLiteral("播放中奖时文字样式设计"));
        m_playPanel->load();
    }
}

// Serves as the unsaved-changes flag: an enabled save action means there is something to save.
bool frmDesign::isSaveEnabled() const
{
    return m_saveAction->isEnabled();
}

void frmDesign::setSaveEnabled(bool enabled)
{
    m_saveAction->setEnabled(enabled);
}

// The working copy decides whether changes are pending, so an edit that restores the original
// state can disable saving again.
void frmDesign::isDbRefrash()
{
    setSaveEnabled(m_copy.isChanged());
}

bool frmDesign::saveDesign()
{
    QString error;
    if (!m_copy.save(&error)) {
        m_ctx.dialogs.error(error);
        return false;
    }
    // After a failed save the action keeps its state, so the user can try again.
    setSaveEnabled(false);
    // The disabled button alone does not tell that the save happened.
    m_statusMsg->setText(QStringLiteral("模板修改已保存 (%1)").arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
    return true;
}

void frmDesign::restoreTemplate()
{
    if (!m_ctx.dialogs.ask(QStringLiteral("您确定要将界面还原至初始状态么?")))
        return;
    m_stage->setVariable(QStringLiteral("selObj"), QStringLiteral("Null"));
    m_selectedName.clear();
    updateSelectionTools();
    // The renderer and database are released before the working copy is removed underneath them;
    // files added in this session are dropped too.
    m_renderer.reset();
    m_db.close();
    m_copy.discardAdded();
    m_copy.removeWorkingCopy();
    // The background chooser runs on the working copy, and reloadDb then reopens whatever it
    // leaves at the working path.
    frmSkinBack window(m_copy, this);
    m_runDialog(window);
    reloadDb();
}

void frmDesign::reloadDb()
{
    setSaveEnabled(false);
    QString error;
    // On failure no renderer is made, so later page and checkbox actions do nothing until a
    // database opens.
    if (!m_db.open(m_copy.workingPath(), &error)) {
        m_ctx.dialogs.error(error);
        return;
    }
    m_renderer = std::make_unique<PageRenderer>(*m_stage, m_db, m_ctx.home, PageRenderer::Caller::Designer);
    m_renderer->setTitles(m_ctx.mainTitle, m_ctx.subtitle);
    // The boxes follow the restored page: hidden elements are unticked too.
    m_isLoading = true;
    for (auto it = m_fixedBoxes.begin(); it != m_fixedBoxes.end(); ++it)
        if (it.key() != drawListBox)
            it.value()->setChecked(false);
    m_isLoading = false;
    // renderPage ticks the boxes of fixed elements the restored page shows.
    renderPage();
    // The current style tab reloads so it shows the restored values.
    if (m_tabs->currentIndex() == 1)
        m_blockPanel->load();
    else if (m_tabs->currentIndex() == 2)
        m_playPanel->load();
}

bool frmDesign::closeDesigner()
{
    m_stage->setVariable(QStringLiteral("selObj"), QStringLiteral("Null"));
    m_selectedName.clear();
    // Read before teardown, as the flag that decides whether to ask about saving.
    const bool changed = isSaveEnabled();
    m_renderer.reset();
    m_db.close();
    // Only asked when there are changes; with none, the copy closes without saving.
    const bool save = changed && m_ctx.dialogs.ask(QStringLiteral("是否保存修改内容?"));
    QString error;
    // On failure the working copy is reopened and redrawn, and saving is enabled so the changes
    // can still be saved.
    if (!m_copy.close(save, &error)) {
        m_ctx.dialogs.error(error);
        // Nothing is lost: the designer stays open on its working copy.
        openWorkingCopy();
        renderPage();
        setSaveEnabled(true);
        return false;
    }
    // Marks the designer as closed so a later reject does not prompt again.
    m_closed = true;
    return true;
}

// Escape and closing the window both end up here; the dialog stays open when closeDesigner fails.
void frmDesign::reject()
{
    if (m_closed || closeDesigner())
        QDialog::reject();
}

bool frmDesign::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the grey area around the page clears the Stage's selection; resizes relayout the
    // page. Both events still reach the page area.
    if (watched == m_pageArea) {
        if (event->type() == QEvent::Resize)
            layoutStage();
        else if (event->type() == QEvent::MouseButtonPress)
            m_stage->setVariable(QStringLiteral("selObj"), QStringLiteral("Null"));
        return false;
    }
    if (watched == m_stageWidget) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A right press or double click opens the element menu when something is selected and
            // never reaches the Stage; left clicks pass through.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
                if (!m_selectedName.isEmpty())
                    m_menu->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
                return true;
            }
            return false;
        case QEvent::MouseButtonRelease:
            // Right releases are held back from the Stage so they match the held-back presses.
            return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
        // Key releases and context menu events never reach the Stage.
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }
    // Events for other watched objects get the dialog's normal handling.
    return QDialog::eventFilter(watched, event);
}
