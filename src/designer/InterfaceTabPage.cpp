/*
 * Shows the interface tab of the main window and drives its small preview movie from the template
 * files in the skin folder. start() fills the boxes from MainSettings, lists the templates, then
 * creates the preview stage. The stage's "asload" and "startskin" commands answer the movie and
 * then select the remembered template. chooseTemplate() opens the chosen template file, sizes and
 * scales the preview and renders it through PageRenderer, optionally writing selSkinName. A new
 * background picture stays pending, shown only in the preview, until saveSettings() copies it
 * under skin/sPhoto and writes it, with the page size, into the template.
 */
#include "InterfaceTabPage.h"

#include "CheckedFile.h"
#include "DesignerLauncher.h"
#include "DialogService.h"
#include "MainSettings.h"
#include "PageRenderer.h"
#include "QuickStage.h"
#include "SharedHelpers.h"
#include "StageCodec.h"
#include "TemplateDatabase.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QQuickWidget>
#include <QRegularExpressionValidator>
#include <cmath>

namespace {

// Alternating description and pattern entries separated by "|", with several patterns in one entry
// joined by ";", passed unchanged to DialogService::openFileName.
const QString backgroundFilter = QStringLiteral(
    "背景文件(*.png,*.jpg,*.gif,*.bmp,*.swf)|*.png;*.jpg;*.jpej;*.gif;*.bmp;*.swf|PNG Files(*.png)|*.png|"
    "JPG Files(*.jpg)|*.jpg;jpeg|GIF Files(*.gif)|*.gif|BMP Files(*.bmp)|*.bmp");

// Right-aligned caption 24 px high, so its text lines up with the 26 px control placed right of it
// at the same y.
QLabel* caption(const QString& text, QWidget* parent, int x, int y, int width = 70)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 24);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLabel* link(const QString& objectName, const QString& text, QWidget* parent)
{
    // A red rich-text anchor, so the label emits linkActivated when clicked; the constructor
    // connects that signal instead of a mouse event.
    auto* label = new QLabel(QStringLiteral("<a href=\"#\" style=\"color:#B0101F;\">%1</a>").arg(text), parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::RichText);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// Line breaks (CR LF, CR, LF and the Unicode separators) become one blank each.
QString singleLine(QString text)
{
    // CR LF is replaced before the lone CR and LF, so a Windows line break becomes one blank, not
    // two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar c : {QChar(u'\r'), QChar(u'\n'), QChar(0x2028), QChar(0x2029), QChar(0x85)})
        text.replace(c, QLatin1Char(' '));
    return text;
}

QLineEdit* sizeBox(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(objectName);
    box->setMaxLength(4);
    box->setAlignment(Qt::AlignCenter);
    // Digits only and at most 4 of them, but an empty box is accepted; its text then reads as 0
    // through toInt() and saveSettings() rejects it.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    return box;
}

}

InterfaceTabPage::InterfaceTabPage(MainSettings& settings, const QString& home, DialogService& dialogs,
                                   QWidget* parent, Stage* previewStage)
    : QWidget(parent), m_settings(settings), m_home(home), m_dialogs(dialogs), m_preview(previewStage)
{
    setObjectName(QStringLiteral("InterfaceTabPage"));
    setFixedSize(757, 245);
    // The page background is left unpainted here.
    setAutoFillBackground(false);   // the main window paints the page background behind the tab
    setStyleSheet(QStringLiteral(
        "#InterfaceTabPage QLabel { color: #831619; }"
        "#labHeading { font-weight: bold; }"
        "#PicFlashBox { background: #2A0508; border: 1px solid #C9A24A; }"));

    auto* heading = new QLabel(QStringLiteral("界面设置，即是设置抽奖界面的背景、标题以及文字样式等!"), this);
    heading->setObjectName(QStringLiteral("labHeading"));
    heading->setGeometry(20, 6, 717, 24);

    m_picFlashBox = new QFrame(this);
    m_picFlashBox->setObjectName(QStringLiteral("PicFlashBox"));
    // Two pixels larger than the preview so the 1 px border of the style sheet surrounds a preview
    // placed at (1, 1).
    m_picFlashBox->setGeometry(20, 38, previewWidth + 2, previewHeight + 2);
    m_picFlashBox->setContentsMargins(1, 1, 1, 1);

    const int left = 300;
    QLabel* templateCaption = caption(QStringLiteral("选择模板∶"), this, left, 40);
    m_comboMB = new QComboBox(this);
    m_comboMB->setObjectName(QStringLiteral("ComboMB"));
    m_comboMB->setGeometry(left + 74, 40, 220, 26);
    m_cmdEditSkin = new QPushButton(QStringLiteral("编辑模板"), this);
    m_cmdEditSkin->setObjectName(QStringLiteral("cmdEditSkin"));
    m_cmdEditSkin->setGeometry(left + 306, 39, 110, 28);

    QLabel* titleCaption = caption(QStringLiteral("主标题∶"), this, left, 80);
    m_txtBT1 = new QLineEdit(this);
    m_txtBT1->setObjectName(QStringLiteral("txtBT1"));
    m_txtBT1->setGeometry(left + 74, 80, 342, 26);
    QLabel* subtitleCaption = caption(QStringLiteral("副标题∶"), this, left, 116);
    m_txtBT2 = new QLineEdit(this);
    m_txtBT2->setObjectName(QStringLiteral("txtBT2"));
    m_txtBT2->setGeometry(left + 74, 116, 342, 26);

    QLabel* sizeCaption = caption(QStringLiteral("分辨率∶"), this, left, 152);
    m_txtW = sizeBox(QStringLiteral("txtW"), QStringLiteral("1024"), this);
    m_txtW->setGeometry(left + 74, 152, 60, 26);
    auto* times = new QLabel(QStringLiteral("×"), this);
    times->setGeometry(left + 138, 152, 14, 26);
    m_txtH = sizeBox(QStringLiteral("txtH"), QStringLiteral("768"), this);
    m_txtH->setGeometry(left + 154, 152, 60, 26);
    auto* pixels = new QLabel(QStringLiteral("像素"), this);
    pixels->setGeometry(left + 218, 152, 34, 26);
    m_labJmSet = link(QStringLiteral("labJmSet"), QStringLiteral("更换背景图片"), this);
    m_labJmSet->setGeometry(left + 262, 152, 90, 26);
    m_labHF = link(QStringLiteral("labHF"), QStringLiteral("恢复原图"), this);
    m_labHF->setGeometry(left + 356, 152, 64, 26);
    // Stays hidden until changeBackground() leaves a pending picture; restorePicture() and a
    // successful save hide it again.
    m_labHF->hide();

    // Each box is named by its label for screen readers and automation.
    const std::pair<QLabel*, QWidget*> labelled[] = {
        {templateCaption, m_comboMB}, {titleCaption, m_txtBT1}, {subtitleCaption, m_txtBT2}, {sizeCaption, m_txtW}};
    for (const auto& [label, box] : labelled) {
        label->setBuddy(box);
        // The captions end in U+2236, which is stripped so the accessible name is the bare caption
        // text.
        box->setAccessibleName(label->text().remove(QChar(0x2236)));
    }
    // The width box was named by the size caption in the loop above; both size boxes get their own
    // names here.
    m_txtW->setAccessibleName(QStringLiteral("分辨率宽度"));
    m_txtH->setAccessibleName(QStringLiteral("分辨率高度"));
    m_labJmSet->setAccessibleName(QStringLiteral("更换背景图片"));
    m_labHF->setAccessibleName(QStringLiteral("恢复原图"));

    m_cmdSave = new QPushButton(QStringLiteral("保存修改"), this);
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdSave->setGeometry(left + 74, 196, 120, 32);

    // A user choice is previewed and remembered; list refills are blocked inside chooseTemplate()
    // by m_filling.
    connect(m_comboMB, &QComboBox::currentIndexChanged, this, [this] { chooseTemplate(true); });
    connect(m_labJmSet, &QLabel::linkActivated, this, [this] { changeBackground(); });
    connect(m_labHF, &QLabel::linkActivated, this, [this] { restorePicture(); });
    connect(m_cmdSave, &QPushButton::clicked, this, [this] { saveSettings(); });
    connect(m_cmdEditSkin, &QPushButton::clicked, this, &InterfaceTabPage::editTemplate);
    // With a stage passed in, createPreview() returns early, so its command signal is connected
    // here instead.
    if (m_preview)
        connect(m_preview, &Stage::fsCommand, this, &InterfaceTabPage::onPreviewCommand);
}

InterfaceTabPage::~InterfaceTabPage() = default;

QString InterfaceTabPage::templatePath(const QString& name) const
{
    // home must end in "/": "/app/" and "Red" give "/app/skin/Red.jsk".
    return m_home + QStringLiteral("skin/") + name + QStringLiteral(".jsk");
}

QString InterfaceTabPage::iniPath() const
{
    return m_home + QStringLiteral("config.ini");
}

void InterfaceTabPage::start()
{
    m_txtBT1->setText(m_settings.BT1);
    m_txtBT2->setText(m_settings.BT2);
    fillTemplateList();
    createPreview();
}

void InterfaceTabPage::fillTemplateList()
{
    // clear() and addItem() emit currentIndexChanged; m_filling makes chooseTemplate() ignore
    // those signals, so a refill neither renders nor overwrites selSkinName.
    m_filling = true;
    m_comboMB->clear();
    const QDir skin(m_home + QStringLiteral("skin"));
    const QStringList files = skin.entryList({QStringLiteral("*.jsk")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        QString name = file;
        // The suffix is chopped only when it has this exact lower-case spelling.
        if (name.endsWith(QLatin1String(".jsk")))
            name.chop(4);
        m_comboMB->addItem(name);
    }
    // Nothing is selected after a refill; the remembered template is selected later by
    // selectRememberedTemplate().
    m_comboMB->setCurrentIndex(-1);
    m_filling = false;
}

void InterfaceTabPage::createPreview()
{
    // A stage given to the constructor is kept, and no movie is created.
    if (m_preview)
        return;
    auto* stage = new QuickStage(QuickStage::Movie::MainPreview, m_picFlashBox);
    stage->widget()->setObjectName(QStringLiteral("JmView"));
    // Placed at (1, 1) inside the bordered frame; chooseTemplate() later shrinks and centres it to
    // the page's proportions.
    stage->widget()->setGeometry(1, 1, previewWidth, previewHeight);
    stage->widget()->setContextMenuPolicy(Qt::PreventContextMenu);
    stage->widget()->show();
    m_preview = stage;
    connect(m_preview, &Stage::fsCommand, this, &InterfaceTabPage::onPreviewCommand);
}

void InterfaceTabPage::onPreviewCommand(const QString& command, const QString& args)
{
    // The movie announces it has loaded and is answered with getIsOk = yes; "startskin" then asks
    // for the remembered template, so rendering waits until the movie is ready. Other commands are
    // ignored.
    if (command == QLatin1String("asload"))
        m_preview->setVariable(QStringLiteral("getIsOk"), QStringLiteral("yes"));
    else if (command == QLatin1String("startskin"))
        selectRememberedTemplate();
    else if (command == QLatin1String("msg"))
        m_dialogs.message(DialogService::Icon::Warning, QStringLiteral("AS提示"), args);
}

void InterfaceTabPage::selectRememberedTemplate()
{
    const int before = m_comboMB->currentIndex();
    // When the item is already current, no currentIndexChanged is emitted, so the check below
    // previews it by hand.
    SelectComboItem(m_comboMB, m_settings.selSkinName.trimmed());
    // Selecting the item already shown still previews it.
    if (m_comboMB->currentIndex() == before && before >= 0)
        chooseTemplate(true);
}

void InterfaceTabPage::chooseTemplate(bool remember)
{
    // Returns silently while the list is being refilled or when nothing is selected.
    if (m_filling || m_comboMB->currentIndex() < 0)
        return;
    const QString name = m_comboMB->currentText();
    TemplateDatabase db;
    QString error;
    // A template that cannot be opened reports the database's error text and leaves the preview
    // and the size boxes unchanged.
    if (!db.open(templatePath(name), &error)) {
        m_dialogs.error(error);
        return;
    }
    const std::optional<TemplateBackground> bg = db.background();
    if (!bg) {
        m_dialogs.message(DialogService::Icon::Warning, QStringLiteral("错误"), QStringLiteral("界面数据文件损坏!"));
        return;
    }
    // The size boxes take the template's page size; a save later writes these boxes back.
    m_pageW = bg->width;
    m_pageH = bg->height;
    m_txtW->setText(QString::number(m_pageW));
    m_txtH->setText(QString::number(m_pageH));

    // Fit the page into the preview box, keeping its proportions, centred.
    double a = double(bg->width) / previewWidth;
    const double b = double(bg->height) / previewHeight;
    int areaW = previewWidth;
    int areaH = previewHeight;
    // The larger ratio decides the fit. For 1024 x 768, a = 1024/257 ≈ 3.98 and b = 768/177 ≈
    // 4.34, so the height fills 177, the width becomes lround(1024/4.34) = 236 and a becomes b.
    // The widget is placed at x = 1 + (257 − 236)/2 = 11 with a scale of 100/4.34 ≈ 23.05 %.
    if (a > b) {
        areaH = int(std::lround(bg->height / a));
    } else {
        areaW = int(std::lround(bg->width / b));
        a = b;
    }
    // Only a QuickStage has a widget to resize; a stage given to the constructor is only scaled.
    if (auto* quick = qobject_cast<QuickStage*>(m_preview)) {
        quick->widget()->setGeometry(1 + (previewWidth - areaW) / 2, 1 + (previewHeight - areaH) / 2, areaW, areaH);
    }
    // With a = 0 the scale would be 1/0, so nothing is rendered for a zero-sized page.
    if (m_preview && a > 0) {
        m_preview->setVariable(QStringLiteral("vbSetScale"), StageCodec::percentText(1.0 / a * 100.0));
        PageRenderer renderer(*m_preview, db, m_home, PageRenderer::Caller::MainPreview);
        // The titles come from the boxes, so unsaved edits are previewed too.
        renderer.setTitles(m_txtBT1->text(), m_txtBT2->text());
        renderer.sendBackground();
        renderer.loadPage();
    }
    db.close();
    if (remember)
        m_settings.set(iniPath(), QStringLiteral("selSkinName"), name);
}

void InterfaceTabPage::changeBackground()
{
    const QString path = m_dialogs.openFileName(QStringLiteral("选择背景图片"), backgroundFilter);
    if (path.trimmed().isEmpty())
        return;
    if (m_preview) {
        // Only the preview shows the picture, stretched to the size in the boxes; the template is
        // unchanged until saveSettings().
        m_preview->setVariable(QStringLiteral("setAsBgImg"),
                               StageCodec::encode(StageCodec::BackgroundImage{path, m_txtW->text().toInt(), m_txtH->text().toInt()}));
    }
    m_pendingBackground = path;
    m_labHF->show();
}

void InterfaceTabPage::restorePicture()
{
    // Renders the template's own background again before the pending picture is dropped.
    chooseTemplate(true);
    m_pendingBackground.clear();
    m_labHF->hide();
}

void InterfaceTabPage::saveSettings()
{
    const int width = m_txtW->text().toInt();
    const int height = m_txtH->text().toInt();
    // The limits equal the preview size: the width must be at least 257 (previewWidth) and the
    // height at least 177 (previewHeight).
    if (width <= 256) {
        m_dialogs.warning(QStringLiteral("分辨率宽度最小不低于257px"));
        m_txtW->setFocus();
        return;
    }
    if (height <= 176) {
        m_dialogs.warning(QStringLiteral("分辨率高度不能低于177px"));
        m_txtH->setFocus();
        return;
    }
    // A pasted line break shows as a blank in the one-line boxes; the titles are stored as shown.
    for (QLineEdit* box : {m_txtBT1, m_txtBT2})
        box->setText(singleLine(box->text()));
    // The titles are saved before the template checks, so they are kept even when no template is
    // selected or the template update fails.
    if (!m_settings.set(iniPath(), QStringLiteral("BT1"), m_txtBT1->text())
        || !m_settings.set(iniPath(), QStringLiteral("BT2"), m_txtBT2->text())) {
        m_dialogs.error(QStringLiteral("无法保存标题：配置文件“%1”无法写入。").arg(iniPath()));
        return;
    }

    const QString name = m_comboMB->currentText();
    if (m_comboMB->currentIndex() < 0)
        return;
    std::optional<QString> storedBackground;
    const QString pending = m_pendingBackground.trimmed();
    // A pending path that is not an existing file is skipped, and the template keeps its current
    // background.
    if (!pending.isEmpty() && QFileInfo(pending).isFile()) {
        // Stored relative to home: "skin/sPhoto/" plus the template name plus the extension that
        // ExtensionOf gives for the picture.
        const QString relative = QStringLiteral("skin/sPhoto/") + name + ExtensionOf(pending);
        const QString target = m_home + relative;
        QDir().mkpath(QFileInfo(target).absolutePath());
        // The picture may already be the template's own file; never delete it before it is copied.
        const bool sameFile = QFileInfo(pending).canonicalFilePath() == QFileInfo(target).canonicalFilePath();
        QString copyError;
        // When the copy fails, storedBackground stays empty, so updatePage() still writes the size
        // but no picture.
        if (sameFile || CheckedFile::copy(pending, target, &copyError)) {
            storedBackground = relative;
        } else {
            m_dialogs.error(QStringLiteral("无法复制背景图片到: %1\n\n%2").arg(target, copyError));
        }
    }
    TemplateDatabase db;
    QString error;
    if (!db.open(templatePath(name), &error) || !db.updatePage(width, height, storedBackground)) {
        // error is filled only by open(); after an updatePage() failure the database's lastError()
        // is shown.
        m_dialogs.error(error.isEmpty() ? db.lastError() : error);
        return;
    }
    db.close();
    m_labHF->hide();
    m_pendingBackground.clear();
    // Re-renders from the saved template and keeps the template as selSkinName.
    chooseTemplate(true);
}

void InterfaceTabPage::reFrashObj()
{
    chooseTemplate(false);
}

void InterfaceTabPage::showRememberedTemplate()
{
    fillTemplateList();
    selectRememberedTemplate();
}

void InterfaceTabPage::editTemplate()
{
    if (m_comboMB->currentIndex() < 0)
        return;
    const QString path = templatePath(m_comboMB->currentText());
    // The signal is emitted before the designer opens, with the same path that is then passed to
    // the editor.
    emit editTemplateRequested(path);
    // A test editor set by setTemplateEditor() replaces the launcher; the preview is refreshed
    // only when the designer was shown.
    const bool shown = m_editor ? m_editor(path)
                                : DesignerLauncher::editTemplate(window(), m_home, path, m_settings, m_dialogs, m_mainDb);
    if (shown)
        reFrashObj();
}
