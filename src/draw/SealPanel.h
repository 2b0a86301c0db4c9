#pragma once

#include <QFrame>
#include <QImage>

class DialogService;
class DrawRecord;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The seal of the event on the draw screen, shown before the first Start (and again after a reseal):
// "封存码" with its QR code, the counts and time, a note when the list or prizes changed after the seal,
// and the public number (公开随机数) a guest gives, shown large once entered. The operator's controls (the
// number's box, "确定", "不使用公开随机数", "保存封存凭证", "隐藏") sit in the panel on one screen and move to
// the operator console when there is one: the projector then shows only what the audience reads.
// The seal certificate (封存凭证) is saved as PNG or PDF.
class SealPanel final : public QFrame
{
    Q_OBJECT
public:
    SealPanel(DrawRecord& record, DialogService& dialogs, QWidget* parent = nullptr);

    // Seals the event when needed and shows its state; false (with the error shown) when that fails.
    bool refresh();
    QString sealCode() const { return m_code; }
    // The seal being made: "正在封存名单…" with the rows read of total (0: counting). refresh() shows the
    // seal once made.
    void showSealing(qint64 done, qint64 total);
    // Tells that a Start waits for the seal.
    void showStartWaiting();
    // Enters the public number typed in txtPublic.
    void enterPublicNumber();
    // "不使用公开随机数": recorded as such, after which Start goes on without a number.
    void declinePublicNumber();
    // The operator's controls; host: a widget with a layout on the console, or null for this panel.
    QWidget* controls() const { return m_controls; }
    void setControlsHost(QWidget* host);
    // Puts the keyboard focus into the public number's box.
    void focusPublicNumber();
    // The certificate as a picture: time, counts, the full digests, the commitment, the seal code and QR.
    QImage certificate() const;
    // Asks for a file and saves the certificate there (.png or .pdf).
    void saveCertificate();

signals:
    // What the panel shows changed (and with it its size).
    void contentChanged();

private:
    DrawRecord& m_record;
    DialogService& m_dialogs;
    QLabel* m_labCode = nullptr;
    QLabel* m_picQr = nullptr;
    QLabel* m_labCounts = nullptr;
    QLabel* m_labChanged = nullptr;
    QLabel* m_labPublic = nullptr;
    QLabel* m_labPublicCaption = nullptr;
    QLineEdit* m_txtPublic = nullptr;
    QPushButton* m_cmdPublic = nullptr;
    QPushButton* m_cmdCert = nullptr;
    QProgressBar* m_barSealing = nullptr;
    bool m_sealing = false;
    QPushButton* m_cmdNoPublic = nullptr;
    QWidget* m_controls = nullptr;
    QWidget* m_publicRow = nullptr;
    QLabel* m_labPublicAsk = nullptr;   // the caption of the box, with the controls
    class QVBoxLayout* m_text = nullptr;
    QString m_code;
    QStringList m_certificateLines;
};
