#pragma once

#include <QDialog>

class QBoxLayout;
class QLabel;
class QPushButton;

// Base of the settings dialogs: a fixed-size modal dialog centred over the main window when it first shows.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget* parent = nullptr);

protected:
    // A label that names control for the user and for screen readers (buddy and accessible name).
    QLabel* labelFor(const QString& text, QWidget* control, QWidget* parent);
    // The accessible name of a control that shows its own caption or tooltip.
    static void nameControl(QWidget* control, const QString& name);
    // Adds the row of buttons at the bottom right: the confirming button (returned, objectName okName) and
    // "退出" (cmdExit), which closes the dialog without saving.
    QPushButton* addButtonRow(QBoxLayout* layout, const QString& okText, const QString& okName);

private:
};
