#pragma once

#include "WorkbookReader.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Reads another cursor's rows on a worker thread, a bounded amount ahead of the caller, so that unpacking
// and parsing a workbook runs beside the storing of its rows. The read-ahead is bounded by rows and by the
// bytes of text it holds: a chunk ends at rowsPerChunk rows or once its text passes a tenth of bytesAhead,
// and the worker waits while chunksAhead chunks or bytesAhead bytes are waiting (one row is always taken,
// however long it is), so rows of huge cells never pile up. The wrapped cursor (and the
// workbook it reads) must not be used by anyone else while this cursor lives; destroying it stops the
// worker and waits for it.
class PrefetchCursor final : public SheetCursor
{
public:
    explicit PrefetchCursor(std::unique_ptr<SheetCursor> inner, int rowsPerChunk = 1024, int chunksAhead = 8,
                            qsizetype bytesAhead = qsizetype(16) << 20);
    ~PrefetchCursor() override;
    Q_DISABLE_COPY_MOVE(PrefetchCursor)

    bool next(QStringList& cells) override;

private:
    // Rows packed into one text, so that a chunk crosses between the threads as a few blocks of memory:
    // strings made by one thread and freed by the other would make both wait on the allocator's locks.
    struct Chunk {
        QString text;
        QList<qsizetype> cellEnds;     // end of each cell in text
        QList<int> rowWidths;          // number of cells of each row
        qsizetype bytes() const { return text.size() * qsizetype(sizeof(QChar)); }
    };

    void readAhead();
    bool takeChunk();

    std::unique_ptr<SheetCursor> m_inner;
    const int m_rowsPerChunk;
    const int m_chunksAhead;
    const qsizetype m_bytesAhead;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Chunk> m_chunks;                // guarded by m_mutex
    qsizetype m_queuedBytes = 0;               // guarded by m_mutex: the text bytes of m_chunks
    bool m_innerDone = false;                  // guarded by m_mutex
    bool m_stop = false;                       // guarded by m_mutex
    QString m_innerError;                      // guarded by m_mutex, written before m_innerDone

    Chunk m_current;                           // the caller's chunk
    qsizetype m_row = 0;                       // next row of m_current
    qsizetype m_cell = 0;                      // its first cell
    std::thread m_worker;
};
