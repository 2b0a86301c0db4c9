#pragma once

#include "WorkbookReader.h"
#include "XlsFrames.h"

// .xls (BIFF) workbooks. The project's BIFF reader reads them in a process of its own (orvanta-xls-reader),
// so a damaged file that upsets it costs that process and never the program; this class starts it, takes the
// whole workbook from it as an XlsFrames stream and serves the sheets from that stream.
class XlsWorkbook final : public WorkbookReader
{
public:
    static std::unique_ptr<WorkbookReader> open(const QString& path, QString* errorText);
    // A workbook from a stream the reading process wrote; nullptr with a description when it is not whole.
    static std::unique_ptr<WorkbookReader> fromStream(QByteArray stream, QString* errorText);

    // The reading program: set by tests; by default orvanta-xls-reader beside the running program, else in
    // ../lib/orvanta-draw/ from it (the installed package), else the one of the build this was compiled in.
    static void setReaderProgram(const QString& program) { s_program = program; }
    static QString readerProgram();
    // How long the reading process may take before it is stopped and the file refused.
    static void setTimeLimit(int milliseconds) { s_timeLimitMs = milliseconds; }

    Format format() const override { return Format::Xls; }
    QStringList sheetNames() const override;
    int columnCount(int sheet, QString* errorText = nullptr) override;
    qint64 rowCountHint(int sheet) override;
    // The whole file was read when it was opened.
    bool verify(int, QString* = nullptr) override { return true; }
    std::unique_ptr<SheetCursor> rows(int sheet) override;

private:
    XlsWorkbook() = default;
    const XlsFrames::Sheet* openedSheet(int sheet, QString* errorText) const;

    static inline QString s_program;
    static inline int s_timeLimitMs = 60000;

    QByteArray m_stream;
    XlsFrames::Book m_book;
};
