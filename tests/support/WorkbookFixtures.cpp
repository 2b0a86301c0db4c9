/*
 * Builds spreadsheet and archive files for import tests. XLSX files come from a separate writer
 * program driven through runWriter, with rows passed on its standard input. ODS, plain zip and raw
 * files are written here with QuaZip or QFile. breakXlsxRow reads an existing workbook fully into
 * memory, corrupts one row in its worksheets and rewrites the archive in place. Every function
 * reports success as a bool.
 */
#include "WorkbookFixtures.h"

#include <QFile>
#include <QList>
#include <QProcess>
#include <QStringList>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace WorkbookFixtures {

// libxlsxwriter and QuaZip both carry minizip's zip functions, which clash in one process: workbooks
// are written by the separate program xlsx_writer.
namespace {
bool runWriter(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess writer;
    writer.start(QStringLiteral(ORVANTA_XLSX_WRITER), arguments);
    if (!writer.waitForStarted())
        return false;
    // Closing the write channel after the input lets the writer see end of input; the run may take
    // up to 120 seconds and counts only when it exits normally with code 0.
    writer.write(input);
    writer.closeWriteChannel();
    return writer.waitForFinished(120000) && writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0;
}
}

bool writeStandardXlsx(const QString& path)
{
    return runWriter({QStringLiteral("standard"), path});
}

bool writeXlsx(const QString& path, const QList<QStringList>& rows, bool inlineStrings)
{
    QByteArray input;
    // Each row becomes one tab-separated UTF-8 line: {{"a","b"},{"c"}} gives "a\tb\nc\n".
    for (const QStringList& row : rows)
        input += row.join(QLatin1Char('\t')).toUtf8() + '\n';
    return runWriter({inlineStrings ? QStringLiteral("inline") : QStringLiteral("rows"), path}, input);
}

bool breakXlsxRow(const QString& path, int row)
{
    QList<QPair<QString, QByteArray>> entries;
    {
        // Reading happens in its own scope so this archive is closed before the same path is
        // reopened for writing below.
        QuaZip zip(path);
        if (!zip.open(QuaZip::mdUnzip))
            return false;
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            QuaZipFile file(&zip);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            entries << qMakePair(zip.getCurrentFileName(), file.readAll());
        }
    }
    bool broken = false;
    for (auto& [name, bytes] : entries) {
        if (!name.startsWith(QLatin1String("xl/worksheets/")))
            continue;
        const QByteArray start = "<row r=\"" + QByteArray::number(row) + "\"";
        const qsizetype at = bytes.indexOf(start);
        // A worksheet without that row aborts before anything is rewritten, leaving the file as it
        // was.
        if (at < 0)
            return false;
        // For row 3 this puts <row r="3"><c r="A1"><v>1</row> ahead of the real row 3, an element
        // whose cell and value never close, so the sheet's XML no longer parses.
        bytes.insert(at, "<row r=\"" + QByteArray::number(row) + "\"><c r=\"A1\"><v>1</row>");
        broken = true;
    }
    QuaZip zip(path);
    // With no worksheet entry nothing was broken and the file is left untouched; otherwise every
    // entry, changed or not, is written back in its original order.
    if (!broken || !zip.open(QuaZip::mdCreate))
        return false;
    for (const auto& [name, bytes] : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || file.write(bytes) != bytes.size())
            return false;
        file.close();
    }
    zip.close();
    return zip.getZipError() == 0;
}

bool writePeopleXlsx(const QString& path, int rows)
{
    return runWriter({QStringLiteral("people"), path, QString::number(rows)});
}

bool writeOds(const QString& path, const QString& spreadsheetXml)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    auto add = [&zip](const QString& name, const QByteArray& bytes) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return false;
        const bool written = file.write(bytes) == bytes.size();
        file.close();
        return written;
    };
    const QString content = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
        "<office:body><office:spreadsheet>%1</office:spreadsheet></office:body></office:document-content>")
                                .arg(spreadsheetXml);
    // The mimetype entry is added before content.xml; if it fails, content.xml is not attempted.
    const bool ok = add(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet")
        && add(QStringLiteral("content.xml"), content.toUtf8());
    zip.close();
    return ok && zip.getZipError() == 0;
}

bool writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    bool ok = true;
    for (const auto& [name, bytes] : parts) {
        QuaZipFile file(&zip);
        // After the first failure, later parts are neither opened nor written, but the loop still
        // runs to the end and the result stays false.
        ok = ok && file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) && file.write(bytes) == bytes.size();
        file.close();
    }
    zip.close();
    return ok && zip.getZipError() == 0;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}
