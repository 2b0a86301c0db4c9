#include "SettingsDialog.h"

#include "SharedHelpers.h"

#include <QLabel>

SettingsDialog::SettingsDialog(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void SettingsDialog::showEvent(QShowEvent* event)
{
    if (!m_centred) {
        CenterOnMain(this, parentWidget());
        m_centred = true;
    }
    QDialog::showEvent(event);
}

QLabel* SettingsDialog::labelFor(const QString& text, QWidget* control, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(control);
    QString name = text;
    name.remove(QChar(0x2236)).remove(QChar(0xFF1A)).remove(QLatin1Char(':'));
    nameControl(control, name.trimmed());
    return label;
}

void SettingsDialog::nameControl(QWidget* control, const QString& name)
{
    control->setAccessibleName(name);
}
