#pragma once

#include <QList>
#include <QString>

class MainDatabase;

// One row of the forfeit list: a participant who holds a draw result (forfeits included).
struct ForfeitRow {
    qint64 id = 0;
    QString userName;     // trimmed
    QString awards;       // the award names of the prizes held, each followed by one space
    int userStatus = 0;
    QString checkInTime;  // "yyyy-MM-dd HH:mm:ss" of the phone check-in (现场签到); empty when not checked in
};

struct ForfeitPage {
    static constexpr qint64 rowsPerPage = 50;
    qint64 total = 0;     // rows over all pages
    qint64 pages = 0;
    qint64 page = 1;      // the page shown, within 1 .. pages
    QList<ForfeitRow> rows;
};

// The reads of the forfeit dialog. The search text is matched literally (no wildcards) anywhere in the
// name, ignoring the case of Latin letters; newest wins first, ties by ID.
class ForfeitQueries final
{
public:
    explicit ForfeitQueries(MainDatabase& db);

    // The requested page, raised to 1 and lowered to the last page.
    bool page(const QString& search, qint64 requestedPage, ForfeitPage& out);
    QString lastError() const { return m_lastError; }

private:
    MainDatabase& m_db;
    QString m_lastError;
};
