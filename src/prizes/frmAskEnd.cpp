/*
 * Builds the end-of-draw dialog at a fixed 430 by 248 with absolute positions: four picture
 * buttons made from a table, then buttons for Excel export, revealing the seed and 取消. Restart,
 * playback and cancel close the dialog through finish, which records the choice and returns it
 * from exec(). Export, workbook, seed and print leave the dialog open. m_clock supplies the time
 * for the results backup and for the seed reveal.
 */
#include "frmAskEnd.h"

#include "AskEndButton.h"
#include "DialogService.h"
#include "MainSettings.h"
#include "ResultsReset.h"
#include "SharedHelpers.h"
#include "WinnersExport.h"
#include "WinnersPrint.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
// Resource path of a button picture in the askend folder.
QString picture(const QString& name)
{
    return QStringLiteral(":/prizes-images/askend/") + name;
}
}

frmAskEnd::frmAskEnd(MainDatabase& db, MainSettings& settings, const QString& home, DialogService& dialogs,
                     PrinterService& printer, QWidget* parent)
    : QDialog(parent), m_db(db), m_settings(settings), m_home(home), m_dialogs(dialogs), m_printer(printer)
{
    CenterOnFirstShow(this);
    setObjectName(QStringLiteral("frmAskEnd"));
    setWindowTitle(QStringLiteral("系统提示"));
    setFixedSize(430, 248);

    auto* question = new QLabel(QStringLiteral("所有的奖项均已经抽取完毕,您的下一步骤操作是?"), this);
    question->setObjectName(QStringLiteral("Label1"));
    question->setStyleSheet(QStringLiteral("color: #8a1418; font-size: 14px; font-weight: bold;"));
    question->move(48, 23);
    question->adjustSize();

    // One row per picture button: object name, picture file, caption, tooltip, left edge and the
    // member run on click. All four sit at y 66 with left edges 80 apart.
    const struct {
        const char* name;
        const char* file;
        const char* caption;
        const char* tip;
        int left;
        void (frmAskEnd::*action)();
    } buttons[] = {
        {"imgRestart", "restart.svg", "重新开始", "清空所有中奖信息,重新开始抽奖", 56, &frmAskEnd::restart},
        {"imgExport", "export.svg", "导出名单", "将中奖名单导出为CSV文件", 136, &frmAskEnd::exportList},
        {"imgPrint", "print.svg", "打印名单", "打印中奖名单", 216, &frmAskEnd::printList},
        {"imgPlay", "playback.svg", "中奖回放", "回放所有中奖名单", 296, &frmAskEnd::playback},
    };
    for (const auto& entry : buttons) {
        // Captions and tips are UTF-8 literals, hence fromUtf8, while the ASCII object names go
        // through QLatin1String.
        auto* button = new AskEndButton(picture(QLatin1String(entry.file)), QString::fromUtf8(entry.caption), this);
        button->setObjectName(QLatin1String(entry.name));
        button->setToolTip(QString::fromUtf8(entry.tip));
        button->move(entry.left, 66);
        connect(button, &AskEndButton::clicked, this, entry.action);
    }

    auto* workbook = new QPushButton(QStringLiteral("导出Excel"), this);
    workbook->setObjectName(QStringLiteral("cmdExportXlsx"));
    workbook->setToolTip(QStringLiteral("将中奖名单导出为Excel工作簿(.xlsx)"));
    workbook->setGeometry(56, 176, 101, 25);
    connect(workbook, &QPushButton::clicked, this, &frmAskEnd::exportWorkbook);

    auto* reveal = new QPushButton(QStringLiteral("公布种子"), this);
    reveal->setObjectName(QStringLiteral("cmdRevealSeed"));
    reveal->setAccessibleName(reveal->text());
    reveal->setToolTip(QStringLiteral("公开封存时保密的种子并导出公证记录，让任何人都能复算全部中奖结果"));
    reveal->setGeometry(166, 176, 101, 25);
    connect(reveal, &QPushButton::clicked, this, &frmAskEnd::revealSeed);

    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setGeometry(328, 176, 81, 25);
    // Cancel goes through finish as well, so choice() reads Cancel and exec() returns 0.
    connect(cancel, &QPushButton::clicked, this, [this] { finish(Cancel); });
}

void frmAskEnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole dialog is filled with the pale pink background on every paint, under the child
    // widgets.
    painter.fillRect(rect(), QColor(255, 235, 236));
}

void frmAskEnd::finish(EndChoice choice)
{
    m_choice = choice;
    // The choice is stored first so choice() agrees with the exec() result that done() sets.
    done(choice);
}

void frmAskEnd::restart()
{
    if (!m_dialogs.question(DialogService::Icon::Question, QStringLiteral("重要提示"),
                            QStringLiteral("您确定要删除所有中奖信息,重新开始抽奖么?")))
        return;

    // The results are copied to History/ before anything is erased; without the copy nothing is erased.
    if (!ResultsReset::resetAllResults(m_db, m_settings, m_home, m_dialogs, true, m_clock()))
        return;
    // Sent only after a successful reset and before the dialog closes.
    emit resultsReset();
    finish(Restart);
}

void frmAskEnd::revealSeed()
{
    // m_home is joined directly with "record", so it must end with a separator; the folder is
    // created before revealSeed runs.
    QDir().mkpath(m_home + QStringLiteral("record"));
    WinnersExport::revealSeed(m_db, m_dialogs, m_home, m_clock());
}

void frmAskEnd::exportList()
{
    // Only CSV is offered, with "中奖名单.csv" as the suggested file name.
    WinnersExport::exportChosen(m_db, m_dialogs, m_home, {WinnersExport::Format::Csv}, QStringLiteral("中奖名单.csv"));
}

void frmAskEnd::exportWorkbook()
{
    WinnersExport::exportChosen(m_db, m_dialogs, m_home, {WinnersExport::Format::Workbook},
                                QString::fromUtf8(WinnersExport::workbookName));
}

void frmAskEnd::printList()
{
    // Over the audience's screen: straight to the default printer, no preview.
    WinnersPrint::printWinners(m_db, m_settings.BT1, m_dialogs, m_printer, true, PrinterService::Route::DefaultPrinter);
}

void frmAskEnd::playback()
{
    // Sent before the dialog closes, so the receiver gets it while the dialog still exists.
    emit playbackRequested();
    finish(Playback);
}
