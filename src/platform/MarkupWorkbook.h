#pragma once

#include "WorkbookReader.h"

#include <vector>

// Workbooks that web systems and Excel write as markup under an .xls name: an HTML page whose tables are
// the sheets (Excel's "web page" export, HR and office systems), and Excel 2003 XML (SpreadsheetML). Both
// are recognised by their content. The whole file is parsed when it is opened (the HTML by libxml2's
// streaming parser, the XML by QXmlStreamReader) and its cells kept packed in one text per sheet, so the
// workbook costs about twice the text it shows.
class MarkupWorkbook final : public WorkbookReader
{
public:
    static std::unique_ptr<WorkbookReader> openHtml(const QString& path, QString* errorText);
    static std::unique_ptr<WorkbookReader> openSpreadsheetMl(const QString& path, QString* errorText);
    static std::unique_ptr<MarkupWorkbook> fromHtml(const QByteArray& bytes, QString* errorText);
    static std::unique_ptr<MarkupWorkbook> fromSpreadsheetMl(const QByteArray& bytes, QString* errorText);

    Format format() const override { return m_format; }
    QStringList sheetNames() const override;
    int columnCount(int sheet, QString* errorText = nullptr) override;
    qint64 rowCountHint(int sheet) override;
    // The whole file was read when it was opened.
    bool verify(int, QString* = nullptr) override { return true; }
    std::unique_ptr<SheetCursor> rows(int sheet) override;

    // More columns than any spreadsheet program has (16,384) are not kept.
    static constexpr int maxColumns = 16384;
    // Cells per sheet beyond which a file is refused instead of read on (the most an .xlsx sheet holds
    // in rows of a few columns; a page of markup is not a larger table).
    static constexpr qint64 maxCells = 20'000'000;

    struct Sheet
    {
        QString name;
        QString text;                 // every cell's text, one after another
        std::vector<qint32> cellEnds; // the end of each cell in text
        std::vector<qint32> rowEnds;  // the end of each row in cellEnds
        int columns = 0;
        bool tooLarge = false;
    };

private:
    MarkupWorkbook() = default;

    Format m_format = Format::Unknown;
    std::vector<Sheet> m_sheets;
};
