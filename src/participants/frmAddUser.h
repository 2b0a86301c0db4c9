#pragma once

#include "CameraDevice.h"
#include "PhotoPanel.h"

#include <QDialog>

class DialogService;
class MainDatabase;
class QLineEdit;
class Stage;

// "新增 - 抽奖名单": adds one participant with an optional photo. After "添加" the dialog closes accepted
// and addedId() names the new row; the list manager lists again with that row selected.
class frmAddUser final : public QDialog
{
    Q_OBJECT
public:
    frmAddUser(MainDatabase& db, const QString& home, DialogService& dialogs, CameraFactory cameraFactory,
               const PhotoPanel::StageFactory& stageFactory = {}, QWidget* parent = nullptr);

    qint64 addedId() const { return m_addedId; }
    QString pendingPhoto() const { return m_photo->pendingPhoto(); }
    Stage* previewStage() const { return m_photo->stage(); }
    PhotoPanel* photoPanel() const { return m_photo; }

    // "添加".
    void addUser();

private:
    MainDatabase& m_db;
    QString m_home;
    DialogService& m_dialogs;
    qint64 m_addedId = 0;

    QLineEdit* m_txtName = nullptr;
    QLineEdit* m_txtPart = nullptr;
    QLineEdit* m_txtNum = nullptr;
    PhotoPanel* m_photo = nullptr;
};
