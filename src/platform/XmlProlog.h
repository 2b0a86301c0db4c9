#pragma once

#include <QByteArray>
#include <QString>

// The first part of a text file as text: UTF-16 by its byte-order mark, else the bytes as Latin-1 (enough to
// find ASCII markup in UTF-8 and GB18030 alike). A UTF-8 byte-order mark is dropped.
QString markupHeadText(const QByteArray& head);

// Workbook XML (.xlsx and .ods parts, Excel 2003 XML) never carries a document type declaration; one in a file is
// the mark of an entity blow-up, which expands a few kilobytes into gigabytes of text. The start of a part is
// checked before it is parsed: empty text when its prolog is plain, else why it is refused.
QString refusedXmlProlog(const QByteArray& head);

// How much of a part's start refusedXmlProlog needs to see: the root element must begin within it.
inline constexpr qsizetype xmlPrologWindow = 64 * 1024;
