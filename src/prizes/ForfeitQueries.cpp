/*
 * Reads one page of participants who hold a draw result, optionally filtered by a name search.
 * First a count query sizes and clamps the page. Then the prize table is loaded into an ID-to-name
 * map. Finally the page's rows are fetched, and each row's prize IDs are turned into award names.
 * Any SQL failure stores a description in m_lastError and returns false.
 */
#include "ForfeitQueries.h"

#include "DatabaseError.h"
#include "MainDatabase.h"
#include "ResultOperations.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

ForfeitQueries::ForfeitQueries(MainDatabase& db)
    : m_db(db)
{
}

bool ForfeitQueries::page(const QString& search, qint64 requestedPage, ForfeitPage& out)
{
    out = ForfeitPage();
    // A non-empty JxID marks a participant who holds a result.
    QString condition = QStringLiteral("JxID <> ''");
    QVariantList binds;
    if (!search.isEmpty()) {
        // The search text is bound as a parameter, never spliced into the SQL.
        condition += QStringLiteral(" AND instr(lower(UserName), lower(?)) > 0");
        binds << search;
    }

    QSqlQuery query(m_db.db());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM UserList WHERE ") + condition);
    for (const QVariant& value : binds)
        query.addBindValue(value);
    if (!query.exec() || !query.next()) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取中奖名单"), m_db.db());
        return false;
    }
    out.total = query.value(0).toLongLong();
    // Rounds up: 101 rows give (101 + 49) / 50 = 3 pages.
    out.pages = (out.total + ForfeitPage::rowsPerPage - 1) / ForfeitPage::rowsPerPage;
    // With 3 pages, a request for 0 or -2 becomes 1 and a request for 7 becomes 3. With no rows,
    // pages is 0 and page still ends at 1.
    out.page = std::max<qint64>(1, std::min(requestedPage, out.pages));
    // An empty result returns page 1 with no rows, without reading prizes.
    if (out.total == 0)
        return true;

    QHash<qint64, QString> awardNames;
    if (!query.exec(QStringLiteral("SELECT ID, JXName FROM JPList"))) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取中奖名单"), m_db.db());
        return false;
    }
    while (query.next())
        awardNames.insert(query.value(0).toLongLong(), query.value(1).toString());

    // The correlated subquery yields NULL for a participant with no check-in, which toString()
    // turns into empty text.
    query.prepare(QStringLiteral("SELECT ID, UserName, JxID, UserStatus, "
                                 "(SELECT CheckTime FROM CheckIn WHERE CheckIn.UserID = UserList.ID) FROM UserList WHERE ")
                  + condition
                  + QStringLiteral(" ORDER BY UpdateTime DESC, ID ASC LIMIT ? OFFSET ?"));
    for (const QVariant& value : binds)
        query.addBindValue(value);
    query.addBindValue(ForfeitPage::rowsPerPage);
    // Page 3 skips (3 - 1) * 50 = 100 rows.
    query.addBindValue((out.page - 1) * ForfeitPage::rowsPerPage);
    if (!query.exec()) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取中奖名单"), m_db.db());
        return false;
    }
    while (query.next()) {
        ForfeitRow row;
        row.id = query.value(0).toLongLong();
        row.userName = query.value(1).toString().trimmed();
        row.userStatus = query.value(3).toInt();
        row.checkInTime = query.value(4).toString();
        // The prizes held, by prize ID as an ID-in-list lookup gives them; "无" holds none.
        QList<qint64> prizeIds = WonPrizeList::prizeIds(query.value(2).toString());
        std::sort(prizeIds.begin(), prizeIds.end());
        // After sorting, a prize ID listed twice is named only once.
        prizeIds.erase(std::unique(prizeIds.begin(), prizeIds.end()), prizeIds.end());
        for (qint64 prizeId : prizeIds) {
            const auto name = awardNames.constFind(prizeId);
            // IDs with no matching prize are skipped.
            if (name != awardNames.constEnd())
                row.awards += *name + QLatin1Char(' ');
        }
        out.rows << row;
    }
    return true;
}
