/*
 * Stands in for the dialog service during benchmarks so that no window blocks a timed run:
 * messages are dropped, every question returns true, file, folder and text prompts return empty or
 * no value, and colour picks return a default QColor.
 */
#pragma once

#include "DialogService.h"

// Dialogs for benchmarks: nothing is shown, every question is answered Yes, every choice cancelled.
class SilentDialogs final : public DialogService
{
public:
    void message(Icon, const QString&, const QString&) override {}
    bool question(Icon, const QString&, const QString&, Answer = Answer::Yes) override { return true; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString existingFolder(const QString&, const QString&) override { return {}; }
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QColor pickColor(const QColor&, bool) override { return {}; }
};
