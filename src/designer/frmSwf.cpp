/*
 * Edits the display size of one animation element. load puts the row's width and height into two
 * digit boxes, the reset button sets both to 0, and save passes both numbers to updateAnimation. A
 * size of 0 stands for the animation's own size, as the form's hint tells the user.
 */
#include "frmSwf.h"

#include "DesignerWidgets.h"
#include "DialogService.h"
#include "TemplateDatabase.h"
#include "TemplateEdits.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmSwf::frmSwf(TemplateDatabase& db, const QString& name, DialogService& dialogs, QWidget* parent)
    : QDialog(parent), m_db(db), m_name(name), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmSwf"));
    setWindowTitle(QStringLiteral("SWF文件属性"));
    auto* frame = new QGroupBox(QStringLiteral("参数设置"), this);
    m_width = new StyleDigitBox(QStringLiteral("txtW"), 5, QStringLiteral("0"), frame);
    m_width->setFixedWidth(70);
    m_height = new StyleDigitBox(QStringLiteral("txtH"), 5, QStringLiteral("0"), frame);
    m_height->setFixedWidth(70);
    auto* reset = new QPushButton(QStringLiteral("默认尺寸"), frame);
    reset->setObjectName(QStringLiteral("cmdDefaultSize"));
    auto* grid = new QGridLayout(frame);
    grid->addWidget(CaptionFor(QStringLiteral("SWF影片宽度∶"), m_width, frame), 0, 0);
    grid->addWidget(m_width, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("(像素)"), frame), 0, 2);
    grid->addWidget(CaptionFor(QStringLiteral("SWF影片高度∶"), m_height, frame), 1, 0);
    grid->addWidget(m_height, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("(像素)"), frame), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("(默认请设置为0)"), frame), 2, 0, 1, 2);
    grid->addWidget(reset, 2, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    QPushButton* save = AddSaveCancelButtons(this, layout);
    connect(reset, &QPushButton::clicked, this, &frmSwf::defaultSize);
    connect(save, &QPushButton::clicked, this, &frmSwf::save);
}

// Only changes the boxes; nothing is written until save.
void frmSwf::defaultSize()
{
    m_width->setText(QStringLiteral("0"));
    m_height->setText(QStringLiteral("0"));
}

bool frmSwf::load()
{
    const std::optional<TemplateElement> row = m_db.element(m_name);
    // A missing row shows an error, leaves both boxes at 0, and returns false.
    if (!row) {
        m_dialogs.error(QStringLiteral("数据库中找不到SWF元件!"));
        return false;
    }
    // The stored width and height are shown as plain numbers, for example 400 and 300; 0 keeps the
    // native size.
    m_width->setText(QString::number(row->geometry.width));
    m_height->setText(QString::number(row->geometry.height));
    return true;
}

bool frmSwf::save()
{
    // Empty boxes store 0: the animation's own size.
    TemplateEdits edits(m_db.db());
    // On failure the error is shown and the dialog stays open; accept runs only after a successful
    // write.
    if (!edits.updateAnimation(m_name, m_width->number(), m_height->number())) {
        m_dialogs.error(edits.lastError());
        return false;
    }
    accept();
    return true;
}
