#pragma once

#include "WorkbookReader.h"

#include <QHash>
#include <QList>

#include <memory>

class QIODevice;
class QuaZip;

// .xlsx (Office Open XML) workbooks: the zip package read with QuaZip, its XML parts streamed with
// QXmlStreamReader. Shared strings and styles are kept; sheet rows are read one at a time.
class XlsxWorkbook final : public WorkbookReader
{
public:
    ~XlsxWorkbook() override;

    static std::unique_ptr<WorkbookReader> open(const QString& path, QString* errorText);
    // Reads the package from device, which the workbook then owns.
    static std::unique_ptr<WorkbookReader> open(std::unique_ptr<QIODevice> device, QString* errorText);

    Format format() const override { return Format::Xlsx; }
    QStringList sheetNames() const override;
    int columnCount(int sheet, QString* errorText = nullptr) override;
    qint64 rowCountHint(int sheet) override;
    bool verify(int sheet, QString* errorText = nullptr) override;
    std::unique_ptr<SheetCursor> rows(int sheet) override;

    // Largest sheet the reader expands: the limits of the spreadsheet programs.
    static constexpr int maxColumns = 16384;
    static constexpr qint64 maxRows = 1048576;

    struct Sheet {
        QString name;
        QString part;        // zip entry of the worksheet XML
        int columns = -1;    // known after columnCount()
        qint64 rows = -1;
    };
    struct Shared {
        QStringList strings;
        QList<QString> styleFormats;   // per cell style (xf) index: its date or time format, else empty
        bool date1904 = false;
    };

private:
    XlsxWorkbook() = default;
    bool load(QString* errorText);
    bool measure(Sheet& sheet, QString* errorText);

    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<QuaZip> m_zip;
    QList<Sheet> m_sheets;
    Shared m_shared;
};
