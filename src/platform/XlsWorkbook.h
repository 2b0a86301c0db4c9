#pragma once

#include "WorkbookReader.h"
#include "XlsFormulaResults.h"

// .xls (BIFF) workbooks through libfreexl, with the stored results of formula cells read beside it.
class XlsWorkbook final : public WorkbookReader
{
public:
    ~XlsWorkbook() override;
    Q_DISABLE_COPY_MOVE(XlsWorkbook)

    static std::unique_ptr<WorkbookReader> open(const QString& path, QString* errorText);

    Format format() const override { return Format::Xls; }
    QStringList sheetNames() const override { return m_names; }
    int columnCount(int sheet, QString* errorText = nullptr) override;
    qint64 rowCountHint(int sheet) override;
    // The whole file was read when it was opened.
    bool verify(int, QString* = nullptr) override { return true; }
    std::unique_ptr<SheetCursor> rows(int sheet) override;

private:
    XlsWorkbook() = default;
    bool select(int sheet, unsigned int& rows, unsigned short& columns, QString* errorText);

    const void* m_handle = nullptr;
    QStringList m_names;
    QHash<QString, XlsFormulaResults::SheetCells> m_formulaResults;
};
