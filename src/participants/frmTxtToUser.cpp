/*
 * Imports participants from a text file inside a fixed-size dialog. The constructor lays out the
 * options (separator, title row, replace or append), a hidden report and progress bar, and the run
 * buttons from BulkToolDialog. startImport reads the file line by line through TextLineReader and
 * splits each line with ImportRules. It hands each row to ParticipantImport, which writes into a
 * ListReplacement when replacing, or into the list itself when appending. Report text gathers in
 * m_pendingReport and reaches the screen only through flushReport, on responsive ticks and at the
 * end. setChoosing swaps the options for the progress bar while a run lasts.
 */
#include "frmTxtToUser.h"

#include "DialogService.h"
#include "ImportRules.h"
#include "ListReplacement.h"
#include "ParticipantImport.h"
#include "TextLineReader.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include <climits>

namespace {

// Focusing the separator box selects its character, so typing replaces it.
class SeparatorEdit final : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    // The selection is queued on a zero timer, so it runs after the current focus event has been
    // handled and the click that gave focus cannot place the cursor over it.
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        QTimer::singleShot(0, this, &QLineEdit::selectAll);
    }
};

}

// All widgets have fixed geometry. The report box takes the same rectangle as the options group
// and is created after it, so once shown it lies on top of the options.
frmTxtToUser::frmTxtToUser(MainDatabase& db, const QString& home, DialogService& dialogs, const QString& textPath,
                           QWidget* parent)
    : BulkToolDialog(db, home, dialogs, parent), m_path(textPath)
{
    setObjectName(QStringLiteral("frmTxtToUser"));
    setWindowTitle(QStringLiteral("导入txt文件"));
    setFixedSize(480, 300);

    auto* path = new QLabel(textPath, this);
    path->setObjectName(QStringLiteral("labPath"));
    path->setGeometry(12, 8, 456, 20);
    path->setToolTip(textPath);
    path->setAccessibleName(QStringLiteral("文件路径"));

    m_fraOptions = new QGroupBox(QStringLiteral("导入参数"), this);
    m_fraOptions->setObjectName(QStringLiteral("fraOptions"));
    m_fraOptions->setGeometry(12, 34, 456, 150);

    auto* separatorLabel = new QLabel(QStringLiteral("Txt文件中信息间隔符号："), m_fraOptions);
    separatorLabel->setObjectName(QStringLiteral("labSeparator"));
    separatorLabel->setGeometry(12, 28, 170, 24);
    m_txtSeparator = new SeparatorEdit(QStringLiteral(","), m_fraOptions);
    m_txtSeparator->setObjectName(QStringLiteral("txtSeparator"));
    m_txtSeparator->setMaxLength(1);
    m_txtSeparator->setAlignment(Qt::AlignCenter);
    m_txtSeparator->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_txtSeparator->setGeometry(182, 28, 40, 24);
    m_txtSeparator->setAccessibleName(separatorLabel->text());
    separatorLabel->setBuddy(m_txtSeparator);
    auto* note = new QLabel(QStringLiteral("分别导入到 抽奖名单 和 备注栏中"), m_fraOptions);
    note->setObjectName(QStringLiteral("labNote"));
    note->setGeometry(230, 28, 220, 24);

    m_chkTitle = new QCheckBox(QStringLiteral("文件第一行包含了标题"), m_fraOptions);
    m_chkTitle->setObjectName(QStringLiteral("chkTitle"));
    m_chkTitle->setGeometry(12, 60, 170, 24);
    auto* titleNote = new QLabel(QStringLiteral("（勾选后将从第2行开始导入）"), m_fraOptions);
    titleNote->setObjectName(QStringLiteral("labTitleNote"));
    titleNote->setGeometry(182, 60, 260, 24);

    m_optReplace = new QRadioButton(QStringLiteral("完全替换原有名单"), m_fraOptions);
    m_optReplace->setObjectName(QStringLiteral("optReplace"));
    m_optReplace->setGeometry(12, 92, 420, 24);
    // Replacing the whole list is the default choice.
    m_optReplace->setChecked(true);
    m_optAppend = new QRadioButton(QStringLiteral("导入的名单追加到原有名单之后"), m_fraOptions);
    m_optAppend->setObjectName(QStringLiteral("optAppend"));
    m_optAppend->setGeometry(12, 120, 420, 24);

    m_txtReport = new QPlainTextEdit(this);
    m_txtReport->setObjectName(QStringLiteral("txtReport"));
    m_txtReport->setGeometry(12, 34, 456, 150);
    m_txtReport->setReadOnly(true);
    m_txtReport->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtReport->setAccessibleName(QStringLiteral("导入报告"));
    m_txtReport->hide();

    m_prgImport = new QProgressBar(this);
    m_prgImport->setObjectName(QStringLiteral("prgImport"));
    m_prgImport->setGeometry(12, 194, 456, 18);
    m_prgImport->setAccessibleName(QStringLiteral("导入进度"));
    m_prgImport->hide();
    m_labResult = new QLabel(this);
    m_labResult->setObjectName(QStringLiteral("labResult"));
    m_labResult->setGeometry(12, 222, 456, 24);
    m_labResult->hide();

    // Only the start button is connected here.
    const RunButtons buttons = makeRunButtons(QStringLiteral("开始导入"), QRect(236, 258, 110, 28), 358);
    m_cmdStart = buttons.start;
    m_cmdCancel = buttons.cancel;
    m_cmdOk = buttons.ok;

    connect(m_cmdStart, &QPushButton::clicked, this, &frmTxtToUser::startImport);
}

// True enables the options and cancel for choosing; false disables them for a run. The start
// button and the progress bar take turns: start is visible only while choosing, the bar only while
// running.
void frmTxtToUser::setChoosing(bool enabled)
{
    m_cmdCancel->setEnabled(enabled);
    m_txtSeparator->setEnabled(enabled);
    m_chkTitle->setEnabled(enabled);
    m_optReplace->setEnabled(enabled);
    m_optAppend->setEnabled(enabled);
    m_cmdStart->setVisible(enabled);
    m_prgImport->setVisible(!enabled);
}

// The whole report text is rewritten and scrolled to its end on each call. Gathering lines in
// m_pendingReport keeps this to one rewrite per tick rather than one per line.
void frmTxtToUser::flushReport()
{
    if (m_pendingReport.isEmpty())
        return;
    m_txtReport->setPlainText(m_txtReport->toPlainText() + m_pendingReport);
    m_txtReport->verticalScrollBar()->setValue(m_txtReport->verticalScrollBar()->maximum());
    m_pendingReport.clear();
}

void frmTxtToUser::startImport()
{
    // A second start while a run is under way is ignored.
    if (isRunning())
        return;
    QFile file(m_path);
    const QString fileName = QFileInfo(m_path).fileName();
    // A line longer than a name, a separator and a remark together is cut while it is read, so a file of one
    // huge line costs no more memory than a normal one.
    TextLineReader reader(file, ImportRules::maxNameLength + ImportRules::maxRemarkLength + 2);
    // Nothing has begun yet at this point, so failing to open or start the reader changes no list.
    // The reader's own error is preferred over the file's error string.
    if (!file.open(QIODevice::ReadOnly) || !reader.start()) {
        const QString why = reader.error().isEmpty() ? file.errorString() : reader.error();
        m_dialogs.error(QStringLiteral("无法读取文件“%1”：%2\n名单没有任何改动。").arg(fileName, why));
        return;
    }
    const QString separator = m_txtSeparator->text();
    const bool titleRow = m_chkTitle->isChecked();

    QString error;
    std::unique_ptr<ListReplacement> replacement;
    // In replace mode the replacement must begin before any line is read. If it cannot begin, the
    // dialog stays in the choosing state.
    if (m_optReplace->isChecked() && !(replacement = beginReplacement()))
        return;
    setChoosing(false);
    m_cmdCancel->setEnabled(false);
    // The size is at least 1, so the progress division below cannot divide by zero on an empty
    // file.
    const qint64 size = std::max<qint64>(1, file.size());
    // The range 0 to 1000 gives tenths of a percent: a reader position of 512 in a 2048-byte file
    // shows 512 * 1000 / 2048 = 250.
    m_prgImport->setRange(0, 1000);
    m_prgImport->setValue(0);
    setRunning(true);
    keepResponsive();

    ParticipantImport import(m_db, m_home, replacement.get());
    // Keeps whatever the import has already committed and drops any replacement. It shows the text
    // both in the report and in a dialog, then ends the run without clearing the running mark.
    auto fail = [&](const QString& text) {
        import.commit();
        if (replacement)
            replacement->abandon();
        m_pendingReport += QLatin1Char('\n') + text;
        flushReport();
        m_txtReport->show();
        // The running mark stays: closing still asks, as nothing may be left half done unnoticed.
        m_dialogs.error(text);
        runEnded();
    };
    if (!import.start(&error))
        return fail(error);

    QString line;
    QString name;
    QString remark;
    qint64 lineNumber = 0;
    qint64 cutRows = 0;
    bool cut = false;
    // The loop ends on a stop request or when the reader has no more lines; a reader error is
    // picked up after the loop.
    while (!stopRequested() && reader.next(line, &cut)) {
        ++lineNumber;
        if (titleRow && lineNumber == 1)
            continue;
        ImportRules::splitLine(line, separator, name, remark);
        // A row counts as cut once, whether the reader cut it or capLengths did. Only the first
        // 100 cut rows are reported one by one; the total appears at the end.
        if (ImportRules::capLengths(name, remark) || cut) {
            ++cutRows;
            if (cutRows <= 100)
                m_pendingReport += QStringLiteral("\n第%1行：内容过长，已截断").arg(lineNumber);
        }
        const ParticipantImport::Outcome outcome = import.add(name, remark);
        // A failed add stops the loop; its message is taken from import.lastError() below.
        if (outcome == ParticipantImport::Outcome::Failed)
            break;
        if (outcome == ParticipantImport::Outcome::Imported) {
            // Only appending changes the visible list row by row. A replacement shows nothing
            // until finishReplacement.
            if (!replacement)
                markRowsChanged();
        } else if (outcome == ParticipantImport::Outcome::Duplicate) {
            // Each duplicate is reported as name, separator and remark, as it stood in the file.
            m_fraOptions->setTitle(QStringLiteral("重复数据"));
            m_txtReport->show();
            m_pendingReport += QStringLiteral("\n重复数据：") + name + separator + remark;
        }
        if (responsiveTick()) {
            m_prgImport->setValue(static_cast<int>(reader.position() * 1000 / size));
            flushReport();
            keepResponsive();
        }
    }
    // Error precedence is the import's error first, then the reader's, and only when both are
    // empty the result of the final commit.
    QString why = !import.lastError().isEmpty() ? import.lastError() : reader.error();
    if (why.isEmpty() && !import.commit())
        why = import.lastError();
    if (!why.isEmpty()) {
        import.commit();
        // In replace mode the message says nothing changed. In append mode it gives the count of
        // rows that were already committed before the error.
        return fail(replacement
                        ? QStringLiteral("导入在第%1行出错：%2\n原有名单、中奖记录和照片没有任何改动。").arg(lineNumber).arg(why)
                        : QStringLiteral("导入在第%1行出错：%2\n出错之前导入的%3条名单已保存。").arg(lineNumber).arg(why).arg(import.committed()));
    }
    // A stop in replace mode drops the whole replacement. A stop in append mode falls through and
    // keeps and reports the rows imported so far.
    if (replacement && stopRequested()) {
        replacement->abandon();
        setRunning(false);
        m_dialogs.info(replacementStoppedText());
        runEnded();
        return;
    }
    if (replacement) {
        // finishReplacement returns notes for the report, or nothing on failure with its reason in
        // error.
        const std::optional<QStringList> lines = finishReplacement(*replacement, &error);
        if (!lines)
            return fail(replacementFailedText(error));
        for (const QString& note : *lines)
            m_pendingReport += QLatin1Char('\n') + note;
    }
    if (cutRows > 0)
        m_pendingReport += QStringLiteral("\n共%1行内容过长（名单最多%2个字符，备注最多%3个字符），已截断后导入")
                               .arg(cutRows).arg(ImportRules::maxNameLength).arg(ImportRules::maxRemarkLength);
    if (!m_pendingReport.isEmpty())
        m_txtReport->show();
    flushReport();
    m_prgImport->setValue(m_prgImport->maximum());
    // Unlike fail, this clears the running mark, so closing the dialog afterwards no longer asks.
    setRunning(false);
    m_cmdOk->show();
    m_labResult->setText(QStringLiteral("共导入数据%1条，屏蔽重复数据%2条").arg(import.imported()).arg(import.duplicates()));
    m_labResult->show();
    runEnded();
}
