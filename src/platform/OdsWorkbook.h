#pragma once

#include "WorkbookReader.h"

class QIODevice;
class QuaZip;

// .ods (OpenDocument spreadsheet) workbooks: content.xml streamed from the zip package; repeated cells
// and rows are expanded, except empty ones at the end of a row or sheet.
class OdsWorkbook final : public WorkbookReader
{
public:
    ~OdsWorkbook() override;

    static std::unique_ptr<WorkbookReader> open(const QString& path, QString* errorText);
    static std::unique_ptr<WorkbookReader> open(std::unique_ptr<QIODevice> device, QString* errorText);

    Format format() const override { return Format::Ods; }
    QStringList sheetNames() const override { return m_names; }
    int columnCount(int sheet, QString* errorText = nullptr) override;
    qint64 rowCountHint(int sheet) override;
    bool verify(int sheet, QString* errorText = nullptr) override;
    std::unique_ptr<SheetCursor> rows(int sheet) override;

    static constexpr int maxColumns = 16384;
    static constexpr qint64 maxRows = 1048576;
    // Cells (repeats expanded) a sheet may give before it is refused as larger than any real sheet.
    static constexpr qint64 maxCells = 20'000'000;

private:
    OdsWorkbook() = default;
    bool load(QString* errorText);
    bool measure(int sheet, QString* errorText);

    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<QuaZip> m_zip;
    QStringList m_names;
    QList<int> m_columns;
    QList<qint64> m_rows;
};
