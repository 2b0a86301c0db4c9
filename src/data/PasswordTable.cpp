/*
 * Reads and writes the single password row of table UPassWord through the main database
 * connection, and turns passwords into the hex form kept in its pwd column. isPasswordOn()
 * swallows every error, while readSwitch(), digestStored() and save() report failures through
 * fail(), which fills errorText from the query's error and the connection.
 */
#include "PasswordTable.h"

#include "DatabaseError.h"
#include "MainDatabase.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>

namespace PasswordTable {

bool isPasswordOn(MainDatabase& db)
{
    QSqlQuery query(db.db());
    // An exec failure and a missing row both read as the password being off.
    if (!query.exec(QStringLiteral("SELECT isPassWord FROM UPassWord WHERE ID = 1")) || !query.next())
        return false;
    return query.value(0).toInt() == 1;
}

QString digest(const QString& password)
{
    // One byte per character in the Chinese code page, as passwords were always hashed.
    QStringEncoder encoder("GB18030");
    const QByteArray bytes = encoder.encode(password.trimmed());
    // The MD5 digest is 16 bytes, 32 hex characters; mid(8, 16) keeps the middle 16 of them.
    const QByteArray hex = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
    return QString::fromLatin1(hex.mid(8, 16));
}

namespace {
// The engine's error in the operator's words: what failed and which file.
bool fail(const QSqlQuery& query, const QString& what, MainDatabase& db, QString* errorText)
{
    // errorText is optional; the function returns false either way, so callers can write return
    // fail(...).
    if (errorText)
        *errorText = DatabaseError::describe(query.lastError(), what, db.db());
    return false;
}
}

bool readSwitch(MainDatabase& db, bool& rowExists, int& isPassWord, QString* errorText)
{
    QSqlQuery query(db.db());
    if (!query.exec(QStringLiteral("SELECT isPassWord FROM UPassWord WHERE ID = 1")))
        return fail(query, QStringLiteral("读取密码设置"), db, errorText);
    // A missing row is not an error: the call succeeds with rowExists false and isPassWord 0.
    rowExists = query.next();
    isPassWord = rowExists ? query.value(0).toInt() : 0;
    return true;
}

bool digestStored(MainDatabase& db, const QString& digest, bool& stored, QString* errorText)
{
    QSqlQuery query(db.db());
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM UPassWord WHERE pwd = ?"));
    query.addBindValue(digest);
    if (!query.exec() || !query.next())
        return fail(query, QStringLiteral("读取密码设置"), db, errorText);
    // Any row holding this digest counts, not only row 1.
    stored = query.value(0).toLongLong() > 0;
    return true;
}

bool save(MainDatabase& db, int isPassWord, const QString& newDigest, QString* errorText)
{
    QSqlQuery query(db.db());
    if (newDigest.isEmpty()) {
        query.prepare(QStringLiteral("UPDATE UPassWord SET isPassWord = ? WHERE ID = 1"));
        query.addBindValue(isPassWord);
    } else {
        query.prepare(QStringLiteral("UPDATE UPassWord SET isPassWord = ?, pwd = ? WHERE ID = 1"));
        query.addBindValue(isPassWord);
        query.addBindValue(newDigest);
    }
    if (!query.exec())
        return fail(query, QStringLiteral("保存密码"), db, errorText);
    // The statement ran but matched nothing, so row 1 is absent; this is reported as a failure so
    // the caller does not take the setting as stored.
    if (query.numRowsAffected() == 0) {
        if (errorText)
            *errorText = QStringLiteral("数据库中没有密码记录,设置未保存。");
        return false;
    }
    return true;
}

}
