#pragma once

#include <QWidget>

class ColorSwatch;
class DialogService;
class StyleDigitBox;
class MainSettings;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;
class Stage;
class TemplateDatabase;

// What both style tabs need from the designer.
struct StyleContext {
    TemplateDatabase& db;
    DialogService& dialogs;
    MainSettings& settings;
    QString iniPath;
    Stage& stage;
};

// Tab "抽奖滚动文字样式设计": the cells of the scrolling draw block (LuckPlay row blockValue) and their preview.
class BlockStylePanel final : public QWidget
{
    Q_OBJECT
public:
    BlockStylePanel(const StyleContext& context, QWidget* parent = nullptr);

    // Sample name of the preview: the longest participant name, or "演示文字".
    void setSampleName(const QString& name) { m_sample = name; }
    // Fills the controls from the row, then previews; false after the message when the row is missing.
    bool load();
    void sendPreview();
    void setPreviewMode(int luckType);

signals:
    // A value was written to the working copy.
    void edited();

private:
    void write(int column, const QVariant& value);
    void storeBox(StyleDigitBox* box, int column);
    void openFont();

    StyleContext m_ctx;
    QString m_sample = QStringLiteral("演示文字");
    bool m_loading = false;
    QComboBox* m_bgType = nullptr;
    ColorSwatch* m_bgColor = nullptr;
    QSlider* m_bgAlpha = nullptr;
    StyleDigitBox* m_dotX = nullptr;
    StyleDigitBox* m_dotY = nullptr;
    StyleDigitBox* m_padding = nullptr;
    QComboBox* m_luckType = nullptr;
    QLineEdit* m_demoText = nullptr;
    StyleDigitBox* m_viewNum = nullptr;
};

// Tab "播放中奖文字样式设计": the winner display (rows playTitle and playName), what its title and cells show,
// and its preview.
class PlayStylePanel final : public QWidget
{
    Q_OBJECT
public:
    PlayStylePanel(const StyleContext& context, QWidget* parent = nullptr);

    void setPageSize(int width, int height);
    bool load();
    void sendPreview();
    void sendScroll();
    // The content lists start from the settings.
    void setContentChoices(int playTitleType, int playType);

signals:
    void edited();

private:
    void write(const QString& row, int column, const QVariant& value);
    void watchSlider(QSlider* slider, const QString& row, int column);
    void openFont(const QString& row);

    StyleContext m_ctx;
    int m_pageW = 1024;
    int m_pageH = 768;
    bool m_loading = false;
    QSlider* m_boxW = nullptr;
    QSlider* m_boxH = nullptr;
    QSlider* m_speed = nullptr;
    QSlider* m_columns = nullptr;
    QCheckBox* m_chkSrc = nullptr;
    QComboBox* m_titleType = nullptr;
    ColorSwatch* m_titleColor = nullptr;
    QSlider* m_titleAlpha = nullptr;
    StyleDigitBox* m_titlePadding = nullptr;
    QComboBox* m_nameType = nullptr;
    ColorSwatch* m_nameColor = nullptr;
    QSlider* m_nameAlpha = nullptr;
    StyleDigitBox* m_namePadding = nullptr;
    StyleDigitBox* m_nameDotX = nullptr;
    StyleDigitBox* m_nameDotY = nullptr;
};
