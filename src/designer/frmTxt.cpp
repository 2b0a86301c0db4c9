/*
 * The editor dialog for a text element, built on TextEditorBase. It adds a background group with
 * shape, border width, colour and opacity to the base's extra grid. It loads the border number and
 * content from the element's row, and saves the base's shared style plus the border through
 * TemplateEdits.
 */
#include "frmTxt.h"

#include "DesignerWidgets.h"
#include "DialogService.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QSlider>
#include <QTextEdit>

const QList<int>& frmTxt::sizes()
{
    // Font sizes offered by this dialog, handed to the base constructor; the function-local static
    // is built once, on first call.
    static const QList<int> list{10, 12, 14, 16, 18, 20, 22, 24, 30, 36, 38, 40, 42, 46, 52, 56, 62, 70, 72, 80, 90, 100, 110, 128};
    return list;
}

frmTxt::frmTxt(TemplateDatabase& db, const QString& name, const QString& mainTitle, const QString& subtitle,
               DialogService& dialogs, QWidget* parent)
    : TextEditorBase(db, name, dialogs, sizes(), parent), m_mainTitle(mainTitle), m_subtitle(subtitle)
{
    setObjectName(QStringLiteral("frmTxt"));
    setWindowTitle(QStringLiteral("文字编辑"));
    auto* frame = new QGroupBox(QStringLiteral("文字背景"), this);
    m_shape = new QComboBox(frame);
    m_shape->setObjectName(QStringLiteral("comboTxtBgType"));
    m_shape->addItems({QStringLiteral("方形边角"), QStringLiteral("圆形边角")});
    m_border = new StyleDigitBox(QStringLiteral("txtBgBorder"), 2, QStringLiteral("0"), frame);
    m_bgColor = new ColorSwatch(QStringLiteral("labTxtBgColor"), QStringLiteral("边款颜色"), dialogs, frame);
    m_bgAlpha = MakeSlider(QStringLiteral("txtBgAlpha"), 0, 100, frame);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(CaptionFor(QStringLiteral("边框类型："), m_shape, frame), 0, 0);
    grid->addWidget(m_shape, 0, 1);
    grid->addWidget(CaptionFor(QStringLiteral("边框大小："), m_border, frame), 0, 2);
    grid->addWidget(m_border, 0, 3);
    grid->addWidget(CaptionFor(QStringLiteral("边款颜色："), m_bgColor, frame), 1, 0);
    grid->addWidget(m_bgColor, 1, 1);
    grid->addWidget(CaptionFor(QStringLiteral("边框透明："), m_bgAlpha, frame), 1, 2);
    grid->addWidget(m_bgAlpha, 1, 3);
    extraGrid()->addWidget(frame, 0, 0);
    addButtons();
}

void frmTxt::loadExtra(const TemplateElement& row)
{
    m_border->setText(QString::number(row.borderNum));
    // The two title elements show the title strings given to the constructor instead of the row's
    // text, and their content box is disabled.
    const bool isTitle = m_name == QLatin1String("txt_zbt") || m_name == QLatin1String("txt_fbt");
    m_content->setPlainText(m_name == QLatin1String("txt_zbt")   ? m_mainTitle
                            : m_name == QLatin1String("txt_fbt") ? m_subtitle
                                                                 : row.text);
    m_content->setEnabled(!isTitle);
}

bool frmTxt::save()
{
    // Starts from the style gathered by the base and sets the border number from this dialog's box
    // on top of it.
    TemplateEdits::TextStyle style = sharedStyle();
    style.borderNum = m_border->number();
    TemplateEdits edits(m_db.db());
    if (!edits.updateText(m_name, style)) {
        // On failure the error is shown with the element's name and the dialog stays open;
        // accept() runs only after a successful update.
        m_dialogs.error(edits.lastError() + QStringLiteral("\nUPDATE LuckObj ... WHERE ObjName='%1'").arg(m_name));
        return false;
    }
    accept();
    return true;
}
