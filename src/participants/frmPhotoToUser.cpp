/*
 * Dialog that turns chosen picture files into participants. ImportRules::photoNames takes the name
 * and remark from each file name, and PhotoStore copies or shrinks the picture into a photo folder
 * under a name built from the next participant id. In append mode rows go straight into the list
 * and are committed as the run goes. In replace mode a ListReplacement supplies a separate photo
 * folder, and the old list and photos are given up only when finishReplacement succeeds after
 * every file. chooseFiles feeds setFiles, which enables Start. startImport then walks the files,
 * reports skipped, duplicate and damaged ones in the result box, and ends through runEnded on
 * every path.
 */
#include "frmPhotoToUser.h"

#include "DialogService.h"
#include "ImportRules.h"
#include "ListReplacement.h"
#include "ParticipantImport.h"
#include "PhotoStore.h"
#include "SharedHelpers.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>

frmPhotoToUser::frmPhotoToUser(MainDatabase& db, const QString& home, DialogService& dialogs, QWidget* parent)
    : BulkToolDialog(db, home, dialogs, parent)
{
    setObjectName(QStringLiteral("frmPhotoToUser"));
    setWindowTitle(QStringLiteral("导入照片"));
    setFixedSize(500, 340);

    auto* frame = new QGroupBox(QStringLiteral("选择照片目录"), this);
    frame->setObjectName(QStringLiteral("fraPhotos"));
    frame->setGeometry(12, 8, 476, 278);

    auto* hintSelect = new QLabel(QStringLiteral("可以按CTRL+A全选要导入的照片"), frame);
    hintSelect->setObjectName(QStringLiteral("labHintSelect"));
    hintSelect->setStyleSheet(QStringLiteral("font-weight: bold;"));
    hintSelect->setGeometry(12, 22, 300, 20);
    auto* format = new QLabel(QStringLiteral("参考格式：(张三.jpg 或 张三,宣传部.jpg) "), frame);
    format->setObjectName(QStringLiteral("labFormat"));
    format->setGeometry(12, 44, 300, 20);

    m_optAppend = new QRadioButton(QStringLiteral("追加名单"), frame);
    m_optAppend->setObjectName(QStringLiteral("optAppend"));
    m_optAppend->setToolTip(QStringLiteral("导入的名单将追加到原有名单之后"));
    m_optAppend->setGeometry(320, 22, 140, 20);
    m_optAppend->setChecked(true);
    m_optReplace = new QRadioButton(QStringLiteral("覆盖名单"), frame);
    m_optReplace->setObjectName(QStringLiteral("optReplace"));
    m_optReplace->setToolTip(QStringLiteral("导入的名单将完全替换原有名单"));
    m_optReplace->setGeometry(320, 44, 140, 20);

    m_labStatus = new QLabel(QStringLiteral("请选择照片"), frame);
    m_labStatus->setObjectName(QStringLiteral("labStatus"));
    m_labStatus->setGeometry(12, 74, 340, 24);
    m_cmdChoose = new QPushButton(QStringLiteral("选择.."), frame);
    m_cmdChoose->setObjectName(QStringLiteral("cmdChoose"));
    m_cmdChoose->setAutoDefault(false);
    m_cmdChoose->setGeometry(364, 72, 100, 28);
    m_prgImport = new QProgressBar(frame);
    m_prgImport->setObjectName(QStringLiteral("prgImport"));
    m_prgImport->setAccessibleName(QStringLiteral("导入进度"));
    m_prgImport->setGeometry(12, 104, 452, 16);
    m_prgImport->hide();

    m_chkShrink = new QCheckBox(QStringLiteral("启用智能图片压缩"), frame);
    m_chkShrink->setObjectName(QStringLiteral("chkShrink"));
    m_chkShrink->setGeometry(12, 128, 150, 22);
    m_chkShrink->setChecked(true);
    auto* shrinkNote = new QLabel(QStringLiteral("(如果您的图片较大,建议启用)"), frame);
    shrinkNote->setObjectName(QStringLiteral("labShrinkNote"));
    shrinkNote->setGeometry(162, 128, 200, 22);
    auto* hintShrink = new QLabel(QStringLiteral("如果您导入的照片未经处理,建议启用压缩"), frame);
    hintShrink->setObjectName(QStringLiteral("labHintShrink"));
    hintShrink->setGeometry(12, 152, 300, 20);
    m_sldSize = new QSlider(Qt::Horizontal, frame);
    m_sldSize->setObjectName(QStringLiteral("sldSize"));
    m_sldSize->setRange(1, 10);
    m_sldSize->setValue(8);
    m_sldSize->setGeometry(12, 178, 220, 24);
    m_labBound = new QLabel(frame);
    m_labBound->setObjectName(QStringLiteral("labBound"));
    m_labBound->setGeometry(244, 178, 200, 24);
    m_labBound->setBuddy(m_sldSize);
    // Called once by hand because the valueChanged connection is made later. Without it the label
    // would stay empty until the slider moved.
    updateBound();

    m_txtResult = new QPlainTextEdit(frame);
    m_txtResult->setObjectName(QStringLiteral("txtResult"));
    m_txtResult->setReadOnly(true);
    m_txtResult->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The result box occupies the same place as the compression controls. It is shown only when an
    // import starts, and then covers them.
    m_txtResult->setGeometry(12, 128, 452, 140);
    m_txtResult->setAccessibleName(QStringLiteral("导入结果"));
    m_txtResult->hide();

    const RunButtons buttons = makeRunButtons(QStringLiteral("开始"), QRect(256, 298, 110, 28), 378);
    m_cmdStart = buttons.start;
    m_cmdCancel = buttons.cancel;
    m_cmdOk = buttons.ok;
    // Start stays disabled until setFiles receives at least one path.
    m_cmdStart->setEnabled(false);

    connect(m_chkShrink, &QCheckBox::toggled, m_sldSize, &QWidget::setEnabled);
    connect(m_sldSize, &QSlider::valueChanged, this, &frmPhotoToUser::updateBound);
    connect(m_cmdChoose, &QPushButton::clicked, this, &frmPhotoToUser::chooseFiles);
    connect(m_cmdStart, &QPushButton::clicked, this, &frmPhotoToUser::startImport);
}

// Slider steps 1 to 10 become bounds of 100 to 1000 pixels. The default 8 reads "800x800". The
// label text doubles as the slider's accessible name.
void frmPhotoToUser::updateBound()
{
    const int bound = m_sldSize->value() * 100;
    m_labBound->setText(QStringLiteral("像素范围(%1x%1)内").arg(bound));
    m_sldSize->setAccessibleName(m_labBound->text());
}

void frmPhotoToUser::chooseFiles()
{
    const QStringList chosen = m_dialogs.openFileNames(
        QStringLiteral("导入照片"),
        QStringLiteral("所有图片文件|*.jpg;*.gif;*.jpeg;*.png;*.bmp;*.JPG;*.GIF;*.JPEG;*.PNG;*.BMP|JPG Files(*.jpg)|*.jpg;*.jpeg;*.JPG;*.JPEG"
                       "|GIF Files(*.gif)|*.gif;*.GIF|PNG Files(*.png)|*.png;*.PNG"));
    if (!chosen.isEmpty())
        setFiles(chosen);
}

// Replaces the previous selection rather than adding to it. The status line updates along the way
// only for multi-file selections and only on a responsive tick, and the final count is always
// written.
void frmPhotoToUser::setFiles(const QStringList& paths)
{
    m_files.clear();
    for (const QString& path : paths) {
        m_files << path;
        if (paths.size() > 1 && responsiveTick()) {
            m_labStatus->setText(QStringLiteral("加载图片......%1张").arg(m_files.size()));
            keepResponsive();
        }
    }
    m_labStatus->setText(QStringLiteral("共加载图片%1张，请点开始导入。").arg(m_files.size()));
    m_cmdStart->setEnabled(!m_files.isEmpty());
}

void frmPhotoToUser::startImport()
{
    if (m_files.isEmpty() || isRunning())
        return;
    const qsizetype count = m_files.size();
    // A bound of 0 is passed to PhotoStore when compression is off. For example, slider 6 with
    // compression on gives 600.
    const int bound = m_chkShrink->isChecked() ? m_sldSize->value() * 100 : 0;

    // Replacing, the new photos wait beside the copy of the old list until every file is in; the old list
    // and its photos go only then.
    QString error;
    std::unique_ptr<ListReplacement> replacement;
    // When appending, photos go straight into the home Photos folder. When replacing, they go into
    // the replacement's own folder. In both cases the row stores "Photos/" plus the stored name.
    QString folder = m_home + QStringLiteral("Photos/");
    if (m_optReplace->isChecked()) {
        if (!(replacement = beginReplacement()))
            return;
        folder = replacement->newPhotoFolder();
    }
    ParticipantImport import(m_db, m_home, replacement.get());
    m_cmdStart->hide();
    m_cmdCancel->hide();
    m_cmdChoose->hide();
    m_cmdOk->show();
    m_txtResult->show();
    QString report;
    if (count > 1) {
        m_prgImport->setRange(0, static_cast<int>(count));
        m_prgImport->setValue(0);
        m_prgImport->show();
    }
    setRunning(true);
    keepResponsive();
    // Keeps whatever the import holds so far, abandons any replacement, and writes the pending
    // report and the message to the box and to an error dialog. The calls use "return fail(...)",
    // so every failure path leaves the method here.
    auto fail = [&](const QString& text) {
        import.commit();
        if (replacement)
            replacement->abandon();
        setRunning(false);
        m_txtResult->setPlainText(m_txtResult->toPlainText() + report + QLatin1Char('\n') + text);
        m_dialogs.error(text);
        runEnded();
    };
    if (!import.start(&error))
        return fail(error);

    qint64 unreadable = 0;
    // number is 1-based so that messages and the progress bar can use it directly.
    for (qsizetype number = 1; number <= count && !stopRequested(); ++number) {
        const QString& path = m_files.at(number - 1);
        QString name;
        QString remark;
        // A file whose name yields no participant is reported and skipped. No photo is stored for
        // it.
        if (!ImportRules::photoNames(FileNameOf(path), name, remark)) {
            report += QStringLiteral("\n文件名中没有名单信息∶") + path;
        } else if (import.isDuplicate(name, remark)) {
            import.add(name, remark);   // counts the duplicate
            report += QStringLiteral("\n重复图片∶") + name;
        } else {
            // The photo is named after the id the next added row is expected to take, such as
            // "U57", and it is stored before the row is added.
            const QString baseName = QStringLiteral("U%1").arg(import.nextId());
            QString stored;
            QString why;
            const PhotoStore::Result result = PhotoStore::store(path, folder, baseName, bound, &stored, &why);
            if (result == PhotoStore::Result::Unreadable) {
                ++unreadable;
                report += QStringLiteral("\n无法读取的图片，已跳过∶") + path;
            } else {
                if (result == PhotoStore::Result::Failed)
                    report += QStringLiteral("\n压缩失败∶") + (count > 1 ? path : name);
                if (result == PhotoStore::Result::Incomplete)
                    report += QStringLiteral("\n图片文件不完整（可能没有复制完整），名单已导入但没有照片∶") + path;
                const bool kept = result == PhotoStore::Result::Copied || result == PhotoStore::Result::Shrunk;
                const QString photo = kept ? QStringLiteral("Photos/") + stored : QString();
                if (import.add(name, remark, photo) == ParticipantImport::Outcome::Failed) {
                    import.commit();
                    // When appending, rows committed before the error stay, and the message gives
                    // their count. When replacing, abandoning the replacement leaves the old list,
                    // its results and its photos unchanged.
                    return fail(replacement
                                    ? QStringLiteral("导入第%1张图片时出错：%2\n原有名单、中奖记录和照片没有任何改动。").arg(number).arg(import.lastError())
                                    : QStringLiteral("导入第%1张图片时出错：%2\n出错之前导入的%3条名单已保存。")
                                          .arg(number).arg(import.lastError()).arg(import.committed()));
                }
                // The changed-rows mark is set only when appending.
                if (!replacement)
                    markRowsChanged();
            }
        }
        // For more than one file, the progress bar, the status line and the report flush run on a
        // responsive tick, and always on the last file, so the bar ends at count.
        if (count > 1 && (responsiveTick() || number == count)) {
            m_prgImport->setValue(static_cast<int>(number));
            m_labStatus->setText(QStringLiteral("导入数据中......,完成%1/%2").arg(number).arg(count));
            if (!report.isEmpty()) {
                m_txtResult->setPlainText(m_txtResult->toPlainText() + report);
                report.clear();
            }
            import.commit();   // each picture takes a while: keep what is done
            keepResponsive();
        }
    }
    // A final commit covers rows added since the last tick, and a single-file import, which never
    // reaches the block above.
    if (!import.commit())
        return fail(import.lastError());
    // A stop while replacing discards everything. A stop while appending falls through, so the
    // rows already committed stay and the summary reports them.
    if (replacement && stopRequested()) {
        replacement->abandon();
        setRunning(false);
        m_dialogs.info(replacementStoppedText());
        runEnded();
        return;
    }
    // The lines returned by finishReplacement go into the report ahead of the summary counts.
    if (replacement) {
        const std::optional<QStringList> lines = finishReplacement(*replacement, &error);
        if (!lines)
            return fail(replacementFailedText(error));
        for (const QString& line : *lines)
            report += QLatin1Char('\n') + line;
    }
    report += QStringLiteral("\n导入名单%1条\n重复%2条,请点确定按钮刷新").arg(import.imported()).arg(import.duplicates());
    if (unreadable > 0)
        report += QStringLiteral("\n无法读取%1张").arg(unreadable);
    m_txtResult->setPlainText(m_txtResult->toPlainText() + report);
    m_txtResult->moveCursor(QTextCursor::End);
    m_labStatus->hide();
    setRunning(false);
    runEnded();
}
