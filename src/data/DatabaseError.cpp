/*
 * Turns a QSqlError into a message for the operator. describe() puts together what failed, the
 * reason and the file path with native separators. It then adds the engine's own text, or the
 * driver's text when the engine gave none. reason() checks for the locked case first, then picks a
 * reason from the low byte of the native code, then from phrases in the engine text.
 */
#include "DatabaseError.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>

namespace DatabaseError {

namespace {

// SQLite's primary result code (the low byte of an extended code); -1 when there is none.
int primaryCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // An extended code such as 517 keeps its low byte, 5. A native code that is empty or not
    // numeric gives -1, so no case below matches it.
    return ok ? (code & 0xff) : -1;
}

} // namespace

bool isLocked(const QSqlError& error)
{
    const int code = primaryCode(error);
    return code == 5 || code == 6 || error.databaseText().contains(QLatin1String("database is locked"));
}

QString reason(const QSqlError& error)
{
    if (isLocked(error))
        return QStringLiteral("数据库文件正被另一个程序使用（已锁定），请关闭正在使用它的程序后再试");
    const QString text = error.databaseText();
    switch (primaryCode(error)) {
    case 26: return QStringLiteral("该文件不是本程序可以读取的数据库文件");
    case 11: return QStringLiteral("数据库文件已损坏");
    case 13: return QStringLiteral("磁盘已满，请清理磁盘空间后再试");
    case 8: return QStringLiteral("数据库文件是只读的，或没有写入的权限");
    case 14: return QStringLiteral("数据库文件无法打开（文件不存在，或没有读写的权限）");
    case 10: return QStringLiteral("读写磁盘时出错");
    default: break;
    }
    // Reached when the code is missing or is none of those above, so the engine's English text is
    // searched instead.
    if (text.contains(QLatin1String("not a database")))
        return QStringLiteral("该文件不是本程序可以读取的数据库文件");
    if (text.contains(QLatin1String("integer overflow")))
        return QStringLiteral("数据中的数值超出了可以计算的范围");
    if (text.contains(QLatin1String("no such table")) || text.contains(QLatin1String("no such column")))
        return QStringLiteral("数据库缺少本程序需要的数据表或字段");
    return QStringLiteral("数据库出错");
}

QString describe(const QSqlError& error, const QString& what, const QString& file)
{
    QString text = QStringLiteral("无法%1：%2（数据库文件“%3”）。").arg(what, reason(error), QDir::toNativeSeparators(file));
    QString detail = error.databaseText().trimmed();
    if (detail.isEmpty())
        detail = error.driverText().trimmed();
    if (!detail.isEmpty())
        text += QStringLiteral("\n\n详细信息：") + detail;
    return text;
}

QString describe(const QSqlError& error, const QString& what, const QSqlDatabase& db)
{
    return describe(error, what, db.databaseName());
}

} // namespace DatabaseError
