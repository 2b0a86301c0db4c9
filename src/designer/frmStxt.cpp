/*
 * Scrolling-text editor built on TextEditorBase. It adds background shape, corner radius,
 * background colour and opacity, speed, direction and area size to the base's text controls.
 * loadExtra fills these extra controls from the element row, and save merges them with
 * sharedStyle() into one ScrollStyle for updateScrollText. The element named scr_luckls is the
 * winner line: its content is shown as a fixed notice, disabled, and never stored.
 */
#include "frmStxt.h"

#include "DesignerWidgets.h"
#include "DialogService.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QTextEdit>

const QList<int>& frmStxt::sizes()
{
    // Size list passed to the base constructor; 18 entries, ascending, built once.
    static const QList<int> list{10, 12, 14, 16, 20, 24, 30, 36, 38, 40, 42, 46, 52, 56, 62, 70, 72, 128};
    return list;
}

frmStxt::frmStxt(TemplateDatabase& db, const QString& name, DialogService& dialogs, QWidget* parent)
    : TextEditorBase(db, name, dialogs, sizes(), parent)
{
    setObjectName(QStringLiteral("frmStxt"));
    setWindowTitle(QStringLiteral("滚动文字属性"));
    auto* frame = new QGroupBox(QStringLiteral("滚屏设置"), this);
    m_shape = new QComboBox(frame);
    m_shape->setObjectName(QStringLiteral("comboScrType"));
    m_shape->addItems({QStringLiteral("方形背景"), QStringLiteral("圆角背景")});
    m_radius = new StyleDigitBox(QStringLiteral("txtScrRound"), 2, QStringLiteral("0"), frame);
    m_radius->setToolTip(QStringLiteral("设置背景圆角弧度大小"));
    m_radius->setAccessibleName(QStringLiteral("设置背景圆角弧度大小"));
    m_bgColor = new ColorSwatch(QStringLiteral("labScrBgColor"), QStringLiteral("背景颜色"), dialogs, frame);
    m_bgAlpha = MakeSlider(QStringLiteral("StxtBgAlpha"), 0, 100, frame);
    m_speed = MakeSlider(QStringLiteral("StxtV"), 1, 10, frame);
    m_direction = new QComboBox(frame);
    m_direction->setObjectName(QStringLiteral("StxtDirection"));
    m_direction->addItems({QStringLiteral("从右向左"), QStringLiteral("从左向右"), QStringLiteral("从下往上")});
    m_width = new StyleDigitBox(QStringLiteral("txtW"), 5, QStringLiteral("280"), frame);
    m_width->setToolTip(QStringLiteral("文字滚动区域宽(像素)"));
    m_width->setAccessibleName(QStringLiteral("文字滚动区域宽(像素)"));
    m_height = new StyleDigitBox(QStringLiteral("txtH"), 5, QStringLiteral("20"), frame);
    m_height->setToolTip(QStringLiteral("文字滚动区域高(像素)"));
    m_height->setAccessibleName(QStringLiteral("文字滚动区域高(像素)"));

    auto* grid = new QGridLayout(frame);
    grid->addWidget(CaptionFor(QStringLiteral("背景类型："), m_shape, frame), 0, 0);
    grid->addWidget(m_shape, 0, 1);
    grid->addWidget(m_radius, 0, 2);
    grid->addWidget(CaptionFor(QStringLiteral("背景颜色："), m_bgColor, frame), 1, 0);
    grid->addWidget(m_bgColor, 1, 1);
    grid->addWidget(CaptionFor(QStringLiteral("背景透明："), m_bgAlpha, frame), 1, 2);
    grid->addWidget(m_bgAlpha, 1, 3);
    grid->addWidget(CaptionFor(QStringLiteral("滚动速度："), m_speed, frame), 2, 0);
    grid->addWidget(m_speed, 2, 1);
    grid->addWidget(CaptionFor(QStringLiteral("滚动方向："), m_direction, frame), 2, 2);
    grid->addWidget(m_direction, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("背景长宽∶"), frame), 3, 0);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_width);
    sizeRow->addWidget(new QLabel(QStringLiteral("×"), frame));
    sizeRow->addWidget(m_height);
    sizeRow->addStretch();
    grid->addLayout(sizeRow, 3, 1, 1, 3);
    extraGrid()->addWidget(frame, 0, 0);
    addButtons();
    // Shape index 1 is the rounded background, and only then is the radius box enabled. The box
    // starts disabled to match the first item.
    connect(m_shape, &QComboBox::currentIndexChanged, this, [this](int index) { m_radius->setEnabled(index == 1); });
    m_radius->setEnabled(false);
}

void frmStxt::loadExtra(const TemplateElement& row)
{
    m_radius->setText(QString::number(row.borderNum));
    // Enablement is re-derived from the shape currently selected, so the radius box follows the
    // shape combo after loading.
    m_radius->setEnabled(m_shape->currentIndex() == 1);
    m_speed->setValue(row.speed);
    // The stored direction is clamped to the three entries: a stored 5 shows index 2 (从下往上), and
    // -1 shows index 0.
    m_direction->setCurrentIndex(std::clamp(row.direction, 0, 2));
    // The stored size is kept so save can fall back to it when a size box is cleared.
    m_storedW = row.geometry.width;
    m_storedH = row.geometry.height;
    m_width->setText(QString::number(row.geometry.width));
    m_height->setText(QString::number(row.geometry.height));
    // For the winner line the box shows a fixed notice and is disabled, so its variable text is
    // never edited here.
    m_content->setPlainText(isWinnerLine() ? QStringLiteral("中奖信息变量,无法更改!") : row.text);
    m_content->setEnabled(!isWinnerLine());
}

bool frmStxt::save()
{
    TemplateEdits::ScrollStyle style;
    style.text = sharedStyle();
    // An empty radius is a square corner; an empty width or height keeps the stored size.
    style.text.borderNum = m_radius->number();
    // storeText false keeps the notice from being written over the winner line's content.
    style.storeText = !isWinnerLine();
    style.speed = m_speed->value();
    style.direction = m_direction->currentIndex();
    // Example: the loaded width is 280; if the box is cleared, 280 is saved, and if 300 is typed,
    // 300 is saved.
    style.width = m_width->text().isEmpty() ? m_storedW : m_width->number();
    style.height = m_height->text().isEmpty() ? m_storedH : m_height->number();
    TemplateEdits edits(m_db.db());
    if (!edits.updateScrollText(m_name, style)) {
        m_dialogs.error(edits.lastError());
        return false;
    }
    accept();
    return true;
}
