#pragma once

#include "SettingsDialog.h"

#include <QStringList>

#include <array>

class DialogService;
class MainDatabase;
class MainSettings;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;

// Hotkey settings "快捷键设置": a key for each of the nine draw-screen functions of table KeyBoard, caught by
// pressing it in the function's box, and the stop-key protection (isTimeProtect, timeProtectNum).
// The draw screen looks keys up in the table at each key press, so a saved key acts at once.
class frmKeyBoard final : public SettingsDialog
{
    Q_OBJECT
public:
    static constexpr int rows = 9;

    frmKeyBoard(MainDatabase& db, MainSettings& settings, const QString& iniPath, DialogService& dialogs,
                QWidget* parent = nullptr);

    // The code a row will save ("0": the row is skipped).
    int storedCode(int row) const { return m_codes.at(row); }
    // One line per pair of functions given the same key (start and stop may share one); empty when none.
    QStringList clashes() const;
    QLineEdit* keyBox(int row) const { return m_boxes.at(row); }
    bool isSavedMarkShown(int row) const;

    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void showKey(int row, const QString& text, bool supported);
    int rowOf(QObject* box) const;

    MainDatabase& m_db;
    MainSettings& m_settings;
    QString m_iniPath;
    DialogService& m_dialogs;
    std::array<QLineEdit*, rows> m_boxes{};
    std::array<QLabel*, rows> m_marks{};
    std::array<int, rows> m_codes{};
    QCheckBox* m_chkTimeProtect = nullptr;
    QSlider* m_sldTime = nullptr;
    QLabel* m_labTime = nullptr;
};
