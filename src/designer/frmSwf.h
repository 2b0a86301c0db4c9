#pragma once

#include <QDialog>

class DialogService;
class StyleDigitBox;
class TemplateDatabase;

// "SWF文件属性": the size of an animation element; 0 x 0 plays it at its own size.
class frmSwf final : public QDialog
{
    Q_OBJECT
public:
    frmSwf(TemplateDatabase& db, const QString& name, DialogService& dialogs, QWidget* parent = nullptr);

    bool load();
    bool save();
    void defaultSize();

private:
    TemplateDatabase& m_db;
    QString m_name;
    DialogService& m_dialogs;
    StyleDigitBox* m_width = nullptr;
    StyleDigitBox* m_height = nullptr;
};
