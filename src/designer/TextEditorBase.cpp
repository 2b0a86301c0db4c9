/*
 * Provides the common dialog base for editing a text element of a template: it builds the content
 * box and the shared font, colour, size, style, opacity and shadow controls, and leaves an extra
 * grid for the subclass's own controls. A subclass constructor creates the background colour,
 * background opacity and shape controls, fills the extra grid, then calls addButtons. load reads
 * the element row into every control, then calls the subclass's loadExtra and refreshes the
 * preview. sharedStyle reads the same controls back into the stored form, so the two must stay in
 * step field by field.
 */
#include "TextEditorBase.h"

#include "DesignerWidgets.h"
#include "DialogService.h"
#include "SharedHelpers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QTextEdit>
#include <QVBoxLayout>

// The background colour, background opacity and shape members stay null here; a subclass must
// create them before load or sharedStyle runs, since both use them unchecked.
TextEditorBase::TextEditorBase(TemplateDatabase& db, const QString& name, DialogService& dialogs, const QList<int>& sizes,
                               QWidget* parent)
    : QDialog(parent), m_db(db), m_name(name), m_dialogs(dialogs)
{
    m_content = new QTextEdit(this);
    m_content->setObjectName(QStringLiteral("txtContent"));
    m_content->setAccessibleName(QStringLiteral("文字内容"));
    // Plain text only, matching the plain text that sharedStyle reads back with toPlainText.
    m_content->setAcceptRichText(false);
    m_content->setMinimumSize(460, 150);
    m_style = new FontStyleBar(false, this);
    m_alpha = MakeSlider(QStringLiteral("txtAlpha"), 10, 100, this);
    m_fontName = new QComboBox(this);
    m_fontName->setObjectName(QStringLiteral("ComboFontName"));
    m_fontName->setMinimumWidth(150);
    FillChineseFonts(m_fontName);
    m_fontColor = new ColorSwatch(QStringLiteral("labFontColor"), QStringLiteral("颜色"), dialogs, this);
    m_fontSize = MakeSizeList(QStringLiteral("CombofontSize"), sizes, this);
    m_chkFilter = new QCheckBox(QStringLiteral("启用阴影效果"), this);
    m_chkFilter->setObjectName(QStringLiteral("chkFilter"));

    auto* grid = new QGridLayout;
    grid->addWidget(m_style, 0, 0, 1, 2);
    grid->addWidget(m_chkFilter, 0, 2, 1, 2);
    grid->addWidget(CaptionFor(QStringLiteral("透明："), m_alpha, this), 1, 0);
    grid->addWidget(m_alpha, 1, 1);
    grid->addWidget(CaptionFor(QStringLiteral("字体："), m_fontName, this), 1, 2);
    grid->addWidget(m_fontName, 1, 3);
    grid->addWidget(CaptionFor(QStringLiteral("颜色："), m_fontColor, this), 2, 0);
    grid->addWidget(m_fontColor, 2, 1);
    grid->addWidget(CaptionFor(QStringLiteral("大小："), m_fontSize, this), 2, 2);
    grid->addWidget(m_fontSize, 2, 3);
    // The subclass fills this grid through extraGrid; it sits under the shared grid in the
    // vertical layout.
    m_extra = new QGridLayout;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_content);
    layout->addLayout(grid);
    layout->addLayout(m_extra);

    // Only style, font, size and colour changes refresh the preview; opacity and the shadow box do
    // not affect how the content box looks.
    connect(m_style->bold(), &QAction::toggled, this, &TextEditorBase::updatePreview);
    connect(m_style->italic(), &QAction::toggled, this, &TextEditorBase::updatePreview);
    connect(m_style->underline(), &QAction::toggled, this, &TextEditorBase::updatePreview);
    connect(m_fontName, &QComboBox::currentIndexChanged, this, &TextEditorBase::updatePreview);
    connect(m_fontSize, &QComboBox::currentIndexChanged, this, &TextEditorBase::updatePreview);
    connect(m_fontColor, &ColorSwatch::colorChosen, this, &TextEditorBase::updatePreview);
}

void TextEditorBase::addButtons()
{
    // The cast holds because the constructor set a QVBoxLayout on this dialog; the buttons go
    // below the extra grid because this is called after the subclass has filled it.
    QPushButton* save = AddSaveCancelButtons(this, static_cast<QVBoxLayout*>(layout()));
    connect(save, &QPushButton::clicked, this, &TextEditorBase::save);
}

// The content box shows the text as the element will: its font at 3/4 of the pixel size, its colour, a dark
// box behind white text.
void TextEditorBase::updatePreview()
{
    // Size 16 gives a 12 point font (16 × 3 / 4); a size of 0 or less is raised to 1 first, giving
    // 0.75 points, so the point size is never zero.
    QFont font(m_fontName->currentText());
    font.setPointSizeF(std::max(1, SizeOf(m_fontSize)) * 3.0 / 4.0);
    font.setBold(m_style->bold()->isChecked());
    font.setItalic(m_style->italic()->isChecked());
    font.setUnderline(m_style->underline()->isChecked());
    m_content->setFont(font);
    const QString color = m_fontColor->colorText();
    // White text ("0xFFFFFF" exactly, as the swatch reports it) gets a dark grey background so it
    // stays readable; any other colour keeps the normal base colour.
    const QString background = color == QLatin1String("0xFFFFFF") ? QStringLiteral("#404040") : QStringLiteral("palette(base)");
    m_content->setStyleSheet(QStringLiteral("QTextEdit { color:%1; background:%2; }").arg(ColorFromText(color).name(), background));
}

bool TextEditorBase::load()
{
    // The lookup is by element name; an empty result means no row, and every control keeps its
    // previous value.
    const std::optional<TemplateElement> row = m_db.element(m_name);
    if (!row) {
        m_dialogs.error(QStringLiteral("读取数据错误!"));
        return false;
    }
    const TextLook& look = row->look;
    // Any non-zero stored shadow ticks the box; sharedStyle writes it back as 1, so other non-zero
    // values become 1 on save.
    m_chkFilter->setChecked(look.shadow != 0);
    m_style->bold()->setChecked(look.bold);
    m_style->italic()->setChecked(look.italic);
    m_style->underline()->setChecked(look.underline);
    m_alpha->setValue(row->alpha);
    SelectComboItem(m_fontName, look.font.trimmed());
    m_fontColor->setColorText(look.color);
    SelectSize(m_fontSize, look.size);
    // Only "round" (spaces ignored) selects the second shape; every other value, including an
    // empty one, selects the first, which saves back as "box".
    m_shape->setCurrentIndex(row->borderType.trimmed() == QLatin1String("round") ? 1 : 0);
    m_bgColor->setColorText(row->bgColor);
    m_bgAlpha->setValue(row->bgAlpha);
    // The subclass fills its own controls before the preview refresh, so the refresh reflects the
    // finished state.
    loadExtra(*row);
    updatePreview();
    // Puts the caret after the loaded text so typing continues at its end.
    m_content->moveCursor(QTextCursor::End);
    return true;
}

TemplateEdits::TextStyle TextEditorBase::sharedStyle() const
{
    TemplateEdits::TextStyle s;
    s.alpha = m_alpha->value();
    s.bgColor = m_bgColor->colorText();
    s.bgAlpha = m_bgAlpha->value();
    // The inverse of the shape choice in load: index 1 is "round", anything else "box".
    s.borderType = m_shape->currentIndex() == 1 ? QStringLiteral("round") : QStringLiteral("box");
    s.text = m_content->toPlainText();
    s.look.font = m_fontName->currentText();
    s.look.color = m_fontColor->colorText();
    s.look.size = SizeOf(m_fontSize);
    s.look.bold = m_style->bold()->isChecked();
    s.look.italic = m_style->italic()->isChecked();
    s.look.underline = m_style->underline()->isChecked();
    // Stored as 1 or 0, which load reads back as ticked for any non-zero value.
    s.look.shadow = m_chkFilter->isChecked() ? 1 : 0;
    return s;
}
