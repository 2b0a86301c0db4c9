#pragma once

#include <QByteArray>

class QIODevice;

// Reads an .xls workbook (BIFF8 from Excel 97-2003, BIFF5/7 from Excel 5/95, inside a compound document)
// and writes its worksheets and rows as an XlsFrames stream. Runs in the reading process
// (orvanta-xls-reader). Every length and offset is checked against the record and the stream it lies in,
// and nothing is allocated from a length field, so a damaged file gives fewer cells or a problem record,
// never a read outside the bytes at hand.
namespace XlsBiffReader {
// False when the stream could not be written whole; a workbook that cannot be read is a 'P' record.
bool write(const QByteArray& file, QIODevice& out);
// The largest stream written for a file of that size: beyond it a sheet stops with Problem::TooLarge.
qsizetype streamLimit(qsizetype fileSize);
}
