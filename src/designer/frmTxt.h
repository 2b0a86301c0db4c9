#pragma once

#include "TextEditorBase.h"

class StyleDigitBox;

// "文字编辑": a text element. The two titles show the current title texts and cannot be typed into.
class frmTxt final : public TextEditorBase
{
    Q_OBJECT
public:
    static const QList<int>& sizes();

    frmTxt(TemplateDatabase& db, const QString& name, const QString& mainTitle, const QString& subtitle,
           DialogService& dialogs, QWidget* parent = nullptr);

    bool save() override;

private:
    void loadExtra(const TemplateElement& row) override;

    QString m_mainTitle;
    QString m_subtitle;
    StyleDigitBox* m_border = nullptr;
};
