#pragma once

#include "MainDatabase.h"
#include "TestHome.h"
#include "TestSql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

// A temporary home whose participant list holds a few people: 张三 (remark A001-13800001234), two 李四
// (remarks 1111 and 2222, distinguishing numbers 7 and 8), 王五 and a name with markup in it.
class CheckInFixture
{
public:
    TestHome home;
    MainDatabase db;

    bool init()
    {
        if (!home.isValid() || !db.open(home.path()))
            return false;
        if (!exec(QStringLiteral("DELETE FROM UserList")))
            return false;
        const struct {
            qint64 id;
            const char* name;
            const char* remark;
            int diffNum;
        } people[] = {{1, "张三", "A001-13800001234", 3},
                      {2, "李四", "1111", 7},
                      {3, "李四", "2222", 8},
                      {4, "王五", "", 0},
                      {5, "<b>赵&六</b>", "", 0}};
        for (const auto& person : people) {
            if (!exec(QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart, DiffNum, UserPhoto, JxID, UserStatus) "
                                     "VALUES (?, ?, ?, ?, '', '', 0)"),
                      {person.id, QString::fromUtf8(person.name), QString::fromUtf8(person.remark), person.diffNum}))
                return false;
        }
        return true;
    }

    bool exec(const QString& sql, const QVariantList& binds = {}) { return tryExec(db, sql, binds); }
    QVariant value(const QString& sql, const QVariantList& binds = {}) { return firstValue(db, sql, binds); }

    qint64 checkedIn() { return value(QStringLiteral("SELECT COUNT(*) FROM CheckIn")).toLongLong(); }
};
