#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class MainDatabase;

// The SQL of the participants table UserList for the list manager and the add dialog. Every value is a
// bound parameter; the name search is the literal substring typed.
namespace UserListTable {

struct UserRow {
    qint64 id = 0;
    QString userName;
    QString userPart;
    QString userPhoto;
    int userStatus = 0;
    QVariant diffNum;   // null when the column holds no number
    QString checkInTime;   // of the phone check-in (现场签到), "yyyy-MM-dd HH:mm:ss"; empty when not checked in
};

// The list orders of the sort choice, in its order.
enum class Sort { Default = 0, ByPart = 1, ByDiffNum = 2, ByStatus = 3 };
// Which rows by their check-in, in the order of the list manager's check-in choice. CheckedIn lists the
// earliest check-in first unless another order is chosen.
enum class CheckInFilter { All = 0, CheckedIn = 1, NotCheckedIn = 2 };

// The LIKE pattern that matches search as a literal substring ("%", "_" and "\" escaped with "\").
QString likePattern(const QString& search);

// Rows whose name or remark contains search (every row for a blank search).
bool count(MainDatabase& db, const QString& search, qint64& total, QString* errorText,
           CheckInFilter filter = CheckInFilter::All);
// One page of those rows in the chosen order.
bool readPage(MainDatabase& db, const QString& search, Sort sort, qint64 offset, int limit, QList<UserRow>& rows,
              QString* errorText, CheckInFilter filter = CheckInFilter::All);
bool countByStatus(MainDatabase& db, int userStatus, qint64& total, QString* errorText);
// std::nullopt when there is no such row or on an error (errorText set only on an error).
std::optional<UserRow> readOne(MainDatabase& db, qint64 id, QString* errorText = nullptr);

// The edit panel's save. False when the statement fails; found is false when no row has that ID.
bool update(MainDatabase& db, qint64 id, const QString& userName, const QString& userPart, qint64 diffNum,
            const QString& userPhoto, bool& found, QString* errorText);
bool insert(MainDatabase& db, qint64 id, const QString& userName, const QString& userPart, qint64 diffNum,
            const QString& userPhoto, QString* errorText);
bool setDiffNum(MainDatabase& db, const QList<qint64>& ids, qint64 diffNum, QString* errorText);
// Deletes the rows in one transaction.
bool remove(MainDatabase& db, const QList<qint64>& ids, QString* errorText);

} // namespace UserListTable
