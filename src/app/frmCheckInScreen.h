#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// "扫码签到": the check-in address as a large QR code with the live count, full screen on the screen the draw
// screen uses, shown before the draw starts. Esc or a double click closes it.
class frmCheckInScreen final : public QWidget
{
    Q_OBJECT
public:
    frmCheckInScreen(const QString& address, QWidget* parent = nullptr);

    void setCount(const QString& countText);
    QString countText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_address;
    QLabel* m_qr = nullptr;
    QLabel* m_count = nullptr;
};
