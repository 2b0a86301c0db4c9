/*
 * Dialog that replaces the participant list with generated codes, one for each number from start
 * to end inclusive. NumberCodes builds each code from the prefix, number, fill settings and
 * suffix, and decides which codes hold a masked digit string. The constructor lays out the option
 * fields, a picture of how a code is built, and a result panel that stays hidden over the options.
 * Edits to start, end, prefix, suffix or fill character recompute the demo line through
 * updateDemo. startGenerating reads every field through codes(), opens a list replacement and
 * feeds each unmasked code to a ParticipantImport; at the end it either finishes the replacement
 * or abandons it, so on error or stop the old list is left as it was.
 */
#include "frmNumTools.h"

#include "DialogService.h"
#include "ListReplacement.h"
#include "ParticipantImport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>

#include <climits>

namespace {

// The picture beside the options: how a generated code is built, and that codes holding a masked digit
// string are left out.
class CodePicture final : public QWidget
{
public:
    explicit CodePicture(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("picModes"));
        setAccessibleName(QStringLiteral("编号组成示意图"));
        setToolTip(QStringLiteral("编号 = 前缀 + 数字(位数不足补充字符) + 后缀；含屏蔽数字的编号不生成"));
    }

protected:
    // Draws a fixed example rather than the user's settings: two plain tickets, then a grey one
    // struck through to show that a code holding the masked "4" is not generated. The y positions
    // (24, 66, 108, then the caption at 146 to 164) fit the 168-pixel-high widget that the
    // constructor gives it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor red(180, 24, 30);
        const QColor gold(232, 182, 64);
        // Masked tickets get a grey fill, border and text plus a red diagonal. The lambda changes
        // the painter's font, so callers set the small font again before drawing captions.
        auto ticket = [&](const QRectF& box, const QString& text, bool masked) {
            QPainterPath path;
            path.addRoundedRect(box, 6, 6);
            p.fillPath(path, masked ? QColor(230, 230, 230) : QColor(255, 244, 214));
            p.setPen(QPen(masked ? Qt::gray : gold, 2));
            p.drawPath(path);
            QFont font = p.font();
            font.setBold(true);
            font.setPixelSize(15);
            p.setFont(font);
            p.setPen(masked ? Qt::gray : red);
            p.drawText(box, Qt::AlignCenter, text);
            if (masked) {
                p.setPen(QPen(red, 2));
                p.drawLine(box.topLeft() + QPointF(6, 6), box.bottomRight() - QPointF(6, 6));
            }
        };
        QFont small = p.font();
        small.setPixelSize(12);
        p.setFont(small);
        p.setPen(QColor(120, 40, 40));
        const qreal w = width();
        p.drawText(QRectF(0, 2, w, 18), Qt::AlignCenter, QStringLiteral("前缀 + 数字 + 后缀"));
        ticket(QRectF(10, 24, w - 20, 34), QStringLiteral("ST0001E"), false);
        ticket(QRectF(10, 66, w - 20, 34), QStringLiteral("ST0002E"), false);
        ticket(QRectF(10, 108, w - 20, 34), QStringLiteral("ST0004E"), true);
        p.setFont(small);
        p.setPen(QColor(120, 40, 40));
        p.drawText(QRectF(0, 146, w, 18), Qt::AlignCenter, QStringLiteral("屏蔽“4”：不生成"));
    }
};

// Adds a caption at x 12 and an 80-pixel-wide-gap edit at x 92, both at the same top. The
// caption's object name is "lab" plus the edit's name without its first three letters, so
// "txtStart" gives "labStart". The caption becomes the edit's buddy, and the label text also
// serves as the edit's accessible name.
QLineEdit* addField(QWidget* parent, const QString& label, const QString& objectName, const QString& text, int top,
                    const QString& tip = {})
{
    auto* caption = new QLabel(label, parent);
    caption->setObjectName(QStringLiteral("lab") + objectName.mid(3));
    caption->setGeometry(12, top, 80, 24);
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(objectName);
    edit->setGeometry(92, top, 120, 24);
    edit->setToolTip(tip);
    edit->setAccessibleName(label);
    caption->setBuddy(edit);
    return edit;
}

}

frmNumTools::frmNumTools(MainDatabase& db, const QString& home, DialogService& dialogs, QWidget* parent)
    : BulkToolDialog(db, home, dialogs, parent)
{
    setObjectName(QStringLiteral("frmNumTools"));
    setWindowTitle(QStringLiteral("编号生成"));
    setFixedSize(440, 420);

    auto* frame = new QGroupBox(QStringLiteral("编号选项参数"), this);
    frame->setObjectName(QStringLiteral("fraOptions"));
    frame->setGeometry(12, 8, 416, 330);

    // A default-constructed NumberCodes supplies the initial field values. Start and end accept
    // only digits and at most 5 characters, so a range can never exceed 99999.
    const NumberCodes defaults;
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    m_txtStart = addField(frame, QStringLiteral("开始数值："), QStringLiteral("txtStart"), defaults.startText, 24);
    m_txtStart->setMaxLength(5);
    m_txtStart->setValidator(digits);
    m_txtEnd = addField(frame, QStringLiteral("结束数值："), QStringLiteral("txtEnd"), defaults.endText, 56);
    m_txtEnd->setMaxLength(5);
    m_txtEnd->setValidator(digits);
    m_txtPrefix = addField(frame, QStringLiteral("编号前缀："), QStringLiteral("txtPrefix"), defaults.prefix, 88,
                           QStringLiteral("如不需前缀可不填写，保留为空"));
    m_txtSuffix = addField(frame, QStringLiteral("编号后缀："), QStringLiteral("txtSuffix"), defaults.suffix, 120,
                           QStringLiteral("如不需后缀可不填写，保留为空"));

    m_chkFill = new QCheckBox(QStringLiteral("编号位数不足则补充字符"), frame);
    m_chkFill->setObjectName(QStringLiteral("chkFill"));
    m_chkFill->setChecked(defaults.fill);
    m_chkFill->setGeometry(12, 152, 170, 24);
    m_txtFill = new QLineEdit(defaults.fillChar, frame);
    m_txtFill->setObjectName(QStringLiteral("txtFill"));
    m_txtFill->setMaxLength(1);
    m_txtFill->setAlignment(Qt::AlignCenter);
    m_txtFill->setGeometry(182, 152, 30, 24);
    m_txtFill->setAccessibleName(QStringLiteral("补充字符"));

    m_txtMask = addField(frame, QStringLiteral("屏蔽数字："), QStringLiteral("txtMask"), QString(), 184,
                         QStringLiteral("生成的编号中将不包含此处录入的数字"));
    m_txtMask->setGeometry(92, 184, 120, 24);
    auto* maskHint = new QLabel(QStringLiteral("提示：多组屏蔽数字可以用逗号隔开 如(4,13)"), frame);
    maskHint->setObjectName(QStringLiteral("labMaskHint"));
    maskHint->setGeometry(12, 212, 392, 22);
    maskHint->setStyleSheet(QStringLiteral("color: #8a1418;"));

    auto* demoCaption = new QLabel(QStringLiteral("效果演示："), frame);
    demoCaption->setObjectName(QStringLiteral("labDemoCaption"));
    demoCaption->setGeometry(12, 244, 80, 24);
    m_labDemo = new QLabel(QStringLiteral("EN0001 - EN1000"), frame);
    m_labDemo->setObjectName(QStringLiteral("labDemo"));
    m_labDemo->setGeometry(92, 244, 300, 24);
    m_labDemo->setStyleSheet(QStringLiteral("color: #b4181e; font-weight: bold;"));
    m_labDemo->setAccessibleName(demoCaption->text());

    m_picModes = new CodePicture(frame);
    m_picModes->setGeometry(236, 24, 168, 168);

    // The result panel lies inside the options frame and fills its background, so when
    // startGenerating shows it, it covers the option fields for the rest of the run.
    m_fraResult = new QWidget(frame);
    m_fraResult->setObjectName(QStringLiteral("fraResult"));
    m_fraResult->setGeometry(8, 20, 400, 302);
    m_fraResult->setAutoFillBackground(true);
    m_prgCreate = new QProgressBar(m_fraResult);
    m_prgCreate->setObjectName(QStringLiteral("prgCreate"));
    m_prgCreate->setAccessibleName(QStringLiteral("生成进度"));
    m_prgCreate->setGeometry(4, 4, 392, 18);
    auto* maskedCaption = new QLabel(QStringLiteral("屏蔽编号："), m_fraResult);
    maskedCaption->setObjectName(QStringLiteral("labMasked"));
    maskedCaption->setGeometry(4, 28, 200, 20);
    m_txtMasked = new QPlainTextEdit(m_fraResult);
    m_txtMasked->setObjectName(QStringLiteral("txtMasked"));
    m_txtMasked->setReadOnly(true);
    m_txtMasked->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtMasked->setGeometry(4, 50, 392, 246);
    m_txtMasked->setAccessibleName(maskedCaption->text());
    m_fraResult->hide();

    m_labResult = new QLabel(this);
    m_labResult->setObjectName(QStringLiteral("labResult"));
    m_labResult->setGeometry(12, 346, 416, 24);
    m_labResult->hide();

    const RunButtons buttons = makeRunButtons(QStringLiteral("开始生成"), QRect(196, 380, 110, 28), 318);
    m_cmdStart = buttons.start;
    m_cmdCancel = buttons.cancel;
    m_cmdOk = buttons.ok;

    // Only these five edits trigger updateDemo. Editing the mask field does not refresh the demo,
    // and neither does toggling the fill box.
    for (QLineEdit* edit : {m_txtStart, m_txtEnd, m_txtPrefix, m_txtSuffix, m_txtFill})
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { updateDemo(edit); });
    connect(m_chkFill, &QCheckBox::toggled, m_txtFill, &QWidget::setEnabled);
    connect(m_cmdStart, &QPushButton::clicked, this, &frmNumTools::startGenerating);
}

// Copies the raw text of every field. Checking and converting to numbers is left to NumberCodes
// (start(), end(), code()) and to the callers.
NumberCodes frmNumTools::codes() const
{
    NumberCodes codes;
    codes.startText = m_txtStart->text();
    codes.endText = m_txtEnd->text();
    codes.prefix = m_txtPrefix->text();
    codes.suffix = m_txtSuffix->text();
    codes.fill = m_chkFill->isChecked();
    codes.fillChar = m_txtFill->text();
    codes.masks = m_txtMask->text();
    return codes;
}

QString frmNumTools::demoText() const
{
    return m_labDemo->text();
}

// Each failed check clears the demo and shows a message. Focus returns to the empty field only
// when that field is the one just edited. For example, clearing End while typing in Start warns
// but leaves focus in Start. A start that is not below the end, such as 5 to 5, is rejected.
void frmNumTools::updateDemo(QLineEdit* changed)
{
    if (m_txtStart->text().trimmed().isEmpty()) {
        m_labDemo->clear();
        m_dialogs.warning(QStringLiteral("起始数值不能为空"));
        if (changed == m_txtStart)
            m_txtStart->setFocus();
        return;
    }
    if (m_txtEnd->text().trimmed().isEmpty()) {
        m_labDemo->clear();
        m_dialogs.warning(QStringLiteral("终止数值不能为空！"));
        if (changed == m_txtEnd)
            m_txtEnd->setFocus();
        return;
    }
    const NumberCodes current = codes();
    if (current.start() >= current.end()) {
        m_labDemo->clear();
        m_dialogs.error(QStringLiteral("开始数值只能小于终止数值!"));
        return;
    }
    m_labDemo->setText(current.demo());
}

// Stops a second run from starting while this one is still going.
void frmNumTools::startGenerating()
{
    if (isRunning())
        return;
    // The same checks as updateDemo, repeated here because Start can be pressed without any field
    // having been edited.
    const NumberCodes current = codes();
    if (current.startText.trimmed().isEmpty() || current.endText.trimmed().isEmpty() || current.start() >= current.end()) {
        m_dialogs.error(QStringLiteral("开始数值只能小于终止数值!"));
        m_labDemo->clear();
        return;
    }
    // The old list goes only once every code is in.
    const std::unique_ptr<ListReplacement> replacement =
        beginReplacement(QStringLiteral("生成数字编号将会完全覆盖原来名单\n您确认要生成编号么？"), true, QStringLiteral("重要提示"));
    // With no replacement nothing has been shown or changed yet, so the method simply returns.
    if (!replacement)
        return;
    QString error;
    ParticipantImport import(m_db, m_home, replacement.get());
    setRunning(true);
    keepResponsive();

    // Only the OK button stays visible, and it is disabled until the run ends. Stopping therefore
    // cannot come through these buttons.
    m_cmdStart->hide();
    m_cmdCancel->hide();
    m_cmdOk->show();
    m_cmdOk->setEnabled(false);
    QString report = QStringLiteral("屏蔽数据如下：\n");
    m_txtMasked->setPlainText(report);
    report.clear();
    const qint64 first = current.start();
    const qint64 last = current.end();
    m_prgCreate->setRange(0, static_cast<int>(std::min<qint64>(last - first, INT_MAX)));
    m_prgCreate->setValue(0);
    m_fraResult->show();

    // Masked codes build up in report and are appended to the text box only at ticks and at the
    // end. This avoids updating the widget once for every code.
    auto flush = [&] {
        if (report.isEmpty())
            return;
        m_txtMasked->moveCursor(QTextCursor::End);
        m_txtMasked->insertPlainText(report);
        m_txtMasked->moveCursor(QTextCursor::End);
        report.clear();
    };
    const QStringList masks = current.maskList();
    qint64 masked = 0;
    // If start fails, the loop never runs, but commit and the abandon path below still follow.
    bool failed = !import.start(&error);
    // The loop ends on the first failed add, after the last value, or when a stop is requested. A
    // masked code is reported and counted but never added.
    for (qint64 value = first; !failed && value <= last && !stopRequested(); ++value) {
        const QString code = current.code(value);
        if (NumberCodes::isMasked(code, masks)) {
            report += code + QLatin1Char('\n');
            ++masked;
        } else if (import.add(code, QString()) == ParticipantImport::Outcome::Failed) {
            error = import.lastError();
            failed = true;
        }
        if (responsiveTick()) {
            m_prgCreate->setValue(static_cast<int>(value - first));
            flush();
            keepResponsive();
        }
    }
    // Commit runs even after a failure. Its error is kept only when there was no earlier one, so
    // the first error is the one reported.
    if (!import.commit() && !failed) {
        error = import.lastError();
        failed = true;
    }
    std::optional<QStringList> lines;
    // finishReplacement runs only after a clean, unstopped run. Otherwise lines stays empty, and
    // the else branch below, the only place it is dereferenced, cannot be reached.
    if (!failed && !stopRequested() && !(lines = finishReplacement(*replacement, &error)))
        failed = true;
    // On failure or stop the replacement is abandoned, and the report says the old list is
    // unchanged.
    if (failed || stopRequested()) {
        replacement->abandon();
        report += failed ? QStringLiteral("生成出错：%1\n原有名单没有任何改动。\n").arg(error)
                         : QStringLiteral("生成已停止，原有名单没有任何改动。\n");
    } else if (!lines->isEmpty()) {
        report += lines->join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    flush();
    setRunning(false);
    if (failed)
        m_dialogs.error(QStringLiteral("%1\n原有名单没有任何改动。").arg(error));
    // The bar is filled and the counts shown whatever the outcome. The imported count comes from
    // the import, and masked from this loop.
    m_prgCreate->setValue(m_prgCreate->maximum());
    m_cmdOk->setEnabled(true);
    m_labResult->setText(QStringLiteral("共导入%1条，屏蔽%2条").arg(import.imported()).arg(masked));
    m_labResult->show();
    runEnded();
}
