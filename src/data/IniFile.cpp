#include "IniFile.h"

#include "CheckedFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

const QByteArray utf8Bom("\xEF\xBB\xBF", 3);
const QByteArray utf16LeBom("\xFF\xFE", 2);

// One line of the file: its bytes as read (without the line end), its text and the line end it had.
// A line the program does not change is written back byte for byte.
struct IniLine {
    QByteArray raw;
    QString text;
    QByteArray eol;          // "\r\n", "\n", or empty for a last line without a line end
    bool validUtf8 = true;
    bool changed = false;
};

struct IniText {
    bool utf8Bom = false;
    bool utf16 = false;      // a UTF-16 file is decoded and written whole
    bool gb18030 = false;    // new and changed lines are written in GB18030 rather than UTF-8
    QByteArray eol = "\r\n";
    QList<IniLine> lines;
};

bool decodeUtf8(const QByteArray& bytes, QString& out)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    out = decoder.decode(bytes);
    return !decoder.hasError();
}

QString decodeGb18030(const QByteArray& bytes)
{
    QStringDecoder decoder("GB18030");
    return decoder.decode(bytes);
}

bool hasNonAscii(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

// Most of the non-ASCII lines are not UTF-8: a file written on a Chinese Windows system.
bool isMostlyGb18030(const IniText& ini)
{
    if (ini.utf8Bom || ini.utf16)
        return false;
    int gb = 0;
    int utf8 = 0;
    for (const IniLine& line : ini.lines) {
        if (hasNonAscii(line.raw))
            line.validUtf8 ? ++utf8 : ++gb;
    }
    return gb > utf8;
}

IniText parse(QByteArray bytes)
{
    IniText ini;
    if (bytes.startsWith(utf16LeBom)) {
        ini.utf16 = true;
        QStringDecoder decoder(QStringConverter::Utf16LE);
        bytes = QString(decoder.decode(bytes.mid(utf16LeBom.size()))).toUtf8();
    } else if (bytes.startsWith(utf8Bom)) {
        ini.utf8Bom = true;
        bytes.remove(0, utf8Bom.size());
    }

    if (bytes.contains("\r\n"))
        ini.eol = "\r\n";
    else if (bytes.contains('\n'))
        ini.eol = "\n";

    // Each line is decoded on its own: one bad byte spoils only the line it is in.
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', start);
        IniLine line;
        if (newline < 0) {
            line.raw = bytes.mid(start);
            start = bytes.size();
        } else {
            line.raw = bytes.mid(start, newline - start);
            line.eol = "\n";
            start = newline + 1;
        }
        if (line.raw.endsWith('\r')) {
            line.raw.chop(1);
            line.eol.prepend('\r');
        }
        line.validUtf8 = decodeUtf8(line.raw, line.text);
        ini.lines.append(line);
    }
    // A line that is not UTF-8 is read as GB18030 in a file written on a Chinese Windows system, and as
    // UTF-8 with its bad bytes replaced in a UTF-8 file.
    ini.gb18030 = isMostlyGb18030(ini);
    for (IniLine& line : ini.lines) {
        if (!line.validUtf8)
            line.text = ini.gb18030 ? decodeGb18030(line.raw) : QString::fromUtf8(line.raw);
    }
    return ini;
}

QByteArray encode(const IniText& ini)
{
    if (ini.utf16) {
        QString text;
        for (const IniLine& line : ini.lines)
            text += line.text + QString::fromLatin1(line.eol);
        QStringEncoder encoder(QStringConverter::Utf16LE);
        return utf16LeBom + QByteArray(encoder.encode(text));
    }
    const bool gb = ini.gb18030;
    QByteArray out = ini.utf8Bom ? utf8Bom : QByteArray();
    for (const IniLine& line : ini.lines) {
        if (!line.changed) {
            out += line.raw;
        } else if (gb) {
            QStringEncoder encoder("GB18030");
            out += QByteArray(encoder.encode(line.text));
        } else {
            out += line.text.toUtf8();
        }
        out += line.eol;
    }
    return out;
}

// "[name]" -> name; empty optional otherwise.
std::optional<QString> sectionName(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

bool isComment(const QString& trimmedLine)
{
    return trimmedLine.startsWith(QLatin1Char(';')) || trimmedLine.startsWith(QLatin1Char('#'));
}

// Key of a "key=value" line; empty for any other line.
QString keyOf(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || isComment(trimmed))
        return {};
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return {};
    return trimmed.left(equals).trimmed();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

qsizetype findSection(const IniText& ini, const QString& section)
{
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        const auto name = sectionName(ini.lines.at(i).text);
        if (name && sameName(*name, section))
            return i;
    }
    return -1;
}

bool readFile(const QString& filePath, QByteArray& bytes)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029)
        || c == QChar(0x85);
}

// A value that would not read back as it is (a line break, blanks at either end, surrounding quotes) is
// written between quotes with "\" escapes; every other value is written as it is, so files made by hand
// or on Windows keep their backslashes.
QString storedForm(const QString& value)
{
    const bool needsQuotes = std::any_of(value.cbegin(), value.cend(), isLineBreak)
        || value.contains(QChar(0)) || value.trimmed() != value
        || (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')));
    if (!needsQuotes)
        return value;
    QString out = QStringLiteral("\"");
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case 0: out += QStringLiteral("\\0"); break;
        case 0x85: out += QStringLiteral("\\x85"); break;
        case 0x2028: out += QStringLiteral("\\u2028"); break;
        case 0x2029: out += QStringLiteral("\\u2029"); break;
        default: out += c;
        }
    }
    return out + QLatin1Char('"');
}

// The value of a stored form: a quoted value loses its quotes (as the Windows API reads it) and its escapes.
QString valueOf(const QString& stored)
{
    if (stored.size() < 2 || !stored.startsWith(QLatin1Char('"')) || !stored.endsWith(QLatin1Char('"')))
        return stored;
    const QString inner = stored.mid(1, stored.size() - 2);
    static const struct {
        const char* escape;
        char16_t character;
    } escapes[] = {{"\\\\", u'\\'}, {"\\n", u'\n'},      {"\\r", u'\r'},      {"\\0", u'\0'},
                   {"\\x85", 0x85}, {"\\u2028", 0x2028}, {"\\u2029", 0x2029}};
    QString out;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        bool replaced = false;
        if (inner.at(i) == QLatin1Char('\\')) {
            for (const auto& e : escapes) {
                const QLatin1String escape(e.escape);
                if (QStringView(inner).mid(i).startsWith(escape)) {
                    out += QChar(e.character);
                    i += escape.size() - 1;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += inner.at(i);
    }
    return out;
}

// Section and key names come from the program; a name that could start another line or key is refused.
bool isValidName(const QString& name, bool isKey)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed != name || std::any_of(name.cbegin(), name.cend(), isLineBreak))
        return false;
    if (isKey)
        return !name.contains(QLatin1Char('=')) && !name.startsWith(QLatin1Char('[')) && !isComment(name);
    return !name.contains(QLatin1Char(']'));
}

IniLine newLine(const QString& text, const QByteArray& eol)
{
    IniLine line;
    line.text = text;
    line.eol = eol;
    line.changed = true;
    return line;
}

} // namespace

QString ReadIniValue(const QString& section, const QString& key, const QString& filePath)
{
    QByteArray bytes;
    if (!readFile(filePath, bytes))
        return {};
    const IniText ini = parse(bytes);
    const qsizetype start = findSection(ini, section);
    if (start < 0)
        return {};
    for (qsizetype i = start + 1; i < ini.lines.size(); ++i) {
        const QString& line = ini.lines.at(i).text;
        if (sectionName(line))
            break;
        if (!sameName(keyOf(line), key))
            continue;
        QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1);
        value.remove(QChar(0));
        return valueOf(value.trimmed());
    }
    return {};
}

bool WriteIniValue(const QString& section, const QString& key, const QString& value, const QString& filePath)
{
    if (!isValidName(section, false) || !isValidName(key, true))
        return false;
    IniText ini;
    QByteArray bytes;
    if (readFile(filePath, bytes))
        ini = parse(bytes);
    else if (QFile::exists(filePath))
        return false;

    const QString stored = storedForm(value);
    const qsizetype start = findSection(ini, section);
    // A line added after a last line without a line end gives that line one.
    auto endLastLine = [&ini] {
        if (!ini.lines.isEmpty() && ini.lines.last().eol.isEmpty())
            ini.lines.last().eol = ini.eol;
    };
    if (start < 0) {
        endLastLine();
        ini.lines << newLine(QLatin1Char('[') + section + QLatin1Char(']'), ini.eol)
                  << newLine(key + QLatin1Char('=') + stored, ini.eol);
    } else {
        qsizetype lastContent = start;
        qsizetype keyLine = -1;
        for (qsizetype i = start + 1; i < ini.lines.size(); ++i) {
            const QString& line = ini.lines.at(i).text;
            if (sectionName(line))
                break;
            if (!line.trimmed().isEmpty())
                lastContent = i;
            if (sameName(keyOf(line), key)) {
                keyLine = i;
                break;
            }
        }
        if (keyLine >= 0) {
            IniLine& line = ini.lines[keyLine];
            line.text = keyOf(line.text) + QLatin1Char('=') + stored;
            line.changed = true;
        } else {
            if (lastContent == ini.lines.size() - 1)
                endLastLine();
            ini.lines.insert(lastContent + 1, newLine(key + QLatin1Char('=') + stored, ini.eol));
        }
    }

    return CheckedFile::write(filePath, encode(ini), nullptr);
}
