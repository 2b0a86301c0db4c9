#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <tuple>

// Compares the index of wins with the won-prize lists read the plain way: prize P is held exactly when
// "|P|" occurs in JxID. Checks prizes 1..200 and the time of each win. Empty text when both agree,
// otherwise the first differences.
inline QString winsDisagreement(QSqlDatabase db)
{
    const QString tables = QStringLiteral(
        "WITH RECURSIVE prize(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM prize WHERE n < 200), "
        "written AS (SELECT u.ID, prize.n, u.UpdateTime FROM UserList AS u, prize "
        "WHERE instr(u.JxID, '|' || prize.n || '|') > 0), "
        "indexed AS (SELECT UserID, PrizeID, UpdateTime FROM UserWins) ");
    QSqlQuery query(db);
    QStringList differences;
    for (const auto& [from, to, label] : {std::tuple{"written", "indexed", "missing"}, std::tuple{"indexed", "written", "extra"}}) {
        if (!query.exec(tables + QStringLiteral("SELECT * FROM %1 EXCEPT SELECT * FROM %2 LIMIT 5").arg(QLatin1String(from), QLatin1String(to))))
            return query.lastError().text();
        while (query.next())
            differences << QStringLiteral("%1 participant %2 prize %3 at %4")
                               .arg(QLatin1String(label), query.value(0).toString(), query.value(1).toString(),
                                    query.value(2).toString());
    }
    return differences.join(QStringLiteral("; "));
}
