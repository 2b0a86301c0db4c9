#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class MainDatabase;

// All results walked the same way by the winners list, the export, the printout and the backups written
// before results are erased: every prize in OrderNum order, and for each its winners newest first. A winner
// of two prizes is listed twice. Winners are read through the index of wins, never all held at once.
namespace WinnersWalk {
struct Row {
    int number = 0;          // running number from 1 across all prizes
    qint64 prizeId = 0;
    QString jxName;
    QString jpName;
    qint64 userId = 0;
    QString userName;
    QString userPart;
    int userStatus = 0;
    QVariant updateTime;     // when the participant last won (UpdateTime), as stored
};

// A prize as the results list it, with its number of winners.
struct Prize {
    qint64 id = 0;
    QString jxName;
    QString jpName;
    qint64 quota = 0;      // JXNum
    qint64 winners = 0;
};

// Every prize in OrderNum order.
bool prizes(MainDatabase& db, QList<Prize>& out, QString* errorText = nullptr);
// Up to limit winners of the prize from offset on (all of them when limit is negative), numbered from
// firstNumber on.
bool rowsOf(MainDatabase& db, const Prize& prize, qint64 offset, qint64 limit, int firstNumber, QList<Row>& out,
            QString* errorText = nullptr);
// Hands every result row to visit, one prize after the other.
bool forEachRow(MainDatabase& db, const QList<Prize>& prizeList, const std::function<void(const Row&)>& visit,
                QString* errorText = nullptr);

// The walk by row places (0 is the first prize's newest winner), for readers that show or print a part of
// it at a time: the prizes and their numbers of winners are read once, the rows of a range on demand.
class Window final
{
public:
    explicit Window(MainDatabase& db);

    // Rereads the prizes; false with errorText on a database error (the walk is then empty).
    bool reload(QString* errorText = nullptr);

    const QList<Prize>& prizes() const { return m_prizes; }
    qint64 rowCount() const { return m_rowCount; }
    qint64 totalQuota() const { return m_totalQuota; }

    // Rows first .. first + count - 1 (as far as the walk goes), appended to out. Rows that vanished since
    // the reload are left as blanks carrying their number, so the following rows keep their places. Reading
    // on from where the previous read stopped costs the same at any depth of the walk.
    bool read(qint64 first, qint64 count, QList<Row>& out, QString* errorText = nullptr) const;

private:
    // Where the last read stopped: the next row's place, its prize and the key of the row before it.
    struct Resume {
        qint64 nextRow = -1;
        qsizetype prize = -1;
        QVariant updateTime;
        qint64 userId = 0;
    };

    MainDatabase& m_db;
    QList<Prize> m_prizes;
    QList<qint64> m_firstRowOf;   // place of each prize's first winner
    qint64 m_rowCount = 0;
    qint64 m_totalQuota = 0;
    mutable Resume m_resume;
};
}
