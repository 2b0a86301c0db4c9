/*
 * Edits the draw screen's sounds as one checkable group per MusicSlots entry. The slot state lives
 * in m_slots, which the constructor loads and save writes. A group's check box and its set and
 * clear buttons change m_slots at once, and refreshSlot then works out which of that group's
 * buttons are enabled. Listening uses one player at a time from m_playerFactory: startTest records
 * the slot in m_tested (index plus one, 0 for none) and starts a 100 ms timer whose tick calls
 * endTest once playback has finished or stopped. Every way of closing goes through done, which
 * ends a test and drops the player.
 */
#include "frmMusic.h"

#include "DialogService.h"
#include "SharedHelpers.h"
#include "clsMusic.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {
struct SlotText {
    const char* caption;
    const char* tip;
};
// Captions and tooltips by slot index; buildSlot also numbers each control's object name from
// index plus one, so slot 0 gets chkMusic1, labMusic1 and cmdSet1.
const SlotText slotTexts[MusicSlots::count] = {
    {"背景音乐", "启用或禁止背景音乐"},
    {"开始抽奖音乐", "启用或禁止抽奖音乐"},
    {"中奖提示音乐", "启用或禁止中奖音乐"},
    {"播放中奖音乐", ""},
};
const QString noMusic = QStringLiteral("未设置音乐");
}

frmMusic::frmMusic(const QString& home, const QString& iniPath, DialogService& dialogs, QWidget* parent)
    : SettingsDialog(parent), m_home(home), m_dialogs(dialogs), m_slots(home, iniPath),
      m_playerFactory([] { return std::make_unique<clsMusic>(); })
{
    setObjectName(QStringLiteral("frmMusic"));
    setWindowTitle(QStringLiteral("音乐设置"));
    setFixedSize(440, 470);

    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < MusicSlots::count; ++i) {
        buildSlot(i);
        layout->addWidget(m_controls[i].frame);
    }

    m_sldVolume = new QSlider(Qt::Horizontal, this);
    m_sldVolume->setObjectName(QStringLiteral("sldVolume"));
    m_sldVolume->setRange(0, 100);
    m_sldVolume->setValue(80);
    m_sldVolume->setToolTip(QStringLiteral("试听时的音量"));
    connect(m_sldVolume, &QSlider::valueChanged, this, [this] {
        if (m_player)
            m_player->setVolume(testVolume());
    });
    auto* volume = new QHBoxLayout;
    volume->addWidget(labelFor(QStringLiteral("试听音量∶"), m_sldVolume, this));
    volume->addWidget(m_sldVolume);

    layout->addLayout(volume);
    QPushButton* saveButton = addButtonRow(layout, QStringLiteral("保存"), QStringLiteral("cmdSave"));
    connect(saveButton, &QPushButton::clicked, this, &frmMusic::save);

    m_tmTest.setInterval(100);
    connect(&m_tmTest, &QTimer::timeout, this, &frmMusic::tmTestTick);

    // Loaded only after every slot is built. setChecked fires the toggled handler, which writes
    // the same enabled flag back into m_slots and refreshes that slot's buttons.
    m_slots.load();
    for (int i = 0; i < MusicSlots::count; ++i) {
        const MusicSlots::Slot& slot = m_slots.slot(i);
        m_controls[i].frame->setChecked(slot.enabled);
        m_controls[i].name->setText(slot.chosenPath.isEmpty() ? noMusic : FileNameOf(slot.chosenPath));
        refreshSlot(i);
    }
}

frmMusic::~frmMusic()
{
    m_tmTest.stop();
    if (m_player)
        m_player->StopPlaying();
}

void frmMusic::buildSlot(int index)
{
    SlotControls& c = m_controls[index];
    const QString caption = QString::fromUtf8(slotTexts[index].caption);
    c.frame = new QGroupBox(caption, this);
    c.frame->setObjectName(QStringLiteral("chkMusic%1").arg(index + 1));
    c.frame->setCheckable(true);
    c.frame->setToolTip(QString::fromUtf8(slotTexts[index].tip));
    nameControl(c.frame, caption);

    c.name = new QLabel(noMusic, c.frame);
    c.name->setObjectName(QStringLiteral("labMusic%1").arg(index + 1));
    c.name->setStyleSheet(QStringLiteral("color: #707070; text-decoration: underline;"));
    c.name->setMinimumWidth(170);
    c.name->setTextInteractionFlags(Qt::TextSelectableByMouse);

    c.choose = new QPushButton(QStringLiteral("设置"), c.frame);
    c.choose->setObjectName(QStringLiteral("cmdSet%1").arg(index + 1));
    nameControl(c.choose, caption + QStringLiteral(" 设置"));
    c.clear = new QPushButton(QStringLiteral("清除"), c.frame);
    c.clear->setObjectName(QStringLiteral("cmdClear%1").arg(index + 1));
    c.clear->setToolTip(QStringLiteral("不使用音乐"));
    nameControl(c.clear, caption + QStringLiteral(" 清除"));
    c.test = new QPushButton(QStringLiteral("▶"), c.frame);
    c.test->setObjectName(QStringLiteral("cmdTest%1").arg(index + 1));
    c.test->setToolTip(QStringLiteral("试听"));
    nameControl(c.test, caption + QStringLiteral(" 试听"));
    c.stop = new QPushButton(QStringLiteral("■"), c.frame);
    c.stop->setObjectName(QStringLiteral("cmdStop%1").arg(index + 1));
    c.stop->setToolTip(QStringLiteral("停止"));
    nameControl(c.stop, caption + QStringLiteral(" 停止"));
    c.stop->setEnabled(false);
    for (QPushButton* button : {c.test, c.stop})
        button->setProperty("glyph", true);
    for (QPushButton* button : {c.choose, c.clear, c.test, c.stop})
        button->setAutoDefault(false);

    // Unticking the slot being listened to stops its sound; unticking any other slot leaves the
    // running test alone.
    connect(c.frame, &QGroupBox::toggled, this, [this, index](bool on) {
        m_slots.all()[index].enabled = on;
        if (!on && m_tested == index + 1)
            stopTest();
        refreshSlot(index);
    });
    connect(c.choose, &QPushButton::clicked, this, [this, index] { chooseFile(index); });
    connect(c.clear, &QPushButton::clicked, this, [this, index] { clearFile(index); });
    connect(c.test, &QPushButton::clicked, this, [this, index] { startTest(index); });
    connect(c.stop, &QPushButton::clicked, this, &frmMusic::stopTest);

    auto* row = new QHBoxLayout(c.frame);
    row->addWidget(c.name, 1);
    row->addWidget(c.choose);
    row->addWidget(c.clear);
    row->addWidget(c.test);
    row->addWidget(c.stop);
}

void frmMusic::refreshSlot(int index)
{
    SlotControls& c = m_controls[index];
    const bool on = c.frame->isChecked();
    // The test button needs the chosen file to exist, while clear only needs a non-empty path, so
    // a missing file can still be cleared but not played.
    const bool playable = MusicSlots::exists(m_slots.slot(index).chosenPath);
    const bool testing = m_tested == index + 1;
    c.test->setEnabled(on && playable && !testing);
    c.stop->setEnabled(on && testing);
    c.clear->setEnabled(on && !m_slots.slot(index).chosenPath.isEmpty());
}

void frmMusic::chooseFile(int index)
{
    const QString path = m_dialogs.openFileName(
        QStringLiteral("添加音乐"),
        QStringLiteral("音乐文件(*.mp3,*.wav)|*.mp3;*.wav|MP3 Files(*.mp3)|*.mp3|WAV Files(*.wav)|*.wav"));
    // An empty path means the file dialog was cancelled, and the slot keeps its previous choice.
    if (path.isEmpty())
        return;
    m_slots.choose(index, path);
    m_controls[index].name->setText(FileNameOf(path));
    refreshSlot(index);
}

void frmMusic::clearFile(int index)
{
    // Only a test of this same slot is stopped before its file is forgotten.
    if (m_tested == index + 1)
        stopTest();
    m_slots.clear(index);
    m_controls[index].name->setText(noMusic);
    refreshSlot(index);
}

int frmMusic::testVolume() const
{
    // The slider in percent, heard on the player's decibel scale.
    const int percent = m_sldVolume->value();
    // Zero goes straight to the floor, because log10(0) has no finite value.
    if (percent <= 0)
        return clsMusic::minVolume;
    // Example: 80 gives 2000 × log10(0.8) ≈ -193.8, rounded to -194, and 100 gives 0; any result
    // below clsMusic::minVolume is raised to it.
    return std::max(clsMusic::minVolume, int(std::lround(2000.0 * std::log10(percent / 100.0))));
}

void frmMusic::startTest(int index)
{
    // A test already running is ended first so that only one slot plays; its player is then
    // replaced on the next line.
    if (m_tested != 0)
        endTest();
    m_player = m_playerFactory();
    const QString path = m_slots.slot(index).chosenPath;
    // A missing file still creates a player and marks the slot as tested; the timer tick then
    // decides when that test ends.
    if (MusicSlots::exists(path)) {
        m_player->setFilename(path);
        m_player->setVolume(testVolume());
        m_player->Play();
    }
    m_tested = index + 1;
    m_tmTest.start();
    refreshSlot(index);
}

void frmMusic::stopTest()
{
    // Only the sound stops and the Stop button is disabled. m_tested stays set, so the timer keeps
    // running until a tick sees the player stopped or finished and calls endTest.
    if (m_player)
        m_player->StopPlaying();
    if (m_tested != 0)
        m_controls[m_tested - 1].stop->setEnabled(false);
}

void frmMusic::endTest()
{
    if (m_player)
        m_player->StopPlaying();
    // The slot number is kept before m_tested is zeroed, so refreshSlot sees no test running and
    // enables that slot's test button again.
    const int tested = m_tested;
    m_tested = 0;
    m_tmTest.stop();
    if (tested != 0)
        refreshSlot(tested - 1);
}

void frmMusic::tmTestTick()
{
    if (!m_player || m_tested == 0) {
        m_tmTest.stop();
        return;
    }
    // While the player is still loading, its duration and position are not read.
    if (m_player->isLoading())
        return;
    // A duration of 0 counts as unknown. Without that check, Position() >= 0 would end every test
    // on the first tick; such playback instead ends only when the player reports Stopped.
    const bool ended = m_player->Duration() > 0 && m_player->Position() >= m_player->Duration();
    if (ended || m_player->State() == MusicPlayer::Stopped)
        endTest();
}

void frmMusic::done(int result)
{
    // The player is dropped after the test ends, so the base class closes the dialog with no sound
    // still playing.
    endTest();
    m_player.reset();
    SettingsDialog::done(result);
}

void frmMusic::save()
{
    QString error;
    // A failed save shows the error and keeps the dialog open, with any test still playing.
    if (!m_slots.save(&error)) {
        m_dialogs.error(error);
        return;
    }
    endTest();
    m_dialogs.message(DialogService::Icon::Information, QStringLiteral("提示"), QStringLiteral("音乐设置保存成功!"));
    accept();
}
