#pragma once

#include "SettingsDialog.h"

class DrawModePicture;
class MainSettings;
class DialogService;
class QCheckBox;
class QLabel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

// The draw wizard "抽奖向导": draw mode, whether it shows before each draw, privacy masking of the drawn
// names, the scrolling speed and the live copy folder (实时备份), saved to section main of config.ini and to the in-memory settings.
// wizardCaller tells why it opened: "guidebtn" (tool strip, saving only) or "startbtn" (start button: saving
// also asks for the draw screen through drawScreenRequested()).
class frmGuide final : public SettingsDialog
{
    Q_OBJECT
public:
    static constexpr int maxDelay = 20;
    static constexpr int maxKeep = 99;
    static const QString sampleNumber;

    frmGuide(MainSettings& settings, const QString& iniPath, DialogService& dialogs, const QString& wizardCaller,
             QWidget* parent = nullptr);

    // The masked sample the demo shows for the given values (the rule of the draw screen).
    static QString demoText(bool masking, int left, int right, const QString& replacement);

signals:
    // Emitted after the wizard opened by the start button has saved and closed.
    void drawScreenRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildGeneralTab();
    QWidget* buildOtherTab();
    void loadSettings();
    void refreshDemo();
    void boxEdited();
    void save();
    int selectedLuckType() const;

    MainSettings& m_settings;
    QString m_iniPath;
    DialogService& m_dialogs;
    QString m_wizardCaller;

    QTabWidget* m_tabs = nullptr;
    QRadioButton* m_optPhotoText = nullptr;
    QRadioButton* m_optPhoto = nullptr;
    QRadioButton* m_optText = nullptr;
    DrawModePicture* m_picture = nullptr;
    QCheckBox* m_chkGuideHide = nullptr;
    QCheckBox* m_chkHideName = nullptr;
    QCheckBox* m_chkCheckInOnly = nullptr;
    QLineEdit* m_txtLeft = nullptr;
    QLineEdit* m_txtRight = nullptr;
    QLineEdit* m_txtReStr = nullptr;
    QLabel* m_labDemo = nullptr;
    QSlider* m_sldSpeed = nullptr;
    // 实时备份文件夹: shown read-only, chosen through the folder dialog, cleared by "不备份".
    QLineEdit* m_txtLiveCopy = nullptr;
    QPushButton* m_cmdLiveCopyClear = nullptr;
    QComboBox* m_cboScreen = nullptr;
};
