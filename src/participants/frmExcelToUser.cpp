/*
 * Imports participants from a spreadsheet in two phases: choosing, then a run that streams rows
 * into the participant store. The constructor builds the window and opens the workbook; selecting
 * the first sheet loads its columns and titles, and ticking columns or changing the title or
 * joiner option rebuilds a preview whose names decide whether "开始导入" is enabled. Every slow read
 * goes through readOffThread, which runs the work on its own thread under a local event loop, and
 * m_reading keeps nested reads and previews from starting meanwhile. startImport checks the sheet,
 * optionally prepares a replacement of the whole list, feeds each composed row to
 * ParticipantImport and then either commits and reports, or abandons the replacement and explains
 * where it broke off.
 */
#include "frmExcelToUser.h"

#include "CheckableRows.h"
#include "DialogService.h"
#include "ImportRules.h"
#include "ListReplacement.h"
#include "MainDatabase.h"
#include "ParticipantImport.h"
#include "PrefetchCursor.h"
#include "WorkbookReader.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTreeWidget>

#include <climits>

namespace {

// Creates a child label with an object name and a fixed geometry; the parent widget owns it.
QLabel* makeLabel(const QString& text, const QString& objectName, QWidget* parent, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setGeometry(geometry);
    return label;
}


}

// Lists both the lower- and upper-case extension of every accepted kind, so matching does not
// depend on the case of the file name.
QString frmExcelToUser::fileDialogFilter()
{
    return QStringLiteral("Excel文件|*.xls;*.xlsx;*.XLS;*.XLSX;*.ods;*.ODS;*.csv;*.CSV");
}

// Widgets sit at absolute positions in a fixed window. The workbook is opened last, after the
// connections, because selecting its first sheet re-enters through currentRowChanged and needs the
// column list, preview and start button to exist.
frmExcelToUser::frmExcelToUser(MainDatabase& db, const QString& home, DialogService& dialogs,
                               const QString& workbookPath, QWidget* parent)
    : BulkToolDialog(db, home, dialogs, parent), m_path(workbookPath)
{
    setObjectName(QStringLiteral("frmExcelToUser"));
    setWindowTitle(QStringLiteral("导入Excel"));
    setFixedSize(640, 520);

    m_labPath = makeLabel(workbookPath, QStringLiteral("labPath"), this, QRect(12, 8, 616, 20));
    m_labPath->setToolTip(workbookPath);
    m_labPath->setAccessibleName(QStringLiteral("文件路径"));

    auto* sheetHead = makeLabel(QStringLiteral("①选择需要导入的表"), QStringLiteral("labSheet"), this, QRect(12, 34, 200, 20));
    m_lstSheet = new QListWidget(this);
    m_lstSheet->setObjectName(QStringLiteral("lstSheet"));
    m_lstSheet->setGeometry(12, 56, 200, 170);
    m_lstSheet->setAccessibleName(sheetHead->text());
    sheetHead->setBuddy(m_lstSheet);

    auto* columnHead = makeLabel(QStringLiteral("②勾选“抽奖时滚动显示”的信息列"), QStringLiteral("labColumns"), this,
                                 QRect(224, 34, 220, 20));
    // The note follows the head as closely as the head's own width allows and gives up a point of its
    // size when the style's font would push it past the window's edge.
    auto* columnNote = makeLabel(QStringLiteral("（未选择的列将导入到“备注”栏）"), QStringLiteral("labColumnsNote"), this, QRect());
    // Polishing applies the style's font first, so the widths measured below match what is drawn.
    columnHead->ensurePolished();
    columnNote->ensurePolished();
    // Example: a head at x 224 whose text advances 200 pixels gives noteLeft 426 and, in the
    // 640-wide window, noteWidth 640 - 8 - 426 = 206.
    const int noteLeft = columnHead->x() + columnHead->fontMetrics().horizontalAdvance(columnHead->text()) + 2;
    const int noteWidth = width() - 8 - noteLeft;
    QFont noteFont = columnNote->font();
    // Shrinks in half-point steps and stops once the point size is no longer above 7. A font sized
    // in pixels reports a point size of -1, so the loop leaves it unchanged.
    while (QFontMetrics(noteFont).horizontalAdvance(columnNote->text()) > noteWidth && noteFont.pointSizeF() > 7)
        noteFont.setPointSizeF(noteFont.pointSizeF() - 0.5);
    columnNote->setFont(noteFont);
    columnNote->setGeometry(noteLeft, 34, noteWidth, 20);
    // The head is narrowed to end exactly where the note begins, so the two labels do not overlap.
    columnHead->resize(noteLeft - columnHead->x(), columnHead->height());
    m_lstColumns = new QTreeWidget(this);
    m_lstColumns->setObjectName(QStringLiteral("lstColumns"));
    m_lstColumns->setGeometry(224, 56, 404, 170);
    m_lstColumns->setHeaderLabels({QStringLiteral("选择"), QStringLiteral("列名")});
    m_lstColumns->setRootIsDecorated(false);
    m_lstColumns->setAccessibleName(columnHead->text());
    CheckableRows::install(m_lstColumns);
    columnHead->setBuddy(m_lstColumns);

    m_chkTitle = new QCheckBox(QStringLiteral("导入的表格中第一行包含了标题"), this);
    m_chkTitle->setObjectName(QStringLiteral("chkTitle"));
    m_chkTitle->setGeometry(12, 234, 220, 22);
    makeLabel(QStringLiteral("（勾选后将从Excel第2行开始导入）"), QStringLiteral("labTitleNote"), this, QRect(232, 234, 240, 22));

    auto* joinLabel = makeLabel(QStringLiteral("多列信息合并后中间穿插字符："), QStringLiteral("labJoin"), this, QRect(12, 262, 200, 22));
    m_txtJoin = new QLineEdit(QStringLiteral(" "), this);
    m_txtJoin->setObjectName(QStringLiteral("txtJoin"));
    // The joiner placed between merged columns is limited to three characters and starts as a
    // single space.
    m_txtJoin->setMaxLength(3);
    m_txtJoin->setGeometry(212, 262, 60, 22);
    m_txtJoin->setAccessibleName(joinLabel->text());
    joinLabel->setBuddy(m_txtJoin);

    m_optReplace = new QRadioButton(QStringLiteral("完全替换原有名单"), this);
    m_optReplace->setObjectName(QStringLiteral("optReplace"));
    m_optReplace->setGeometry(12, 290, 160, 22);
    m_optReplace->setChecked(true);
    m_optAppend = new QRadioButton(QStringLiteral("导入的名单追加到原有名单之后"), this);
    m_optAppend->setObjectName(QStringLiteral("optAppend"));
    m_optAppend->setGeometry(180, 290, 260, 22);

    m_fraPreview = new QGroupBox(QStringLiteral("导入后信息样式（演示前3条记录）"), this);
    m_fraPreview->setObjectName(QStringLiteral("fraPreview"));
    m_fraPreview->setGeometry(12, 318, 616, 130);
    m_lstPreview = new QTreeWidget(m_fraPreview);
    m_lstPreview->setObjectName(QStringLiteral("lstPreview"));
    m_lstPreview->setGeometry(8, 20, 600, 102);
    m_lstPreview->setHeaderLabels({QStringLiteral("排序"), QStringLiteral("抽奖名单(抽奖时滚动的内容)"), QStringLiteral("备注")});
    m_lstPreview->setRootIsDecorated(false);
    m_lstPreview->setColumnWidth(0, 50);
    m_lstPreview->setColumnWidth(1, 280);
    m_lstPreview->setAccessibleName(m_fraPreview->title());
    // The report shares the preview's place inside the group box and starts hidden. It is shown in
    // place of the preview when duplicates, blank rows, copy folders or errors need reporting.
    m_txtReport = new QPlainTextEdit(m_fraPreview);
    m_txtReport->setObjectName(QStringLiteral("txtReport"));
    m_txtReport->setGeometry(8, 20, 600, 102);
    m_txtReport->setReadOnly(true);
    m_txtReport->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtReport->setAccessibleName(QStringLiteral("导入报告"));
    m_txtReport->hide();

    m_prgImport = new QProgressBar(this);
    m_prgImport->setObjectName(QStringLiteral("prgImport"));
    m_prgImport->setGeometry(12, 456, 616, 18);
    m_prgImport->setAccessibleName(QStringLiteral("导入进度"));
    m_prgImport->hide();
    m_labResult = makeLabel(QString(), QStringLiteral("labResult"), this, QRect(12, 484, 400, 26));
    m_labResult->hide();

    const RunButtons buttons = makeRunButtons(QStringLiteral("开始导入"), QRect(388, 484, 112, 28), 516);
    m_cmdStart = buttons.start;
    m_cmdCancel = buttons.cancel;
    m_cmdOk = buttons.ok;
    // Stays disabled until a preview finds at least one non-empty name.
    m_cmdStart->setEnabled(false);

    connect(m_lstSheet, &QListWidget::currentRowChanged, this, &frmExcelToUser::selectSheet);
    connect(m_lstColumns, &QTreeWidget::itemChanged, this, [this] { refreshPreview(); });
    connect(m_chkTitle, &QCheckBox::toggled, this, &frmExcelToUser::refreshPreview);
    connect(m_txtJoin, &QLineEdit::textChanged, this, &frmExcelToUser::refreshPreview);
    connect(m_cmdStart, &QPushButton::clicked, this, &frmExcelToUser::startImport);

    openWorkbook(workbookPath);
}

frmExcelToUser::~frmExcelToUser() = default;

// When the window was closed while the workbook was still being read, the dialog ends as rejected
// without showing again.
int frmExcelToUser::exec()
{
    return m_openCancelled ? QDialog::Rejected : BulkToolDialog::exec();
}

// Returns false without running work when another read is already in progress, or when the dialog
// was closed before the work finished. Only controls that were enabled are disabled and later
// re-enabled, so their earlier states come back. Because the wait can end before the thread
// finishes, work must own its data through captured shared pointers rather than referring to
// locals or members of the caller.
bool frmExcelToUser::readOffThread(const std::function<void()>& work)
{
    if (m_reading)
        return false;
    m_reading = true;
    QList<QWidget*> disabled;
    for (QWidget* control : std::initializer_list<QWidget*>{m_lstSheet, m_lstColumns, m_chkTitle, m_txtJoin, m_cmdStart}) {
        if (control->isEnabled()) {
            control->setEnabled(false);
            disabled << control;
        }
    }
    QEventLoop loop;
    bool closed = false;
    QThread* thread = QThread::create(work);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    // Closing the dialog ends the wait early; the thread keeps running and deletes itself when it
    // finishes.
    const QMetaObject::Connection onClose = connect(this, &QDialog::finished, &loop, [&] {
        closed = true;
        loop.quit();
    });
    // A quick file never shows the notice; a long one shows the window with its progress and "取消".
    QTimer notice;
    notice.setSingleShot(true);
    connect(&notice, &QTimer::timeout, this, [this] {
        m_labResult->setText(QStringLiteral("正在读取文件，请稍候……"));
        m_labResult->show();
        m_prgImport->setRange(0, 0);
        m_prgImport->show();
        if (!isVisible())
            show();
    });
    thread->start();
    notice.start(300);
    loop.exec();
    notice.stop();
    disconnect(onClose);
    m_prgImport->hide();
    // Restores the 0 to 100 range that the busy indicator replaced.
    m_prgImport->setRange(0, 100);
    m_labResult->hide();
    m_reading = false;
    // After a close the controls stay disabled, and m_openCancelled makes exec return Rejected.
    if (closed) {
        m_openCancelled = true;
        return false;
    }
    for (QWidget* control : std::as_const(disabled))
        control->setEnabled(true);
    return true;
}

void frmExcelToUser::openWorkbook(const QString& path)
{
    // Opening may take long (a large or hostile file); the reading runs beside the window.
    struct Opened {
        std::unique_ptr<WorkbookReader> book;
        QString error;
    };
    auto opened = std::make_shared<Opened>();
    // When the read is refused or the window closes, m_book stays null and no sheet is listed.
    if (!readOffThread([opened, path] { opened->book = WorkbookReader::open(path, &opened->error); }))
        return;
    QString error = opened->error;
    m_book = std::move(opened->book);
    if (!m_book) {
        // On failure the opener's error text is shown and both lists are disabled; a workbook with
        // no sheets disables them without a message.
        m_dialogs.error(error);
        m_lstSheet->setEnabled(false);
        m_lstColumns->setEnabled(false);
        return;
    }
    const QStringList names = m_book->sheetNames();
    if (names.isEmpty()) {
        m_lstSheet->setEnabled(false);
        m_lstColumns->setEnabled(false);
        return;
    }
    for (const QString& name : names)
        m_lstSheet->addItem(name);
    // Emits currentRowChanged, which reaches selectSheet and loads the columns of sheet 0.
    m_lstSheet->setCurrentRow(0);
}

void frmExcelToUser::selectSheet(int index)
{
    // Out-of-range indexes, including -1 from a cleared list, are ignored.
    if (!m_book || index < 0 || index >= m_book->sheetNames().size())
        return;
    if (m_lstSheet->currentRow() != index) {
        m_lstSheet->setCurrentRow(index);   // comes back here through the list's signal
        return;
    }
    m_sheet = index;
    loadColumns();
}

// The blocker keeps itemChanged from rebuilding the preview while the list is cleared and
// refilled. The preview is not rebuilt here, so start stays disabled until the operator ticks a
// column or changes an option.
void frmExcelToUser::loadColumns()
{
    const QSignalBlocker blocker(m_lstColumns);
    m_lstColumns->clear();
    m_lstPreview->clear();
    m_cmdStart->setEnabled(false);
    // Counting the columns may read the whole sheet.
    auto counted = std::make_shared<std::pair<int, QString>>(0, QString());
    // The thread gets its own copies of the book pointer and sheet index, so it never reads
    // members of the dialog.
    const std::shared_ptr<WorkbookReader> book = m_book;
    const int sheet = m_sheet;
    if (!readOffThread([book, sheet, counted] { counted->first = book->columnCount(sheet, &counted->second); }))
        return;
    const QString error = counted->second;
    // A negative count is treated as no columns.
    m_columnCount = std::max(0, counted->first);
    if (!error.isEmpty()) {
        m_dialogs.error(QStringLiteral("工作表“%1”无法读取：%2").arg(m_book->sheetNames().at(m_sheet), error));
        return;
    }
    // More than 10 columns only warns; the columns are still listed.
    if (m_columnCount > 10)
        m_dialogs.warning(QStringLiteral("Excel中存在过多的列，这样会导致导入速度十分缓慢\n建议您修改Excel文件删除无用列再进行导入！"));
    for (int column = 0; column < m_columnCount; ++column) {
        auto* item = new QTreeWidgetItem(m_lstColumns, {QString(), WorkbookReader::columnName(column)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        // Each row keeps its key, "K" followed by the column index, under Qt::UserRole in column
        // 0.
        item->setData(0, Qt::UserRole, QStringLiteral("K%1").arg(column));
    }
    updateColumnTitles();
}

void frmExcelToUser::updateColumnTitles()
{
    // Each column shows the first row's text beside its name ("F2 姓名"), title row or not, so the operator
    // ticks columns by what they hold.
    QStringList titles;
    // Only the first row is read, here on the window's thread. An unreadable first row leaves the
    // names without titles.
    if (m_book && m_sheet >= 0) {
        std::unique_ptr<SheetCursor> cursor = m_book->rows(m_sheet);
        if (!cursor->next(titles))
            titles.clear();
    }
    const QSignalBlocker blocker(m_lstColumns);
    for (int column = 0; column < m_lstColumns->topLevelItemCount(); ++column) {
        QString title = titles.value(column).simplified();
        // A title longer than 40 characters keeps its first 40 and gains an ellipsis, so a
        // 55-character heading shows as 41 characters.
        if (title.size() > 40)
            title = title.left(40) + QStringLiteral("…");
        QString text = WorkbookReader::columnName(column);
        if (!title.isEmpty())
            text += QLatin1Char(' ') + title;
        QTreeWidgetItem* item = m_lstColumns->topLevelItem(column);
        item->setText(1, text);
    }
}

void frmExcelToUser::setColumnTicked(int column, bool ticked)
{
    // A column index with no row is ignored. The signals are not blocked, so the tick rebuilds the
    // preview.
    if (QTreeWidgetItem* item = m_lstColumns->topLevelItem(column))
        item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

// One flag per listed column, in column order, true only for a checked row.
QList<bool> frmExcelToUser::tickedColumns() const
{
    QList<bool> ticked;
    for (int column = 0; column < m_lstColumns->topLevelItemCount(); ++column)
        ticked << (m_lstColumns->topLevelItem(column)->checkState(0) == Qt::Checked);
    return ticked;
}

void frmExcelToUser::refreshPreview()
{
    // Changes arriving while a read is in progress are dropped instead of starting a second read.
    if (m_reading)
        return;
    m_lstPreview->clear();
    m_cmdStart->setEnabled(false);
    if (!m_book || m_sheet < 0)
        return;
    const bool titleRow = m_chkTitle->isChecked();
    const QList<bool> ticked = tickedColumns();
    // The first rows are read beside the window: reaching them may mean unpacking much of the sheet.
    struct Preview {
        QList<QStringList> rows;
        QString error;
    };
    auto preview = std::make_shared<Preview>();
    const std::shared_ptr<WorkbookReader> book = m_book;
    const int sheet = m_sheet;
    // One more row is read when the first is a title, so three data rows are still previewed.
    const int wanted = titleRow ? 4 : 3;
    if (!readOffThread([book, sheet, wanted, preview] {
            std::unique_ptr<SheetCursor> cursor = book->rows(sheet);
            QStringList cells;
            while (preview->rows.size() < wanted && cursor->next(cells))
                preview->rows << cells;
            preview->error = cursor->error();
        }))
        return;
    bool anyName = false;
    for (int row = 1; row <= preview->rows.size(); ++row) {
        const QStringList& cells = preview->rows.at(row - 1);
        // The preview's first column shows the sheet row number, so with a title row the numbering
        // starts at 2.
        if (titleRow && row == 1)
            continue;
        QString name;
        QString remark;
        ImportRules::composeRow(cells, ticked, m_txtJoin->text(), name, remark);
        anyName = anyName || !name.isEmpty();
        new QTreeWidgetItem(m_lstPreview, {QString::number(row), name, remark});
    }
    // The rows read before a read error stay in the preview, but no closing row is added and start
    // stays disabled.
    if (!preview->error.isEmpty()) {
        m_dialogs.error(QStringLiteral("工作表“%1”无法读取：%2").arg(m_book->sheetNames().at(m_sheet), preview->error));
        return;
    }
    new QTreeWidgetItem(m_lstPreview, {QString(), QStringLiteral("以下省略更多内容..."), QString()});
    // Start is enabled only when at least one previewed row composed a non-empty name.
    m_cmdStart->setEnabled(anyName);
}

void frmExcelToUser::setChoosing(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_lstSheet, m_lstColumns, m_chkTitle, m_txtJoin, m_optReplace,
                                                            m_optAppend, m_cmdStart, m_cmdCancel})
        control->setEnabled(enabled);
}

// Lines are only buffered, each preceded by a newline; flushReport writes them all at once and
// scrolls to the end, so the text box is updated only at responsive ticks and at the end.
void frmExcelToUser::appendReport(const QString& line)
{
    m_pendingReport += QLatin1Char('\n') + line;
}

void frmExcelToUser::flushReport()
{
    if (m_pendingReport.isEmpty())
        return;
    QString text = m_txtReport->toPlainText() + m_pendingReport;
    m_txtReport->setPlainText(text);
    m_txtReport->verticalScrollBar()->setValue(m_txtReport->verticalScrollBar()->maximum());
    m_pendingReport.clear();
}

void frmExcelToUser::startImport()
{
    if (!m_book || m_sheet < 0 || isRunning())
        return;
    const QString sheetName = m_book->sheetNames().at(m_sheet);
    const bool titleRow = m_chkTitle->isChecked();
    const QList<bool> ticked = tickedColumns();
    const QString joinText = m_txtJoin->text();

    // The sheet's stored data is checked before anything changes: a damaged or cut-off file is refused
    // with the participants untouched.
    QString why;
    // The check runs before any replacement or import begins, so a refused sheet changes nothing.
    if (!m_book->verify(m_sheet, &why)) {
        m_dialogs.error(QStringLiteral("无法读取文件“%1”的工作表“%2”：%3\n名单没有任何改动。")
                            .arg(QFileInfo(m_path).fileName(), sheetName, why));
        return;
    }
    qint64 rowCount = 0;
    {
        std::unique_ptr<SheetCursor> first = m_book->rows(m_sheet);
        QStringList cells;
        // An empty sheet gives rowCount 0. Any row at all gives at least 1, even when the hint is
        // 0, so the progress bar keeps a non-empty range.
        if (first->next(cells))
            rowCount = std::max<qint64>(1, m_book->rowCountHint(m_sheet));
    }

    // Replacing, the old list goes only once the whole sheet is in: a sheet that breaks off part-way leaves
    // the list, its results and photos as they were.
    QString error;
    std::unique_ptr<ListReplacement> replacement;
    // An empty sheet never starts a replacement, even with "完全替换原有名单" chosen. When a replacement
    // cannot be begun, nothing is imported.
    if (rowCount > 0 && m_optReplace->isChecked()) {
        if (!(replacement = beginReplacement()))
            return;
        keepResponsive();
    }
    // A null replacement means the rows are added after the existing list.
    ParticipantImport import(m_db, m_home, replacement.get());
    // Unpacking and parsing a zip package's XML costs about as much as storing the rows: it runs on a
    // second thread from here on, beside the reading of the existing names.
    std::unique_ptr<SheetCursor> cursor = m_book->rows(m_sheet);
    // Only XLSX and ODS readers are wrapped in the prefetching cursor.
    if (m_book->format() == WorkbookReader::Format::Xlsx || m_book->format() == WorkbookReader::Format::Ods)
        cursor = std::make_unique<PrefetchCursor>(std::move(cursor));
    if (!import.start(&error)) {
        m_dialogs.error(error);
        runEnded();
        return;
    }

    setChoosing(false);
    // The bar's range is an int, so larger hints are clamped to INT_MAX; the values set below are
    // clamped to its maximum.
    m_prgImport->setRange(0, static_cast<int>(std::min<qint64>(rowCount, INT_MAX)));
    m_prgImport->setValue(0);
    m_prgImport->show();
    setRunning(true);

    QStringList cells;
    QString name;
    QString remark;
    bool failed = false;
    qint64 row = 1;
    // row counts sheet rows from 1, title row included, so report lines name rows as they appear
    // in the sheet. After a full read it stands one past the last row.
    for (; !stopRequested() && cursor->next(cells); ++row) {
        if (!(titleRow && row == 1)) {
            ImportRules::composeRow(cells, ticked, joinText, name, remark);
            if (ImportRules::capLengths(name, remark))
                appendReport(QStringLiteral("第%1行：内容过长，已截断").arg(row));
            switch (import.add(name, remark)) {
            case ParticipantImport::Outcome::Imported:
                // Only appending marks the list as changed here; a replacement changes it when
                // finishReplacement runs.
                if (!replacement)
                    markRowsChanged();
                break;
            case ParticipantImport::Outcome::Duplicate:
                m_fraPreview->setTitle(QStringLiteral("重复数据"));
                m_txtReport->show();
                appendReport(QStringLiteral("重复数据：") + name);
                break;
            case ParticipantImport::Outcome::Blank:
                appendReport(QStringLiteral("屏蔽空白数据"));
                break;
            case ParticipantImport::Outcome::Failed:
                failed = true;
                break;
            }
        }
        if (failed)
            break;
        // The progress bar, the report and keepResponsive run only when responsiveTick allows, not
        // on every row.
        if (responsiveTick()) {
            m_prgImport->setValue(static_cast<int>(std::min<qint64>(row, m_prgImport->maximum())));
            flushReport();
            keepResponsive();
        }
    }
    if (!failed && !import.commit())
        failed = true;
    // A stop in append mode does not count as an error: it falls through to the summary with the
    // rows stored so far. A stop while replacing abandons everything.
    if (failed || !cursor->error().isEmpty() || (replacement && stopRequested())) {
        import.commit();
        const QString why = failed ? import.lastError() : cursor->error();
        QString text;
        if (replacement) {
            replacement->abandon();
            // A stop without an error shows replacementStoppedText as information instead of an
            // error.
            text = why.isEmpty() ? replacementStoppedText()
                                 : QStringLiteral("导入在第%1行出错：%2\n原有名单、中奖记录和照片没有任何改动。").arg(row).arg(why);
        } else {
            // In append mode the rows stored before the failure stay, and the message gives their
            // count from committed().
            text = QStringLiteral("导入在第%1行出错：%2\n出错之前导入的%3条名单已保存。").arg(row).arg(why).arg(import.committed());
        }
        appendReport(text);
        flushReport();
        m_txtReport->show();
        setRunning(false);
        if (why.isEmpty())
            m_dialogs.info(text);
        else
            m_dialogs.error(text);
        m_cmdCancel->setEnabled(true);
        runEnded();
        return;
    }
    if (replacement) {
        // Swaps in the new list and returns lines for the report; an empty result leaves the run
        // ended with replacementFailedText.
        const std::optional<QStringList> lines = finishReplacement(*replacement, &error);
        if (!lines) {
            setRunning(false);
            m_dialogs.error(replacementFailedText(error));
            m_cmdCancel->setEnabled(true);
            runEnded();
            return;
        }
        for (const QString& line : *lines)
            appendReport(line);
    }
    if (import.blanks() > 0) {
        appendReport(QStringLiteral("屏蔽空白数据共%1条（抽奖名单列为空的行未导入）").arg(import.blanks()));
        m_txtReport->show();
    }
    // A replacement that filled a copy folder always reveals the report.
    if (replacement && !replacement->copyFolder().isEmpty())
        m_txtReport->show();
    flushReport();
    m_prgImport->setValue(m_prgImport->maximum());
    // The summary shows counts of imported and duplicate rows; after it only "确定" remains visible.
    m_labResult->setText(QStringLiteral("共导入数据%1条，屏蔽重复数据%2条").arg(import.imported()).arg(import.duplicates()));
    setRunning(false);
    m_labResult->show();
    m_cmdOk->show();
    m_cmdStart->hide();
    m_cmdCancel->hide();
    runEnded();
}
