#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class DialogService;
class MainDatabase;
class MainSettings;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class Stage;

// The interface tab of the main window: the template list, the small preview "JmView", the titles, the
// page size and the background of the chosen template. Titles and the selected template are settings
// (section "main"); size and background are written into the template file itself.
class InterfaceTabPage final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int previewWidth = 257;
    static constexpr int previewHeight = 177;

    // home: the program folder, ending in "/". previewStage replaces the preview movie (tests); without it
    // the page creates its QuickStage in createPreview().
    InterfaceTabPage(MainSettings& settings, const QString& home, DialogService& dialogs, QWidget* parent = nullptr,
                     Stage* previewStage = nullptr);
    ~InterfaceTabPage() override;

    // Start-up of the tab: titles from the settings, the template list, then the preview movie.
    void start();
    void fillTemplateList();
    void createPreview();
    // Previews the selected template; remember writes it to selSkinName.
    void chooseTemplate(bool remember = true);
    void changeBackground();
    void restorePicture();
    void saveSettings();
    // Refreshes the preview without writing selSkinName (after the designer closed).
    void reFrashObj();
    // Lists the template files anew and selects selSkinName, after the templates or the choice changed
    // outside this tab (a damaged template replaced or another one chosen before the draw screen opened).
    void showRememberedTemplate();
    // "编辑模板": opens the designer on the selected template, then refreshes the preview.
    void editTemplate();

    // The participants give the designer's block preview its sample name.
    void setMainDatabase(MainDatabase* db) { m_mainDb = db; }
    // Opens the designer on a template file; true when it was shown. Replaced by tests.
    using TemplateEditor = std::function<bool(const QString& templatePath)>;
    void setTemplateEditor(TemplateEditor editor) { m_editor = std::move(editor); }

    int pageWidth() const { return m_pageW; }
    int pageHeight() const { return m_pageH; }
    QString pendingBackground() const { return m_pendingBackground; }
    Stage* previewStage() const { return m_preview; }

signals:
    // "编辑模板": the template file the designer is to work on.
    void editTemplateRequested(const QString& templatePath);

private:
    void onPreviewCommand(const QString& command, const QString& args);
    void selectRememberedTemplate();
    QString templatePath(const QString& name) const;
    QString iniPath() const;

    MainSettings& m_settings;
    QString m_home;
    DialogService& m_dialogs;
    Stage* m_preview = nullptr;
    bool m_filling = false;
    int m_pageW = 0;
    int m_pageH = 0;
    QString m_pendingBackground;
    MainDatabase* m_mainDb = nullptr;
    TemplateEditor m_editor;

    QComboBox* m_comboMB = nullptr;
    QFrame* m_picFlashBox = nullptr;
    QLineEdit* m_txtBT1 = nullptr;
    QLineEdit* m_txtBT2 = nullptr;
    QLineEdit* m_txtW = nullptr;
    QLineEdit* m_txtH = nullptr;
    QLabel* m_labJmSet = nullptr;
    QLabel* m_labHF = nullptr;
    QPushButton* m_cmdSave = nullptr;
    QPushButton* m_cmdEditSkin = nullptr;
};
