/*
 * Holds the two style panels of the template designer. BlockStylePanel edits the "blockValue"
 * style row. PlayStylePanel edits the "playTitle" and "playName" rows, plus two content choices
 * that are kept in the settings file. In each panel, load() fills the controls from
 * TemplateDatabase with m_loading set, so the control signals write nothing, and then sends the
 * preview once. Later control changes write a single column through TemplateEdits, re-encode every
 * control into one stage variable ("vbLuckBox" or "vbLuckPlay") and emit edited(). Font buttons
 * open frmSetFont on the row and re-send the preview when it was saved.
 */
#include "StylePanels.h"

#include "DesignerWidgets.h"
#include "DialogService.h"
#include "MainSettings.h"
#include "Stage.h"
#include "StageCodec.h"
#include "TemplateDatabase.h"
#include "TemplateEdits.h"
#include "frmSetFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace {

using Column = TemplateEdits::StyleColumn;

const QString blockRow = QStringLiteral("blockValue");
const QString titleRow = QStringLiteral("playTitle");
const QString nameRow = QStringLiteral("playName");
// Error message shown by both load() methods when a style row is missing from the template.
const QString badRow = QStringLiteral("界面数据文件数据异常,请更换模板!");

StageCodec::FontPart fontOf(TemplateDatabase& db, const QString& row, const StageCodec::FontPart& fallback)
{
    // When the row is missing, the caller's default font goes into the preview.
    const std::optional<TemplateStyle> s = db.style(row);
    if (!s)
        return fallback;
    return s->look;
}

QPushButton* fontButton(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    return button;
}

// The font dialog on one style row, placed its own size right of and below the designer's corner; true when saved.
bool editFont(const StyleContext& ctx, const QString& row, QWidget* designer)
{
    frmSetFont dialog(ctx.db, row, ctx.dialogs, designer);
    // Offset from the designer's top-left corner by the dialog's own size hint, both across and
    // down.
    dialog.move(designer->pos() + QPoint(dialog.sizeHint().width(), dialog.sizeHint().height()));
    // When load() fails the dialog is never shown, and false is returned.
    return dialog.load() && dialog.exec() == QDialog::Accepted;
}

// A row of the grid: caption, control, and an optional unit after it.
void addRow(QGridLayout* grid, const QString& caption, QWidget* control, const QString& unit = {})
{
    // Appends after the rows the grid already reports, so rows are laid out in the order of the
    // calls.
    const int row = grid->rowCount();
    QWidget* parent = grid->parentWidget();
    // CaptionFor ties the caption to the control for assistive tools.
    grid->addWidget(CaptionFor(caption, control, parent), row, 0);
    grid->addWidget(control, row, 1);
    if (!unit.isEmpty())
        grid->addWidget(new QLabel(unit, parent), row, 2);
}

}

BlockStylePanel::BlockStylePanel(const StyleContext& context, QWidget* parent) : QWidget(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("blockPanel"));
    auto* frame = new QGroupBox(QStringLiteral("背景单元格设置"), this);
    auto* grid = new QGridLayout(frame);
    m_bgType = new QComboBox(frame);
    m_bgType->setObjectName(QStringLiteral("bgType"));
    m_bgType->addItems({QStringLiteral("方形背景"), QStringLiteral("圆角背景")});
    m_bgColor = new ColorSwatch(QStringLiteral("labScrBgColor"), QStringLiteral("背景颜色"), context.dialogs, frame);
    m_bgAlpha = MakeSlider(QStringLiteral("blockBgAlpha"), 0, 100, frame);
    m_dotX = new StyleDigitBox(QStringLiteral("txtDotX"), 2, QStringLiteral("5"), frame);
    m_dotY = new StyleDigitBox(QStringLiteral("txtDotY"), 2, QStringLiteral("5"), frame);
    m_padding = new StyleDigitBox(QStringLiteral("txtPaddingNum"), 2, QStringLiteral("0"), frame);
    m_padding->setToolTip(QStringLiteral("设置背景圆角弧度大小"));
    auto* font = fontButton(QStringLiteral("cmdSetFont"), QStringLiteral("设置..."), frame);
    m_luckType = new QComboBox(frame);
    m_luckType->setObjectName(QStringLiteral("comboLuckType"));
    m_luckType->addItems({QStringLiteral("纯文字抽奖"), QStringLiteral("纯图片抽奖"), QStringLiteral("图片加文字")});
    m_demoText = new QLineEdit(QStringLiteral("演示数据"), frame);
    m_demoText->setObjectName(QStringLiteral("txtDemoStr"));
    m_viewNum = new StyleDigitBox(QStringLiteral("txtViewNum"), 3, QStringLiteral("6"), frame);
    addRow(grid, QStringLiteral("背景类型："), m_bgType);
    addRow(grid, QStringLiteral("背景颜色："), m_bgColor);
    addRow(grid, QStringLiteral("背景透明："), m_bgAlpha);
    addRow(grid, QStringLiteral("横向间距："), m_dotX, QStringLiteral("(像素px)"));
    addRow(grid, QStringLiteral("纵向间距："), m_dotY, QStringLiteral("(像素px)"));
    addRow(grid, QStringLiteral("文字边距："), m_padding);
    addRow(grid, QStringLiteral("设置字体："), font);
    addRow(grid, QStringLiteral("预览模式："), m_luckType);
    addRow(grid, QStringLiteral("预览文字："), m_demoText);
    addRow(grid, QStringLiteral("预览数量："), m_viewNum);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    layout->addStretch();

    // Index 1 is stored as "round", and any other index as "box"; load() maps back the same way.
    connect(m_bgType, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_loading)
            write(int(Column::BgType), index == 1 ? QStringLiteral("round") : QStringLiteral("box"));
    });
    connect(m_bgColor, &ColorSwatch::colorChosen, this, [this](const QString& color) { write(int(Column::BgColor), color); });
    // A drag writes once, on release; valueChanged below skips values while the handle is held
    // down.
    connect(m_bgAlpha, &QSlider::sliderReleased, this, [this] { write(int(Column::BgAlpha), m_bgAlpha->value()); });
    // Keys, wheel and clicks beside the handle change the value without a drag and are written at
    // once. m_loading keeps load()'s setValue() from writing.
    connect(m_bgAlpha, &QSlider::valueChanged, this, [this](int value) {
        if (!m_loading && !m_bgAlpha->isSliderDown())
            write(int(Column::BgAlpha), value);
    });
    // Typing only updates the preview; the spacing and padding boxes are stored when they lose
    // focus, and the preview count is never stored.
    for (StyleDigitBox* box : {m_dotX, m_dotY, m_padding, m_viewNum}) {
        connect(box, &QLineEdit::textEdited, this, [this] {
            if (!m_loading)
                sendPreview();
            emit edited();
        });
    }
    connect(m_dotX, &StyleDigitBox::focusLost, this, [this] { storeBox(m_dotX, int(Column::DotX)); });
    connect(m_dotY, &StyleDigitBox::focusLost, this, [this] { storeBox(m_dotY, int(Column::DotY)); });
    connect(m_padding, &StyleDigitBox::focusLost, this, [this] { storeBox(m_padding, int(Column::PaddingNum)); });
    // The preview mode and the sample text only feed the preview and are not written to the
    // template.
    connect(m_luckType, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            sendPreview();
    });
    connect(m_demoText, &QLineEdit::textEdited, this, [this] {
        if (!m_loading)
            sendPreview();
    });
    connect(font, &QPushButton::clicked, this, &BlockStylePanel::openFont);
}

void BlockStylePanel::setPreviewMode(int luckType)
{
    m_loading = true;
    // Three preview modes exist, so 5 becomes 2 and −1 becomes 0; with m_loading set, no preview
    // is sent.
    m_luckType->setCurrentIndex(std::clamp(luckType, 0, 2));
    m_loading = false;
}

bool BlockStylePanel::load()
{
    const std::optional<TemplateStyle> row = m_ctx.db.style(blockRow);
    if (!row) {
        m_ctx.dialogs.error(badRow);
        return false;
    }
    m_loading = true;
    // Only the trimmed text "round" selects the rounded background; an empty or unknown value
    // shows the square one.
    m_bgType->setCurrentIndex(row->bgType.trimmed() == QLatin1String("round") ? 1 : 0);
    m_bgColor->setColorText(row->bgColor);
    m_bgAlpha->setValue(row->bgAlpha);
    m_dotX->setText(QString::number(row->dotX));
    m_dotY->setText(QString::number(row->dotY));
    m_padding->setText(QString::number(row->padding));
    m_loading = false;
    // Sent once after every control is set, because m_loading kept the per-control signals quiet.
    sendPreview();
    return true;
}

void BlockStylePanel::write(int column, const QVariant& value)
{
    TemplateEdits edits(m_ctx.db.db());
    // A failed write shows the error, but the preview and edited() still go out.
    if (!edits.setStyle(blockRow, Column(column), value))
        m_ctx.dialogs.error(edits.lastError());
    sendPreview();
    emit edited();
}

void BlockStylePanel::storeBox(StyleDigitBox* box, int column)
{
    if (m_loading)
        return;
    // An empty box stores 0 and shows it.
    if (box->text().isEmpty())
        box->setText(QStringLiteral("0"));
    const std::optional<TemplateStyle> row = m_ctx.db.style(blockRow);
    // A missing row gives −1, which no digit box can hold, so the value is always written.
    const int stored = !row ? -1 : column == int(Column::DotX) ? row->dotX : column == int(Column::DotY) ? row->dotY : row->padding;
    // Leaving a box unchanged writes nothing and emits nothing; "05" against a stored 5 also
    // counts as unchanged.
    if (stored != box->number()) {
        TemplateEdits edits(m_ctx.db.db());
        if (!edits.setStyle(blockRow, Column(column), box->number()))
            m_ctx.dialogs.error(edits.lastError());
        emit edited();
    }
}

void BlockStylePanel::sendPreview()
{
    StageCodec::BlockPreview p;
    p.sample = m_sample;
    p.maxImgWidth = m_ctx.settings.maxImgWidth;
    p.maxImgHeight = m_ctx.settings.maxImgHeight;
    p.mode = m_luckType->currentIndex();
    p.count = m_viewNum->number();
    p.shape = m_bgType->currentIndex() == 1 ? QStringLiteral("round") : QStringLiteral("box");
    p.bgColor = m_bgColor->colorText();
    p.bgAlpha = m_bgAlpha->value();
    p.dotX = m_dotX->number();
    p.dotY = m_dotY->number();
    p.padding = m_padding->number();
    // The font comes straight from the database, so it reflects the last saved font dialog.
    p.font = fontOf(m_ctx.db, blockRow, StageCodec::FontPart::titleDefault());
    p.text = m_demoText->text().trimmed();
    QString value = StageCodec::encode(p);
    // The boxes go as typed.
    QStringList fields = StageCodec::splitFields(value);
    // Fields 4, 8, 9 and 10 are replaced by the box texts, so an empty box goes as "" and not as
    // the 0 that number() gives; with fewer than 11 fields the encoding is sent unchanged.
    if (fields.size() >= 11) {
        fields[4] = m_viewNum->text();
        fields[8] = m_dotX->text();
        fields[9] = m_dotY->text();
        fields[10] = m_padding->text();
        value = StageCodec::joinFields(fields);
    }
    m_ctx.stage.setVariable(QStringLiteral("vbLuckBox"), value);
}

void BlockStylePanel::openFont()
{
    // Only a saved font dialog re-sends the preview and marks the design as edited.
    if (editFont(m_ctx, blockRow, window())) {
        sendPreview();
        emit edited();
    }
}

PlayStylePanel::PlayStylePanel(const StyleContext& context, QWidget* parent) : QWidget(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("playPanel"));
    auto* top = new QGroupBox(this);
    top->setObjectName(QStringLiteral("playTop"));
    auto* topGrid = new QGridLayout(top);
    // Width as a percent of the page, from 50 to 100; the height slider below runs from 30 to 100.
    m_boxW = MakeSlider(QStringLiteral("sBoxW"), 50, 100, top);
    m_boxW->setToolTip(QStringLiteral("百分比"));
    m_boxH = MakeSlider(QStringLiteral("sBoxH"), 30, 100, top);
    m_boxH->setToolTip(QStringLiteral("百分比"));
    m_speed = MakeSlider(QStringLiteral("sBoxSpeed"), 0, 20, top);
    m_columns = MakeSlider(QStringLiteral("sBoxClonum"), 1, 10, top);
    m_chkSrc = new QCheckBox(QStringLiteral("滚动播放列表"), top);
    m_chkSrc->setObjectName(QStringLiteral("chkSrc"));
    m_chkSrc->setChecked(true);
    addRow(topGrid, QStringLiteral("整体宽度："), m_boxW, QStringLiteral("%"));
    addRow(topGrid, QStringLiteral("整体高度："), m_boxH, QStringLiteral("%"));
    addRow(topGrid, QStringLiteral("滚动速度："), m_speed);
    addRow(topGrid, QStringLiteral("横向数量："), m_columns);
    // The checkbox spans the caption, control and unit columns of a new row.
    topGrid->addWidget(m_chkSrc, topGrid->rowCount(), 0, 1, 3);

    auto* title = new QGroupBox(QStringLiteral("标题样式设置"), this);
    auto* titleGrid = new QGridLayout(title);
    m_titleType = new QComboBox(title);
    m_titleType->setObjectName(QStringLiteral("ComboTitleType"));
    m_titleType->addItems({QStringLiteral("奖项名称"), QStringLiteral("奖项+奖品名称")});
    m_titleColor = new ColorSwatch(QStringLiteral("TbgColor"), QStringLiteral("背景颜色"), context.dialogs, title);
    m_titleAlpha = MakeSlider(QStringLiteral("TbgAlpha"), 0, 100, title);
    m_titlePadding = new StyleDigitBox(QStringLiteral("TpaddingNum"), 4, QStringLiteral("5"), title);
    auto* titleFont = fontButton(QStringLiteral("cmdSetTitleFont"), QStringLiteral("设置字体.."), title);
    addRow(titleGrid, QStringLiteral("标题内容："), m_titleType);
    addRow(titleGrid, QStringLiteral("背景颜色："), m_titleColor);
    addRow(titleGrid, QStringLiteral("背景透明："), m_titleAlpha);
    addRow(titleGrid, QStringLiteral("文字边距："), m_titlePadding);
    addRow(titleGrid, QStringLiteral("标题字体："), titleFont);

    auto* names = new QGroupBox(QStringLiteral("名单样式设置"), this);
    auto* nameGrid = new QGridLayout(names);
    m_nameType = new QComboBox(names);
    m_nameType->setObjectName(QStringLiteral("ComboNameType"));
    m_nameType->addItems({QStringLiteral("抽奖名单"), QStringLiteral("图片"), QStringLiteral("抽奖名单+图片")});
    m_nameColor = new ColorSwatch(QStringLiteral("NbgColor"), QStringLiteral("背景颜色"), context.dialogs, names);
    m_nameAlpha = MakeSlider(QStringLiteral("NbgAlpha"), 0, 100, names);
    m_namePadding = new StyleDigitBox(QStringLiteral("NpaddingNum"), 4, QStringLiteral("5"), names);
    m_nameDotX = new StyleDigitBox(QStringLiteral("NdotX"), 4, QStringLiteral("1"), names);
    m_nameDotY = new StyleDigitBox(QStringLiteral("NdotY"), 4, QStringLiteral("1"), names);
    auto* nameFont = fontButton(QStringLiteral("cmdSetTxtFont"), QStringLiteral("设置字体.."), names);
    addRow(nameGrid, QStringLiteral("名单内容："), m_nameType);
    addRow(nameGrid, QStringLiteral("背景颜色："), m_nameColor);
    addRow(nameGrid, QStringLiteral("背景透明："), m_nameAlpha);
    addRow(nameGrid, QStringLiteral("文字边距："), m_namePadding);
    addRow(nameGrid, QStringLiteral("横向间距："), m_nameDotX);
    addRow(nameGrid, QStringLiteral("纵向间距："), m_nameDotY);
    addRow(nameGrid, QStringLiteral("名单字体："), nameFont);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(top);
    layout->addWidget(title);
    layout->addWidget(names);
    layout->addStretch();

    watchSlider(m_boxW, titleRow, int(Column::BoxW));
    watchSlider(m_boxH, titleRow, int(Column::BoxH));
    watchSlider(m_speed, titleRow, int(Column::Speed));
    watchSlider(m_columns, titleRow, int(Column::ColNum));
    watchSlider(m_titleAlpha, titleRow, int(Column::BgAlpha));
    watchSlider(m_nameAlpha, nameRow, int(Column::BgAlpha));
    // Scrolling is preview only: the checkbox is neither stored in the template nor in the
    // settings.
    connect(m_chkSrc, &QCheckBox::toggled, this, &PlayStylePanel::sendScroll);
    connect(m_titleType, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_loading)
            return;
        // The title and name content choices go to the settings file, not to the template.
        m_ctx.settings.set(m_ctx.iniPath, QStringLiteral("playTitleType"), QString::number(index));
        sendPreview();
    });
    connect(m_nameType, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_loading)
            return;
        m_ctx.settings.set(m_ctx.iniPath, QStringLiteral("playType"), QString::number(index));
        sendPreview();
    });
    connect(m_titleColor, &ColorSwatch::colorChosen, this, [this](const QString& c) { write(titleRow, int(Column::BgColor), c); });
    connect(m_nameColor, &ColorSwatch::colorChosen, this, [this](const QString& c) { write(nameRow, int(Column::BgColor), c); });
    const struct {
        StyleDigitBox* box;
        QString row;
        Column column;
    } boxes[] = {{m_titlePadding, titleRow, Column::PaddingNum},
                 {m_namePadding, nameRow, Column::PaddingNum},
                 {m_nameDotX, nameRow, Column::DotX},
                 {m_nameDotY, nameRow, Column::DotY}};
    // Unlike the block panel, these boxes are written on every edit, with no focus-out check.
    for (const auto& b : boxes) {
        // An empty box stores 0.
        connect(b.box, &QLineEdit::textEdited, this, [this, b](const QString& text) {
            if (!m_loading)
                write(b.row, int(b.column), text.toInt());
        });
    }
    connect(titleFont, &QPushButton::clicked, this, [this] { openFont(titleRow); });
    connect(nameFont, &QPushButton::clicked, this, [this] { openFont(nameRow); });
}

void PlayStylePanel::watchSlider(QSlider* slider, const QString& row, int column)
{
    // Row and column are captured by value, so every slider keeps its own target after
    // watchSlider() returns.
    connect(slider, &QSlider::sliderReleased, this, [this, slider, row, column] { write(row, column, slider->value()); });
    // Keys and clicks beside the handle change the value without a drag: written at once too.
    connect(slider, &QSlider::valueChanged, this, [this, slider, row, column](int value) {
        if (!m_loading && !slider->isSliderDown())
            write(row, column, value);
    });
}

void PlayStylePanel::setPageSize(int width, int height)
{
    // The page size turns the percentage sliders into pixels in sendPreview(); until it is set
    // both are 0 and so are the box sizes.
    m_pageW = width;
    m_pageH = height;
}

void PlayStylePanel::setContentChoices(int playTitleType, int playType)
{
    m_loading = true;
    // Clamped to the item counts, two title choices and three name choices; m_loading stops these
    // changes from being written back to the settings.
    m_titleType->setCurrentIndex(std::clamp(playTitleType, 0, 1));
    m_nameType->setCurrentIndex(std::clamp(playType, 0, 2));
    m_loading = false;
}

bool PlayStylePanel::load()
{
    bool ok = true;
    m_loading = true;
    // Each row is loaded on its own; a missing row keeps its controls' previous values, shows the
    // error and makes load() return false.
    if (const std::optional<TemplateStyle> t = m_ctx.db.style(titleRow)) {
        m_boxW->setValue(t->boxW);
        m_boxH->setValue(t->boxH);
        m_speed->setValue(t->speed);
        m_columns->setValue(t->columns);
        m_titleColor->setColorText(t->bgColor);
        m_titleAlpha->setValue(t->bgAlpha);
        m_titlePadding->setText(QString::number(t->padding));
    } else {
        m_ctx.dialogs.error(badRow);
        ok = false;
    }
    if (const std::optional<TemplateStyle> n = m_ctx.db.style(nameRow)) {
        m_nameColor->setColorText(n->bgColor);
        m_nameAlpha->setValue(n->bgAlpha);
        m_nameDotX->setText(QString::number(n->dotX));
        m_nameDotY->setText(QString::number(n->dotY));
        m_namePadding->setText(QString::number(n->padding));
    } else {
        m_ctx.dialogs.error(badRow);
        ok = false;
    }
    m_loading = false;
    // Both stage variables are sent even when a row was missing.
    sendPreview();
    sendScroll();
    return ok;
}

void PlayStylePanel::write(const QString& row, int column, const QVariant& value)
{
    TemplateEdits edits(m_ctx.db.db());
    if (!edits.setStyle(row, Column(column), value))
        m_ctx.dialogs.error(edits.lastError());
    sendPreview();
    emit edited();
}

void PlayStylePanel::sendPreview()
{
    StageCodec::Playback p;
    StageCodec::PlaybackStyle& s = p.style;
    // Example: 80 % of a 1024 px page gives lround(819.2) = 819 px.
    s.boxWidth = int(std::lround(m_boxW->value() / 100.0 * m_pageW));
    s.boxHeight = int(std::lround(m_boxH->value() / 100.0 * m_pageH));
    s.speed = m_speed->value();
    s.field4 = m_titleType->currentIndex();
    s.field5 = m_nameType->currentIndex();
    s.maxImgWidth = m_ctx.settings.maxImgWidth;
    s.maxImgHeight = m_ctx.settings.maxImgHeight;
    s.columns = m_columns->value();
    s.titleBgColor = m_titleColor->colorText();
    s.titleBgAlpha = m_titleAlpha->value();
    s.titlePadding = m_titlePadding->number();
    s.nameBgColor = m_nameColor->colorText();
    s.nameBgAlpha = m_nameAlpha->value();
    s.namePadding = m_namePadding->number();
    s.nameDotX = m_nameDotX->number();
    s.nameDotY = m_nameDotY->number();
    s.titleFont = fontOf(m_ctx.db, titleRow, StageCodec::FontPart::titleDefault());
    s.nameFont = fontOf(m_ctx.db, nameRow, StageCodec::FontPart::nameDefault());
    QStringList fields = StageCodec::splitFields(StageCodec::encode(p));
    // Fields 10, 13, 14 and 15 are replaced by the box texts as typed; with fewer than 16 fields
    // the encoding is joined back unchanged.
    if (fields.size() >= 16) {
        fields[10] = m_titlePadding->text();
        fields[13] = m_namePadding->text();
        fields[14] = m_nameDotX->text();
        fields[15] = m_nameDotY->text();
    }
    m_ctx.stage.setVariable(QStringLiteral("vbLuckPlay"), StageCodec::joinFields(fields));
}

void PlayStylePanel::sendScroll()
{
    // Sent only from the checkbox and from load(), so it carries the speed slider's value at that
    // moment.
    m_ctx.stage.setVariable(QStringLiteral("vbStartScroll"),
                            StageCodec::encode(StageCodec::StartScroll{m_chkSrc->isChecked(), m_speed->value()}));
}

void PlayStylePanel::openFont(const QString& row)
{
    // Shared with the block panel through editFont(); a cancelled or unloaded dialog changes
    // nothing.
    if (editFont(m_ctx, row, window())) {
        sendPreview();
        emit edited();
    }
}
