#pragma once

#include <QString>

class DialogService;
class MainSettings;

// Before the draw screen opens: a template that cannot be read is refused with a Chinese message naming the
// file and what is wrong, and the operator is offered its factory copy (skin/bak/) and then the other
// templates that can be read. The audience never sees a black screen from a damaged template.
namespace DrawTemplateGuard {
enum class Outcome { Ready, Restored, Switched, Refused };
// Ready when the selected template is usable as it is; Restored after the factory copy replaced it (the
// damaged file is kept beside it as NAME.jsk.damaged); Switched when the operator chose another template
// (selSkinName is written); Refused when the draw screen must not open.
Outcome ensureReadable(const QString& home, const QString& iniPath, MainSettings& settings, DialogService& dialogs);
}
