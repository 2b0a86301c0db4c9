/*
 * Makes the Chinese font names that templates use resolve to an installed CJK family through Qt
 * font substitutions. It also builds the font choices from those names and from the installed
 * families. ChineseFontChoices registers the substitutions first, so that ChineseFontAliases,
 * which checks them, sees the current ones.
 */
#include "FontSupport.h"

#include <QFont>
#include <QFontDatabase>
#include <QSet>

namespace {

struct Alias {
    const char16_t* name;
    bool serif;
};

// Chinese names first: they are the names shown to the user. The Latin spellings are those a
// template made on an English system may carry.
constexpr Alias aliases[] = {
    {u"黑体", false},     {u"宋体", true},       {u"微软雅黑", false}, {u"楷体", true},
    {u"仿宋", true},      {u"隶书", false},      {u"幼圆", false},
    {u"SimHei", false},   {u"SimSun", true},    {u"Microsoft YaHei", false},
    {u"KaiTi", true},     {u"FangSong", true},  {u"LiSu", false},     {u"YouYuan", false},
};
// The first seven entries of aliases are the Chinese names, and ChineseFontAliases reports only
// these.
constexpr int chineseAliasCount = 7;

// True when any character lies above U+00FF, as in a family named in Chinese; "Noto Sans CJK SC"
// gives false.
bool hasNonLatin1(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return true;
    }
    return false;
}

// The installed family that best serves Simplified Chinese text of the wanted kind; empty when none.
QString cjkFamily(bool serif)
{
    const QStringList installed = QFontDatabase::families();
    const QString preferred = serif ? QStringLiteral("Noto Serif CJK SC") : QStringLiteral("Noto Sans CJK SC");
    if (installed.contains(preferred))
        return preferred;
    // A wish for serif without Noto Serif CJK SC falls back to the sans search.
    if (serif)
        return cjkFamily(false);
    if (installed.contains(QStringLiteral("Noto Sans CJK SC")))
        return QStringLiteral("Noto Sans CJK SC");
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    for (const QString& family : chinese) {
        if (!family.contains(QLatin1Char('@')) && !QFontDatabase::isFixedPitch(family))
            return family;
    }
    // When every Simplified Chinese family is vertical or fixed-pitch, the first one is taken
    // anyway.
    return chinese.isEmpty() ? QString() : chinese.first();
}

} // namespace

void RegisterChineseFontAliases()
{
    const QString sans = cjkFamily(false);
    // Without any CJK family, no substitution is registered.
    if (sans.isEmpty())
        return;
    const QString serif = cjkFamily(true);
    const QStringList installed = QFontDatabase::families();
    for (const Alias& alias : aliases) {
        const QString name = QString::fromUtf16(alias.name);
        // A real font of that name wins over any substitute.
        if (installed.contains(name))
            continue;
        // Clearing first makes a repeated call replace the substitute instead of adding a second
        // one to the list.
        QFont::removeSubstitutions(name);
        QFont::insertSubstitution(name, alias.serif ? serif : sans);
    }
}

QStringList ChineseFontAliases()
{
    const QStringList installed = QFontDatabase::families();
    QStringList result;
    for (int i = 0; i < chineseAliasCount; ++i) {
        const QString name = QString::fromUtf16(aliases[i].name);
        if (installed.contains(name)) {
            result << name;
            continue;
        }
        const QStringList substitutes = QFont::substitutes(name);
        // Qt keeps substitute names in lower case.
        if (!substitutes.isEmpty() && installed.contains(substitutes.first(), Qt::CaseInsensitive))
            result << name;
    }
    return result;
}

QStringList ChineseFontChoices()
{
    RegisterChineseFontAliases();

    QStringList byName;
    QStringList bySystem;
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : installed) {
        if (family.contains(QLatin1Char('@')))
            continue;
        if (hasNonLatin1(family))
            byName << family;
    }
    // Families covering Simplified Chinese are gathered only when no family has a name beyond
    // Latin-1.
    if (byName.isEmpty()) {
        for (const QString& family : installed) {
            if (family.contains(QLatin1Char('@')))
                continue;
            if (QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese))
                bySystem << family;
        }
    }

    QStringList result;
    QSet<QString> seen;
    // The first occurrence keeps its place, so an alias that is also an installed family stays in
    // the alias part and appears once.
    for (const QStringList& part : {ChineseFontAliases(), byName, bySystem}) {
        for (const QString& family : part) {
            if (!seen.contains(family)) {
                seen.insert(family);
                result << family;
            }
        }
    }
    return result;
}
