/*
 * Builds the seal panel's widgets and fills them from DrawRecord. refresh() seals when needed,
 * reads the seal, the change flag and whether a public number may still be given, then sets the
 * labels, the QR image and the certificate lines. showSealing() and showStartWaiting() overwrite
 * parts of that view while the seal is made or a Start waits. m_sealing keeps setControlsHost()
 * from refreshing over an unfinished seal. The certificate is painted from m_certificateLines and
 * m_code as refresh() last set them, and is saved as PNG, or as PDF for a .pdf name. Every change
 * of content ends with adjustSize() and contentChanged() so the host can place the panel again.
 */
#include "SealPanel.h"

#include "DialogService.h"
#include "DrawRecord.h"
#include "QrCode.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

SealPanel::SealPanel(DrawRecord& record, DialogService& dialogs, QWidget* parent)
    : QFrame(parent)
    , m_record(record)
    , m_dialogs(dialogs)
{
    // The object names select the rules of the style sheet below, so renaming a widget drops its
    // styling.
    setObjectName(QStringLiteral("picSeal"));
    setStyleSheet(QStringLiteral(
        "#picSeal { background: rgba(255, 250, 240, 240); border: 3px solid #B22222; border-radius: 10px; }"
        "#labSealCode { color: #B22222; font-size: 46px; font-weight: bold; }"
        "#labSealCounts { color: #333333; font-size: 20px; }"
        "#labSealChanged { color: #C05000; font-size: 20px; font-weight: bold; }"
        "#labPublic { color: #1A3C8B; font-size: 80px; font-weight: bold; }"
        "#labPublicCaption, #labPublicAsk { color: #333333; font-size: 24px; }"
        "#sealControls QLineEdit { font-size: 26px; padding: 4px; min-width: 330px; }"
        "QPushButton { font-size: 15px; padding: 5px 12px; }"));

    m_labCode = new QLabel(this);
    m_labCode->setObjectName(QStringLiteral("labSealCode"));
    m_picQr = new QLabel(this);
    m_picQr->setObjectName(QStringLiteral("picSealQr"));
    m_labCounts = new QLabel(this);
    m_labCounts->setObjectName(QStringLiteral("labSealCounts"));
    m_labChanged = new QLabel(this);
    m_labChanged->setObjectName(QStringLiteral("labSealChanged"));
    m_labChanged->setWordWrap(true);
    // Shown only by refresh() when the record changed after the seal, or by showStartWaiting().
    m_labChanged->hide();
    m_labPublicCaption = new QLabel(this);
    m_labPublicCaption->setObjectName(QStringLiteral("labPublicCaption"));
    m_labPublic = new QLabel(this);
    m_labPublic->setObjectName(QStringLiteral("labPublic"));

    // The operator's controls: in this panel on one screen, on the console when there is one.
    m_controls = new QWidget(this);
    m_controls->setObjectName(QStringLiteral("sealControls"));
    m_publicRow = new QWidget(m_controls);
    m_labPublicAsk = new QLabel(QStringLiteral("公开随机数(&G)："), m_publicRow);
    m_labPublicAsk->setObjectName(QStringLiteral("labPublicAsk"));
    m_txtPublic = new QLineEdit(m_publicRow);
    m_txtPublic->setObjectName(QStringLiteral("txtPublic"));
    m_txtPublic->setPlaceholderText(QStringLiteral("请一位来宾给出任意数字"));
    // The length is capped here and the validator below admits only the digits 0 to 9, so the box
    // may be empty but never holds a sign, space or letter.
    m_txtPublic->setMaxLength(DrawRecord::maxPublicDigits);
    m_txtPublic->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_txtPublic));
    // The buddy sends the label's &G mnemonic to the box.
    m_labPublicAsk->setBuddy(m_txtPublic);
    m_txtPublic->setAccessibleName(QStringLiteral("公开随机数"));
    m_cmdPublic = new QPushButton(QStringLiteral("确定"), m_publicRow);
    m_cmdPublic->setObjectName(QStringLiteral("cmdPublic"));
    m_cmdPublic->setAccessibleName(QStringLiteral("确定"));
    m_cmdPublic->setToolTip(QStringLiteral("记录公开随机数；开始抽奖后不能再更改"));
    m_cmdNoPublic = new QPushButton(QStringLiteral("不使用公开随机数"), m_publicRow);
    m_cmdNoPublic->setObjectName(QStringLiteral("cmdNoPublic"));
    m_cmdNoPublic->setAccessibleName(m_cmdNoPublic->text());
    m_cmdNoPublic->setToolTip(QStringLiteral("没有来宾给出数字时：记入公证记录，之后开始抽奖不再询问"));
    // Kept in m_cmdCert so showSealing() can disable it until refresh() has a seal to certify.
    auto* cmdCert = m_cmdCert = new QPushButton(QStringLiteral("保存封存凭证"), m_controls);
    cmdCert->setObjectName(QStringLiteral("cmdSealCert"));
    cmdCert->setAccessibleName(cmdCert->text());
    cmdCert->setToolTip(QStringLiteral("把封存时间、人数和完整摘要保存为图片或PDF，供来宾或公证人拍照、签字"));
    auto* cmdHide = new QPushButton(QStringLiteral("隐藏"), m_controls);
    cmdHide->setObjectName(QStringLiteral("cmdSealHide"));
    cmdHide->setAccessibleName(cmdHide->text());
    cmdHide->setToolTip(QStringLiteral("从投影画面上收起封存面板"));

    m_barSealing = new QProgressBar(this);
    m_barSealing->setObjectName(QStringLiteral("barSealing"));
    m_barSealing->setAccessibleName(QStringLiteral("封存进度"));
    m_barSealing->setMinimumWidth(480);
    // Hidden until showSealing() shows it; refresh() hides it again.
    m_barSealing->hide();

    auto* publicRow = new QHBoxLayout(m_publicRow);
    publicRow->setContentsMargins(0, 0, 0, 0);
    publicRow->addWidget(m_labPublicAsk);
    publicRow->addWidget(m_txtPublic, 1);
    publicRow->addWidget(m_cmdPublic);
    publicRow->addWidget(m_cmdNoPublic);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdCert);
    buttons->addWidget(cmdHide);
    auto* controlsLayout = new QVBoxLayout(m_controls);
    controlsLayout->setContentsMargins(0, 0, 0, 0);
    controlsLayout->addWidget(m_publicRow);
    controlsLayout->addLayout(buttons);

    m_text = new QVBoxLayout;
    m_text->addWidget(m_labCode);
    m_text->addWidget(m_barSealing);
    m_text->addWidget(m_labCounts);
    m_text->addWidget(m_labChanged);
    m_text->addWidget(m_labPublicCaption);
    m_text->addWidget(m_labPublic);
    // m_controls comes last in the text column; m_text is kept so setControlsHost() can take the
    // controls out of this layout and put them back.
    m_text->addWidget(m_controls);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(18);
    layout->addWidget(m_picQr, 0, Qt::AlignTop);
    layout->addLayout(m_text, 1);

    connect(m_cmdPublic, &QPushButton::clicked, this, &SealPanel::enterPublicNumber);
    connect(m_txtPublic, &QLineEdit::returnPressed, this, &SealPanel::enterPublicNumber);
    connect(m_cmdNoPublic, &QPushButton::clicked, this, &SealPanel::declinePublicNumber);
    connect(cmdCert, &QPushButton::clicked, this, &SealPanel::saveCertificate);
    // Hiding only hides this frame; nothing in the record changes.
    connect(cmdHide, &QPushButton::clicked, this, &QWidget::hide);
}

void SealPanel::setControlsHost(QWidget* host)
{
    // A null host brings the controls back to this panel; the early return keeps them from being
    // added twice to the layout they are already in.
    QWidget* target = host ? host : this;
    if (m_controls->parentWidget() == target)
        return;
    if (host) {
        m_text->removeWidget(m_controls);
        m_controls->setParent(host);
        // A host without a layout gets the controls as a plain child that no layout places.
        if (host->layout())
            host->layout()->addWidget(m_controls);
    } else {
        m_controls->setParent(this);
        m_text->addWidget(m_controls);
    }
    // Changing the parent hides a widget in Qt, so the controls are shown again after each move.
    m_controls->show();
    // refresh() recomputes the caption, whose visibility depends on where the controls now live.
    if (!m_sealing)   // the seal in the making shows itself when done
        refresh();
}

void SealPanel::focusPublicNumber()
{
    // The box is hidden whenever no public number can be given, and then the focus stays where it
    // was.
    if (m_txtPublic->isVisibleTo(m_controls->window()))
        m_txtPublic->setFocus(Qt::OtherFocusReason);
}

bool SealPanel::refresh()
{
    QString error;
    std::optional<DrawRecord::Seal> seal;
    bool changed = false;
    bool open = false;
    // Each call runs only if the ones before it succeeded, so the seal is read only after
    // ensureSealed() and catchUp() returned true. Any failure, or no seal at all, shows the error
    // and returns before anything on the panel changes.
    if (!m_record.ensureSealed(&error) || !m_record.catchUp(&error) || !m_record.seal(seal, &error)
        || !m_record.changedAfterSeal(changed, &error) || !m_record.publicNumberOpen(open, &error) || !seal) {
        m_dialogs.error(error);
        return false;
    }
    m_code = seal->code;
    // Clearing m_sealing ends the progress view of showSealing() and lets setControlsHost()
    // refresh again.
    m_sealing = false;
    m_barSealing->hide();
    m_cmdCert->setEnabled(true);
    m_labCode->setText(QStringLiteral("封存码 ") + m_code);
    const QrCode qr = QrCode::encode(QStringLiteral("封存码 ") + m_code);
    // If encoding fails the label keeps what it had: nothing after showSealing(), otherwise the
    // previous code.
    if (!qr.isNull())
        m_picQr->setPixmap(QPixmap::fromImage(qr.toImage(7)));
    // The 'T' between date and time in the stored value is shown as a space.
    const QString time = QString(seal->time).replace(QLatin1Char('T'), QLatin1Char(' '));
    QString counts = QStringLiteral("名单 %1 人 · 奖项 %2 个 · %3于 %4")
                         .arg(seal->participants)
                         .arg(seal->prizes)
                         .arg(seal->resealed ? QStringLiteral("公布种子后重新封存") : QStringLiteral("封存"), time);
    // A revealed seed means the next Start seals again, which the counts line tells in advance.
    if (seal->revealed)
        counts += QStringLiteral("\n种子已公布；再开始抽奖时将重新封存");
    m_labCounts->setText(counts);
    m_labChanged->setText(QStringLiteral("封存后名单或奖项有变更，已连同新的摘要记入公证记录。"));
    m_labChanged->setVisible(changed);
    const std::optional<QString> number = m_record.publicNumber();
    const bool controlsHere = m_controls->parentWidget() == this;
    // A number can be given only while the record allows it and the seed of this seal is not
    // revealed; once the seed is revealed the box row is hidden.
    open = open && !seal->revealed;
    // The projector shows the number large; the box and its buttons are the operator's.
    m_labPublicCaption->setText(number ? QStringLiteral("公开随机数：")
                                : open ? QStringLiteral("公开随机数：请一位来宾给出任意数字")
                                       : QStringLiteral("不使用公开随机数"));
    // With the controls on the console, the projector always shows the caption. With the controls
    // here and a number still open, the caption hides, because the box row's own label asks the
    // same. For example, no number, open, controls here: caption hidden, box row shown.
    m_labPublicCaption->setVisible(number || !open || !controlsHere);
    m_labPublic->setVisible(bool(number));
    m_labPublic->setText(number.value_or(QString()));
    m_publicRow->setVisible(open);
    // certificate() styles lines by position (title, then code), so these two must stay first.
    m_certificateLines = {QStringLiteral("封存凭证"),
                          QStringLiteral("封存码 ") + m_code,
                          (seal->resealed ? QStringLiteral("重新封存时间 ") : QStringLiteral("封存时间 ")) + time,
                          QStringLiteral("名单 %1 人，奖项 %2 个").arg(seal->participants).arg(seal->prizes)};
    // Without a list digest its line is left out; later lines move up but keep their detail style,
    // since only the first two are styled apart.
    if (!seal->listDigest.isEmpty())
        m_certificateLines << QStringLiteral("名单摘要 (SHA-256) ") + seal->listDigest;
    m_certificateLines << QStringLiteral("奖项摘要 (SHA-256) ") + seal->prizeDigest
                       << QStringLiteral("种子承诺 (SHA-256) ") + seal->commitment
                       << QStringLiteral("公开随机数 ") + number.value_or(open ? QStringLiteral("（未输入）")
                                                                              : QStringLiteral("（不使用）"));
    adjustSize();
    emit contentChanged();
    return true;
}

void SealPanel::showSealing(qint64 done, qint64 total)
{
    m_sealing = true;
    m_labCode->setText(QStringLiteral("正在封存名单…"));
    m_picQr->clear();
    // A range of 0 to 0 shows a busy bar while the total is unknown. Otherwise progress is in
    // thousandths: 250 done of 1000 gives 250, and done beyond the total is capped at 1000.
    m_barSealing->setRange(0, total > 0 ? 1000 : 0);
    m_barSealing->setValue(total > 0 ? int(std::min(done, total) * 1000 / total) : 0);
    m_barSealing->show();
    m_labCounts->setText(total > 0 ? QStringLiteral("已读取 %1 / %2 人").arg(done).arg(total)
                                   : QStringLiteral("正在清点名单…"));
    // The public number parts are hidden while sealing; refresh() decides their visibility again
    // once the seal exists.
    m_labPublicCaption->hide();
    m_publicRow->hide();
    m_labPublic->hide();
    m_cmdCert->setEnabled(false);
    adjustSize();
    emit contentChanged();
}

void SealPanel::showStartWaiting()
{
    // Reuses the change note's label; the next refresh() resets its text and visibility.
    m_labChanged->setText(QStringLiteral("名单封存完成后才能开始抽奖，请稍候。"));
    m_labChanged->show();
    adjustSize();
    emit contentChanged();
}

void SealPanel::enterPublicNumber()
{
    // The text is trimmed, then setPublicNumber() decides whether it is accepted. A rejection only
    // warns and leaves the typed text in the box.
    const QString digits = m_txtPublic->text().trimmed();
    QString error;
    if (!m_record.setPublicNumber(digits, &error)) {
        m_dialogs.warning(error);
        return;
    }
    refresh();
}

void SealPanel::declinePublicNumber()
{
    QString error;
    // On success refresh() hides the box row, since the number is then no longer open.
    if (!m_record.declinePublicNumber(&error)) {
        m_dialogs.warning(error);
        return;
    }
    refresh();
}

QImage SealPanel::certificate() const
{
    // The canvas is a fixed 1400 by 620. Lines start at y 80; the title and code advance 60 pixels
    // and the rest 44. So the title is at 80, the code at 140 and the first detail at 200. Eight
    // lines end at 420, above the signature line at 570.
    QImage image(1400, 620, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xB2, 0x22, 0x22), 4));
    painter.drawRect(12, 12, image.width() - 24, image.height() - 24);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    int y = 80;
    for (int i = 0; i < m_certificateLines.size(); ++i) {
        font.setPixelSize(i == 0 ? 44 : i == 1 ? 34 : 20);
        font.setBold(i < 2);
        painter.setFont(font);
        painter.setPen(i == 1 ? QColor(0xB2, 0x22, 0x22) : Qt::black);
        painter.drawText(50, y, m_certificateLines.at(i));
        y += i < 2 ? 60 : 44;
    }
    // The signature line sits 50 pixels above the bottom edge, whatever the number of lines.
    painter.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 14));
    painter.drawText(50, image.height() - 50, QStringLiteral("来宾 / 公证人签字：____________________"));
    const QrCode qr = QrCode::encode(QStringLiteral("封存码 ") + m_code);
    if (!qr.isNull()) {
        const QImage code = qr.toImage(6);
        // The QR code goes in the top right corner, 50 pixels from the right edge and 40 from the
        // top.
        painter.drawImage(image.width() - code.width() - 50, 40, code);
    }
    return image;
}

void SealPanel::saveCertificate()
{
    const QString path = m_dialogs.saveFileName(QStringLiteral("保存封存凭证"),
                                                QStringLiteral("PNG 图片 (*.png)|*.png|PDF 文件 (*.pdf)|*.pdf"),
                                                QStringLiteral("封存凭证.png"));
    // An empty path means the file dialog was cancelled: nothing is saved and nothing is reported.
    if (path.isEmpty())
        return;
    const QImage image = certificate();
    bool saved = false;
    // Only a .pdf suffix, in any letter case, writes a PDF. Every other name, one without a suffix
    // included, is saved as PNG under the name given.
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        QPainter painter;
        if (painter.begin(&pdf)) {
            const QRect page = painter.viewport();
            // The image is scaled into the landscape A4 viewport with its proportions kept,
            // anchored at the top left.
            const QSize fitted = image.size().scaled(page.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRect(page.topLeft(), fitted), image);
            // saved is true only if the painter both began and ended without error.
            saved = painter.end();
        }
    } else {
        saved = image.save(path, "PNG");
    }
    if (saved)
        m_dialogs.info(QStringLiteral("封存凭证已保存。"));
    else
        m_dialogs.error(QStringLiteral("无法保存封存凭证“%1”。").arg(path));
}
