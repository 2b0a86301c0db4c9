/*
 * Edits the opacity and reflection of one picture element. The constructor builds the controls,
 * load fills them from the element row, and save writes them back through TemplateEdits. load has
 * to run before save, because it records the starting reflection that save compares against.
 */
#include "frmImg.h"

#include "DesignerWidgets.h"
#include "DialogService.h"
#include "TemplateDatabase.h"
#include "TemplateEdits.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

frmImg::frmImg(TemplateDatabase& db, const QString& name, DialogService& dialogs, QWidget* parent)
    : QDialog(parent), m_db(db), m_name(name), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmImg"));
    setWindowTitle(QStringLiteral("图片编辑"));
    auto* frame = new QGroupBox(QStringLiteral("图片设置"), this);
    // Opacity range is 10 to 100, so a picture cannot be made fully transparent here.
    m_alpha = MakeSlider(QStringLiteral("imgAlpha"), 10, 100, frame);
    m_alpha->setMinimumWidth(200);
    m_chkFilter = new QCheckBox(QStringLiteral("启用图片倒影"), frame);
    m_chkFilter->setObjectName(QStringLiteral("chkFilter"));
    auto* grid = new QGridLayout(frame);
    grid->addWidget(CaptionFor(QStringLiteral("图片透明："), m_alpha, frame), 0, 0);
    grid->addWidget(m_alpha, 0, 1);
    grid->addWidget(m_chkFilter, 1, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    QPushButton* save = AddSaveCancelButtons(this, layout);
    connect(save, &QPushButton::clicked, this, &frmImg::save);
}

bool frmImg::load()
{
    const std::optional<TemplateElement> row = m_db.element(m_name);
    // A missing row shows an error and returns false without touching the controls.
    if (!row) {
        m_dialogs.error(QStringLiteral("数据库中找不到图片数据!"));
        return false;
    }
    m_startReflection = row->reflection;
    m_chkFilter->setChecked(row->reflection);
    m_alpha->setValue(row->alpha);
    return true;
}

bool frmImg::save()
{
    const bool reflection = m_chkFilter->isChecked();
    TemplateEdits edits(m_db.db());
    // The last argument is 1 when the checkbox still matches the loaded reflection and 2 when it
    // was toggled. On failure the error is shown and the dialog stays open.
    if (!edits.updatePicture(m_name, m_alpha->value(), reflection, reflection == m_startReflection ? 1 : 2)) {
        m_dialogs.error(edits.lastError());
        return false;
    }
    accept();
    return true;
}
