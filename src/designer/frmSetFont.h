#pragma once

#include <QDialog>

class ColorSwatch;
class DialogService;
class FontStyleBar;
class QCheckBox;
class QComboBox;
class QSlider;
class TemplateDatabase;

// "字体设置": the font of one style row (blockValue, playTitle or playName) of LuckPlay.
class frmSetFont final : public QDialog
{
    Q_OBJECT
public:
    static const QList<int>& sizes();

    frmSetFont(TemplateDatabase& db, const QString& fontRow, DialogService& dialogs, QWidget* parent = nullptr);

    // Reads the row into the controls; false (after "读取数据错误!") when it is missing.
    bool load();
    // Writes the row with one statement and closes; an error leaves the dialog open.
    bool save();

private:
    TemplateDatabase& m_db;
    QString m_fontRow;
    DialogService& m_dialogs;
    FontStyleBar* m_style = nullptr;
    QSlider* m_txtAlpha = nullptr;
    QComboBox* m_fontName = nullptr;
    ColorSwatch* m_fontColor = nullptr;
    QComboBox* m_fontSize = nullptr;
    QCheckBox* m_chkFilter = nullptr;
};
