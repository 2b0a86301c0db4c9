/*
 * Edits the nine hotkeys of table KeyBoard and the start/stop guard interval in section main of
 * config.ini. Each row's box takes a key press through the event filter and keeps its code in
 * m_codes; save() checks those codes against each other, writes the rows to the table and only
 * then writes the two interval keys. The marks show which rows the last save stored, and rows in
 * conflict turn red with a warning tooltip instead.
 */
#include "frmKeyBoard.h"

#include "DialogService.h"
#include "HotkeyTable.h"
#include "KeyCodes.h"
#include "MainSettings.h"
#include "SettingsWrite.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Row i is hotkey ID i + 1, in the order of the table's IDs.
const char* const rowLabels[] = {"开始抽奖∶", "停止抽奖∶", "取消滚动∶", "撤消中奖∶", "导出中奖∶",
                                 "打印中奖∶", "中奖播放∶", "音量控制∶", "全屏切换∶"};
const QString noKey = QStringLiteral("无");
const QString duplicateKey = QStringLiteral("重复,保存失效");
const QString clashTip = QStringLiteral("与其他功能的按键重复，请修改后再保存");

// The function's name as the rows show it, without the trailing colon.
QString functionName(int row)
{
    QString name = QString::fromUtf8(rowLabels[row]);
    // Drops the trailing ratio sign, e.g. "开始抽奖∶" gives "开始抽奖".
    name.chop(1);
    return name;
}
const QString blue = QStringLiteral("color: #1040c0;");
const QString red = QStringLiteral("color: #d01010;");
}

frmKeyBoard::frmKeyBoard(MainDatabase& db, MainSettings& settings, const QString& iniPath, DialogService& dialogs,
                         QWidget* parent)
    : SettingsDialog(parent), m_db(db), m_settings(settings), m_iniPath(iniPath), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmKeyBoard"));
    setWindowTitle(QStringLiteral("快捷键设置"));
    setFixedSize(400, 470);

    auto* frame = new QGroupBox(QStringLiteral("功能快捷键定义"), this);
    frame->setObjectName(QStringLiteral("fraKeys"));
    auto* grid = new QGridLayout(frame);
    grid->setColumnStretch(1, 1);
    for (int row = 0; row < rows; ++row) {
        auto* box = new QLineEdit(noKey, frame);
        box->setObjectName(QStringLiteral("txtKey%1").arg(row));
        // Read-only and filtered, so a key press sets the row instead of typing into the box.
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignCenter);
        box->setToolTip(QStringLiteral("直接按下您需要设置的键"));
        box->installEventFilter(this);
        auto* mark = new QLabel(QStringLiteral("√ "), frame);
        mark->setObjectName(QStringLiteral("labOK%1").arg(row));
        mark->setStyleSheet(QStringLiteral("color: #109030; font-weight: bold;"));
        mark->setFixedWidth(20);
        // Hidden until a save stores the row.
        mark->hide();
        grid->addWidget(labelFor(QString::fromUtf8(rowLabels[row]), box, frame), row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(mark, row, 2);
        m_boxes[row] = box;
        m_marks[row] = mark;
    }

    m_chkTimeProtect = new QCheckBox(QStringLiteral("开始/停止按键间隔时间(单位∶秒)"), this);
    m_chkTimeProtect->setObjectName(QStringLiteral("chkTimeProtect"));
    m_chkTimeProtect->setToolTip(QStringLiteral("启用后在开始抽奖后的指定时间内无法按停止键"));
    nameControl(m_chkTimeProtect, m_chkTimeProtect->text());
    m_sldTime = new QSlider(Qt::Horizontal, this);
    m_sldTime->setObjectName(QStringLiteral("sldTime"));
    m_sldTime->setRange(1, 100);
    m_sldTime->setSingleStep(1);
    m_sldTime->setPageStep(5);
    m_sldTime->setTickInterval(1);
    m_sldTime->setTickPosition(QSlider::TicksBelow);
    nameControl(m_sldTime, QStringLiteral("开始/停止按键间隔秒数"));
    m_labTime = new QLabel(this);
    m_labTime->setObjectName(QStringLiteral("labTime"));
    m_labTime->setMinimumWidth(44);
    connect(m_sldTime, &QSlider::valueChanged, m_labTime,
            [this](int seconds) { m_labTime->setText(QStringLiteral("%1 秒").arg(seconds)); });
    // clicked comes only from the operator; load() sets the slider's enabled state itself.
    connect(m_chkTimeProtect, &QCheckBox::clicked, m_sldTime, &QSlider::setEnabled);

    auto* slider = new QHBoxLayout;
    slider->addWidget(m_sldTime);
    slider->addWidget(m_labTime);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(m_chkTimeProtect);
    layout->addLayout(slider);
    QPushButton* saveButton = addButtonRow(layout, QStringLiteral("保存"), QStringLiteral("cmdSave"));
    // Without auto-default Enter never saves on its own; Enter in a box is taken as a hotkey like
    // any other key.
    saveButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, &frmKeyBoard::save);

    // Loading comes last, after every row and the slider exist.
    load();
}

void frmKeyBoard::load()
{
    QList<HotkeyTable::Row> table;
    QString error;
    // A failed read is reported, and rows it did not return keep "无".
    if (!HotkeyTable::load(m_db, table, &error))
        m_dialogs.error(error);
    // Only the rows the table returned are filled, at most nine, in ID order.
    for (int row = 0; row < rows && row < table.size(); ++row) {
        const int code = table.at(row).keyAsc;
        showKey(row, HotkeyTable::keyDisplayName(code), HotkeyTable::isSupportedKey(code));
        m_marks[row]->hide();
        // m_codes holds what save() writes, so a loaded row saves its own code back unchanged.
        m_codes[row] = code;
    }
    m_chkTimeProtect->setChecked(m_settings.isTimeProtect == 1);
    // Clamped to the slider's range of 1 to 100.
    m_sldTime->setValue(std::clamp(m_settings.timeProtectNum, 1, 100));
    // Set directly because valueChanged is not sent when setValue() leaves the value where it is.
    m_labTime->setText(QStringLiteral("%1 秒").arg(m_sldTime->value()));
    m_sldTime->setEnabled(m_chkTimeProtect->isChecked());
}

void frmKeyBoard::showKey(int row, const QString& text, bool supported)
{
    m_boxes[row]->setText(text);
    // Blue for a supported key, red otherwise.
    m_boxes[row]->setStyleSheet(supported ? blue : red);
}

bool frmKeyBoard::isSavedMarkShown(int row) const
{
    // isVisibleTo(this) asks whether the mark would show with the dialog, so the answer is the
    // same while the dialog is hidden.
    return m_marks.at(row)->isVisibleTo(this);
}

int frmKeyBoard::rowOf(QObject* box) const
{
    const auto found = std::find(m_boxes.begin(), m_boxes.end(), box);
    // -1 for objects that are not hotkey boxes.
    return found == m_boxes.end() ? -1 : int(found - m_boxes.begin());
}

bool frmKeyBoard::eventFilter(QObject* watched, QEvent* event)
{
    const int row = rowOf(watched);
    if (row < 0)
        return SettingsDialog::eventFilter(watched, event);
    QLineEdit* box = m_boxes[row];
    switch (event->type()) {
    case QEvent::FocusIn:
        // Clears the placeholder so the box shows only a pressed key; a box left empty gets "无"
        // back when focus leaves.
        if (box->text() == noKey || box->text() == duplicateKey)
            box->clear();
        // The saved mark goes as soon as a row is being changed.
        m_marks[row]->hide();
        break;
    case QEvent::FocusOut:
        if (box->text().isEmpty())
            box->setText(noKey);
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab keeps moving between the boxes.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            break;
        // Any other key, Enter and Escape included, becomes the row's key; returning true keeps
        // the read-only box and the dialog from acting on it.
        const int code = KeyCodes::virtualKeyCode(*key);
        showKey(row, HotkeyTable::keyDisplayName(code), HotkeyTable::isSupportedKey(code));
        // Moves the cursor to the end without selecting.
        box->end(false);
        m_codes[row] = code;
        return true;
    }
    default:
        break;
    }
    return SettingsDialog::eventFilter(watched, event);
}

QStringList frmKeyBoard::clashes() const
{
    // The keys as the dialog shows them are checked against each other, not against the stored ones, so
    // two functions can swap their keys in one save. Start and stop may share a key; no other two may.
    // A row without a key (-1) clashes with nothing.
    QStringList found;
    for (int row = 0; row < rows; ++row) {
        for (int other = row + 1; other < rows; ++other) {
            const int code = m_codes[row];
            // Each pair is checked once: the same code in rows 0 and 1 passes, in rows 0 and 2
            // gives one line.
            if (code <= 0 || code != m_codes[other] || (row <= 1 && other <= 1))
                continue;
            found << QStringLiteral("“%1”与“%2”都使用了%3")
                         .arg(functionName(row), functionName(other), HotkeyTable::keyDisplayName(code));
        }
    }
    return found;
}

void frmKeyBoard::save()
{
    QString error;
    const QStringList clashing = clashes();
    if (!clashing.isEmpty()) {
        // Nothing is stored: every function keeps the key it had until the clash is resolved.
        for (int row = 0; row < rows; ++row) {
            const int code = m_codes[row];
            bool clash = false;
            // Every other row is compared in both directions, so both rows of a clashing pair turn
            // red and get the warning tip; the rest get the normal tip back.
            for (int other = 0; other < rows && !clash; ++other)
                clash = other != row && code > 0 && code == m_codes[other] && !(row <= 1 && other <= 1);
            m_boxes[row]->setToolTip(clash ? clashTip : QStringLiteral("直接按下您需要设置的键"));
            if (clash) {
                showKey(row, HotkeyTable::keyDisplayName(code), false);
                m_marks[row]->hide();
            }
        }
        m_dialogs.warning(QStringLiteral("快捷键重复，未保存：\n") + clashing.join(QLatin1Char('\n'))
                          + QStringLiteral("\n\n请为其中一个功能换一个键后再保存。"));
        return;
    }
    for (int row = 0; row < rows; ++row) {
        const int code = m_codes[row];
        // A code of 0 leaves the stored key as it is; -1 (none) is written like any key.
        if (code == 0)
            continue;
        // Row index plus one is the table ID. A failure stops here, and rows already written stay
        // written and keep their marks.
        if (!HotkeyTable::setKey(m_db, row + 1, code, &error)) {
            m_dialogs.error(error);
            return;
        }
        m_boxes[row]->setToolTip(QStringLiteral("直接按下您需要设置的键"));
        showKey(row, HotkeyTable::keyDisplayName(code), HotkeyTable::isSupportedKey(code));
        m_marks[row]->show();
    }

    // The interval keys are written only after every hotkey row has been stored.
    const int isTimeProtect = m_chkTimeProtect->isChecked() ? 1 : 0;
    const int timeProtectNum = m_sldTime->value();
    // The || stops at the first failed write; MainSettings changes only when both writes succeed.
    if (!SettingsWrite::writeKey(QStringLiteral("main"), QStringLiteral("isTimeProtect"),
                                 QString::number(isTimeProtect), m_iniPath, &error)
        || !SettingsWrite::writeKey(QStringLiteral("main"), QStringLiteral("timeProtectNum"),
                                    QString::number(timeProtectNum), m_iniPath, &error)) {
        m_dialogs.error(error);
        return;
    }
    m_settings.isTimeProtect = isTimeProtect;
    m_settings.timeProtectNum = timeProtectNum;
}
