/*
 * Decodes the start of a part by its byte-order mark, then walks its prolog, skipping whitespace,
 * processing instructions and comments until other markup appears. A DOCTYPE there refuses the
 * part; any other markup accepts it.
 */
#include "XmlProlog.h"

QString markupHeadText(const QByteArray& head)
{
    if (head.startsWith("\xFF\xFE"))
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(head.constData() + 2), (head.size() - 2) / 2);
    if (head.startsWith("\xFE\xFF")) {
        QString text;
        for (qsizetype i = 2; i + 1 < head.size(); i += 2)
            text += QChar(static_cast<uchar>(head[i]) << 8 | static_cast<uchar>(head[i + 1]));
        return text;
    }
    return QString::fromLatin1(head.startsWith("\xEF\xBB\xBF") ? head.mid(3) : head);
}

QString refusedXmlProlog(const QByteArray& head)
{
    const QString text = markupHeadText(head);
    qsizetype at = 0;
    while (at < text.size()) {
        if (text.at(at).isSpace()) {
            ++at;
        } else if (text.mid(at, 2) == QLatin1String("<?")) {
            // An unterminated instruction or comment stops the scan and goes to the length check.
            at = text.indexOf(QLatin1String("?>"), at);
            if (at < 0)
                break;
            at += 2;
        } else if (text.mid(at, 4) == QLatin1String("<!--")) {
            at = text.indexOf(QLatin1String("-->"), at);
            if (at < 0)
                break;
            at += 3;
        } else if (text.mid(at, 9) == QLatin1String("<!DOCTYPE")) {
            return QStringLiteral("文件中含有文档类型声明（DTD），工作簿文件不应含有");
        } else {
            return {};   // the root element, or text the parser will call damaged
        }
    }
    // Prolog alone filled the whole window, so the root element cannot be reached within it and
    // the part is refused; a shorter head was the whole file and is left to the parser.
    return head.size() >= xmlPrologWindow ? QStringLiteral("文件开头的声明过长") : QString();
}
