#pragma once

#include "CellText.h"

#include <QString>
#include <QStringList>

#include <memory>

// The rows of one sheet, read front to back without keeping the sheet in memory.
class SheetCursor
{
public:
    virtual ~SheetCursor() = default;
    // The next row's cells as text, from column 1 (F1) on; empty cells are empty texts and a row may be
    // shorter than the sheet's column count. False at the end of the sheet or on an error (see error()).
    virtual bool next(QStringList& cells) = 0;
    // The description of a read error; empty after a clean end.
    QString error() const { return m_error; }

protected:
    QString m_error;
};

// A workbook opened for reading: .xls, .xlsx, .ods, .csv, an HTML table or Excel 2003 XML, recognised by the
// file's content.
// Every sheet is offered under its own name; rows are read without a header row and every cell is text.
class WorkbookReader
{
public:
    enum class Format { Unknown, Xls, Xlsx, Ods, Csv, Html, SpreadsheetMl };

    virtual ~WorkbookReader() = default;

    virtual Format format() const = 0;
    virtual QStringList sheetNames() const = 0;
    // Number of columns (F1..Fn) of the sheet; -1 with errorText when the sheet cannot be read.
    virtual int columnCount(int sheet, QString* errorText = nullptr) = 0;
    // Number of rows, for progress; an estimate the cursor may exceed. -1 when unknown.
    virtual qint64 rowCountHint(int sheet) = 0;
    // Checks that the sheet's stored data is whole (for zip packages: decompresses it and checks its CRC)
    // without parsing it; a cheap test before anything is changed. False with a description otherwise.
    virtual bool verify(int sheet, QString* errorText = nullptr) = 0;
    // A cursor over the sheet's rows; only one cursor of a workbook is in use at a time.
    virtual std::unique_ptr<SheetCursor> rows(int sheet) = 0;

    // Opens the workbook at path; nullptr with a Chinese description naming the file when it cannot be read.
    static std::unique_ptr<WorkbookReader> open(const QString& path, QString* errorText);
    // The format by the first bytes of the file (and, for zip packages, their content); Csv for plain text.
    static Format detect(const QString& path);
    // "F1", "F2", ... for the zero-based column index.
    static QString columnName(int index) { return QStringLiteral("F%1").arg(index + 1); }
};

class QuaZip;
// Reads one entry of a zip package to its end and checks its CRC; false with a description otherwise.
bool verifyZipEntry(QuaZip& zip, const QString& entry, QString* errorText);
