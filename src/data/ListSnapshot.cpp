/*
 * Takes one ordered pass over UserList through a raw SQLite statement. Each row is written twice:
 * as an escaped, tab-separated line that feeds a SHA-256 digest, and as tagged values appended to
 * a part buffer. Every partRows rows the buffer is compressed into parts, progress is reported and
 * cancel is checked. store() writes the parts to DrawListPack numbered by their position.
 * forEachRow() reads them back in Part order, decompresses them and decodes each row into six
 * values for the caller. handleOf() reaches the sqlite3 handle beneath a Qt connection so that
 * read() can run on the window's connection.
 */
#include "ListSnapshot.h"

#include <QCryptographicHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

namespace {

// A row holds no separator: the encoder and the decoder each walk exactly this many tagged values
// per row, in the SELECT's column order.
constexpr int columns = 6;
// Level 1 is the fastest qCompress level.
constexpr int compressionLevel = 1;
// Each value starts with one tag byte. A float or a blob is stored as an integer, so only these
// three tags ever occur.
enum Tag : char { TagNull = 0, TagInteger = 1, TagText = 2 };

// Seven bits per byte, low bits first, with the high bit set while more bytes follow. For example,
// 300 becomes 0xAC 0x02.
void putVarint(QByteArray& out, quint64 value)
{
    while (value >= 0x80) {
        out += char((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += char(value);
}

// Reads at most ten bytes (shift 0 to 63) and moves at past them. It returns false when the data
// ends before a byte without the high bit, or after ten bytes that all have it.
bool getVarint(const char*& at, const char* end, quint64& value)
{
    value = 0;
    for (int shift = 0; at < end && shift < 64; shift += 7) {
        const auto byte = quint8(*at++);
        value |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

void putInteger(QByteArray& out, qint64 value)
{
    out += char(TagInteger);
    // Zigzag mapping: 0→0, -1→1, 1→2, -2→3, so small negative numbers also take one byte. For -2,
    // (…FFFC) ^ (…FFFF) gives 3; forEachRow reverses this.
    putVarint(out, (quint64(value) << 1) ^ quint64(value >> 63));
}

// Escapes only the characters that could merge fields or lines. Text "\N" becomes "\\N", so it
// cannot be mistaken for the null marker.
void appendEscaped(QByteArray& line, const char* text, int size)
{
    for (int k = 0; k < size; ++k) {
        switch (text[k]) {
        case '\\': line += "\\\\"; break;
        case '\t': line += "\\t"; break;
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        default: line += text[k];
        }
    }
}

}

sqlite3* ListSnapshot::handleOf(const QSqlDatabase& db)
{
    // The Qt SQLite driver hands its connection as a QVariant of type "sqlite3*". The type name is
    // checked so that any other driver yields null instead of a wrong cast.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

// The canonical line of each row (as DrawRecord::canonicalLine() writes it) feeds the digest; the tagged
// values feed the part being filled.
bool ListSnapshot::read(sqlite3* connection, ListSnapshot& out, QString* errorText, const Progress& progress,
                        const std::atomic_bool* cancel)
{
    // After a failure or a cancel, out holds the rows read so far and no digest; the digest is set
    // only on success.
    out = {};
    sqlite3_stmt* statement = nullptr;
    // ORDER BY ID makes the digest and the order of the parts the same for the same table
    // contents.
    if (sqlite3_prepare_v2(connection, "SELECT ID, UserName, UserPart, DiffNum, UserStatus, JxID FROM UserList ORDER BY ID",
                           -1, &statement, nullptr) != SQLITE_OK) {
        if (errorText)
            *errorText = QString::fromUtf8(sqlite3_errmsg(connection));
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray line;
    QByteArray part;
    int partCount = 0;
    int step = SQLITE_ROW;
    // step keeps the last result, so after the loop a normal end (SQLITE_DONE) can be told from an
    // error.
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        line.clear();
        for (int i = 0; i < columns; ++i) {
            if (i > 0)
                line += '\t';
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_NULL:
                line += "\\N";
                part += char(TagNull);
                break;
            case SQLITE_TEXT: {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                // The size is taken after sqlite3_column_text, so it counts UTF-8 bytes, and bytes
                // after an embedded NUL are kept.
                const int size = sqlite3_column_bytes(statement, i);
                appendEscaped(line, text, size);
                part += char(TagText);
                // A text value is stored as its tag, its byte length as a varint, then the raw
                // UTF-8 bytes.
                putVarint(part, quint64(size));
                part.append(text, size);
                break;
            }
            case SQLITE_INTEGER: {
                const qint64 value = sqlite3_column_int64(statement, i);
                line += QByteArray::number(value);
                putInteger(part, value);
                break;
            }
            case SQLITE_FLOAT: {
                // A REAL goes in as an integer, both in the line and in the part; for example, 3.0
                // becomes 3.
                const qint64 value = QVariant(sqlite3_column_double(statement, i)).toLongLong();
                line += QByteArray::number(value);
                putInteger(part, value);
                break;
            }
            default:   // a blob, as canonicalLine() writes it
                line += '0';
                // A blob is stored as integer 0, matching the "0" written in the line.
                putInteger(part, 0);
                break;
            }
        }
        // Every line ends in a newline, so the digest equals a hash of all the lines joined
        // together.
        line += '\n';
        hash.addData(line);
        ++out.count;
        // Compression, progress and the cancel check happen only at part boundaries, so a cancel
        // takes effect within the next 32768 rows.
        if (++partCount == partRows) {
            out.parts << qCompress(part, compressionLevel);
            part.clear();
            partCount = 0;
            if (progress)
                progress(out.count);
            if (cancel && cancel->load()) {
                // The statement is finalized before returning; the cleared errorText marks the
                // cancel for the caller.
                sqlite3_finalize(statement);
                if (errorText)
                    errorText->clear();
                return false;
            }
        }
    }
    sqlite3_finalize(statement);
    // Any step result other than SQLITE_DONE ended the loop with an error.
    if (step != SQLITE_DONE) {
        if (errorText)
            *errorText = QString::fromUtf8(sqlite3_errmsg(connection));
        return false;
    }
    // This compresses the last, shorter part. An empty table gives no parts, count 0 and the
    // digest of empty input.
    if (partCount > 0)
        out.parts << qCompress(part, compressionLevel);
    if (progress)
        progress(out.count);
    // The digest is 32 bytes, so 64 hex characters.
    out.digest = QString::fromLatin1(hash.result().toHex());
    return true;
}

bool ListSnapshot::store(QSqlDatabase db, qint64 snap, QString* errorText) const
{
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO DrawListPack (Snap, Part, Data) VALUES (?, ?, ?)"));
    // The Part number is the position in parts; forEachRow sorts by it to restore the ID order.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        insert.bindValue(0, snap);
        insert.bindValue(1, qint64(i));
        insert.bindValue(2, parts.at(i));
        if (!insert.exec()) {
            if (errorText)
                *errorText = insert.lastError().text();
            return false;
        }
    }
    return true;
}

bool ListSnapshot::forEachRow(QSqlDatabase db, qint64 snap, const std::function<void(const QVariantList&)>& row,
                              bool* rowsFound, QString* errorText)
{
    if (rowsFound)
        *rowsFound = false;
    QSqlQuery query(db);
    // Forward-only, because each part is read once.
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT Data FROM DrawListPack WHERE Snap = ? ORDER BY Part"));
    query.addBindValue(snap);
    if (!query.exec()) {
        if (errorText)
            *errorText = query.lastError().text();
        return false;
    }
    const auto damaged = [errorText] {
        if (errorText)
            *errorText = QStringLiteral("名单副本已损坏。");
        return false;
    };
    // The list is reused for every row; each decoded row overwrites all six values before row()
    // sees it.
    QVariantList values(columns);
    while (query.next()) {
        if (rowsFound)
            *rowsFound = true;
        const QByteArray data = qUncompress(query.value(0).toByteArray());
        // Every part written by read() holds at least one row, so empty output means the data did
        // not decompress.
        if (data.isEmpty())
            return damaged();
        const char* at = data.constData();
        const char* end = at + data.size();
        // A part has to end exactly after a whole row; data ending inside a row counts as damaged.
        while (at < end) {
            for (int i = 0; i < columns; ++i) {
                if (at >= end)
                    return damaged();
                const char tag = *at++;
                quint64 number = 0;
                if (tag == TagNull) {
                    values[i] = QVariant();
                } else if (tag == TagInteger && getVarint(at, end, number)) {
                    // This reverses the zigzag mapping: 3 gives 1 ^ -1, which is -2.
                    values[i] = qint64(number >> 1) ^ -qint64(number & 1);
                } else if (tag == TagText && getVarint(at, end, number) && number <= quint64(end - at)) {
                    values[i] = QString::fromUtf8(at, qsizetype(number));
                    at += number;
                } else {
                    return damaged();
                }
            }
            row(values);
        }
    }
    // An empty snapshot also returns true; rowsFound is what tells it apart.
    return true;
}
