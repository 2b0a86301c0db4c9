// .xlsx reader under libFuzzer. The first byte chooses the form of the input: either the bytes are the whole
// package, or they are split at "\n--\n" into the sheet, shared strings and styles XML of a package built
// here (stored uncompressed, so mutations reach the XML parsers instead of failing the zip checks).
#include "FuzzSupport.h"
#include "XlsxWorkbook.h"

#include <QBuffer>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace {

QByteArray package(const QList<QByteArray>& parts)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return {};
    auto add = [&zip](const char* name, const QByteArray& data) {
        QuaZipFile file(&zip);
        if (file.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(name)), nullptr, 0, 0)) {
            file.write(data);
            file.close();
        }
    };
    add("xl/workbook.xml",
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><workbookPr date1904=\"0\"/>"
        "<sheets><sheet name=\"A 'b\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"two\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>");
    add("xl/_rels/workbook.xml.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"x/worksheet\" Target=\"/xl/worksheets/../worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/>"
        "<Relationship Id=\"rId4\" Type=\"x/styles\" Target=\"styles.xml\"/></Relationships>");
    add("xl/worksheets/sheet1.xml", parts.value(0));
    add("xl/sharedStrings.xml", parts.value(1));
    add("xl/styles.xml", parts.value(2));
    zip.close();
    return bytes;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    QByteArray bytes = input;
    if (data[0] & 1) {
        QList<QByteArray> parts;
        qsizetype start = 0;
        for (int i = 0; i < 2; ++i) {
            const qsizetype at = input.indexOf("\n--\n", start);
            if (at < 0)
                break;
            parts << input.mid(start, at - start);
            start = at + 4;
        }
        parts << input.mid(start);
        bytes = package(parts);
    }
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    QString error;
    std::unique_ptr<WorkbookReader> book = XlsxWorkbook::open(std::move(buffer), &error);
    if (book)
        readWholeWorkbook(*book);
    return 0;
}
