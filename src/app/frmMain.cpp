/*
 * Runs the main window of the draw program: a fixed 757×448 frameless window with a start page, a
 * bottom tool strip, a settings panel that slides down over the start page, and a banner on top.
 * The constructor builds these parts in an order where tjJX, getLuckPos and the check-in count can
 * only run once the labels they write exist. Every change to prizes, results or participants ends
 * in tjJX or getLuckPos. That refreshes the statistics, the progress text, the check-in count and
 * the live copy, all from the shared m_context database and settings. Most tools open as modal
 * dialogs. The draw screen (frmStart) is the exception: it is a separate window, the main window
 * hides while it is open, and the main window shows again when it signals closed.
 */
#include "frmMain.h"

#include "CheckInServer.h"
#include "DialogService.h"
#include "DrawTemplateGuard.h"
#include "IniFile.h"
#include "InterfaceTabPage.h"
#include "LinkLabel.h"
#include "EventTransfer.h"
#include "LiveCopy.h"
#include "LoadErrorReport.h"
#include "frmExcelToUser.h"
#include "frmNumTools.h"
#include "frmPhotoToUser.h"
#include "frmTxtToUser.h"
#include "MainSettings.h"
#include "PasswordTable.h"
#include "PictureButton.h"
#include "ResultOperations.h"
#include "ResultsReset.h"
#include "SvgPicture.h"
#include "TabStrip.h"
#include "WinnersPrint.h"
#include "QtCameraDevice.h"
#include "frmAdminUser.h"
#include "frmAskEnd.h"
#include "frmCheckIn.h"
#include "frmCheckInScreen.h"
#include "frmCamre.h"
#include "frmJP.h"
#include "frmGuide.h"
#include "frmKeyBoard.h"
#include "frmLogin.h"
#include "frmMusic.h"
#include "frmPass.h"
#include "frmLuckList.h"
#include "frmStart.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>

namespace {
// Maps a file name to its resource path, e.g. "banner.svg" becomes
// ":/images/mainwindow/banner.svg".
QString picture(const QString& name)
{
    return QStringLiteral(":/images/mainwindow/") + name;
}

// A picture button with the caption it shows as tooltip, which is also its name for screen readers.
PictureButton* makePictureButton(const QString& pictureName, const QString& caption, QWidget* parent)
{
    // The caption is used twice: as the tooltip shown on hover and as the name given to screen
    // readers.
    auto* button = new PictureButton(picture(pictureName), parent);
    button->setToolTip(caption);
    button->setAccessibleName(caption);
    return button;
}

QLabel* makeLabel(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // The object name is what findChild lookups and stylesheet selectors on this window match
    // against.
    label->setObjectName(objectName);
    return label;
}

// A link whose window comes with a later version: shown, but visibly unavailable. It keeps its name for
// screen readers; the tooltip says why it is unavailable.
void markUnavailable(QWidget* widget)
{
    // The name is read first and written back after the tooltip changes, so the disabled link
    // keeps exactly the name it had.
    const QString name = widget->accessibleName();
    widget->setEnabled(false);
    // A link with no tooltip gets the plain "coming soon" text; a link that already has one keeps
    // it with the note appended.
    widget->setToolTip(widget->toolTip().isEmpty() ? QStringLiteral("此功能即将开放")
                                                   : widget->toolTip() + QStringLiteral("（即将开放）"));
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(QStringLiteral("此功能即将开放"));
}

// Shrinks a label's font until its text fits its width, so the progress never runs under the reset button.
void fitText(QLabel* label, int largestPixelSize)
{
    // Any font-size rule from an earlier call is removed first, so each call starts from the
    // label's unscaled font and not from a size an earlier text forced on it.
    label->setStyleSheet(QString());
    label->ensurePolished();
    QFont font = label->font();
    // Tries sizes from largestPixelSize downwards and keeps the first that fits the label's width;
    // 8 px is the floor and is kept even when the text still overflows. Example: a 35-px label and
    // largestPixelSize 13 step down 13, 12, 11 … until "100%" measures 35 px or less.
    for (int size = largestPixelSize; size >= 8; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(label->text()) <= label->width() || size == 8)
            break;
    }
    // The chosen size is applied as a style rule so that it is kept when the style is re-polished.
    label->setStyleSheet(QStringLiteral("font-size: %1px;").arg(font.pixelSize()));
}
}

frmMain::frmMain(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Window), m_context(context)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Orvanta抽奖(全能版) 2016"));
    setWindowIcon(QIcon(picture(QStringLiteral("app-icon.svg"))));
    // Every child geometry in this file is given in absolute pixels against this fixed 757×448
    // size.
    setFixedSize(757, 448);

    // Made first: the first statistics (tjJX below) ask for a refresh.
    m_liveCopy = new LiveCopy(m_context.home, this);
    // The live copy reads from the shared database and writes into the folder named in the
    // settings; requestLiveCopy re-checks that folder before each refresh.
    m_liveCopy->setDatabase(&m_context.db);
    m_liveCopy->setFolder(m_context.settings.liveCopyFolder);
    connect(m_liveCopy, &LiveCopy::failed, this, &frmMain::liveCopyFailed);

    // The check-in server lives as long as the window and is stopped in the destructor before the
    // rest of the window is torn down.
    m_checkIn = std::make_unique<CheckInServer>();
    // Queued: the count is refreshed from the event loop after the server's signal returns, not
    // inside the server's own call.
    connect(m_checkIn.get(), &CheckInServer::checkedIn, this, &frmMain::refreshCheckInCount, Qt::QueuedConnection);
    connect(m_checkIn.get(), &CheckInServer::troubleChanged, this, [this] {
        // A trouble change only reaches a draw screen that is open; a newly opened draw screen is
        // given the current trouble text by openDrawScreen itself.
        if (m_drawScreen)
            m_drawScreen->setCheckInNotice(CheckInTroubleText(m_checkIn->trouble()));
    }, Qt::QueuedConnection);

    // Each 10 ms tick moves the settings panel by panelStep until panelTick reaches the end
    // position and stops the timer.
    m_panelTimer.setInterval(10);
    connect(&m_panelTimer, &QTimer::timeout, this, &frmMain::panelTick);

    // The tool strip creates the progress and check-in count labels, and the settings panel
    // creates the statistics labels. tjJX below writes into all of them, so these calls must come
    // before it.
    buildStartPage();
    buildToolStrip();
    buildSettingsPanel();
    buildBanner();   // last: the banner covers the hidden settings panel

    // The first statistics and progress also recount check-ins and start the first live copy,
    // which is why the live copy and check-in server are created above.
    tjJX();
    m_interfaceTab->start();
}

// The check-in service stops before the database connection and the window go.
frmMain::~frmMain()
{
    // Stopped first so that no more check-in signals arrive while the members they touch are being
    // destroyed.
    m_checkIn->stop();
    // The draw screen works on this window's home, database, settings and dialog service; it must not
    // outlive them, even when its own deletion is still waiting in the event queue.
    delete m_drawScreen.data();
}

// Fills the window pale pink and draws a one-pixel dark red border; adjusted(0, 0, -1, -1) keeps
// the right and bottom edges of the border inside the widget.
void frmMain::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 235, 236));
    painter.setPen(QColor(128, 23, 25));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void frmMain::buildBanner()
{
    auto* banner = new SvgPicture(picture(QStringLiteral("banner.svg")), this);
    banner->setObjectName(QStringLiteral("picBanner"));
    // The banner spans the full width and the top 96 pixels. It drags the window because the
    // window has no system frame.
    banner->setGeometry(0, 0, 757, 96);
    banner->setDragsWindow(true);

    auto* minimise = makePictureButton(QStringLiteral("btn-min.svg"), QStringLiteral("最小化"), banner);
    minimise->setObjectName(QStringLiteral("cmdMin"));
    minimise->setHoverPicture(picture(QStringLiteral("btn-min-hover.svg")));
    // The minimise and close buttons sit at x 688 and 720, so with 25-px widths the close button
    // ends 12 px from the right edge.
    minimise->setGeometry(688, 2, 25, 25);
    connect(minimise, &PictureButton::clicked, this, &QWidget::showMinimized);

    auto* closeButton = makePictureButton(QStringLiteral("btn-close.svg"), QStringLiteral("关闭"), banner);
    closeButton->setObjectName(QStringLiteral("cmdClose"));
    closeButton->setHoverPicture(picture(QStringLiteral("btn-close-hover.svg")));
    closeButton->setGeometry(720, 2, 25, 25);
    connect(closeButton, &PictureButton::clicked, this, &QWidget::close);

    auto* videoIcon = new SvgPicture(picture(QStringLiteral("tool-video.svg")), banner);
    videoIcon->setObjectName(QStringLiteral("picVideo"));
    videoIcon->setGeometry(670, 50, 16, 16);
    videoIcon->setToolTip(QStringLiteral("视频教程"));
    auto* video = new LinkLabel(QStringLiteral("视频教程"), banner);
    video->setObjectName(QStringLiteral("labVideo"));
    video->move(688, 50);
    // The tutorial address is read from the ini file's "main" section once, when the banner is
    // built; later edits to the ini file are not seen until the window is rebuilt.
    const QString videoAddress = ReadIniValue(QStringLiteral("main"), QStringLiteral("videoTutorialUrl"),
                                              m_context.iniPath).trimmed();
    // Only a web page is opened: an address of another kind (a file, a program) is not followed.
    const QUrl videoUrl(videoAddress, QUrl::StrictMode);
    // An empty or non-web address leaves the link disabled, and its tooltip says which of the two
    // cases it is.
    if (videoAddress.isEmpty() || !LoadErrorReport::isWebAddress(videoUrl)) {
        video->setEnabled(false);
        video->setToolTip(videoAddress.isEmpty() ? QStringLiteral("未设置视频教程网址")
                                                 : QStringLiteral("视频教程网址无效（只能打开 http 或 https 网址）"));
    }
    // The URL is captured by value and checked again on click; nothing opens if the context has no
    // openUrl callback.
    connect(video, &LinkLabel::clicked, this, [this, videoUrl] {
        if (m_context.openUrl && LoadErrorReport::isWebAddress(videoUrl))
            m_context.openUrl(videoUrl);
    });
    // Raised so that the banner stays above the settings panel and the other earlier siblings,
    // which hides the panel while it rests at panelHiddenTop.
    banner->raise();
}

void frmMain::buildStartPage()
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("picBigBox"));
    // A 473×137 box holding the emblem and the two large buttons; it sits between the banner and
    // the tool strip.
    box->setGeometry(120, 166, 473, 137);

    auto* emblem = new SvgPicture(picture(QStringLiteral("big-box-emblem.svg")), box);
    emblem->setGeometry(16, 16, 160, 105);

    auto* settingsButton = makePictureButton(QStringLiteral("big-settings.svg"), QStringLiteral("抽奖设置"), box);
    settingsButton->setObjectName(QStringLiteral("cmdSet"));
    settingsButton->setHoverPicture(picture(QStringLiteral("big-settings-hover.svg")));
    settingsButton->setGeometry(192, 16, 130, 105);
    settingsButton->setPressedOffset(2);
    // The settings button passes through the "setluck" password check before the panel slides in.
    connect(settingsButton, &PictureButton::clicked, this, &frmMain::settingsButtonPressed);

    auto* startButton = makePictureButton(QStringLiteral("big-start.svg"), QStringLiteral("开始抽奖"), box);
    startButton->setObjectName(QStringLiteral("cmdStart"));
    startButton->setHoverPicture(picture(QStringLiteral("big-start-hover.svg")));
    startButton->setGeometry(328, 16, 130, 105);
    startButton->setPressedOffset(2);
    // The start button goes through the guide unless the guide has been switched off in the
    // settings.
    connect(startButton, &PictureButton::clicked, this, &frmMain::startButtonPressed);

    auto* footer = makeLabel(QStringLiteral("Orvanta 幸运抽奖 · 祝您的盛会圆满成功，好运常伴！"),
                             QStringLiteral("labFooter"), this);
    // The footer sits at y 428, just above the bottom border of the 448-px window.
    footer->move(8, 428);
}

PictureButton* frmMain::makeToolIcon(const QString& objectName, const QString& pictureName, const QString& tip,
                                     int left)
{
    // Created without a parent; buildToolStrip reparents each icon into the strip.
    auto* icon = makePictureButton(pictureName, tip, nullptr);
    icon->setObjectName(objectName);
    // y 1 with a height of 32 centres the icon in the 35-px strip.
    icon->setGeometry(left, 1, 32, 32);
    icon->setPressedOffset(2);
    return icon;
}

void frmMain::buildToolStrip()
{
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("picTool"));
    // The strip spans y 378–413, one pixel in from both side borders.
    strip->setGeometry(1, 378, 753, 35);

    auto* progressBox = new QWidget(strip);
    progressBox->setObjectName(QStringLiteral("picLuckPos"));
    // The 129-px progress box is split into the caption (3–69), the percentage (69–104) and the
    // reset button (105–127).
    progressBox->setGeometry(0, 1, 129, 33);
    auto* progressCaption = makeLabel(QStringLiteral("抽奖进度∶"), QStringLiteral("labLuckCaption"), progressBox);
    progressCaption->setGeometry(3, 0, 66, 33);
    // The percentage takes the room between the caption and the reset button; "100%" shrinks to fit it.
    m_progressStrip = makeLabel(m_progress, QStringLiteral("labLuckPos"), progressBox);
    // Only 35 px wide, which is why getLuckPos shrinks the text with fitText after every change.
    m_progressStrip->setGeometry(69, 0, 35, 33);
    auto* reset = makePictureButton(QStringLiteral("btn-reset.svg"), QStringLiteral("一键复原重抽"), progressBox);
    reset->setObjectName(QStringLiteral("cmdReset"));
    reset->setGeometry(105, 4, 22, 22);
    // The reset button asks for the "reset" password and, when wins exist, for a confirmation
    // before anything is erased.
    connect(reset, &PictureButton::clicked, this, &frmMain::resetAllResults);

    // The icons at x 592–712 are 40 px apart; the list icon at 133 sits just left of the text link
    // to the same winners list.
    const struct {
        const char* name;
        const char* picture;
        const char* tip;
        int left;
    } tools[] = {
        {"toolLuckList", "tool-list.svg", "查看中奖详情", 133},
        {"toolKeys", "tool-keys.svg", "快捷键设置", 592},
        {"toolMusic", "tool-music.svg", "音乐设置", 632},
        {"toolGuide", "tool-guide.svg", "抽奖向导", 672},
        {"toolPassword", "tool-password.svg", "权限密码设置", 712},
    };
    for (const auto& tool : tools) {
        PictureButton* icon = makeToolIcon(QString::fromLatin1(tool.name), QString::fromLatin1(tool.picture),
                                           QString::fromUtf8(tool.tip), tool.left);
        icon->setParent(strip);
        // Each icon is connected by matching its object name, so a new entry in the table also
        // needs its own branch here or its clicks do nothing.
        if (icon->objectName() == QLatin1String("toolLuckList"))
            connect(icon, &PictureButton::clicked, this, &frmMain::showWinnersList);
        else if (icon->objectName() == QLatin1String("toolKeys"))
            connect(icon, &PictureButton::clicked, this, &frmMain::showHotkeySettings);
        else if (icon->objectName() == QLatin1String("toolMusic"))
            connect(icon, &PictureButton::clicked, this, &frmMain::showMusicSettings);
        else if (icon->objectName() == QLatin1String("toolGuide"))
            connect(icon, &PictureButton::clicked, this, [this] { showGuide(QStringLiteral("guidebtn")); });
        else if (icon->objectName() == QLatin1String("toolPassword"))
            connect(icon, &PictureButton::clicked, this, &frmMain::showPasswordSettings);
    }
    auto* checkInLink = new LinkLabel(QStringLiteral("现场签到"), strip);
    checkInLink->setObjectName(QStringLiteral("labCheckIn"));
    checkInLink->setToolTip(QStringLiteral("参会者用手机扫码签到；抽奖时可以只抽取已签到的人员"));
    checkInLink->setGeometry(446, 0, 60, 35);
    connect(checkInLink, &LinkLabel::clicked, this, &frmMain::showCheckIn);
    // Left empty here; refreshCheckInCount fills it during the first getLuckPos.
    m_checkInCount = makeLabel(QString(), QStringLiteral("labCheckInCount"), strip);
    m_checkInCount->setGeometry(506, 0, 84, 35);

    auto* listLink = new LinkLabel(QStringLiteral("查看中奖详情"), strip);
    listLink->setObjectName(QStringLiteral("labLuckList"));
    listLink->setGeometry(168, 0, 100, 35);
    connect(listLink, &LinkLabel::clicked, this, &frmMain::showWinnersList);

    // 活动打包: the whole event to or from one .zip file (EventTransfer).
    auto* exportEvent = new LinkLabel(QStringLiteral("导出活动"), strip);
    exportEvent->setObjectName(QStringLiteral("labExportEvent"));
    exportEvent->setToolTip(QStringLiteral("把整个活动（名单、奖项、结果、模板、照片、音乐和设置）导出为一个活动包，以便在另一台电脑上继续"));
    exportEvent->setGeometry(300, 0, 64, 35);
    // Export works on the event home folder and uses the shared dialog service for its file choice
    // and messages.
    connect(exportEvent, &LinkLabel::clicked, this, [this] { EventTransfer::exportFromMain(m_context.home, m_context.dialogs, this); });
    auto* importEvent = new LinkLabel(QStringLiteral("导入活动"), strip);
    importEvent->setObjectName(QStringLiteral("labImportEvent"));
    importEvent->setToolTip(QStringLiteral("打开另一台电脑导出的活动包，替换当前的活动"));
    importEvent->setGeometry(376, 0, 64, 35);
    connect(importEvent, &LinkLabel::clicked, this, [this] {
        // Only a true result from the import ends the application; an import that returns false
        // leaves the window running on the current event.
        if (EventTransfer::importFromMain(m_context.home, m_context.dialogs, this))
            QCoreApplication::quit();
    });
}

void frmMain::buildSettingsPanel()
{
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("picSet"));
    m_panel->setAutoFillBackground(true);
    // The panel starts at panelHiddenTop and is moved only by panelTick; auto fill keeps the start
    // page from showing through it.
    m_panel->setGeometry(0, panelHiddenTop, 757, 315);

    m_tabs = new TabStrip({QStringLiteral("抽奖名单"), QStringLiteral("奖项设置"), QStringLiteral("界面设置")},
                          {picture(QStringLiteral("tab-0.svg")), picture(QStringLiteral("tab-1.svg")),
                           picture(QStringLiteral("tab-2.svg"))},
                          m_panel);
    m_tabs->setObjectName(QStringLiteral("tabSet"));
    m_tabs->setGeometry(0, 0, 757, 35);
    // Pressing a tab only switches the visible page; it does not change the panel's position.
    connect(m_tabs, &TabStrip::tabPressed, this, &frmMain::selectTab);

    // After the loop below, m_pages holds each page's background picture and not the page itself,
    // so selectTab shows and hides the backgrounds together with their pages.
    m_pages = {buildParticipantsPage(), buildPrizesPage(), buildInterfacePage()};
    for (int i = 0; i < m_pages.size(); ++i) {
        auto* background = new SvgPicture(picture(QStringLiteral("page-bg.svg")), m_panel);
        background->setGeometry(0, 35, 757, 245);
        // Lowered under the tab strip and the controls along the panel's bottom edge, which are
        // siblings in the same panel.
        background->lower();
        m_pages[i]->setParent(background);
        m_pages[i]->setObjectName(QStringLiteral("picTab%1").arg(i));
        // Each page fills its 757×245 background, which starts just below the 35-px tab strip.
        m_pages[i]->setGeometry(0, 0, 757, 245);
        m_pages[i] = background;
    }

    auto* caption = makeLabel(QStringLiteral("抽奖进度∶"), QStringLiteral("labSetLuckCaption"), m_panel);
    caption->move(13, 291);
    caption->adjustSize();
    m_progressPanel = makeLabel(m_progress, QStringLiteral("labSetLuckPos"), m_panel);
    // The progress label follows the caption 4 px to its right, but never starts left of x 72,
    // whatever the caption's measured width.
    m_progressPanel->move(std::max(72, caption->geometry().right() + 4), 291);
    m_progressPanel->setMinimumWidth(60);

    auto* back = makePictureButton(QStringLiteral("btn-back.svg"), QStringLiteral("返回"), m_panel);
    back->setObjectName(QStringLiteral("cmdBack"));
    back->setPressedPicture(picture(QStringLiteral("btn-back-pressed.svg")));
    // The back button slides the panel out again through hideSet.
    back->setGeometry(301, 278, 150, 32);
    connect(back, &PictureButton::clicked, this, &frmMain::hideSet);

    // The first tab is shown from the start, so exactly one page is visible before any tab is
    // pressed.
    selectTab(0);
}

QWidget* frmMain::buildParticipantsPage()
{
    // Built without a parent; buildSettingsPanel reparents it into its background picture.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(60, 26, 60, 20);
    layout->setSpacing(8);
    auto* intro = makeLabel(QStringLiteral("名单即是您抽取的信息,名单信息可以是文本、编号、数字、图片等。"),
                            QStringLiteral("labUserIntro"), page);
    // The dynamic property "heading" gives the stylesheet something to select the label by.
    intro->setProperty("heading", true);
    layout->addWidget(intro);
    layout->addWidget(makeLabel(QStringLiteral("您可以通过以下任何一种方式快捷生成名单"),
                                QStringLiteral("labUserWays"), page));
    const struct {
        const char* name;
        const char* text;
        // A member pointer to the slot run on click; for the list-manager entry it is null because
        // that entry is matched by name below.
        void (frmMain::*action)();
    } links[] = {
        {"labAdminUser", "管理名单", nullptr},
        {"labExcel", "我要从Excel文件中导入名单", &frmMain::importFromExcel},
        {"labTxt", "我要从txt文件中导入名单", &frmMain::importFromTxt},
        {"labPhotos", "我要批量导入图片作为名单", &frmMain::importPhotos},
        {"labNumbers", "我要生成编号作为名单", &frmMain::generateNumbers},
    };
    for (const auto& link : links) {
        auto* label = new LinkLabel(QStringLiteral("▸ ") + QString::fromUtf8(link.text), page);
        label->setObjectName(QString::fromLatin1(link.name));
        // The list manager is matched by name before the action is looked at, so its null action
        // never leads to it being marked unavailable.
        if (qstrcmp(link.name, "labAdminUser") == 0)
            connect(label, &LinkLabel::clicked, this, &frmMain::AddUserRefrash);
        else if (link.action)
            connect(label, &LinkLabel::clicked, this, link.action);
        else
            markUnavailable(label);
        layout->addWidget(label);
    }
    layout->addStretch();
    return page;
}

QWidget* frmMain::buildPrizesPage()
{
    auto* page = new QWidget;
    m_prizeIntro = makeLabel(QStringLiteral("奖项设置即是您此次抽奖活动中安排的奖品名次、奖品内容等"),
                             QStringLiteral("labJpIntro"), page);
    m_prizeIntro->setProperty("heading", true);
    // Seven pieces of one sentence; the odd indexes 1, 3 and 5 hold the figures that tjJX
    // overwrites.
    const QStringList texts = {QStringLiteral("当前共计设置奖项"), QStringLiteral("0"), QStringLiteral("项, 奖品共计"),
                               QStringLiteral("0"), QStringLiteral("个,供计分"), QStringLiteral("0"),
                               QStringLiteral("次抽取")};
    for (int i = 0; i < texts.size(); ++i) {
        // The labels are named labTj1 to labTj7, one-based, while m_statLabels is indexed from
        // zero.
        QLabel* label = makeLabel(texts.at(i), QStringLiteral("labTj%1").arg(i + 1), page);
        if (i % 2 == 1)
            label->setProperty("figure", true);
        m_statLabels.append(label);
    }
    auto* manage = new LinkLabel(QStringLiteral("管理我的奖项"), page);
    manage->setObjectName(QStringLiteral("labAdminJp"));
    manage->setProperty("bigLink", true);
    manage->adjustSize();
    // Centred horizontally on the 757-px page at y 150, after adjustSize has measured the link's
    // width.
    manage->move((757 - manage->width()) / 2, 150);
    connect(manage, &LinkLabel::clicked, this, &frmMain::openPrizeSettings);
    return page;
}

QWidget* frmMain::buildInterfacePage()
{
    // Created without a parent, like the other pages, and reparented in buildSettingsPanel; the
    // constructor starts it only after the whole window is built.
    m_interfaceTab = new InterfaceTabPage(m_context.settings, m_context.home, m_context.dialogs);
    m_interfaceTab->setMainDatabase(&m_context.db);
    return m_interfaceTab;
}

void frmMain::layoutStatistics()
{
    // Seven labels 5 pixels apart, centred on the page as one line.
    int total = 30;
    int lineHeight = 0;
    for (QLabel* label : m_statLabels) {
        label->adjustSize();
        total += label->width();
        lineHeight = std::max(lineHeight, label->height());
    }
    int left = (757 - total) / 2;
    for (QLabel* label : m_statLabels) {
        // Each label is centred vertically on the tallest one, on a line whose top is at y 100.
        label->move(left, 100 + (lineHeight - label->height()) / 2);
        left += label->width() + 5;
    }
    m_prizeIntro->adjustSize();
    m_prizeIntro->move((757 - m_prizeIntro->width()) / 2, 40);
}

// Reloads the prize statistics and then the progress; it runs at start-up, after the prize dialog,
// and when the draw screen closes or changes prizes.
void frmMain::tjJX()
{
    ResultOperations::PrizeStatistics stats;
    QString error;
    if (!ResultOperations::prizeStatistics(m_context.db, stats, &error))
        m_context.dialogs.error(error);
    m_prizeCount = stats.prizeCount;
    // With no prizes the quota and the figures read 0, whatever the winner and batch totals say.
    m_totalQuota = stats.prizeCount > 0 ? stats.totalWinners : 0;
    m_statLabels[1]->setText(QString::number(stats.prizeCount));
    m_statLabels[3]->setText(QString::number(stats.prizeCount > 0 ? stats.totalWinners : 0));
    m_statLabels[5]->setText(QString::number(stats.prizeCount > 0 ? stats.totalBatches : 0));
    // The figures change width, so the whole line is measured and centred again.
    layoutStatistics();
    getLuckPos();
}

void frmMain::getLuckPos()
{
    qint64 wins = 0;
    QString error;
    // Wins are only counted when prizes exist; otherwise wins stays 0 and progressText works with
    // a zero count.
    if (m_prizeCount > 0 && !ResultOperations::countWins(m_context.db, wins, &error))
        m_context.dialogs.error(error);
    m_progress = ResultOperations::progressText(m_prizeCount, wins, m_totalQuota);
    m_progressStrip->setText(m_progress);
    // Only the narrow strip label is shrunk to fit; the panel label has room to grow from its
    // 60-px minimum width.
    fitText(m_progressStrip, 13);
    m_progressPanel->setText(m_progress);
    // The server is told to recount before the label reads its count, so a changed participant
    // list is reflected at once.
    m_checkIn->recount();
    refreshCheckInCount();
    // Every change of results or participants ends here (imports, reset, 补奖, the draw screen closing).
    requestLiveCopy();
}

void frmMain::refreshCheckInCount()
{
    // Returns when the count label has not been created yet, as the queued checkedIn signal can
    // arrive at any time.
    if (!m_checkInCount)
        return;
    m_checkInCount->setText(CheckInCountText(m_context.db, *m_checkIn));
    // Shrinks from 12 px so the count stays inside its 84-px slot.
    fitText(m_checkInCount, 12);
}

QString frmMain::checkInCountText() const
{
    return m_checkInCount ? m_checkInCount->text() : QString();
}

void frmMain::showCheckIn()
{
    // Modal; countChanged keeps the strip's count current while the window is open, and the count
    // is read once more after it closes.
    frmCheckIn window(m_context, *m_checkIn, this);
    connect(&window, &frmCheckIn::countChanged, this, &frmMain::refreshCheckInCount);
    window.exec();
    refreshCheckInCount();
}

void frmMain::requestLiveCopy()
{
    // The folder is taken from the settings on every request, so a folder chosen in the guide or
    // the interface tab is used from the next refresh on.
    if (m_liveCopy->folder() != m_context.settings.liveCopyFolder)
        m_liveCopy->setFolder(m_context.settings.liveCopyFolder);
    m_liveCopy->refresh();
}

void frmMain::liveCopyFailed(const QString& message)
{
    // Never a box over the projector during a draw: held until the draw screen closes.
    if (m_drawScreen && m_drawScreen->isVisible()) {
        if (!m_heldNotices.contains(message))
            m_heldNotices.append(message);
        return;
    }
    m_context.dialogs.warning(message);
}

void frmMain::AddUserRefrash()
{
    // m_fromMainWindow is cleared because this path opens the list manager itself.
    m_fromMainWindow = false;
    frmAdminUser manager(m_context.db, m_context.settings, m_context.home, m_context.iniPath, m_context.dialogs,
                         QtCameraDevice::factory(), {}, this);
    // Bulk tools started from inside the list manager are parented to it, and the list reloads
    // when the tool was accepted or changed rows even though it was cancelled.
    manager.setBulkToolHandler([this, &manager](frmAdminUser::BulkTool kind, const QString& path) {
        std::unique_ptr<BulkToolDialog> tool;
        switch (kind) {
        case frmAdminUser::BulkTool::Excel:
            tool = std::make_unique<frmExcelToUser>(m_context.db, m_context.home, m_context.dialogs, path, &manager);
            break;
        case frmAdminUser::BulkTool::Text:
            tool = std::make_unique<frmTxtToUser>(m_context.db, m_context.home, m_context.dialogs, path, &manager);
            break;
        case frmAdminUser::BulkTool::Photos:
            tool = std::make_unique<frmPhotoToUser>(m_context.db, m_context.home, m_context.dialogs, &manager);
            break;
        case frmAdminUser::BulkTool::Numbers:
            tool = std::make_unique<frmNumTools>(m_context.db, m_context.home, m_context.dialogs, &manager);
            break;
        }
        if (tool->exec() == QDialog::Accepted || tool->rowsChanged())
            manager.rdUserLst({}, {}, 1);
    });
    manager.exec();
    // The participants may have changed, so progress, check-ins and the live copy are refreshed
    // after the manager closes.
    getLuckPos();
}

void frmMain::runBulkTool(BulkToolDialog& tool)
{
    // fromMainWindow: on "确定" the tool's participants are shown in the list manager.
    tool.setFromMainWindow(true);
    // The result is kept because rowsChanged is checked first; rows can change even when the tool
    // is cancelled.
    const int result = tool.exec();
    if (tool.rowsChanged())
        getLuckPos();   // a replacing import or the number generator may have erased results
    // After an accepted tool the list manager opens so the new participants can be seen.
    if (result == QDialog::Accepted)
        AddUserRefrash();
}

void frmMain::importFromExcel()
{
    const QString path = m_context.dialogs.openFileName(frmExcelToUser::fileDialogTitle(), frmExcelToUser::fileDialogFilter());
    // An empty or blank path means the file dialog was cancelled, and no tool opens.
    if (path.trimmed().isEmpty())
        return;
    frmExcelToUser tool(m_context.db, m_context.home, m_context.dialogs, path, this);
    runBulkTool(tool);
}

void frmMain::importFromTxt()
{
    const QString path = m_context.dialogs.openFileName(frmTxtToUser::fileDialogTitle(), frmTxtToUser::fileDialogFilter());
    if (path.trimmed().isEmpty())
        return;
    frmTxtToUser tool(m_context.db, m_context.home, m_context.dialogs, path, this);
    runBulkTool(tool);
}

void frmMain::importPhotos()
{
    // The photo tool asks for its own pictures, so no file is chosen here, unlike the Excel and
    // text imports.
    frmPhotoToUser tool(m_context.db, m_context.home, m_context.dialogs, this);
    runBulkTool(tool);
}

void frmMain::generateNumbers()
{
    frmNumTools tool(m_context.db, m_context.home, m_context.dialogs, this);
    runBulkTool(tool);
}

void frmMain::reFrashObj()
{
    m_interfaceTab->reFrashObj();
}

void frmMain::showSet()
{
    // A positive direction makes panelTick increase the panel's y until it reaches panelShownTop.
    m_panelDirection = 1;
    m_panelTimer.start();
}

void frmMain::hideSet()
{
    m_panelDirection = -1;
    m_panelTimer.start();
}

int frmMain::panelTop() const
{
    return m_panel->y();
}

void frmMain::panelTick()
{
    // Each tick moves the panel by panelStep in the current direction; a step that would pass the
    // target is clamped to it and the timer stops. A zero direction just stops the timer where the
    // panel is.
    int top = m_panel->y() + m_panelDirection * panelStep;
    if (m_panelDirection > 0 && top > panelShownTop) {
        top = panelShownTop;
        m_panelTimer.stop();
    } else if (m_panelDirection < 0 && top < panelHiddenTop) {
        top = panelHiddenTop;
        m_panelTimer.stop();
    } else if (m_panelDirection == 0) {
        m_panelTimer.stop();
    }
    m_panel->move(0, top);
}

void frmMain::selectTab(int index)
{
    // An out-of-range index is ignored, so the visible page and the strip's current tab stay as
    // they were.
    if (index < 0 || index >= m_pages.size())
        return;
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setVisible(i == index);
    m_tabs->setCurrentIndex(index);
}

int frmMain::currentTab() const
{
    return m_tabs->currentIndex();
}

void frmMain::showWinnersList()
{
    frmLuckList list(m_context.db, m_context.settings, m_context.home, m_context.dialogs, m_context.printer, this);
    list.exec();
}

void frmMain::openPrizeSettings()
{
    // Opened as a modal dialog over this window. Pictures for prizes come from the camera through
    // frmCamre with "frmJP" as the caller.
    frmJP prizes(m_context.db, m_context.settings, m_context.home, m_context.dialogs, nullptr, this);
    prizes.setCamera([this](QWidget* parent) {
        return frmCamre::takePicture(m_context.dialogs, m_context.home, QtCameraDevice::factory(),
                                     QStringLiteral("frmJP"), parent);
    });
    prizes.exec();
    // The prizes may have changed, so the statistics, progress and live copy are all refreshed.
    tjJX();
}

frmStart* frmMain::drawScreen() const
{
    return m_drawScreen;
}

void frmMain::openDrawScreen()
{
    // Only one draw screen at a time; a second request while one exists does nothing.
    if (m_drawScreen)
        return;
    // A template that cannot be read is refused here, before the audience sees anything.
    const DrawTemplateGuard::Outcome templateState =
        DrawTemplateGuard::ensureReadable(m_context.home, m_context.iniPath, m_context.settings, m_context.dialogs);
    if (templateState == DrawTemplateGuard::Outcome::Refused)
        return;
    // "扫码签到" is shown before the draw; the draw screen takes its place.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        // Any open check-in display window is closed, since the draw screen replaces it on the
        // audience's screen.
        if (auto* scanPage = qobject_cast<frmCheckInScreen*>(window))
            scanPage->close();
    }
    // When the guard did not report Ready, the interface tab is told to show the template it
    // remembers.
    if (templateState != DrawTemplateGuard::Outcome::Ready)
        m_interfaceTab->showRememberedTemplate();
    // Created without a parent and deleted explicitly in this window's destructor; it shares this
    // window's home, database, settings and dialog service.
    m_drawScreen = new frmStart(m_context.home, m_context.db, m_context.settings, m_context.dialogs);
    frmStart* screen = m_drawScreen;
    screen->setCheckInNotice(CheckInTroubleText(m_checkIn->trouble()));
    // The quota may have grown on the draw screen ("补奖"): statistics and progress are both refreshed,
    // or the progress would be taken against the old quota (over 100 %).
    connect(screen, &frmStart::closed, this, [this] {
        show();
        tjJX();
        // The held messages are taken out first, so the list is empty again before any message box
        // opens.
        const QStringList held = std::exchange(m_heldNotices, {});
        for (const QString& notice : held)
            m_context.dialogs.warning(notice);
    });
    // Each recorded batch, cancel and forfeit refreshes the live copy in the background.
    connect(screen, &frmStart::resultsChanged, this, &frmMain::requestLiveCopy);
    connect(screen, &frmStart::prizesChanged, this, &frmMain::tjJX);
    connect(screen, &frmStart::printRequested, this, [this] {
        // The draw screen is the audience's: its printout goes straight to the default printer.
        WinnersPrint::printWinners(m_context.db, m_context.settings.BT1, m_context.dialogs, m_context.printer, true,
                                   PrinterService::Route::DefaultPrinter);
    });
    // Asked once every prize has been drawn; a reset from that dialog restores the draw screen's
    // prizes and refreshes the live copy.
    connect(screen, &frmStart::allPrizesDrawn, this, [this, screen] {
        // Over the operator console when the show is on a projector.
        frmAskEnd askEnd(m_context.db, m_context.settings, m_context.home, m_context.dialogs, m_context.printer,
                         screen->dialogHost());
        // Called with true on the draw screen itself, so the show can go on there after the reset.
        connect(&askEnd, &frmAskEnd::resultsReset, screen, [screen] { screen->defulteJx(true); });
        connect(&askEnd, &frmAskEnd::resultsReset, this, &frmMain::requestLiveCopy);
        connect(&askEnd, &frmAskEnd::playbackRequested, screen, [screen] { screen->vbCallPlay(QString()); });
        askEnd.exec();
    });
    // The main window hides while the draw screen is open and comes back through the closed
    // handler above.
    hide();
    screen->show();
}

bool frmMain::passwordAccepted(const QString& loginPurpose)
{
    // With passwords switched off, every guarded action passes without a dialog.
    if (!PasswordTable::isPasswordOn(m_context.db))
        return true;
    frmLogin login(m_context.db, m_context.dialogs, loginPurpose, this);
    // The purpose ("setluck", "setpass" or "reset") is handed to the login dialog; only an
    // accepted login passes.
    return login.exec() == QDialog::Accepted;
}

void frmMain::settingsButtonPressed()
{
    if (passwordAccepted(QStringLiteral("setluck")))
        showSet();
}

void frmMain::showPasswordSettings()
{
    if (!passwordAccepted(QStringLiteral("setpass")))
        return;
    frmPass pass(m_context.db, m_context.dialogs, this);
    pass.exec();
}

void frmMain::startButtonPressed()
{
    // A guideHide of 1 skips the guide; any other value opens the guide first, which can then open
    // the draw screen itself.
    if (m_context.settings.guideHide == 1)
        openDrawScreen();
    else
        showGuide(QStringLiteral("startbtn"));
}

void frmMain::showGuide(const QString& wizardCaller)
{
    frmGuide guide(m_context.settings, m_context.iniPath, m_context.dialogs, wizardCaller, this);
    // The guide can open the draw screen while it is still open.
    connect(&guide, &frmGuide::drawScreenRequested, this, &frmMain::openDrawScreen);
    // The folder is saved before the guide runs so that a change made in the guide can be detected
    // afterwards.
    const QString liveCopyFolder = m_context.settings.liveCopyFolder;
    guide.exec();
    // A newly chosen live copy folder receives its first copy at once.
    if (m_context.settings.liveCopyFolder != liveCopyFolder)
        requestLiveCopy();
}

void frmMain::showHotkeySettings()
{
    frmKeyBoard keys(m_context.db, m_context.settings, m_context.iniPath, m_context.dialogs, this);
    keys.exec();
}

void frmMain::showMusicSettings()
{
    frmMusic music(m_context.home, m_context.iniPath, m_context.dialogs, this);
    music.exec();
}

void frmMain::resetAllResults()
{
    // Erasing every result is guarded like the settings.
    if (!passwordAccepted(QStringLiteral("reset")))
        return;
    qint64 wins = 0;
    QString error;
    // A failed count stops the reset: without the number of wins, the code cannot tell whether to
    // ask and back up.
    if (!ResultOperations::countWins(m_context.db, wins, &error)) {
        m_context.dialogs.error(error);
        return;
    }
    // Recorded wins are never erased without asking and without a backup, even when they round to "0%".
    if (wins > 0
        && !m_context.dialogs.question(DialogService::Icon::Warning, QStringLiteral("警告"),
                                       QStringLiteral("重要提示∶\n确认要清空所有中奖记录,复原至初始状态么?")))
        return;
    // The last argument is true only when wins exist; a reset that reports failure leaves the
    // progress as it was.
    if (!ResultsReset::resetAllResults(m_context.db, m_context.settings, m_context.home, m_context.dialogs, wins > 0))
        return;
    getLuckPos();
    // With no wins there was nothing to restore, so no confirmation message is shown.
    if (wins > 0)
        m_context.dialogs.info(QStringLiteral("已恢复至初始抽奖状态!"));
}
