/*
 * Declares the picture editor, which holds references to the database and the dialog service, so
 * both must outlive it.
 */
#pragma once

#include <QDialog>

class DialogService;
class QCheckBox;
class QSlider;
class TemplateDatabase;

// "图片编辑": opacity and reflection of a picture element.
class frmImg final : public QDialog
{
    Q_OBJECT
public:
    frmImg(TemplateDatabase& db, const QString& name, DialogService& dialogs, QWidget* parent = nullptr);

    bool load();
    bool save();

private:
    TemplateDatabase& m_db;
    QString m_name;
    DialogService& m_dialogs;
    QSlider* m_alpha = nullptr;
    QCheckBox* m_chkFilter = nullptr;
    // Reflection as loaded, compared on save.
    bool m_startReflection = false;
};
