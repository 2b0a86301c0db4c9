#pragma once

#include "WorkbookReader.h"

// Comma-separated text (RFC 4180: quoted fields, doubled quotes, line breaks inside quotes) as a workbook
// of one sheet named after the file. UTF-8 with or without byte-order mark, UTF-16 with one, else GB18030.
class CsvWorkbook final : public WorkbookReader
{
public:
    static std::unique_ptr<WorkbookReader> open(const QString& path, QString* errorText);
    static std::unique_ptr<CsvWorkbook> fromBytes(const QByteArray& bytes, const QString& sheetName);

    Format format() const override { return Format::Csv; }
    QStringList sheetNames() const override { return {m_name}; }
    int columnCount(int sheet, QString* errorText = nullptr) override;
    qint64 rowCountHint(int sheet) override;
    // The whole file was read when it was opened.
    bool verify(int, QString* = nullptr) override { return true; }
    std::unique_ptr<SheetCursor> rows(int sheet) override;

    static constexpr int maxColumns = 16384;

private:
    CsvWorkbook() = default;
    void measure();

    QString m_text;
    QString m_name;
    int m_columns = -1;
    qint64 m_rows = -1;
};
