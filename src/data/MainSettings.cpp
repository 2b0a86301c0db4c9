/*
 * Maps the keys of section "main" to MainSettings fields through three tables of member pointers,
 * so load() and set() work from one list of names. load() reads every key into a fresh object and
 * hands it to the caller only when all required numbers parsed. set() writes one key to the file
 * first and then refreshes whichever member its name matches. Both finish by putting the mask
 * character back when hideReStr is empty.
 */
#include "MainSettings.h"

#include "IniFile.h"

#include <QFileInfo>

#include <utility>

namespace {

const QString mainSection = QStringLiteral("main");

// A required integer key: load() fails when it is absent or not a number.
struct NumericKey {
    const char* name;
    int MainSettings::*member;
};

struct TextKey {
    const char* name;
    QString MainSettings::*member;
};

// Each entry here must parse as an integer, or load() returns false and leaves out unchanged.
constexpr NumericKey numericKeys[] = {
    {"maxImgWidth", &MainSettings::maxImgWidth},
    {"maxImgHeight", &MainSettings::maxImgHeight},
    {"playType", &MainSettings::playType},
    {"playTitleType", &MainSettings::playTitleType},
    {"selJxid", &MainSettings::selJxid},
    {"isTimeProtect", &MainSettings::isTimeProtect},
    {"timeProtectNum", &MainSettings::timeProtectNum},
    {"luckType", &MainSettings::luckType},
    {"luckDelay", &MainSettings::luckDelay},
    {"guideHide", &MainSettings::guideHide},
    {"isHideName", &MainSettings::isHideName},
    {"hideLeft", &MainSettings::hideLeft},
    {"hideRight", &MainSettings::hideRight},
};

// Like NumericKey, but a missing or unparsable value takes fallback instead of failing.
struct OptionalKey {
    const char* name;
    int MainSettings::*member;
    int fallback;
};

// Keys added after the first release: a file without them, or with a non-number, keeps the default.
constexpr OptionalKey optionalKeys[] = {
    {"checkInOnly", &MainSettings::checkInOnly, 0},
    {"checkInPort", &MainSettings::checkInPort, 8080},
    {"checkInCode", &MainSettings::checkInCode, 0},
    {"checkInManyPerPhone", &MainSettings::checkInManyPerPhone, 0},
};

// Text keys are copied as read and none is required; hideReStr alone gets a default afterwards.
constexpr TextKey textKeys[] = {
    {"BT1", &MainSettings::BT1},
    {"BT2", &MainSettings::BT2},
    {"selSkinName", &MainSettings::selSkinName},
    {"hideReStr", &MainSettings::hideReStr},
    {"errorReportUrl", &MainSettings::errorReportUrl},
    {"liveCopyFolder", &MainSettings::liveCopyFolder},
    {"projectorScreen", &MainSettings::projectorScreen},
    {"checkInToken", &MainSettings::checkInToken},
    {"checkInPinKey", &MainSettings::checkInPinKey},
};

// Substituted whenever hideReStr ends up empty, after both load() and set().
const QString defaultMaskCharacter = QStringLiteral("*");

} // namespace

bool MainSettings::load(const QString& iniPath, MainSettings& out, QString* errorText)
{
    const QFileInfo info(iniPath);
    if (!info.isFile()) {
        if (errorText)
            *errorText = QStringLiteral("找不到配置文件 %1").arg(iniPath);
        return false;
    }

    // Filled on the side so that an early return leaves the caller's settings as they were.
    MainSettings loaded;
    for (const NumericKey& key : numericKeys) {
        const QString name = QLatin1String(key.name);
        bool ok = false;
        const int value = ReadIniValue(mainSection, name, iniPath).toInt(&ok);
        if (!ok) {
            if (errorText)
                *errorText = QStringLiteral("配置文件 %1 中 [main] 的 %2 缺失或不是数字").arg(info.fileName(), name);
            return false;
        }
        loaded.*key.member = value;
    }
    for (const OptionalKey& key : optionalKeys) {
        bool ok = false;
        const int value = ReadIniValue(mainSection, QLatin1String(key.name), iniPath).toInt(&ok);
        // For example checkInPort missing or "abc" gives 8080, while "9000" gives 9000.
        loaded.*key.member = ok ? value : key.fallback;
    }
    for (const TextKey& key : textKeys)
        loaded.*key.member = ReadIniValue(mainSection, QLatin1String(key.name), iniPath);
    if (loaded.hideReStr.isEmpty())
        loaded.hideReStr = defaultMaskCharacter;

    out = std::move(loaded);
    return true;
}

bool MainSettings::set(const QString& iniPath, const QString& key, const QString& value)
{
    // The file is written first; when that fails nothing cached changes, so the two cannot
    // disagree through this path.
    if (!WriteIniValue(mainSection, key, value, iniPath))
        return false;
    for (const NumericKey& numeric : numericKeys) {
        // Names match regardless of case, so "PLAYTYPE" updates playType; a key that matches no
        // table is still written to the file but changes no member.
        if (key.compare(QLatin1String(numeric.name), Qt::CaseInsensitive) == 0)
            this->*numeric.member = value.trimmed().toInt();
    }
    for (const OptionalKey& numeric : optionalKeys) {
        if (key.compare(QLatin1String(numeric.name), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const int number = value.trimmed().toInt(&ok);
            // Same fallback as load(): a non-number restores the key's default.
            this->*numeric.member = ok ? number : numeric.fallback;
        }
    }
    for (const TextKey& text : textKeys) {
        if (key.compare(QLatin1String(text.name), Qt::CaseInsensitive) == 0)
            this->*text.member = value;
    }
    if (hideReStr.isEmpty())
        hideReStr = defaultMaskCharacter;
    return true;
}
