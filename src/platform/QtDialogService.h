#pragma once

#include "DialogService.h"

#include <QPointer>

class QMessageBox;
class QWidget;

// The dialog service of the running program: Qt dialogs with Chinese buttons, centred over the main window.
class QtDialogService final : public DialogService
{
public:
    explicit QtDialogService(QWidget* mainWindow);
    // Start-up has dialogs to show before the main window exists.
    void setMainWindow(QWidget* mainWindow) { m_mainWindow = mainWindow; }

    void message(Icon icon, const QString& title, const QString& text) override;
    void notice(const QString& text) override;
    void fileSaved(const QString& text, const QString& path) override;
    bool question(Icon icon, const QString& title, const QString& text, Answer defaultAnswer = Answer::Yes) override;
    QString openFileName(const QString& title, const QString& filter, const QString& startPath = {}) override;
    QStringList openFileNames(const QString& title, const QString& filter, const QString& startPath = {}) override;
    QString saveFileName(const QString& title, const QString& filter, const QString& proposedPath = {}) override;
    QString existingFolder(const QString& title, const QString& startPath = {}) override;
    std::optional<QString> inputText(const QString& title, const QString& prompt, const QString& initial = {}) override;
    QColor pickColor(const QColor& initial, bool fullOpen) override;

    // "desc|pat;pat|desc|pat" → "desc (pat pat);;desc (pat)". A description that already ends with its
    // patterns in parentheses keeps them once.
    static QString toQtFilter(const QString& windowsFilter);

private:
    QWidget* owner() const;
    // The window a dialog is centred over: the dialog parent while it is shown, else the main window.
    QWidget* placement() const;

    QPointer<QWidget> m_mainWindow;
    QPointer<QMessageBox> m_notice;
};
