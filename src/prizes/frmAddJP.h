#pragma once

#include "PrizePicture.h"

#include <QDialog>

class DialogService;
class MainDatabase;
class PrizeFields;
class PrizePictureBox;
class Stage;

// "增加奖项": one new prize at the end of the draw order, with the checks of the prize settings panel.
// Accepted once the prize is stored (addedId()); the opener then lists its prizes again.
class frmAddJP final : public QDialog
{
    Q_OBJECT
public:
    frmAddJP(MainDatabase& db, const QString& home, DialogService& dialogs, Stage* preview = nullptr,
             QWidget* parent = nullptr);

    void setCamera(CameraCapture camera);
    // "添加".
    void add();
    qint64 addedId() const { return m_addedId; }

protected:

private:
    MainDatabase& m_db;
    QString m_home;
    DialogService& m_dialogs;
    PrizeFields* m_fields = nullptr;
    PrizePictureBox* m_picture = nullptr;
    qint64 m_addedId = 0;
};
