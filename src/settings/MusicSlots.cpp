/*
 * Keeps the four music slots of config.ini in memory and writes them back. load() rebuilds every
 * slot from the file, choose() and clear() change only the in-memory slots, and save() turns those
 * changes into copies in Music/ and written keys, in that order. Each slot's storedName mirrors
 * its file key and decides which files in Music/ may be removed, so it is updated only after its
 * key has been written.
 */
#include "MusicSlots.h"

#include "CheckedFile.h"
#include "IniFile.h"
#include "SettingsWrite.h"
#include "SharedHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString musicSection = QStringLiteral("music");
const QString noFile = QStringLiteral("no");

// A stored name is used only if it is a bare file name: "no", empty, "." and "..", and anything
// with a slash, are refused, so neither loading nor removal reaches outside Music/.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != noFile && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && name != QLatin1String(".") && name != QLatin1String("..");
}
}

const std::array<MusicSlots::Keys, MusicSlots::count> MusicSlots::keys = {{
    {"isBgMusic", "BgMusicFile"},
    {"isStartMusic", "StartMusicFile"},
    {"isLuckMusic", "LuckMusicFile"},
    {"isPlayMusic", "PlayMusicFile"},
}};

MusicSlots::MusicSlots(const QString& home, const QString& iniPath) : m_home(home), m_iniPath(iniPath)
{
}

bool MusicSlots::exists(const QString& path)
{
    // An empty path counts as missing, so a slot with nothing chosen is skipped by save().
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool MusicSlots::isInsideMusicFolder(const QString& path) const
{
    // Both paths are canonical, which is empty for a file that does not exist and resolves ".."
    // and links; the added '/' keeps a file in "Music2/" from counting as inside "Music/".
    const QString folder = QFileInfo(musicFolder()).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !folder.isEmpty() && !file.isEmpty() && file.startsWith(folder + QLatin1Char('/'));
}

void MusicSlots::load()
{
    for (int i = 0; i < count; ++i) {
        Slot& slot = m_slots[i];
        // Resets the slot, so no chosen path or cleared mark survives a reload.
        slot = Slot();
        slot.enabled = ReadIniValue(musicSection, QLatin1String(keys[i].enabledKey), m_iniPath).toInt() == 1;
        slot.storedName = ReadIniValue(musicSection, QLatin1String(keys[i].fileKey), m_iniPath);
        // storedName is kept even when its file is missing, so save() still knows which name the
        // key holds.
        if (isPlainName(slot.storedName) && exists(musicFolder() + slot.storedName))
            slot.chosenPath = musicFolder() + slot.storedName;
    }
}

void MusicSlots::choose(int index, const QString& path)
{
    // Choosing after clearing cancels the clear, so save() copies the new file instead of writing
    // "no".
    m_slots[index].chosenPath = path;
    m_slots[index].cleared = false;
}

void MusicSlots::clear(int index)
{
    m_slots[index].chosenPath.clear();
    m_slots[index].cleared = true;
}

bool MusicSlots::namedByAnotherSlot(int index, const QString& name) const
{
    // Compares stored names only: a file that another slot's key still names must stay in Music/.
    for (int i = 0; i < count; ++i) {
        if (i != index && m_slots[i].storedName == name)
            return true;
    }
    return false;
}

void MusicSlots::removeUnlessShared(int index, const QString& name)
{
    if (isPlainName(name) && !namedByAnotherSlot(index, name))
        QFile::remove(musicFolder() + name);
}

bool MusicSlots::copyIntoMusic(const QString& source, const QString& name, QString* errorText)
{
    // mkpath creates Music/ when it is missing; if that fails, the copy fails and reports it.
    QDir().mkpath(musicFolder());
    // Copied beside the target first, so a failed copy never costs the file already there.
    const QString target = musicFolder() + name;
    QString copyError;
    if (CheckedFile::copy(source, target, &copyError))
        return true;
    if (errorText)
        *errorText = QStringLiteral("无法将音乐文件复制到:\n%1\n\n请检查磁盘空间以及该文件夹是否允许写入。\n\n%2")
                         .arg(QDir::toNativeSeparators(target), copyError);
    return false;
}

bool MusicSlots::writeKey(const char* key, const QString& value, QString* errorText)
{
    return SettingsWrite::writeKey(musicSection, QLatin1String(key), value, m_iniPath, errorText);
}

bool MusicSlots::save(QString* errorText)
{
    for (int i = 0; i < count; ++i) {
        Slot& slot = m_slots[i];
        // A cleared slot writes "no" first and removes its old file only after that, so a failed
        // write leaves the file its key still names.
        if (slot.cleared) {
            if (!writeKey(keys[i].fileKey, noFile, errorText))
                return false;
            const QString old = slot.storedName;
            slot.storedName = noFile;
            removeUnlessShared(i, old);
            slot.cleared = false;
            continue;
        }
        // Skips slots with nothing chosen and slots whose file is already in Music/, that is,
        // unchanged since load or picked from there.
        if (!exists(slot.chosenPath) || isInsideMusicFolder(slot.chosenPath))
            continue;
        const QString name = FileNameOf(slot.chosenPath);
        // Checked before copying, so a name the key cannot carry leaves Music/ untouched.
        if (SettingsWrite::hasControlCharacter(name) || name != name.trimmed()) {
            if (errorText)
                *errorText = QStringLiteral("音乐文件名“%1”含有换行等特殊字符或首尾空格,无法使用,请改名后重新选择。")
                                 .arg(name.simplified());
            return false;
        }
        // Copy, then key, then slot: a failed copy leaves the key on the old file, and a failed
        // key write leaves the old file in place.
        if (!copyIntoMusic(slot.chosenPath, name, errorText))
            return false;
        const QString old = slot.storedName;
        if (!writeKey(keys[i].fileKey, name, errorText))
            return false;
        slot.storedName = name;
        // From here the slot points at its copy, so a second save() finds it inside Music/ and
        // skips it.
        slot.chosenPath = musicFolder() + name;
        // The copy already replaced a file of the same name; a file another slot names stays.
        if (old != name)
            removeUnlessShared(i, old);
    }
    // The switches are written only after every file key has succeeded; "1" for on and "0" for
    // off, matching load(), which counts only "1" as on.
    for (int i = 0; i < count; ++i) {
        if (!writeKey(keys[i].enabledKey, m_slots[i].enabled ? QStringLiteral("1") : QStringLiteral("0"), errorText))
            return false;
    }
    return true;
}
