#pragma once

#include "PrizePicture.h"
#include "PrizeQueries.h"

#include <QDialog>

class DialogService;
class MainDatabase;
class MainSettings;
class PrizeFields;
class PrizePictureBox;
class QAction;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Stage;

// "奖项设置": every prize in draw order with its edit panel, adding, deleting checked prizes and moving a
// prize in the draw order. Editing or deleting a prize that has winners first clears those wins, in the
// same transaction as the change. The opener refreshes its prize statistics when it closes.
class frmJP final : public QDialog
{
    Q_OBJECT
public:
    // preview: the picture panel's Stage supplied by the caller (tests), else the image-preview movie.
    frmJP(MainDatabase& db, MainSettings& settings, const QString& home, DialogService& dialogs,
          Stage* preview = nullptr, QWidget* parent = nullptr);

    // The camera of the photo toolbars (this window's and the add-prize dialog's).
    void setCamera(CameraCapture camera);

    // Lists all prizes and selects the row of selectKey ("K" + ID), else the last row.
    void rdJXLst(const QString& selectKey);
    // "保存编辑", "增加奖项", "删除奖项", "向下移动", "向上移动".
    void saveEdit();
    void addPrize();
    void deletePrizes();
    void moveDown() { move(true); }
    void moveUp() { move(false); }

    // "K" + ID of the selected row; empty without one.
    QString selectedKey() const;

protected:

private:
    void loadSelected();
    void move(bool down);
    void setPanelEnabled(bool enabled);
    void clearSelectedPrize(qint64 id);
    QTreeWidgetItem* makeRow(const PrizeRecord& prize) const;

    MainDatabase& m_db;
    MainSettings& m_settings;
    QString m_home;
    DialogService& m_dialogs;
    PrizeQueries m_queries;
    CameraCapture m_camera;
    QTreeWidget* m_list = nullptr;
    PrizeFields* m_fields = nullptr;
    PrizePictureBox* m_picture = nullptr;
    QPushButton* m_save = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_down = nullptr;
    QAction* m_up = nullptr;
};
