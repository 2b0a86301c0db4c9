/*
 * Opens .xls workbooks by running a separate reader program on the file and collecting its whole
 * standard output in memory, under a size cap and a time limit. Any exit other than a normal exit
 * with code 0 counts as a damaged file. fromStream checks and indexes the bytes with
 * XlsFrames::decode, and the workbook keeps both the stream and the index. Cursors from rows read
 * row records straight from that stream through a reference, so a cursor must not outlive its
 * workbook. Problems reach the caller as user-facing texts chosen by problemText.
 */
#include "XlsWorkbook.h"

#include "HelperProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

using XlsFrames::Problem;

// More than any .xls holds as text (65,536 rows of 256 columns); a reader writing beyond it is faulty.
constexpr qsizetype maxStream = qsizetype(1) << 30;

QString damagedText()
{
    // Shared by truncated or malformed streams, reader crashes, oversized output and the Damaged
    // code.
    return QStringLiteral("文件不是完整的 .xls 工作簿，或已经损坏。");
}

QString problemText(Problem problem)
{
    switch (problem) {
    case Problem::Password:
        return QStringLiteral("工作簿设有密码保护，请先在表格程序中取消密码后再导入。");
    case Problem::SheetList:
        return QStringLiteral("工作簿的工作表目录无法读取。");
    case Problem::SheetUnreadable:
        return QStringLiteral("工作表无法打开。");
    case Problem::CellUnreadable:
        return QStringLiteral("工作表的单元格无法读取，文件可能已损坏。");
    case Problem::TooLarge:
        return QStringLiteral("工作表的内容远多于文件的大小所能容纳的，文件可能是恶意构造的，无法导入。");
    case Problem::Damaged:
    // None also falls back to the damaged text.
    case Problem::None:
        break;
    }
    return damagedText();
}

class XlsCursor final : public SheetCursor
{
public:
    XlsCursor(const QByteArray& stream, const XlsFrames::Sheet* sheet, const QString& error)
        : m_stream(stream), m_sheet(sheet), m_offset(sheet ? sheet->firstRow : 0)
    {
        // A non-empty error, set by rows for a sheet that was not opened, makes every next return
        // false at once.
        m_error = error;
    }

    bool next(QStringList& cells) override
    {
        cells.clear();
        // After the rows run out m_sheet is null, so later calls return false without reading
        // again.
        if (!m_error.isEmpty() || !m_sheet)
            return false;
        if (m_offset < m_sheet->rowsEnd && XlsFrames::readRow(m_stream, m_offset, m_sheet->rowsEnd, cells))
            return true;
        // Reaching rowsEnd with no problem is a normal end and sets no error. A sheet ended by 'F'
        // still delivers each row it has before this point. For example, with three rows and a
        // CellUnreadable problem, three calls return rows and the fourth returns false with that
        // problem's text.
        if (m_sheet->problem != Problem::None || m_offset < m_sheet->rowsEnd)
            m_error = problemText(m_sheet->problem == Problem::None ? Problem::Damaged : m_sheet->problem);
        m_sheet = nullptr;
        return false;
    }

private:
    const QByteArray& m_stream;
    const XlsFrames::Sheet* m_sheet;
    qsizetype m_offset;
};

}

QString XlsWorkbook::readerProgram()
{
    // A program set by tests wins; otherwise the helper is looked up, with the build-time location
    // when one was compiled in.
    if (!s_program.isEmpty())
        return s_program;
#ifdef ORVANTA_XLS_READER_BUILT
    return locateHelperProgram(QStringLiteral("orvanta-xls-reader"), QStringLiteral(ORVANTA_XLS_READER_BUILT));
#else
    return locateHelperProgram(QStringLiteral("orvanta-xls-reader"), {});
#endif
}

std::unique_ptr<WorkbookReader> XlsWorkbook::open(const QString& path, QString* errorText)
{
    auto fail = [&](const QString& why) -> std::unique_ptr<WorkbookReader> {
        if (errorText)
            *errorText = why;
        return nullptr;
    };
    const QString program = readerProgram();
    // Both a missing executable and a failed start give the same installation message.
    if (!QFileInfo(program).isExecutable())
        return fail(QStringLiteral("找不到读取 .xls 文件的组件 orvanta-xls-reader，请重新安装本程序。"));

    QProcess reader;
    // The reader's errors pass through to this process, and its input is the null device, so it
    // cannot wait on input.
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.setStandardInputFile(QProcess::nullDevice());
    reader.start(program, {QFileInfo(path).absoluteFilePath()}, QIODevice::ReadOnly);
    if (!reader.waitForStarted())
        return fail(QStringLiteral("找不到读取 .xls 文件的组件 orvanta-xls-reader，请重新安装本程序。"));

    QByteArray stream;
    QElapsedTimer clock;
    clock.start();
    bool late = false;
    // Output is drained before the state is checked so bytes written just before exit are kept.
    // Each wait lasts at most one second or the time left: with a 60000 ms limit and 59500 ms
    // gone, it waits 500 ms.
    while (true) {
        stream += reader.readAllStandardOutput();
        if (stream.size() > maxStream)
            break;
        if (reader.state() == QProcess::NotRunning)
            break;
        const qint64 left = s_timeLimitMs - clock.elapsed();
        if (left <= 0) {
            late = true;
            break;
        }
        reader.waitForReadyRead(static_cast<int>(std::min<qint64>(left, 1000)));
    }
    // Still running means the size cap or the time limit stopped the loop; the reader is killed
    // and the file refused.
    if (reader.state() != QProcess::NotRunning) {
        reader.kill();
        reader.waitForFinished(5000);
        return fail(late ? QStringLiteral("读取时间过长，文件可能已经损坏。") : damagedText());
    }
    // Collects output that arrived between the last read and the exit.
    stream += reader.readAllStandardOutput();
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return fail(damagedText());
    return fromStream(std::move(stream), errorText);
}

std::unique_ptr<WorkbookReader> XlsWorkbook::fromStream(QByteArray stream, QString* errorText)
{
    std::unique_ptr<XlsWorkbook> book(new XlsWorkbook);
    // The stream moves into the workbook before decoding so the sheet offsets index the bytes it
    // keeps.
    book->m_stream = std::move(stream);
    const bool whole = XlsFrames::decode(book->m_stream, book->m_book);
    if (!whole || book->m_book.problem != Problem::None) {
        if (errorText)
            *errorText = whole ? problemText(book->m_book.problem) : damagedText();
        return nullptr;
    }
    return book;
}

QStringList XlsWorkbook::sheetNames() const
{
    QStringList names;
    for (const XlsFrames::Sheet& sheet : m_book.sheets)
        names << sheet.name;
    return names;
}

const XlsFrames::Sheet* XlsWorkbook::openedSheet(int sheet, QString* errorText) const
{
    // The sheet must be in range and opened by 'S'; a sheet reported with 'E' gets the
    // SheetUnreadable text whatever its stored code.
    if (sheet >= 0 && sheet < m_book.sheets.size() && m_book.sheets.at(sheet).opened)
        return &m_book.sheets.at(sheet);
    if (errorText)
        *errorText = problemText(Problem::SheetUnreadable);
    return nullptr;
}

int XlsWorkbook::columnCount(int sheet, QString* errorText)
{
    const XlsFrames::Sheet* found = openedSheet(sheet, errorText);
    // Clamped so the count fits an int; -1 when the sheet was not opened.
    return found ? static_cast<int>(std::min<quint32>(found->columns, 65535)) : -1;
}

qint64 XlsWorkbook::rowCountHint(int sheet)
{
    const XlsFrames::Sheet* found = openedSheet(sheet, nullptr);
    return found ? found->rows : -1;
}

std::unique_ptr<SheetCursor> XlsWorkbook::rows(int sheet)
{
    QString error;
    const XlsFrames::Sheet* found = openedSheet(sheet, &error);
    // Even an unopened sheet gets a cursor, carrying the error so its first next returns false.
    return std::make_unique<XlsCursor>(m_stream, found, error);
}
