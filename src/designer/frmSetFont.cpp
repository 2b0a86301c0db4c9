/*
 * Edits the font of one named style row. load copies the row's TextLook into the style bar,
 * opacity slider, font and size combos, colour swatch and shadow checkbox. save rebuilds a whole
 * TextLook from those controls and writes it in one call. Every field is rewritten on save, so
 * load has to run first or the controls' defaults are stored.
 */
#include "frmSetFont.h"

#include "DesignerWidgets.h"
#include "DialogService.h"
#include "SharedHelpers.h"
#include "TemplateDatabase.h"
#include "TemplateEdits.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

const QList<int>& frmSetFont::sizes()
{
    // Sizes offered in the size combo, ascending, 23 entries; the list is built once on first call
    // and shared by reference.
    static const QList<int> list{10, 12, 14, 16, 18, 20, 24, 30, 36, 38, 40, 42, 46, 52, 56, 62, 70, 72, 86, 96, 100, 118, 128};
    return list;
}

frmSetFont::frmSetFont(TemplateDatabase& db, const QString& fontRow, DialogService& dialogs, QWidget* parent)
    : QDialog(parent), m_db(db), m_fontRow(fontRow), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmSetFont"));
    setWindowTitle(QStringLiteral("字体设置"));
    auto* frame = new QGroupBox(QStringLiteral("滚动字体样式"), this);
    m_style = new FontStyleBar(true, frame);
    m_txtAlpha = MakeSlider(QStringLiteral("txtAlpha"), 10, 100, frame);
    m_fontName = new QComboBox(frame);
    m_fontName->setObjectName(QStringLiteral("ComboFontName"));
    m_fontName->setMinimumWidth(160);
    FillChineseFonts(m_fontName);
    m_fontColor = new ColorSwatch(QStringLiteral("labFontColor"), QStringLiteral("颜色"), dialogs, frame);
    m_fontSize = MakeSizeList(QStringLiteral("CombofontSize"), sizes(), frame);
    m_chkFilter = new QCheckBox(QStringLiteral("启用阴影效果"), frame);
    m_chkFilter->setObjectName(QStringLiteral("chkFilter"));

    auto* grid = new QGridLayout(frame);
    grid->addWidget(m_style, 0, 0, 1, 4);
    grid->addWidget(CaptionFor(QStringLiteral("透明："), m_txtAlpha, frame), 1, 0);
    grid->addWidget(m_txtAlpha, 1, 1, 1, 3);
    grid->addWidget(CaptionFor(QStringLiteral("字体："), m_fontName, frame), 2, 0);
    grid->addWidget(m_fontName, 2, 1, 1, 3);
    grid->addWidget(CaptionFor(QStringLiteral("颜色："), m_fontColor, frame), 3, 0);
    grid->addWidget(m_fontColor, 3, 1);
    grid->addWidget(CaptionFor(QStringLiteral("大小："), m_fontSize, frame), 3, 2);
    grid->addWidget(m_fontSize, 3, 3);
    grid->addWidget(m_chkFilter, 4, 0, 1, 4);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    QPushButton* save = AddSaveCancelButtons(this, layout);
    connect(save, &QPushButton::clicked, this, &frmSetFont::save);
}

bool frmSetFont::load()
{
    const std::optional<TemplateStyle> row = m_db.style(m_fontRow);
    // On a missing row the controls keep their defaults and false is returned.
    if (!row) {
        m_dialogs.error(QStringLiteral("读取数据错误!"));
        return false;
    }
    const TextLook& look = row->look;
    // Any nonzero shadow checks the box, and save writes back only 1 or 0, so a stored 3 becomes 1
    // after an unchanged save.
    m_chkFilter->setChecked(look.shadow != 0);
    m_style->bold()->setChecked(look.bold);
    m_style->italic()->setChecked(look.italic);
    m_style->underline()->setChecked(look.underline);
    m_style->setAlignment(look.align);
    m_txtAlpha->setValue(look.alpha);
    SelectComboItem(m_fontName, look.font.trimmed());
    m_fontColor->setColorText(look.color);
    SelectSize(m_fontSize, look.size);
    return true;
}

bool frmSetFont::save()
{
    TextLook font;
    font.alpha = m_txtAlpha->value();
    font.font = m_fontName->currentText();
    font.color = m_fontColor->colorText();
    font.size = SizeOf(m_fontSize);
    font.bold = m_style->bold()->isChecked();
    font.italic = m_style->italic()->isChecked();
    font.underline = m_style->underline()->isChecked();
    font.shadow = m_chkFilter->isChecked() ? 1 : 0;
    font.align = m_style->alignment();
    // A fresh TemplateEdits over the database connection is made on each save. When setFont fails,
    // its lastError is shown and the dialog stays open.
    TemplateEdits edits(m_db.db());
    if (!edits.setFont(m_fontRow, font)) {
        m_dialogs.error(edits.lastError());
        return false;
    }
    accept();
    return true;
}
