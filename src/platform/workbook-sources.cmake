# The readers' sources, listed once for the program's build (orvanta_workbook, orvanta-xls-reader) and the fuzz
# build, which compiles them again with sanitizers. Paths are relative to this folder.
set(_here ${CMAKE_CURRENT_LIST_DIR})
# The BIFF reader of the .xls reading process, and the decoder of that process's stream.
set(ORVANTA_BIFF_SOURCES
  ${_here}/XlsBiffReader.h ${_here}/XlsBiffReader.cpp
  ${_here}/XlsCompoundFile.h ${_here}/XlsCompoundFile.cpp
  ${_here}/XlsFrames.h ${_here}/XlsFrames.cpp
  ${_here}/CellText.h ${_here}/CellText.cpp)
set(ORVANTA_WORKBOOK_SOURCES
  ${ORVANTA_BIFF_SOURCES}
  ${_here}/TextDecoding.h ${_here}/TextDecoding.cpp
  ${_here}/TextLineReader.h ${_here}/TextLineReader.cpp
  ${_here}/WorkbookReader.h ${_here}/WorkbookReader.cpp
  ${_here}/PrefetchCursor.h ${_here}/PrefetchCursor.cpp
  ${_here}/ZipPartStream.h
  ${_here}/XmlProlog.h ${_here}/XmlProlog.cpp
  ${_here}/XlsxWorkbook.h ${_here}/XlsxWorkbook.cpp
  ${_here}/XlsWorkbook.h ${_here}/XlsWorkbook.cpp
  ${_here}/OdsWorkbook.h ${_here}/OdsWorkbook.cpp
  ${_here}/CsvWorkbook.h ${_here}/CsvWorkbook.cpp
  ${_here}/MarkupWorkbook.h ${_here}/MarkupWorkbook.cpp)
