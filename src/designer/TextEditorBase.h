#pragma once

#include "TemplateDatabase.h"
#include "TemplateEdits.h"

#include <QDialog>

class ColorSwatch;
class DialogService;
class FontStyleBar;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QSlider;
class QTextEdit;

// What the text and scrolling-text editors share: the content box styled like the element as a live
// preview, the style buttons, opacity, font, colour, size and shadow.
class TextEditorBase : public QDialog
{
    Q_OBJECT
public:
    // Reads the element; false (after the editor's message) when its row is missing.
    bool load();
    // One UPDATE of the row; false with the error shown and the dialog left open.
    virtual bool save() = 0;

    QString target() const { return m_name; }

protected:
    TextEditorBase(TemplateDatabase& db, const QString& name, DialogService& dialogs, const QList<int>& sizes,
                   QWidget* parent);

    // The controls of the subclass, laid out below the shared ones.
    QGridLayout* extraGrid() const { return m_extra; }
    virtual void loadExtra(const TemplateElement& row) = 0;
    // The shared values as stored.
    TemplateEdits::TextStyle sharedStyle() const;
    // Adds the save and cancel buttons; called last by the subclass constructor.
    void addButtons();

    TemplateDatabase& m_db;
    QString m_name;
    DialogService& m_dialogs;
    QTextEdit* m_content = nullptr;
    FontStyleBar* m_style = nullptr;
    QSlider* m_alpha = nullptr;
    QComboBox* m_fontName = nullptr;
    ColorSwatch* m_fontColor = nullptr;
    QComboBox* m_fontSize = nullptr;
    QCheckBox* m_chkFilter = nullptr;
    ColorSwatch* m_bgColor = nullptr;
    QSlider* m_bgAlpha = nullptr;
    QComboBox* m_shape = nullptr;

private:
    void updatePreview();

    QGridLayout* m_extra = nullptr;
};
