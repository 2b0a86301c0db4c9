#pragma once

#include <QString>

#include <array>

// Section music of config.ini as the music dialog edits it: four slots (background, scrolling, win sound,
// winner playback), each switched on or off and naming a file inside the home's Music/ folder.
class MusicSlots
{
public:
    static constexpr int count = 4;

    struct Keys {
        const char* enabledKey;
        const char* fileKey;
    };
    static const std::array<Keys, count> keys;

    struct Slot {
        bool enabled = false;
        // File key as read ("no" or a plain file name inside Music/).
        QString storedName;
        // Full path of the file the slot now names; empty for none.
        QString chosenPath;
        // The operator cleared the slot: saving writes "no".
        bool cleared = false;
    };

    MusicSlots(const QString& home, const QString& iniPath);

    // Reads the eight keys; a file key naming no file in Music/ leaves the slot without a chosen path.
    void load();
    std::array<Slot, count>& all() { return m_slots; }
    const Slot& slot(int index) const { return m_slots.at(index); }

    void choose(int index, const QString& path);
    void clear(int index);

    // Copies newly chosen files into Music/, removes the files they replace (unless another slot still
    // names them or the new file took the same name), writes the file keys and then the four switches.
    // Stops at the first failure with its reason in errorText; what was done before stays done.
    bool save(QString* errorText);

    QString musicFolder() const { return m_home + QStringLiteral("Music/"); }
    bool isInsideMusicFolder(const QString& path) const;
    static bool exists(const QString& path);

private:
    bool namedByAnotherSlot(int index, const QString& name) const;
    void removeUnlessShared(int index, const QString& name);
    bool copyIntoMusic(const QString& source, const QString& name, QString* errorText);
    bool writeKey(const char* key, const QString& value, QString* errorText);

    QString m_home;
    QString m_iniPath;
    std::array<Slot, count> m_slots;
};
