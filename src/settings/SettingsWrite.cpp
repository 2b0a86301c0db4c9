/*
 * Every settings write goes through writeKey, which refuses values with control characters before
 * the file is touched and confirms the rest by reading them back.
 */
#include "SettingsWrite.h"

#include "IniFile.h"

#include <QDir>

namespace SettingsWrite {

QString failureText(const QString& iniPath)
{
    return QStringLiteral("无法保存设置到配置文件:\n%1\n\n请检查磁盘空间以及该文件夹是否允许写入。本次设置未保存。")
        .arg(QDir::toNativeSeparators(iniPath));
}

bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        // Other_Control holds characters such as \n, \r and \t; the Unicode line and paragraph
        // separators are in other categories and are checked by name.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

bool writeKey(const QString& section, const QString& key, const QString& value, const QString& iniPath,
              QString* errorText)
{
    if (hasControlCharacter(value)) {
        if (errorText)
            *errorText = QStringLiteral("设置项 %1 的内容含有换行等控制字符,无法保存。").arg(key);
        return false;
    }
    // The read-back is compared with the trimmed value, so outer spaces alone never count as a
    // failed write.
    if (WriteIniValue(section, key, value, iniPath) && ReadIniValue(section, key, iniPath) == value.trimmed())
        return true;
    if (errorText)
        *errorText = failureText(iniPath);
    return false;
}

}
