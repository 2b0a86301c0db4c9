/*
 * Detects a damaged settings file by decoding its bytes into lines and checking each line for
 * control characters and INI shape. Bytes with a UTF-16 byte-order mark are read as UTF-16;
 * anything else is read as UTF-8, with an optional mark. When damageOf reports a bad line, repair
 * collects the readable lines in their own bytes, along with the section/key pairs they hold. It
 * writes those lines and the shipped defaults to two scratch files, keeps a copy of the damaged
 * file under an unused .damaged name, overwrites the file with the defaults and copies each
 * readable key back through the INI reader and writer. The scratch files are removed on every path
 * after they are written.
 */
#include "SettingsFileRepair.h"

#include "CheckedFile.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QStringList>

namespace SettingsFileRepair {

namespace {

// Qt resource path of the defaults built into the program; repair fails when it cannot be opened.
const QString shippedDefaults = QStringLiteral(":/defaulthome/config.ini");

// Bytes count as UTF-16 only with a byte-order mark, little (FF FE) or big (FE FF) endian; UTF-16
// without a mark is read as UTF-8.
bool isUtf16(const QByteArray& bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// The file's lines as text; the structure characters ("[", "=", ";") are ASCII in every encoding read here.
QStringList linesOf(const QByteArray& bytes)
{
    QString text;
    if (isUtf16(bytes)) {
        const bool little = bytes.startsWith("\xFF\xFE");
        // Starts after the two-byte mark and builds one code unit from each byte pair; a trailing
        // odd byte is dropped.
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
            const auto lo = uchar(bytes.at(little ? i : i + 1));
            const auto hi = uchar(bytes.at(little ? i + 1 : i));
            text += QChar(char16_t(hi << 8 | lo));
        }
    } else {
        // A UTF-8 mark is stripped so it does not become part of the first line.
        text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    }
    // Splitting on LF and chopping one CR handles both LF and CR LF endings; a final line break
    // yields a last empty line, which passes as blank.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

// Tab is the only character below 0x20 allowed; DEL (0x7F) also counts as control, so any NUL
// marks the line damaged.
bool hasControlCharacter(const QString& line)
{
    for (const QChar c : line) {
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

// Blank lines and ";" or "#" comments pass. A "[" line needs a closing "]" with something between,
// so "[a]" passes and "[]" fails. Any other line needs an "=" after at least one character, so
// "=x" fails.
bool isIniLine(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
        return true;
    if (trimmed.startsWith(QLatin1Char('[')))
        return trimmed.endsWith(QLatin1Char(']')) && trimmed.size() > 2;
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    return equals > 0;
}

bool isReadable(const QString& line)
{
    return !hasControlCharacter(line) && isIniLine(line);
}

// True when the trimmed text parses as a 64-bit integer: " 42 " passes, while "4.2" and empty text
// fail.
bool isWholeNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

// Tries .damaged, then .damaged-2, .damaged-3 and so on until no file has that name, so an earlier
// kept copy is never overwritten.
QString unusedDamagedPath(const QString& iniPath)
{
    QString path = iniPath + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = iniPath + QStringLiteral(".damaged-%1").arg(n);
    return path;
}

} // namespace

// Lines are checked in order and only the first bad one is reported, numbered from 1, with control
// characters checked before shape. Empty input gives one empty line and so an empty result.
QString damageOf(const QByteArray& bytes)
{
    const QStringList lines = linesOf(bytes);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (hasControlCharacter(line))
            return QStringLiteral("第 %1 行含有控制字符或空字符（NUL）").arg(i + 1);
        if (!isIniLine(line))
            return QStringLiteral("第 %1 行不是“键=值”、“[节]”或注释").arg(i + 1);
    }
    return {};
}

Outcome repair(const QString& iniPath, QString* message)
{
    QFile file(iniPath);
    // A missing or unopenable file is reported Intact, leaving start-up to deal with it.
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return Outcome::Intact;
    const QByteArray bytes = file.readAll();
    file.close();
    const QString damage = damageOf(bytes);
    if (damage.isEmpty())
        return Outcome::Intact;

    // Builds the failure message from the damage found and the reason given.
    auto failed = [&](const QString& why) {
        if (message)
            *message = QStringLiteral("配置文件“%1”已损坏（%2），也无法修复。\n\n%3")
                           .arg(QDir::toNativeSeparators(iniPath), damage, why);
        return Outcome::Failed;
    };

    // The readable lines alone, in their own bytes (a line written on a Chinese Windows system stays GB18030),
    // read back through the settings reader (quotes, escapes, encodings).
    QList<QByteArray> rawLines;
    const QStringList lines = linesOf(bytes);
    // UTF-16 lines have no byte form of their own, so they are re-encoded as UTF-8. Other input
    // keeps each line's original bytes, split at the same LF bytes as linesOf, so the indexes of
    // lines and rawLines match.
    if (isUtf16(bytes)) {
        for (const QString& line : lines)
            rawLines << line.toUtf8();
    } else {
        rawLines = (bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes).split('\n');
        for (QByteArray& raw : rawLines) {
            if (raw.endsWith('\r'))
                raw.chop(1);
        }
    }
    QByteArray readable;
    QList<QPair<QString, QString>> keys;   // section, key, in file order
    QString section;
    // Only readable lines are kept, each ended with CR LF, and section follows the latest header.
    // Keys before any header and "#" or ";" lines go into the readable file but are not listed for
    // copying back. A key written twice is listed, and written back, twice.
    for (qsizetype i = 0; i < lines.size() && i < rawLines.size(); ++i) {
        const QString& line = lines.at(i);
        if (!isReadable(line))
            continue;
        readable += rawLines.at(i) + "\r\n";
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')))
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
        else if (!section.isEmpty() && !trimmed.startsWith(QLatin1Char(';')) && !trimmed.startsWith(QLatin1Char('#'))
                 && trimmed.contains(QLatin1Char('=')))
            keys.append({section, trimmed.left(trimmed.indexOf(QLatin1Char('='))).trimmed()});
    }
    QFile defaultsFile(shippedDefaults);
    if (!defaultsFile.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("找不到程序自带的默认设置。"));
    const QByteArray defaults = defaultsFile.readAll();

    QString error;
    const QString readablePath = iniPath + QStringLiteral(".readable");
    const QString defaultsPath = iniPath + QStringLiteral(".defaults");
    // The scratch names are fixed and reused by every repair, unlike the kept copy.
    const QString kept = unusedDamagedPath(iniPath);
    // The damaged file is copied aside before the original is touched; if any of these steps
    // fails, the scratch files are removed and the original is left as it was.
    if (!CheckedFile::write(readablePath, readable, &error) || !CheckedFile::write(defaultsPath, defaults, &error)
        || !CheckedFile::copy(iniPath, kept, &error)) {
        QFile::remove(readablePath);
        QFile::remove(defaultsPath);
        return failed(error);
    }
    // The file now holds the defaults, and each listed key is written over its default; keys
    // missing from the readable lines keep their default values.
    bool written = CheckedFile::write(iniPath, defaults, &error);
    for (qsizetype i = 0; written && i < keys.size(); ++i) {
        const auto& [keySection, key] = keys.at(i);
        const QString value = ReadIniValue(keySection, key, readablePath);
        // A number the program expects stays a number: a damaged value falls back to the default.
        if (isWholeNumber(ReadIniValue(keySection, key, defaultsPath)) && !isWholeNumber(value))
            continue;
        if (!WriteIniValue(keySection, key, value, iniPath)) {
            // WriteIniValue gives no reason, so the error is described from the path alone.
            error = CheckedFile::describeWriteError(iniPath, {});
            written = false;
        }
    }
    QFile::remove(readablePath);
    QFile::remove(defaultsPath);
    // On a failed rewrite the kept copy is copied back over the file and then removed.
    if (!written) {
        CheckedFile::copy(kept, iniPath, nullptr);
        QFile::remove(kept);
        return failed(error);
    }
    // On success the kept copy stays beside the file and is named in the notice.
    if (message)
        *message = QStringLiteral("配置文件“%1”已损坏（%2）。\n\n原文件已另存为“%3”。能读出的设置已保留，其余设置已恢复为默认值，"
                                  "程序照常启动。请检查标题、抽奖模式和音乐等设置。")
                       .arg(QDir::toNativeSeparators(iniPath), damage, QDir::toNativeSeparators(kept));
    return Outcome::Repaired;
}

} // namespace SettingsFileRepair
