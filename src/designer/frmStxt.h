#pragma once

#include "TextEditorBase.h"

class StyleDigitBox;

// "滚动文字属性": a scrolling text. The winner line's content is made during the draw and is not edited.
class frmStxt final : public TextEditorBase
{
    Q_OBJECT
public:
    static const QList<int>& sizes();

    frmStxt(TemplateDatabase& db, const QString& name, DialogService& dialogs, QWidget* parent = nullptr);

    bool save() override;

private:
    void loadExtra(const TemplateElement& row) override;
    bool isWinnerLine() const { return m_name == QLatin1String("scr_luckls"); }

    StyleDigitBox* m_radius = nullptr;
    QSlider* m_speed = nullptr;
    QComboBox* m_direction = nullptr;
    StyleDigitBox* m_width = nullptr;
    StyleDigitBox* m_height = nullptr;
    int m_storedW = 0;
    int m_storedH = 0;
};
