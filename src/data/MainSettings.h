#pragma once

#include <QString>

// Section "main" of config.ini, read once at start-up. Dialogs that change a key write it with
// set() so the file and the cached value stay the same.
class MainSettings
{
public:
    QString BT1;
    QString BT2;
    int maxImgWidth = 0;
    int maxImgHeight = 0;
    int playType = 0;
    int playTitleType = 0;
    QString selSkinName;
    int selJxid = 0;
    int isTimeProtect = 0;
    int timeProtectNum = 0;
    int luckType = 0;
    int luckDelay = 0;
    int guideHide = 0;
    int isHideName = 0;
    int hideLeft = 0;
    int hideRight = 0;
    QString hideReStr;
    // Address of the maker's error-report page; empty: no page is opened on a load error.
    QString errorReportUrl;
    // 实时备份: the folder (a USB stick) that receives a copy of the event after every change; empty: off.
    QString liveCopyFolder;
    // The screen the draw screen opens on when there are several (its name); empty: the first one that
    // is not the primary screen.
    QString projectorScreen;
    // 现场签到 (keys that older files lack read as these defaults): "仅抽取已签到人员" of the draw wizard;
    // the port of the check-in service; the second item a phone must give besides the name (0 none,
    // 1 the remark, 2 the last four characters of the remark, 3 the distinguishing number); whether one
    // phone may check in several people; the random token in the check-in address; 4 the 签到码, derived from
    // checkInPinKey (random, made at the first export of the codes, never shown).
    int checkInOnly = 0;
    int checkInPort = 8080;
    int checkInCode = 0;
    int checkInManyPerPhone = 0;
    QString checkInToken;
    QString checkInPinKey;

    // Reads the section; a missing or non-numeric numeric key is an error (errorText names the key).
    static bool load(const QString& iniPath, MainSettings& out, QString* errorText);

    // Writes one key of section "main" to the file and updates the cached member of the same name.
    bool set(const QString& iniPath, const QString& key, const QString& value);
};
