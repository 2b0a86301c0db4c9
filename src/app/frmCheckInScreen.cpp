/*
 * Full-screen audience page for check-in: a frameless dark-red window with the title, a hint, the
 * QR code of the address, the address as text and the live count. The address is fixed at
 * construction; the owner pushes each new count through setCount. The QR image is rebuilt on every
 * resize to fit the window, and Esc or a double click closes it.
 */
#include "frmCheckInScreen.h"

#include "QrCode.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>

frmCheckInScreen::frmCheckInScreen(const QString& address, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_address(address)
{
    setObjectName(QStringLiteral("frmCheckInScreen"));
    setWindowTitle(QStringLiteral("扫码签到"));
    // Without WA_StyledBackground a plain QWidget would not paint the #frmCheckInScreen background
    // rule.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#frmCheckInScreen { background: #a3101b; } QLabel { color: #ffe9a8; }"));

    auto* title = new QLabel(QStringLiteral("扫码签到"), this);
    title->setObjectName(QStringLiteral("labTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setPixelSize(72);
    titleFont.setBold(true);
    title->setFont(titleFont);

    auto* hint = new QLabel(QStringLiteral("请用手机扫描二维码，填写姓名完成签到，签到后才能参加抽奖"), this);
    hint->setObjectName(QStringLiteral("labHint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    QFont hintFont = hint->font();
    hintFont.setPixelSize(30);
    hint->setFont(hintFont);

    m_qr = new QLabel(this);
    m_qr->setObjectName(QStringLiteral("picCheckInQr"));
    m_qr->setAlignment(Qt::AlignCenter);
    m_qr->setAccessibleName(QStringLiteral("签到二维码"));

    auto* address_ = new QLabel(address, this);
    address_->setObjectName(QStringLiteral("labCheckInAddress"));
    address_->setAlignment(Qt::AlignCenter);
    address_->setWordWrap(true);
    QFont addressFont = address_->font();
    addressFont.setPixelSize(26);
    address_->setFont(addressFont);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("labCheckInCount"));
    m_count->setAlignment(Qt::AlignCenter);
    QFont countFont = m_count->font();
    countFont.setPixelSize(56);
    countFont.setBold(true);
    m_count->setFont(countFont);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 30);
    layout->addWidget(title);
    layout->addWidget(hint);
    // The code gets the stretch and takes the height the texts leave.
    layout->addWidget(m_qr, 1);
    layout->addWidget(address_);
    layout->addWidget(m_count);
}

void frmCheckInScreen::setCount(const QString& countText)
{
    m_count->setText(countText);
}

QString frmCheckInScreen::countText() const
{
    return m_count->text();
}

void frmCheckInScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The code as large as the room between the texts allows, in whole pixels per module (sharp when scanned).
    const QrCode code = QrCode::encode(m_address);
    if (code.isNull())
        return;
    // The room is the smaller of the width less 80 and the height less 380, at least 100. On
    // 1920×1080: min(1840, 700) = 700, and a 29-module code gives 700 / 37 = 18 px per module.
    const int room = std::max(100, std::min(width() - 80, height() - 380));
    m_qr->setPixmap(QPixmap::fromImage(code.toImage(std::max(2, room / (code.size() + 8)))));
}

void frmCheckInScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // frmCheckIn sets WA_DeleteOnClose on the page, so closing also deletes it.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmCheckInScreen::mouseDoubleClickEvent(QMouseEvent*)
{
    // A double click closes it like Esc, for an operator using the mouse.
    close();
}
