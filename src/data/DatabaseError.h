#pragma once

#include <QString>

class QSqlDatabase;
class QSqlError;

// Database errors in the words the operator reads: what failed, which file, why (locked, not a database,
// damaged, disk full ...), and the engine's own text after "详细信息：".
namespace DatabaseError {

// "无法<what>：<reason>（数据库文件“<file>”）。\n\n详细信息：<engine text>"
QString describe(const QSqlError& error, const QString& what, const QString& file);
// The same, naming the connection's file.
QString describe(const QSqlError& error, const QString& what, const QSqlDatabase& db);

// The reason alone, from the engine's result code (and text where the code is generic).
QString reason(const QSqlError& error);
// True when the engine reports the file locked by another connection or program.
bool isLocked(const QSqlError& error);

}
