#pragma once

#include <QString>
#include <QStringList>

// The codes of the number generator: prefix, value, suffix, optionally filled to the end value's width,
// and the digit strings that must not appear in any code.
struct NumberCodes {
    QString startText = QStringLiteral("1");
    QString endText = QStringLiteral("1000");
    QString prefix = QStringLiteral("ST");
    QString suffix = QStringLiteral("E");
    bool fill = true;
    QString fillChar = QStringLiteral("0");
    QString masks;

    qint64 start() const { return startText.trimmed().toLongLong(); }
    qint64 end() const { return endText.trimmed().toLongLong(); }
    // Trimmed prefix, v (filled with the trimmed fill character up to the width of the end text when
    // fill is on), trimmed suffix.
    QString code(qint64 value) const { return code(value, fill); }
    QString code(qint64 value, bool filled) const;
    // "ST0001E - ST1000E": the start value always filled, then prefix, end text and suffix.
    QString demo() const;
    // The trimmed mask text split at "," or "，"; an empty text gives no mask, an empty element masks every
    // code.
    QStringList maskList() const;
    static bool isMasked(const QString& code, const QStringList& masks);
};
