#include "frmTxtToUser.h"

#include "DialogService.h"
#include "ImportRules.h"
#include "ParticipantImport.h"
#include "TextDecoding.h"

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
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        QTimer::singleShot(0, this, &QLineEdit::selectAll);
    }
};

}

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

    m_optReplace = new QRadioButton(QStringLiteral("完全替换原有名单"), m_fraOptions);
    m_optReplace->setObjectName(QStringLiteral("optReplace"));
    m_optReplace->setGeometry(12, 70, 420, 24);
    m_optReplace->setChecked(true);
    m_optAppend = new QRadioButton(QStringLiteral("导入的名单追加到原有名单之后"), m_fraOptions);
    m_optAppend->setObjectName(QStringLiteral("optAppend"));
    m_optAppend->setGeometry(12, 100, 420, 24);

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

    const RunButtons buttons = makeRunButtons(QStringLiteral("开始导入"), QRect(236, 258, 110, 28), 358);
    m_cmdStart = buttons.start;
    m_cmdCancel = buttons.cancel;
    m_cmdOk = buttons.ok;

    connect(m_cmdStart, &QPushButton::clicked, this, &frmTxtToUser::startImport);
}

void frmTxtToUser::startImport()
{
    if (isRunning())
        return;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_dialogs.error(QStringLiteral("无法读取文件“%1”：%2\n名单没有任何改动。").arg(QFileInfo(m_path).fileName(), file.errorString()));
        return;
    }
    const QStringList lines = TextDecoding::splitLines(TextDecoding::decode(file.readAll()));
    file.close();
    const QString separator = m_txtSeparator->text();

    m_cmdCancel->setEnabled(false);
    m_txtSeparator->setEnabled(false);
    m_optReplace->setEnabled(false);
    m_optAppend->setEnabled(false);
    m_cmdStart->hide();
    m_prgImport->setRange(0, static_cast<int>(std::min<qsizetype>(lines.size() - 1, INT_MAX)));
    m_prgImport->setValue(0);
    m_prgImport->show();

    ParticipantImport import(m_db, m_home);
    QString error;
    auto fail = [this](const QString& text) {
        // The running mark stays: closing still asks, as nothing may be left half done unnoticed.
        m_dialogs.error(text);
        runEnded();
    };
    setRunning(true);
    if (m_optReplace->isChecked()) {
        if (!import.replaceAll(&error)) {
            setRunning(false);
            m_dialogs.error(error);
            m_cmdCancel->setEnabled(true);
            m_txtSeparator->setEnabled(true);
            m_optReplace->setEnabled(true);
            m_optAppend->setEnabled(true);
            m_cmdStart->show();
            m_prgImport->hide();
            return;
        }
        markRowsChanged();
        if (!import.backupPath().isEmpty())
            m_pendingReport += QStringLiteral("\n原有中奖记录已备份至：") + import.backupPath();
        keepResponsive();
    }
    if (!import.start(&error))
        return fail(error);

    QString name;
    QString remark;
    for (qsizetype index = 0; index < lines.size() && !stopRequested(); ++index) {
        ImportRules::splitLine(lines.at(index), separator, name, remark);
        const ParticipantImport::Outcome outcome = import.add(name, remark);
        if (outcome == ParticipantImport::Outcome::Failed) {
            import.commit();
            m_txtReport->appendPlainText(m_pendingReport);
            return fail(import.lastError());
        }
        if (outcome == ParticipantImport::Outcome::Imported) {
            markRowsChanged();
        } else if (outcome == ParticipantImport::Outcome::Duplicate) {
            m_fraOptions->setTitle(QStringLiteral("重复数据"));
            m_txtReport->show();
            m_pendingReport += QStringLiteral("\n重复数据：") + name + separator + remark;
        }
        if (responsiveTick()) {
            m_prgImport->setValue(static_cast<int>(std::min<qsizetype>(index, m_prgImport->maximum())));
            if (!m_pendingReport.isEmpty()) {
                m_txtReport->setPlainText(m_txtReport->toPlainText() + m_pendingReport);
                m_pendingReport.clear();
            }
            keepResponsive();
        }
    }
    if (!import.commit())
        return fail(import.lastError());
    if (!m_pendingReport.isEmpty()) {
        m_txtReport->setPlainText(m_txtReport->toPlainText() + m_pendingReport);
        m_pendingReport.clear();
    }
    m_txtReport->verticalScrollBar()->setValue(m_txtReport->verticalScrollBar()->maximum());
    m_prgImport->setValue(m_prgImport->maximum());
    setRunning(false);
    m_cmdOk->show();
    m_labResult->setText(QStringLiteral("共导入数据%1条，屏蔽重复数据%2条").arg(import.imported()).arg(import.duplicates()));
    m_labResult->show();
    runEnded();
}
