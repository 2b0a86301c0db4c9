/*
 * Wraps another SheetCursor so that a worker thread reads its rows into packed chunks while the
 * caller takes rows from earlier chunks. The worker is started in the constructor and runs
 * readAhead, which queues chunks under m_mutex and then waits on m_changed while the queue is at
 * its limits. next reads rows from m_current and calls takeChunk when it runs out; takeChunk wakes
 * the worker again. The destructor sets m_stop and joins, so the worker never outlives the members
 * it uses.
 */
#include "PrefetchCursor.h"

PrefetchCursor::PrefetchCursor(std::unique_ptr<SheetCursor> inner, int rowsPerChunk, int chunksAhead, qsizetype bytesAhead)
    : m_inner(std::move(inner)), m_rowsPerChunk(std::max(1, rowsPerChunk)), m_chunksAhead(std::max(1, chunksAhead)),
      m_bytesAhead(std::max<qsizetype>(1, bytesAhead))
{
    // The thread starts in the body, after every member has been initialised, because readAhead
    // uses them at once.
    m_worker = std::thread([this] { readAhead(); });
}

PrefetchCursor::~PrefetchCursor()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    // If the worker is inside m_inner->next, the join waits for that chunk to finish; the worker
    // sees m_stop only when it reaches its wait.
    m_worker.join();
}

bool PrefetchCursor::next(QStringList& cells)
{
    // m_current starts empty, so the first call goes straight to takeChunk.
    if (m_row >= m_current.rowWidths.size() && !takeChunk())
        return false;
    const int width = m_current.rowWidths.at(m_row++);
    cells.resize(width);
    for (int i = 0; i < width; ++i, ++m_cell) {
        // cellEnds holds running ends within text. With rowWidths [2,1] and cellEnds [3,5,9], row
        // 0 yields text[0,3) and text[3,5), and row 1 yields text[5,9).
        const qsizetype start = m_cell > 0 ? m_current.cellEnds.at(m_cell - 1) : 0;
        cells[i] = m_current.text.mid(start, m_current.cellEnds.at(m_cell) - start);
    }
    return true;
}

bool PrefetchCursor::takeChunk()
{
    std::unique_lock lock(m_mutex);
    // Once the worker has marked the inner cursor done and the queue is drained, the wait returns
    // at once and every later call returns false with the recorded error.
    m_changed.wait(lock, [this] { return !m_chunks.empty() || m_innerDone; });
    if (m_chunks.empty()) {
        m_error = m_innerError;
        return false;
    }
    m_current = std::move(m_chunks.front());
    m_chunks.pop_front();
    m_queuedBytes -= m_current.bytes();
    m_row = 0;
    m_cell = 0;
    lock.unlock();
    // The notify comes after the unlock, and it wakes a worker that may be waiting for the queue
    // to drop below its limits.
    m_changed.notify_all();
    return true;
}

void PrefetchCursor::readAhead()
{
    bool more = true;
    while (more) {
        Chunk chunk;
        chunk.rowWidths.reserve(m_rowsPerChunk);
        QStringList cells;
        const qsizetype chunkBytes = std::max<qsizetype>(1, m_bytesAhead / 10);
        // Both limits are tested before each row is read, so a chunk always holds at least one row
        // and may pass a tenth of m_bytesAhead by one row. The assignment to more ends both loops
        // once the inner cursor is exhausted.
        while (chunk.rowWidths.size() < m_rowsPerChunk && chunk.bytes() < chunkBytes && (more = m_inner->next(cells))) {
            for (const QString& cell : std::as_const(cells)) {
                chunk.text += cell;
                chunk.cellEnds.append(chunk.text.size());
            }
            chunk.rowWidths.append(static_cast<int>(cells.size()));
        }

        std::unique_lock lock(m_mutex);
        // At the end of input the last read adds no row, and that empty chunk is not queued.
        if (!chunk.rowWidths.isEmpty()) {
            m_queuedBytes += chunk.bytes();
            m_chunks.push_back(std::move(chunk));
        }
        if (!more) {
            m_innerError = m_inner->error();
            m_innerDone = true;
        }
        m_changed.notify_all();
        m_changed.wait(lock, [this] {
            return m_stop || (static_cast<int>(m_chunks.size()) < m_chunksAhead && m_queuedBytes < m_bytesAhead);
        });
        if (m_stop)
            return;
    }
}
