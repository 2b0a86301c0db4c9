#pragma once

#include "MusicSlots.h"
#include "SettingsDialog.h"

#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class DialogService;
class MusicPlayer;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

// Music settings "音乐设置": the four sounds of the draw screen, each switched on or off, chosen from a file
// (copied into Music/ when saved), listened to, or cleared. Saves section music of config.ini.
class frmMusic final : public SettingsDialog
{
    Q_OBJECT
public:
    using PlayerFactory = std::function<std::unique_ptr<MusicPlayer>()>;

    frmMusic(const QString& home, const QString& iniPath, DialogService& dialogs, QWidget* parent = nullptr);
    ~frmMusic() override;

    // Tests put a scripted player in place of the real one.
    void setPlayerFactory(PlayerFactory factory) { m_playerFactory = std::move(factory); }

    MusicSlots& musicSlots() { return m_slots; }
    // 1 to 4 while a slot is being listened to, 0 otherwise.
    int testedSlot() const { return m_tested; }
    MusicPlayer* player() const { return m_player.get(); }

    void chooseFile(int index);
    void clearFile(int index);
    void startTest(int index);
    void stopTest();
    void save();
    // One tick of the 100 ms timer that watches the test playback.
    void tmTestTick();
    void done(int result) override;

private:
    struct SlotControls {
        QGroupBox* frame = nullptr;
        QLabel* name = nullptr;
        QPushButton* choose = nullptr;
        QPushButton* clear = nullptr;
        QPushButton* test = nullptr;
        QPushButton* stop = nullptr;
    };

    void buildSlot(int index);
    void refreshSlot(int index);
    void endTest();
    int testVolume() const;

    QString m_home;
    DialogService& m_dialogs;
    MusicSlots m_slots;
    std::array<SlotControls, MusicSlots::count> m_controls;
    QSlider* m_sldVolume = nullptr;
    std::unique_ptr<MusicPlayer> m_player;
    PlayerFactory m_playerFactory;
    QTimer m_tmTest;
    int m_tested = 0;
};
