#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

class QIODevice;

// The stream in which the .xls reading process (orvanta-xls-reader) hands a workbook to the program.
// Records follow one another, each a tag byte, a 32-bit little-endian payload length and the payload:
//   'H' "orvanta-xls/1"           always first
//   'P' problem (u32)             the workbook cannot be read; only 'Z' follows
//   'N' name (UTF-8)              one per sheet, all before the first sheet's rows
//   'S' columns, rows (u32, u32)  the start of the next sheet's rows
//   'R' cells                     one row: every cell a u32 length and its UTF-8 text
//   'F' problem (u32)             the sheet's rows stop early: the last record of its rows
//   'E' problem (u32)             the next sheet cannot be opened (instead of 'S' and its rows)
//   'Z' (empty)                   the end; nothing may follow
// Every sheet named has exactly one part ('S' rows ['F'], or 'E'), in the order of the names.
namespace XlsFrames {

enum class Problem : quint32 {
    None = 0,
    Damaged = 1,          // not a complete .xls workbook
    Password = 2,
    SheetList = 3,        // the list of sheets cannot be read
    SheetUnreadable = 4,  // one sheet cannot be opened
    CellUnreadable = 5,   // a cell of the sheet cannot be read
    TooLarge = 6,         // the sheet's text is far larger than the file could hold
};

class Writer final
{
public:
    explicit Writer(QIODevice& out) : m_out(out) {}
    void header();
    void problem(Problem problem) { record('P', number(static_cast<quint32>(problem))); }
    void sheetName(const QString& name) { record('N', name.toUtf8()); }
    void sheetStart(quint32 columns, quint32 rows) { record('S', number(columns) + number(rows)); }
    void row(const QStringList& cells);
    void sheetProblem(Problem problem) { record('E', number(static_cast<quint32>(problem))); }
    void rowsProblem(Problem problem) { record('F', number(static_cast<quint32>(problem))); }
    void end() { record('Z', QByteArray()); }
    bool ok() const { return m_ok; }

private:
    static QByteArray number(quint32 value);
    void record(char tag, const QByteArray& payload);

    QIODevice& m_out;
    bool m_ok = true;
};

struct Sheet
{
    QString name;
    Problem problem = Problem::None;
    bool opened = false;       // an 'S' record started its rows
    quint32 columns = 0;
    quint32 rows = 0;
    qsizetype firstRow = 0;    // offset of the sheet's first 'R' record
    qsizetype rowsEnd = 0;     // offset just after its last 'R' record
};

struct Book
{
    Problem problem = Problem::None;
    QList<Sheet> sheets;
};

// Checks a whole stream and indexes its sheets; false when the bytes are not a complete, well-formed stream.
bool decode(const QByteArray& bytes, Book& book);
// The row record at offset (below end), moving offset past it; false at end or on a malformed record.
bool readRow(const QByteArray& bytes, qsizetype& offset, qsizetype end, QStringList& cells);

}
