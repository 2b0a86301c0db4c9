/*
 * Checks a template file in a fixed order and stops at the first failure: the file exists,
 * TemplateDatabase can open it, SQLite's quick_check passes, LuckBg has a row, the visible LuckObj
 * rows can be read, and LuckPlay holds "blockValue". Each failure becomes one Chinese message from
 * described(), naming the file. engineWords() trims the database's detail down to the engine's own
 * text so that the file name and wording are not repeated.
 */
#include "TemplateCheck.h"

#include "TemplateDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace TemplateCheck {

namespace {
QString described(const QString& filePath, const QString& what, const QString& detail = {})
{
    // Native separators show the path the way the platform writes it. The detail block is added
    // only when the detail is not blank.
    QString text = QStringLiteral("模板文件“%1”%2。").arg(QDir::toNativeSeparators(filePath), what);
    if (!detail.trimmed().isEmpty())
        text += QStringLiteral("\n\n详细信息：%1").arg(detail.trimmed());
    return text;
}

// Only the engine's own words go after the Chinese description here: the part after "详细信息：" of a
// described database error, the whole text otherwise.
QString engineWords(const QString& error)
{
    const QString detailMark = QStringLiteral("详细信息：");
    // For "X\n\n详细信息：no such table: LuckBg" this returns "no such table: LuckBg". Text with no
    // mark is returned whole.
    const qsizetype at = error.lastIndexOf(detailMark);
    return at >= 0 ? error.mid(at + detailMark.size()) : error;
}
}

QString problemOf(const QString& filePath)
{
    if (!QFileInfo(filePath).isFile())
        return described(filePath, QStringLiteral("不存在"));
    TemplateDatabase templateDb;
    QString error;
    if (!templateDb.open(filePath, &error))
        return described(filePath, QStringLiteral("已损坏，无法读取"), engineWords(error));
    {
        QSqlQuery check(templateDb.db());
        // quick_check returns the single row "ok" when it finds nothing. Otherwise its first row
        // is the first problem it reports, and that row becomes the detail.
        if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next())
            return described(filePath, QStringLiteral("已损坏，无法读取"), check.lastError().text());
        if (check.value(0).toString() != QLatin1String("ok"))
            return described(filePath, QStringLiteral("已损坏，无法读取"), check.value(0).toString());
    }
    if (!templateDb.background())
        return described(filePath, QStringLiteral("缺少页面数据（LuckBg），无法使用"), engineWords(templateDb.lastError()));
    // An empty list means either no visible rows or a failed read. Only lastError() tells the two
    // apart, and it is still empty here because every earlier step succeeded.
    templateDb.visibleElements();
    if (!templateDb.lastError().isEmpty())
        return described(filePath, QStringLiteral("的页面元素（LuckObj）无法读取"), engineWords(templateDb.lastError()));
    // style() gives nullopt both for a missing row and for a failed query. For a missing row
    // lastError() is empty and the message carries no detail.
    if (!templateDb.style(QStringLiteral("blockValue")))
        return described(filePath, QStringLiteral("缺少抽奖滚动文字样式数据（LuckPlay），无法使用"),
                         engineWords(templateDb.lastError()));
    return {};
}

}
