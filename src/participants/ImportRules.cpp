/*
 * Pure string rules that turn one import source (workbook row, text line or photo file name) into
 * a name and a remark, written through the reference parameters; capLengths is applied afterwards
 * to enforce the stored limits.
 */
#include "ImportRules.h"

#include <utility>

namespace ImportRules {

bool capLengths(QString& name, QString& remark)
{
    bool cut = false;
    // Both fields go through the same loop, each with its own limit.
    const std::pair<QString*, qsizetype> fields[] = {{&name, maxNameLength}, {&remark, maxRemarkLength}};
    for (const auto& [text, limit] : fields) {
        if (text->size() <= limit)
            continue;
        // Never leave half of a character outside the basic plane at the end.
        qsizetype keep = limit;
        // Example: with a limit of 200, if unit 199 is a high surrogate only 199 units are kept;
        // trimming afterwards can shorten the text further.
        if (text->at(keep - 1).isHighSurrogate())
            --keep;
        text->truncate(keep);
        *text = text->trimmed();
        cut = true;
    }
    return cut;
}

void composeRow(const QStringList& cells, const QList<bool>& ticked, const QString& joinText, QString& name,
                QString& remark)
{
    name.clear();
    remark.clear();
    for (qsizetype column = 0; column < ticked.size(); ++column) {
        // Example: ticked {true,false,true}, cells {"A","B"}, join " ": name "A" then " " twice,
        // remark "B "; trimmed to "A" and "B". Columns past ticked.size() are ignored.
        QString& target = ticked.at(column) ? name : remark;
        if (column < cells.size())
            target += cells.at(column);
        target += joinText;
    }
    name = name.trimmed();
    remark = remark.trimmed();
}

void splitLine(const QString& line, const QString& separator, QString& name, QString& remark)
{
    // An empty separator gives position 0: the name is empty and the whole trimmed line is the
    // remark.
    const qsizetype position = separator.isEmpty() ? 0 : line.indexOf(separator);
    if (position < 0) {
        name = line.trimmed();
        remark.clear();
    } else {
        name = line.left(position).trimmed();
        remark = line.mid(position + separator.size()).trimmed();
    }
    for (QString* text : {&name, &remark}) {
        text->remove(QLatin1Char('\r'));
        text->remove(QLatin1Char('\n'));
    }
}

bool photoNames(const QString& fileName, QString& name, QString& remark)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // dot > 0 keeps a name that starts with a dot, such as ".jpg", whole as its base.
    const QString base = dot > 0 ? fileName.left(dot) : fileName;
    name.clear();
    remark.clear();
    // The ASCII comma is tried first; when it is present, a full-width comma is not used to split.
    for (const QChar comma : {QChar(u','), QChar(u'，')}) {
        const qsizetype at = base.indexOf(comma);
        if (at < 0)
            continue;
        name = base.left(at);
        remark = base;
        // Example: base "Li,Sales" gives name "Li"; removing "Li" and "," from "Li,Sales" leaves
        // remark "Sales". Skipped when the base starts with the comma.
        if (!name.isEmpty())
            remark.remove(name);
        remark.remove(comma);
        remark = remark.trimmed();
        return !name.trimmed().isEmpty();
    }
    name = base;
    return !name.trimmed().isEmpty();
}

}
