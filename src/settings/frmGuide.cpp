/*
 * Builds the draw wizard's two tabs, fills them from the in-memory MainSettings and, on 确定, writes
 * the chosen values to section main of config.ini before copying them into MainSettings. The radio
 * group ids 0, 1 and 2 are the luckType values that loadSettings() and selectedLuckType() use, and
 * the speed slider runs opposite to luckDelay. The masking boxes drive a live demo through
 * refreshDemo() and boxEdited(), and the event filter selects a box's text when it gains focus.
 * What follows a successful save depends on wizardCaller.
 */
#include "frmGuide.h"

#include "DialogService.h"
#include "DrawModePicture.h"
#include "MainSettings.h"
#include "ScreenKey.h"
#include "SettingsWrite.h"
#include "SharedHelpers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

const QString frmGuide::sampleNumber = QStringLiteral("13912345678");

namespace {
// The small centred boxes of the masking frame, 44 pixels wide: the two counts take two
// characters, the replacement one.
QLineEdit* makeBox(const QString& objectName, int maxLength, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setMaxLength(maxLength);
    box->setAlignment(Qt::AlignCenter);
    box->setFixedWidth(44);
    return box;
}
}

frmGuide::frmGuide(MainSettings& settings, const QString& iniPath, DialogService& dialogs,
                   const QString& wizardCaller, QWidget* parent)
    : SettingsDialog(parent), m_settings(settings), m_iniPath(iniPath), m_dialogs(dialogs),
      m_wizardCaller(wizardCaller)
{
    setObjectName(QStringLiteral("frmGuide"));
    setWindowTitle(QStringLiteral("抽奖向导"));
    setFixedSize(480, 372);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->addTab(buildGeneralTab(), QStringLiteral("常规设置"));
    m_tabs->addTab(buildOtherTab(), QStringLiteral("其它设置"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    QPushButton* ok = addButtonRow(layout, QStringLiteral("确定"), QStringLiteral("cmdOK"));
    // Default button, so Enter in any field of the wizard saves.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &frmGuide::save);

    // Runs only after both tabs exist, since it fills their controls and selects the first tab.
    loadSettings();
}

QWidget* frmGuide::buildGeneralTab()
{
    auto* page = new QWidget;
    auto* frame = new QGroupBox(QStringLiteral("请选择您想要的 \"抽奖方式\" "), page);
    frame->setObjectName(QStringLiteral("fraLuckType"));
    m_picture = new DrawModePicture(frame);
    m_picture->setObjectName(QStringLiteral("picLuckType"));
    m_optPhotoText = new QRadioButton(QStringLiteral("图片加文字抽奖"), frame);
    m_optPhotoText->setObjectName(QStringLiteral("optPhotoText"));
    m_optPhoto = new QRadioButton(QStringLiteral("纯图片抽奖"), frame);
    m_optPhoto->setObjectName(QStringLiteral("optPhoto"));
    m_optText = new QRadioButton(QStringLiteral("文字或数字抽奖"), frame);
    m_optText->setObjectName(QStringLiteral("optText"));
    // The ids are the luckType values: 0 text, 1 photo, 2 photo with text.
    auto* group = new QButtonGroup(this);
    group->addButton(m_optText, 0);
    group->addButton(m_optPhoto, 1);
    group->addButton(m_optPhotoText, 2);
    // idClicked comes only from clicks, so the picture follows the operator's choice;
    // loadSettings() sets the starting mode itself.
    connect(group, &QButtonGroup::idClicked, m_picture, &DrawModePicture::setMode);

    auto* options = new QVBoxLayout;
    options->addStretch();
    for (QRadioButton* option : {m_optPhotoText, m_optPhoto, m_optText}) {
        // Radio buttons and check boxes are named by their own captions, as no separate label
        // stands beside them.
        nameControl(option, option->text());
        options->addWidget(option);
        options->addSpacing(6);
    }
    options->addStretch();
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->addWidget(m_picture);
    frameLayout->addSpacing(12);
    frameLayout->addLayout(options);

    m_chkGuideHide = new QCheckBox(QStringLiteral("记住我的选择,下次启动抽奖时不再提示"), page);
    m_chkGuideHide->setObjectName(QStringLiteral("chkGuideHide"));
    nameControl(m_chkGuideHide, m_chkGuideHide->text());

    // 现场签到: only people who checked in by phone can be drawn; a prize may say otherwise (prize settings).
    m_chkCheckInOnly = new QCheckBox(QStringLiteral("仅抽取已签到人员"), page);
    m_chkCheckInOnly->setObjectName(QStringLiteral("chkCheckInOnly"));
    m_chkCheckInOnly->setToolTip(QStringLiteral("只有用手机完成现场签到的人员才能中奖；奖项设置中可以为单个奖项另行规定"));
    nameControl(m_chkCheckInOnly, m_chkCheckInOnly->text());

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    layout->addWidget(m_chkGuideHide);
    layout->addWidget(m_chkCheckInOnly);
    return page;
}

QWidget* frmGuide::buildOtherTab()
{
    auto* page = new QWidget;
    m_chkHideName = new QCheckBox(QStringLiteral("抽奖时对\"文字信息\"进行字段屏蔽"), page);
    m_chkHideName->setObjectName(QStringLiteral("chkHideName"));
    nameControl(m_chkHideName, m_chkHideName->text());
    // clicked is not sent by setChecked(), so loadSettings() calls refreshDemo() itself.
    connect(m_chkHideName, &QCheckBox::clicked, this, &frmGuide::refreshDemo);

    auto* frame = new QGroupBox(page);
    frame->setObjectName(QStringLiteral("fraHide"));
    m_txtLeft = makeBox(QStringLiteral("txtLeft"), 2, frame);
    m_txtRight = makeBox(QStringLiteral("txtRight"), 2, frame);
    m_txtReStr = makeBox(QStringLiteral("txtReStr"), 1, frame);
    // The counts accept up to two digits, matching maxKeep of 99; the replacement box has no
    // validator and takes any single character through its length limit.
    const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), this);
    for (QLineEdit* box : {m_txtLeft, m_txtRight, m_txtReStr}) {
        // All three boxes are filtered so each selects its whole text on focus, and each edit by
        // the operator updates the demo.
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, &frmGuide::boxEdited);
    }
    m_txtLeft->setValidator(digits);
    m_txtRight->setValidator(digits);

    auto* sample = new QLabel(sampleNumber, frame);
    sample->setObjectName(QStringLiteral("labSample"));
    m_labDemo = new QLabel(QStringLiteral("名单隐私效果演示"), frame);
    m_labDemo->setObjectName(QStringLiteral("labDemo"));
    m_labDemo->setToolTip(QStringLiteral("替换效果演示"));
    m_labDemo->setAccessibleName(QStringLiteral("替换效果演示"));
    m_labDemo->setStyleSheet(QStringLiteral("color: #a0141e; font-size: 16px; font-weight: bold;"));

    auto* grid = new QGridLayout(frame);
    grid->addWidget(labelFor(QStringLiteral("左侧保留："), m_txtLeft, frame), 0, 0);
    grid->addWidget(m_txtLeft, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("位"), frame), 0, 2);
    grid->addWidget(labelFor(QStringLiteral("右侧保留："), m_txtRight, frame), 1, 0);
    grid->addWidget(m_txtRight, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("位"), frame), 1, 2);
    grid->addWidget(labelFor(QStringLiteral("替换字符："), m_txtReStr, frame), 2, 0);
    grid->addWidget(m_txtReStr, 2, 1);
    auto* demoBox = new QVBoxLayout;
    auto* sampleLine = new QHBoxLayout;
    sampleLine->addWidget(new QLabel(QStringLiteral("演示原文∶"), frame));
    sampleLine->addWidget(sample);
    sampleLine->addStretch();
    demoBox->addLayout(sampleLine);
    demoBox->addWidget(m_labDemo);
    grid->addLayout(demoBox, 0, 3, 3, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(2, 30);

    auto* speedFrame = new QGroupBox(QStringLiteral("抽奖时候名单切换速度"), page);
    speedFrame->setObjectName(QStringLiteral("fraSpeed"));
    m_sldSpeed = new QSlider(Qt::Horizontal, speedFrame);
    m_sldSpeed->setObjectName(QStringLiteral("sldSpeed"));
    // The slider position is maxDelay minus luckDelay, so the right end (快) is the shortest delay:
    // a luckDelay of 5 puts the slider at 15.
    m_sldSpeed->setRange(0, maxDelay);
    m_sldSpeed->setSingleStep(1);
    m_sldSpeed->setPageStep(5);
    m_sldSpeed->setTickPosition(QSlider::TicksBelow);
    m_sldSpeed->setTickInterval(1);
    nameControl(m_sldSpeed, speedFrame->title());
    auto* speedLayout = new QHBoxLayout(speedFrame);
    speedLayout->addWidget(new QLabel(QStringLiteral("慢"), speedFrame));
    speedLayout->addWidget(m_sldSpeed);
    speedLayout->addWidget(new QLabel(QStringLiteral("快"), speedFrame));

    // 实时备份: a second folder (a USB stick) that receives the whole event after every change.
    auto* copyFrame = new QWidget(page);
    copyFrame->setObjectName(QStringLiteral("fraLiveCopy"));
    m_txtLiveCopy = new QLineEdit(copyFrame);
    m_txtLiveCopy->setObjectName(QStringLiteral("txtLiveCopy"));
    // Read-only, so the folder comes only from the folder dialog or is emptied by 不备份; empty means
    // no live copy.
    m_txtLiveCopy->setReadOnly(true);
    m_txtLiveCopy->setPlaceholderText(QStringLiteral("不备份"));
    m_txtLiveCopy->setToolTip(QStringLiteral("每次抽奖后自动把整个活动备份到这个文件夹（如U盘），换电脑时用“导入活动”打开"));
    auto* choose = new QPushButton(QStringLiteral("选择…"), copyFrame);
    choose->setObjectName(QStringLiteral("cmdLiveCopyChoose"));
    nameControl(choose, QStringLiteral("选择实时备份文件夹"));
    m_cmdLiveCopyClear = new QPushButton(QStringLiteral("不备份"), copyFrame);
    m_cmdLiveCopyClear->setObjectName(QStringLiteral("cmdLiveCopyClear"));
    nameControl(m_cmdLiveCopyClear, QStringLiteral("不备份"));
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString folder = m_dialogs.existingFolder(QStringLiteral("选择实时备份文件夹"), m_txtLiveCopy->text());
        // A cancelled folder dialog returns an empty folder and leaves the current one.
        if (!folder.isEmpty()) {
            m_txtLiveCopy->setText(QDir::toNativeSeparators(folder));
            m_cmdLiveCopyClear->setEnabled(true);
        }
    });
    connect(m_cmdLiveCopyClear, &QPushButton::clicked, this, [this] {
        m_txtLiveCopy->clear();
        m_cmdLiveCopyClear->setEnabled(false);
    });
    auto* copyLayout = new QHBoxLayout(copyFrame);
    copyLayout->setContentsMargins(0, 0, 0, 0);
    copyLayout->addWidget(labelFor(QStringLiteral("实时备份文件夹："), m_txtLiveCopy, copyFrame));
    copyLayout->addWidget(m_txtLiveCopy, 1);
    copyLayout->addWidget(choose);
    copyLayout->addWidget(m_cmdLiveCopyClear);

    // 投影屏幕: with two screens the show goes there and the operator console to the other one.
    auto* screenFrame = new QWidget(page);
    screenFrame->setObjectName(QStringLiteral("fraScreen"));
    m_cboScreen = new QComboBox(screenFrame);
    m_cboScreen->setObjectName(QStringLiteral("cboScreen"));
    m_cboScreen->setToolTip(QStringLiteral("有两个屏幕时，抽奖画面全屏显示在投影屏幕上，另一个屏幕显示抽奖控制台"));
    // The first item carries an empty key, the value projectorScreen holds for the automatic
    // choice.
    m_cboScreen->addItem(QStringLiteral("自动（非主屏幕）"), QString());
    // Each screen by name, position and size: two screens of one name stay apart.
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QString key = ScreenKey::of(screen);
        // The item's data is the key saved as projectorScreen; the text only describes it and
        // marks the primary screen.
        m_cboScreen->addItem(
            ScreenKey::describe(key, screen == QGuiApplication::primaryScreen() ? QStringLiteral("主屏幕") : QString()),
            key);
    }
    auto* screenLayout = new QHBoxLayout(screenFrame);
    screenLayout->setContentsMargins(0, 0, 0, 0);
    screenLayout->addWidget(labelFor(QStringLiteral("投影屏幕："), m_cboScreen, screenFrame));
    screenLayout->addWidget(m_cboScreen, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_chkHideName);
    layout->addWidget(frame);
    layout->addWidget(speedFrame);
    layout->addWidget(copyFrame);
    layout->addWidget(screenFrame);
    layout->addStretch();
    return page;
}

void frmGuide::loadSettings()
{
    // A luckType outside 0 to 2 checks no button: the picture shows the clamped mode and
    // selectedLuckType() keeps the stored value, so 7 shows mode 2 and is saved back as 7 unless
    // the operator picks a mode.
    switch (m_settings.luckType) {
    case 0: m_optText->setChecked(true); break;
    case 1: m_optPhoto->setChecked(true); break;
    case 2: m_optPhotoText->setChecked(true); break;
    default: break;
    }
    m_picture->setMode(std::clamp(m_settings.luckType, 0, 2));
    m_tabs->setCurrentIndex(0);
    m_chkGuideHide->setChecked(m_settings.guideHide == 1);
    m_chkCheckInOnly->setChecked(m_settings.checkInOnly == 1);
    m_chkHideName->setChecked(m_settings.isHideName == 1);
    // Values edited by hand in the file are shown within what the controls allow.
    m_txtLeft->setText(QString::number(std::clamp(m_settings.hideLeft, 0, maxKeep)));
    m_txtRight->setText(QString::number(std::clamp(m_settings.hideRight, 0, maxKeep)));
    // Only the first character is kept, the one the box can hold.
    m_txtReStr->setText(m_settings.hideReStr.left(1));
    // Inverts the delay for the slider: a stored 25 clamps to 20 and puts the slider at 0.
    m_sldSpeed->setValue(maxDelay - std::clamp(m_settings.luckDelay, 0, maxDelay));
    m_txtLiveCopy->setText(m_settings.liveCopyFolder);
    m_cmdLiveCopyClear->setEnabled(!m_settings.liveCopyFolder.isEmpty());
    // An empty key selects the automatic item; otherwise the search starts at item 1, the first
    // real screen, and stops at the first match.
    int screenIndex = m_settings.projectorScreen.isEmpty() ? 0 : -1;
    for (int i = 1; i < m_cboScreen->count() && screenIndex < 0; ++i) {
        if (ScreenKey::matches(m_settings.projectorScreen, m_cboScreen->itemData(i).toString()))
            screenIndex = i;
    }
    if (screenIndex < 0) {
        // A projector not plugged in now keeps its place in the setting.
        m_cboScreen->addItem(ScreenKey::describe(m_settings.projectorScreen, QStringLiteral("未连接")),
                             m_settings.projectorScreen);
        screenIndex = m_cboScreen->count() - 1;
    }
    m_cboScreen->setCurrentIndex(screenIndex);
    // Sets the demo text and the boxes' enabled state from the loaded values.
    refreshDemo();
}

QString frmGuide::demoText(bool masking, int left, int right, const QString& replacement)
{
    // Without masking the demo shows the sample unchanged.
    return masking ? MaskText(sampleNumber, left, right, replacement) : sampleNumber;
}

void frmGuide::refreshDemo()
{
    const bool masking = m_chkHideName->isChecked();
    for (QLineEdit* box : {m_txtLeft, m_txtRight, m_txtReStr})
        box->setEnabled(masking);
    // An empty count reads as 0 through toInt().
    m_labDemo->setText(demoText(masking, m_txtLeft->text().toInt(), m_txtRight->text().toInt(), m_txtReStr->text()));
}

void frmGuide::boxEdited()
{
    // While a count is being retyped the demo keeps its last text.
    if (m_txtLeft->text().isEmpty() || m_txtRight->text().isEmpty())
        return;
    // The boxes are enabled only while masking is on, so any edit shows the masked demo.
    m_labDemo->setText(demoText(true, m_txtLeft->text().toInt(), m_txtRight->text().toInt(), m_txtReStr->text()));
}

bool frmGuide::eventFilter(QObject* watched, QEvent* event)
{
    // The select-all runs from the event loop, after the line edit has finished its own focus and
    // click handling, which would otherwise place the cursor and drop the selection; the box as
    // context drops the call if the box is gone.
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, [box] { SelectAllText(box); });
    }
    return SettingsDialog::eventFilter(watched, event);
}

int frmGuide::selectedLuckType() const
{
    // Falls back to the stored value when no button is checked, as after an out-of-range luckType.
    if (m_optText->isChecked())
        return 0;
    if (m_optPhoto->isChecked())
        return 1;
    if (m_optPhotoText->isChecked())
        return 2;
    return m_settings.luckType;
}

void frmGuide::save()
{
    const bool fromToolStrip = m_wizardCaller == QLatin1String("guidebtn");
    const bool fromStartButton = m_wizardCaller == QLatin1String("startbtn");

    // Empty fields are saved as 0, 0 and "*", and the boxes show those values afterwards.
    if (m_txtLeft->text().isEmpty())
        m_txtLeft->setText(QStringLiteral("0"));
    if (m_txtRight->text().isEmpty())
        m_txtRight->setText(QStringLiteral("0"));
    if (m_txtReStr->text().trimmed().isEmpty())
        m_txtReStr->setText(QStringLiteral("*"));

    const int luckType = selectedLuckType();
    const int guideHide = m_chkGuideHide->isChecked() ? 1 : 0;
    const int isHideName = m_chkHideName->isChecked() ? 1 : 0;
    const int checkInOnly = m_chkCheckInOnly->isChecked() ? 1 : 0;
    const int hideLeft = m_txtLeft->text().toInt();
    const int hideRight = m_txtRight->text().toInt();
    const QString hideReStr = m_txtReStr->text();
    const int luckDelay = maxDelay - m_sldSpeed->value();
    // The folder is saved as shown, with native separators.
    const QString liveCopyFolder = m_txtLiveCopy->text().trimmed();
    const QString projectorScreen = m_cboScreen->currentData().toString();

    // Ten keys written in this order; the order decides which are already in the file when one
    // fails.
    const QList<QPair<QString, QString>> keys = {
        {QStringLiteral("luckType"), QString::number(luckType)},
        {QStringLiteral("guideHide"), QString::number(guideHide)},
        {QStringLiteral("isHideName"), QString::number(isHideName)},
        {QStringLiteral("hideLeft"), QString::number(hideLeft)},
        {QStringLiteral("hideRight"), QString::number(hideRight)},
        {QStringLiteral("hideReStr"), hideReStr},
        {QStringLiteral("luckDelay"), QString::number(luckDelay)},
        {QStringLiteral("liveCopyFolder"), liveCopyFolder},
        {QStringLiteral("projectorScreen"), projectorScreen},
        {QStringLiteral("checkInOnly"), QString::number(checkInOnly)},
    };
    for (const auto& [key, value] : keys) {
        QString error;
        // The first failed key stops saving with its message and the wizard stays open; keys
        // written before it stay in the file.
        if (!SettingsWrite::writeKey(QStringLiteral("main"), key, value, m_iniPath, &error)) {
            m_dialogs.error(error);
            return;
        }
    }
    // MainSettings changes only after every key has been written, so it never holds values the
    // file lacks.
    m_settings.luckType = luckType;
    m_settings.guideHide = guideHide;
    m_settings.isHideName = isHideName;
    m_settings.hideLeft = hideLeft;
    m_settings.hideRight = hideRight;
    m_settings.hideReStr = hideReStr;
    m_settings.luckDelay = luckDelay;
    m_settings.liveCopyFolder = liveCopyFolder;
    m_settings.projectorScreen = projectorScreen;
    m_settings.checkInOnly = checkInOnly;

    if (fromToolStrip) {
        // The wizard closes as "确定" promises; the confirmation follows over the main window.
        accept();
        m_dialogs.message(DialogService::Icon::Information, QStringLiteral("提示"), QStringLiteral("参数保存成功!"));
    } else if (fromStartButton) {
        // Closed before the signal, so the draw screen opens without the modal wizard over it.
        accept();
        emit drawScreenRequested();
    } else {
        // With any other caller the values are already saved, but the wizard stays open and warns.
        m_dialogs.warning(QStringLiteral("变量传递失败"));
    }
}
