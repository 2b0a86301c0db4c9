#pragma once

#include <QString>

// Where one of the program's helper programs (the .xls reader, the .xlsx writer) is: beside the program, else in
// the package's library folder (installed: /usr/bin/orvanta-draw with its helpers in /usr/lib/orvanta-draw), else
// the copy the build made (builtPath, empty when none), else the bare name for the search path.
QString locateHelperProgram(const QString& name, const QString& builtPath);
