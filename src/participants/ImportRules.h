#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// How the imports turn their input into a participant's name (UserName) and remark (UserPart).
namespace ImportRules {
// The longest name and remark an import stores; longer texts are cut (and reported by the imports).
inline constexpr qsizetype maxNameLength = 200;
inline constexpr qsizetype maxRemarkLength = 2000;
// Cuts name and remark to their longest lengths; true when either was cut.
bool capLengths(QString& name, QString& remark);
// A workbook row: walking the columns in order, a ticked column's cell and the join text go to the name,
// any other column's cell and the join text to the remark (an empty cell gives the join text only);
// both are then trimmed.
void composeRow(const QStringList& cells, const QList<bool>& ticked, const QString& joinText, QString& name,
                QString& remark);
// A text line: the trimmed text before the first separator is the name, the trimmed rest the remark; a
// line without the separator is all name. An empty separator splits before the first character, so the
// name is empty. Line breaks are removed from both.
void splitLine(const QString& line, const QString& separator, QString& name, QString& remark);
// A picture's file name, "张三.jpg" or "张三,宣传部.jpg" (or with "，"): the text before the first comma is
// the name; the remark is the file name without its extension, with every occurrence of the name and
// every comma removed, trimmed. Without a comma the name is the file name without its extension.
// False when the file name has no name part before its extension.
bool photoNames(const QString& fileName, QString& name, QString& remark);
}
