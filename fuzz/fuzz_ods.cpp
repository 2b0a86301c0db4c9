// .ods reader under libFuzzer: the bytes are content.xml of a package built here (stored uncompressed).
#include "FuzzSupport.h"
#include "OdsWorkbook.h"

#include <QBuffer>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

// Wraps the input as the only content.xml entry of a zip built in memory, opens that zip as an
// .ods from a buffer the reader takes over, and reads any workbook that opens; inputs over 1 MiB
// are skipped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        QuaZip zip(&buffer);
        if (!zip.open(QuaZip::mdCreate))
            return 0;
        QuaZipFile file(&zip);
        if (file.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("content.xml")), nullptr, 0, 0)) {
            file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
            file.close();
        }
        // Closing the zip finishes the archive in bytes before it is used below.
        zip.close();
    }
    auto device = std::make_unique<QBuffer>();
    device->setData(bytes);
    QString error;
    std::unique_ptr<WorkbookReader> book = OdsWorkbook::open(std::move(device), &error);
    if (book)
        readWholeWorkbook(*book);
    return 0;
}
