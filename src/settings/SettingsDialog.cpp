/*
 * Gives every settings dialog the same frame: modal, without the help button, centred on first
 * show and styled by one sheet that each derived dialog inherits. The helpers build labelled
 * controls and the closing button row, so derived dialogs only add their own fields and connect
 * their confirming button.
 */
#include "SettingsDialog.h"

#include "SharedHelpers.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

SettingsDialog::SettingsDialog(QWidget* parent) : QDialog(parent)
{
    CenterOnFirstShow(this);
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid #e0a8aa; border-radius: 6px; margin-top: 14px; padding: 8px 6px 6px 6px;"
        " background-color: #fffafa; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; color: #a0141e; font-weight: bold; }"
        "QTabWidget::pane { border: 1px solid #e0a8aa; border-radius: 4px; top: -1px; background-color: #fff8f6; }"
        "QTabBar::tab { color: #8a1418; background-color: #f6dcdc; border: 1px solid #e0a8aa; padding: 5px 16px;"
        " border-top-left-radius: 4px; border-top-right-radius: 4px; margin-right: 2px; }"
        "QTabBar::tab:selected { color: #fff6e0; background-color: #b81c28; border-color: #8a1418; }"
        "QRadioButton, QCheckBox { spacing: 6px; }"
        "QLineEdit { lineedit-password-character: 42; }"
        "QPushButton[glyph=\"true\"] { padding: 4px 0px; min-width: 34px; max-width: 34px; }"));
}

// The label becomes the control's buddy, so its mnemonic moves focus there; the accessible name is
// the label text without its colon, e.g. "左侧保留：" names the box "左侧保留".
QLabel* SettingsDialog::labelFor(const QString& text, QWidget* control, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(control);
    QString name = text;
    // Removes the ratio sign, the full-width colon and the ASCII colon, the colon forms the labels
    // end with.
    name.remove(QChar(0x2236)).remove(QChar(0xFF1A)).remove(QLatin1Char(':'));
    nameControl(control, name.trimmed());
    return label;
}

void SettingsDialog::nameControl(QWidget* control, const QString& name)
{
    control->setAccessibleName(name);
}

QPushButton* SettingsDialog::addButtonRow(QBoxLayout* layout, const QString& okText, const QString& okName)
{
    // The confirming button is returned unconnected; each dialog connects it to its own save.
    auto* ok = new QPushButton(okText, this);
    ok->setObjectName(okName);
    auto* exit = new QPushButton(QStringLiteral("退出"), this);
    exit->setObjectName(QStringLiteral("cmdExit"));
    // Without auto-default, pressing Enter in the dialog never triggers 退出.
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(exit);
    layout->addLayout(row);
    return ok;
}
