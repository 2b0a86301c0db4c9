#pragma once

#include <QByteArray>

class QIODevice;

// Reads an .xls (BIFF) workbook with libfreexl and writes its sheets and rows as an XlsFrames stream.
// Runs in the reading process (orvanta-xls-reader), so a fault inside libfreexl never reaches the program.
namespace XlsFreexlDump {
// False when the stream could not be written whole; a workbook that cannot be read is a 'P' record.
bool write(const QByteArray& encodedPath, QIODevice& out);
}
