#pragma once

#include "AppContext.h"
#include "CheckInDesk.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

class CheckInServer;
class frmCheckInScreen;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// "现场签到": starts and stops the check-in service, shows its address as text and QR code and the count
// "已签到 N / M", and empties the check-ins after asking. The service belongs to the main window and keeps
// running when this window closes; it stops with the program.
class frmCheckIn final : public QDialog
{
    Q_OBJECT
public:
    frmCheckIn(AppContext& context, CheckInServer& server, QWidget* parent = nullptr);

    // "开始签到": saves the choices, makes the event token on first use and starts the service.
    bool startCheckIn();
    // "停止签到".
    void stopCheckIn();
    // "清空签到", after the question.
    void clearCheckIns();
    // Rereads the count (the 1 s timer's tick; also after every check-in).
    void refresh();
    // "在大屏幕上显示": the page "扫码签到" full screen on the main window's screen (where the draw screen opens).
    frmCheckInScreen* showScanPage();
    // "导出签到码": the list with each participant's 签到码 as CSV, for the invitation list (path asked when empty).
    bool exportPins(const QString& path = {});

    QString addressText() const;
    QString countText() const;
    // Check-ins that failed or were held, as the window shows them (empty when none).
    QString troubleText() const;

    // The address phones open: the laptop's first network address (loopback when there is none), the
    // port and the token.
    static QString checkInAddress(int port, const QString& token);

signals:
    void countChanged();

private:
    void showState();
    void showTrouble();
    bool ensurePinKey();

    AppContext& m_context;
    CheckInServer& m_server;
    QSpinBox* m_port = nullptr;
    QComboBox* m_code = nullptr;
    QCheckBox* m_manyPerPhone = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_showScreen = nullptr;
    QPushButton* m_exportPins = nullptr;
    QLabel* m_address = nullptr;
    QLabel* m_qr = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_trouble = nullptr;
    QLabel* m_sharedNames = nullptr;
    QTimer m_timer;
    QPointer<frmCheckInScreen> m_scanPage;
};

// "已签到 N / M" of the main database; empty text on an error.
QString CheckInCountText(MainDatabase& db);
// The same, from the counts the service keeps while it runs.
QString CheckInCountText(MainDatabase& db, const CheckInServer& server);
// What the operator is told about check-ins that failed or were held; empty when nothing happened.
QString CheckInTroubleText(const CheckInDesk::Trouble& trouble);
