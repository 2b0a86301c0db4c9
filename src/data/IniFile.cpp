#include "IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringList>

#include <optional>

namespace {

enum class Encoding { Utf8, Utf8Bom, Utf16LeBom, Gb18030 };

// The file as lines, with the encoding and line ending it had, so a rewrite changes only one line.
struct IniText {
    Encoding encoding = Encoding::Utf8;
    QString eol = QStringLiteral("\r\n");
    QStringList lines;
    bool endsWithNewline = true;
};

const QByteArray utf8Bom("\xEF\xBB\xBF", 3);
const QByteArray utf16LeBom("\xFF\xFE", 2);

bool decodeStrict(QStringConverter::Encoding encoding, const QByteArray& bytes, QString& out)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    out = decoder.decode(bytes);
    return !decoder.hasError();
}

IniText parse(const QByteArray& bytes)
{
    IniText ini;
    QString text;
    if (bytes.startsWith(utf8Bom)) {
        ini.encoding = Encoding::Utf8Bom;
        text = QString::fromUtf8(bytes.mid(utf8Bom.size()));
    } else if (bytes.startsWith(utf16LeBom)) {
        ini.encoding = Encoding::Utf16LeBom;
        decodeStrict(QStringConverter::Utf16LE, bytes.mid(utf16LeBom.size()), text);
    } else if (decodeStrict(QStringConverter::Utf8, bytes, text)) {
        ini.encoding = Encoding::Utf8;
    } else {
        ini.encoding = Encoding::Gb18030;
        QStringDecoder decoder("GB18030");
        text = decoder.decode(bytes);
    }

    if (text.contains(QLatin1String("\r\n")))
        ini.eol = QStringLiteral("\r\n");
    else if (text.contains(QLatin1Char('\n')))
        ini.eol = QStringLiteral("\n");

    ini.lines = text.split(QLatin1Char('\n'));
    ini.endsWithNewline = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    if (ini.endsWithNewline)
        ini.lines.removeLast();
    for (QString& line : ini.lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return ini;
}

QByteArray encode(const IniText& ini)
{
    QString text = ini.lines.join(ini.eol);
    if (ini.endsWithNewline && !ini.lines.isEmpty())
        text += ini.eol;
    switch (ini.encoding) {
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf8Bom:
        return utf8Bom + text.toUtf8();
    case Encoding::Utf16LeBom: {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        return utf16LeBom + QByteArray(encoder.encode(text));
    }
    case Encoding::Gb18030: {
        QStringEncoder encoder("GB18030");
        return encoder.encode(text);
    }
    }
    return text.toUtf8();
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
        const auto name = sectionName(ini.lines.at(i));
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
        const QString& line = ini.lines.at(i);
        if (sectionName(line))
            break;
        if (!sameName(keyOf(line), key))
            continue;
        QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1);
        value.remove(QChar(0));
        return value.trimmed();
    }
    return {};
}

bool WriteIniValue(const QString& section, const QString& key, const QString& value, const QString& filePath)
{
    IniText ini;
    QByteArray bytes;
    if (readFile(filePath, bytes))
        ini = parse(bytes);
    else if (QFile::exists(filePath))
        return false;

    const QString newLine = key + QLatin1Char('=') + value;
    const qsizetype start = findSection(ini, section);
    if (start < 0) {
        ini.lines << QLatin1Char('[') + section + QLatin1Char(']') << newLine;
        ini.endsWithNewline = true;
    } else {
        qsizetype lastContent = start;
        qsizetype keyLine = -1;
        for (qsizetype i = start + 1; i < ini.lines.size(); ++i) {
            const QString& line = ini.lines.at(i);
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
            ini.lines[keyLine] = keyOf(ini.lines.at(keyLine)) + QLatin1Char('=') + value;
        } else {
            ini.lines.insert(lastContent + 1, newLine);
            if (lastContent + 1 == ini.lines.size() - 1)
                ini.endsWithNewline = true;
        }
    }

    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray out = encode(ini);
    if (file.write(out) != out.size())
        return false;
    return file.commit();
}
