/*
 * Turns visible captions into accessible names: PlainCaption strips the decoration, and
 * NameAfterCaption names the widget after the result.
 */
#include "AccessibleNaming.h"

#include <QWidget>

void NameAfterCaption(QWidget& widget, const QString& caption, QString& autoName)
{
    const QString name = PlainCaption(caption);
    // An empty name, or the name this function set last, is replaced; any other name was set
    // elsewhere and stays.
    if (!widget.accessibleName().isEmpty() && widget.accessibleName() != autoName)
        return;
    autoName = name;
    widget.setAccessibleName(name);
}

QString PlainCaption(const QString& caption)
{
    QString text = caption.trimmed();
    while (!text.isEmpty() && (text.front().isSymbol() || text.front().isSpace()))
        text.remove(0, 1);
    while (!text.isEmpty()
           && (text.back() == QChar(0x2236) || text.back() == QLatin1Char(':') || text.back() == QChar(0xFF1A)
               || text.back().isSpace()))
        text.chop(1);
    return text;
}
