#include "PasswordTable.h"

#include "MainDatabase.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>

namespace PasswordTable {

bool isPasswordOn(MainDatabase& db)
{
    QSqlQuery query(db.db());
    if (!query.exec(QStringLiteral("SELECT isPassWord FROM UPassWord WHERE ID = 1")) || !query.next())
        return false;
    return query.value(0).toInt() == 1;
}

QString digest(const QString& password)
{
    // One byte per character in the Chinese code page, as passwords were always hashed.
    QStringEncoder encoder("GB18030");
    const QByteArray bytes = encoder.encode(password.trimmed());
    const QByteArray hex = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
    return QString::fromLatin1(hex.mid(8, 16));
}

}
