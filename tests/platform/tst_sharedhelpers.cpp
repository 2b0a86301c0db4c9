/*
 * Table-driven tests of the shared helpers: masking of text, splitting paths into file name and
 * extension, existence checks, deleting participant photo files only inside a home folder,
 * centring windows over a main window or the screen, and combo box and line edit selection. The
 * file-system tests build their folders in QTemporaryDir instances, so each run starts empty and
 * leaves nothing behind. The centring tests never show the main window and compare only geometry.
 */
#include "SharedHelpers.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

class TestSharedHelpers final : public QObject
{
    Q_OBJECT

private slots:
    void maskText_data();
    void maskText();
    void fileNames_data();
    void fileNames();
    void fileExists();
    void deletePhotoFiles_data();
    void deletePhotoFiles();
    void deletePhotoFilesIgnoresEmptyPath();
    void deletePhotoFilesStaysInsideHome();
    void centerOnMain_data();
    void centerOnMain();
    void centerWithoutMainUsesScreen();
    void centerOnFirstShowUsesTheSizeItShowsWith();
    void centerOnFirstShowOverAGivenWindow();
    void selectComboItem_data();
    void selectComboItem();
    void selectAllText();
};

void TestSharedHelpers::maskText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");

    // Eleven characters with 3 kept on the left and 4 on the right leave 4 hidden, yet only three
    // stars appear: the number of replacements is capped at three.
    QTest::newRow("phone number 3/4") << "13812345678" << 3 << 4 << "*" << "138***5678";
    // The left and right counts together cover both characters, so nothing is hidden and the text
    // comes back unchanged.
    QTest::newRow("two-char name unchanged") << "张三" << 1 << 1 << "*" << "张三";
    QTest::newRow("three-char name hides middle") << "王小明" << 1 << 1 << "*" << "王*明";
    QTest::newRow("empty") << "" << 1 << 1 << "*" << "";
    // Four characters with one kept on the left and none on the right leave three hidden, giving
    // three stars.
    QTest::newRow("chinese left only") << "欧阳娜娜" << 1 << 0 << "*" << "欧***";
    // When the counts exceed the length, the text is returned as it is instead of hiding a
    // negative number of characters.
    QTest::newRow("counts exceed length") << "abc" << 2 << 5 << "*" << "abc";
    QTest::newRow("counts equal length") << "abcd" << 2 << 2 << "*" << "abcd";
    // Keeping nothing on either side hides all three characters.
    QTest::newRow("hide everything") << "abc" << 0 << 0 << "*" << "***";
    // However many characters are hidden, at most three replacements show: a long name stays a name.
    QTest::newRow("long name hidden") << "Maximilian Alexander Richter" << 1 << 1 << "*" << "M***r";
    // Eleven characters with one kept on each side leave nine hidden. The capped three
    // replacements each insert the whole two-symbol string, giving six ○.
    QTest::newRow("long replacement capped") << "阿卜杜热合曼·买买提明" << 1 << 1 << "○○" << "阿○○○○○○明";
    // Only one character is hidden, so the two-symbol replacement appears once. The replacement
    // count follows the hidden characters, not the replacement's length.
    QTest::newRow("longer replacement") << "李四光" << 1 << 1 << "○○" << "李○○光";
    // The four-byte UTF-8 sequence becomes a surrogate pair in QString. MaskText must count the
    // pair as one character and replace it with a single star.
    QTest::newRow("surrogate pair is one char")
        << QString::fromUtf8("A\xF0\xA0\x80\x80" "B") << 1 << 1 << "*" << "A*B";
    // Pairs at both edges are kept whole, never split, while the three characters between them are
    // hidden.
    QTest::newRow("surrogate kept at edge")
        << QString::fromUtf8("\xF0\xA0\x80\x80xyz\xF0\xA0\x80\x81") << 1 << 1 << "*"
        << QString::fromUtf8("\xF0\xA0\x80\x80***\xF0\xA0\x80\x81");
}

void TestSharedHelpers::maskText()
{
    QFETCH(QString, text);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QCOMPARE(MaskText(text, left, right, replacement), expected);
}

void TestSharedHelpers::fileNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("extension");

    // A name without a dot has an empty extension.
    QTest::newRow("bare name") << "photo" << "photo" << "";
    // The extension starts at the last dot, includes the dot and keeps its case.
    QTest::newRow("two dots") << "a.b.png" << "a.b.png" << ".png";
    QTest::newRow("numbered upper case") << "photo.2.JPG" << "photo.2.JPG" << ".JPG";
    // A dot in a folder name is not an extension once the file name itself has none.
    QTest::newRow("dot in folder only") << "dir.v2/photo" << "photo" << "";
    QTest::newRow("dot in folder and file") << "/home/x/dir.v2/U3.jpeg" << "U3.jpeg" << ".jpeg";
    // Backslashes separate folders as well as slashes do.
    QTest::newRow("backslash path") << "C:\\pics.old\\JP5.gif" << "JP5.gif" << ".gif";
    // The last separator of either kind ends the folder part, leaving "e" with no extension.
    QTest::newRow("mixed separators") << "a\\b/c.d\\e" << "e" << "";
    // A path ending in a separator has an empty file name.
    QTest::newRow("trailing slash") << "Music/" << "" << "";
    // For a name that starts with a dot, the whole name is returned as the extension.
    QTest::newRow("hidden file") << "skin/.cfg" << ".cfg" << ".cfg";
}

void TestSharedHelpers::fileNames()
{
    QFETCH(QString, path);
    QFETCH(QString, fileName);
    QFETCH(QString, extension);
    QCOMPARE(FileNameOf(path), fileName);
    QCOMPARE(ExtensionOf(path), extension);
}

void TestSharedHelpers::fileExists()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile hidden(dir.filePath(QStringLiteral(".hidden.txt")));
    QVERIFY(hidden.open(QIODevice::WriteOnly));
    hidden.close();

    // A file whose name starts with a dot still counts as existing.
    QVERIFY(FileExists(hidden.fileName()));
    QVERIFY(FileExists(dir.path()));
    // Folders count as existing, with or without a trailing slash.
    QVERIFY(FileExists(dir.path() + QLatin1Char('/')));
    QVERIFY(!FileExists(dir.filePath(QStringLiteral("missing.txt"))));
    // An empty path is reported missing rather than read as the current folder.
    QVERIFY(!FileExists(QString()));
}

void TestSharedHelpers::deletePhotoFiles_data()
{
    QTest::addColumn<bool>("trailingSlash");
    QTest::newRow("folder ending in /") << true;
    QTest::newRow("folder without /") << false;
}

void TestSharedHelpers::deletePhotoFiles()
{
    QFETCH(bool, trailingSlash);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString home = dir.path() + QLatin1Char('/');
    QVERIFY(QDir(home).mkdir(QStringLiteral("Photos")));
    const QString photos = home + QStringLiteral("Photos");
    // The listing checked below shows that only U12.jpg and U7 are removed. The others differ in
    // case, prefix, a non-digit after U, or an extra suffix.
    for (const char* name : {"U12.jpg", "U7", "JP3.png", "u5.jpg", "camU.bmp", "U3.jpg.part", "Ux.jpg"}) {
        QFile file(photos + QLatin1Char('/') + QString::fromLatin1(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A folder named like a photo is left alone.
    QVERIFY(QDir(photos).mkdir(QStringLiteral("U9")));
    // A link named like a photo is not followed: the file it names stays.
    QFile target(home + QStringLiteral("U1-target.jpg"));
    QVERIFY(target.open(QIODevice::WriteOnly));
    target.close();
    QVERIFY(QFile::link(target.fileName(), photos + QStringLiteral("/U1.jpg")));

    // The photos folder is passed both with and without a trailing slash, and home always ends in
    // one; both forms must give true.
    QVERIFY(DeletePhotoFiles(trailingSlash ? photos + QLatin1Char('/') : photos, home));

    QStringList left = QDir(photos).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    // QStringList::sort is case-sensitive by default, so upper-case names come before camU and u5
    // in the expected list.
    left.sort();
    QCOMPARE(left, QStringList({QStringLiteral("JP3.png"), QStringLiteral("U1.jpg"), QStringLiteral("U3.jpg.part"),
                                QStringLiteral("U9"), QStringLiteral("Ux.jpg"), QStringLiteral("camU.bmp"),
                                QStringLiteral("u5.jpg")}));
    // The link itself stays in the listing above, and the file it points at must also survive.
    QVERIFY(target.exists());
}

void TestSharedHelpers::deletePhotoFilesIgnoresEmptyPath()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previous = QDir::currentPath();
    // The current folder is switched to the temporary one, so an empty photos path taken as
    // relative would land where U1.jpg lies.
    QVERIFY(QDir::setCurrent(dir.path()));
    QFile file(QStringLiteral("U1.jpg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    // The return value is not checked; only that nothing was deleted matters.
    DeletePhotoFiles(QString(), dir.path());

    const bool stillThere = QFile::exists(dir.filePath(QStringLiteral("U1.jpg")));
    // The previous folder is restored before QVERIFY, because a failing QVERIFY returns at once
    // and would leave the current folder changed for later tests.
    QDir::setCurrent(previous);
    QVERIFY(stillThere);
}

// Photos/ made a link to a folder outside the home: nothing in it is the program's to delete.
void TestSharedHelpers::deletePhotoFilesStaysInsideHome()
{
    QTemporaryDir home;
    QTemporaryDir outside;
    QVERIFY(home.isValid() && outside.isValid());
    const QStringList names{QStringLiteral("U1.jpg"), QStringLiteral("Unterlagen Vertrag.docx"), QStringLiteral("U2.png")};
    for (const QString& name : names) {
        QFile file(outside.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::link(outside.path(), home.filePath(QStringLiteral("Photos"))));

    // When the photos folder resolves outside home, DeletePhotoFiles returns false.
    QVERIFY(!DeletePhotoFiles(home.filePath(QStringLiteral("Photos/")), home.path()));
    bool outsideHome = false;
    // ParticipantPhotoFiles returns no files and reports the reason through its out flag, which
    // lets callers tell "outside home" from "nothing found".
    QVERIFY(ParticipantPhotoFiles(home.filePath(QStringLiteral("Photos")), home.path(), &outsideHome).isEmpty());
    QVERIFY(outsideHome);
    for (const QString& name : names)
        QVERIFY2(QFile::exists(outside.filePath(name)), qPrintable(name));

    // A single file reached through the link is not removed either; one really inside is.
    QVERIFY(!RemoveFileInside(home.filePath(QStringLiteral("Photos/U1.jpg")), home.path()));
    QVERIFY(QFile::exists(outside.filePath(QStringLiteral("U1.jpg"))));
    QFile inside(home.filePath(QStringLiteral("U5.jpg")));
    QVERIFY(inside.open(QIODevice::WriteOnly));
    inside.close();
    // The same function removes a file that really lies inside home and returns true.
    QVERIFY(RemoveFileInside(inside.fileName(), home.path()));
    QVERIFY(!inside.exists());
}

void TestSharedHelpers::centerOnMain_data()
{
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QSize>("dialog");
    QTest::addColumn<QPoint>("expected");

    // x = 100 + (800 - 400) / 2 = 300 and y = 200 + (600 - 300) / 2 = 350.
    QTest::newRow("normal centring") << QRect(100, 200, 800, 600) << QSize(400, 300) << QPoint(300, 350);
    // Both raw results are negative (10 + (300 - 800) / 2 = -240 and 20 + (200 - 600) / 2 = -180),
    // and the test expects both clamped to 0.
    QTest::newRow("larger dialog near top-left") << QRect(10, 20, 300, 200) << QSize(800, 600) << QPoint(0, 0);
    // Only x goes negative (50 + (300 - 500) / 2 = -50 → 0), while y = 100 + (400 - 200) / 2 = 200
    // stays.
    QTest::newRow("wider only") << QRect(50, 100, 300, 400) << QSize(500, 200) << QPoint(0, 200);
}

void TestSharedHelpers::centerOnMain()
{
    QFETCH(QRect, main);
    QFETCH(QSize, dialog);
    QFETCH(QPoint, expected);

    // The main window stays hidden: its geometry still decides the place.
    QWidget mainWindow;
    mainWindow.setGeometry(main);
    QWidget window;
    window.resize(dialog);

    CenterOnMain(&window, &mainWindow);
    QCOMPARE(window.pos(), expected);
}

void TestSharedHelpers::centerWithoutMainUsesScreen()
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.resize(200, 100);
    CenterOnMain(&window, nullptr);
    // Without a main window, the primary screen's available area is the reference, with the same
    // half-difference formula.
    QCOMPARE(window.pos(), QPoint(screen.left() + (screen.width() - 200) / 2, screen.top() + (screen.height() - 100) / 2));
}

void TestSharedHelpers::centerOnFirstShowUsesTheSizeItShowsWith()
{
    QWidget mainWindow;
    mainWindow.setGeometry(100, 100, 800, 600);
    QDialog dialog(&mainWindow);
    // Called before the resize, yet the position uses the size at show time: 100 + (800 - 300) / 2
    // = 350 and 100 + (600 - 200) / 2 = 300.
    CenterOnFirstShow(&dialog);
    dialog.resize(300, 200);   // laid out after the call, as constructors do
    dialog.show();
    QCOMPARE(dialog.pos(), QPoint(350, 300));

    // Moved by the user, then hidden and shown again: it stays where it was put.
    dialog.move(5, 5);
    dialog.hide();
    // The main window moves between the two shows, but only the first show centres the dialog.
    mainWindow.setGeometry(0, 0, 1000, 700);
    dialog.show();
    QCOMPARE(dialog.pos(), QPoint(5, 5));
}

void TestSharedHelpers::centerOnFirstShowOverAGivenWindow()
{
    QWidget parent;
    parent.setGeometry(0, 0, 400, 300);
    QWidget console;
    console.setGeometry(1000, 200, 600, 400);
    QDialog dialog(&parent);
    dialog.resize(200, 100);
    // The given window, not the dialog's parent, is the reference: 1000 + (600 - 200) / 2 = 1200
    // and 200 + (400 - 100) / 2 = 350.
    CenterOnFirstShow(&dialog, &console);
    dialog.show();
    QCOMPARE(dialog.pos(), QPoint(1200, 350));

    // The given window is gone by the first show: the screen decides, as for CenterOnMain without one.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog late(&parent);
    late.resize(200, 100);
    {
        QWidget gone;
        gone.setGeometry(1000, 200, 600, 400);
        // gone is destroyed when the block ends, before late is first shown.
        CenterOnFirstShow(&late, &gone);
    }
    late.show();
    QCOMPARE(late.pos(), QPoint(screen.left() + (screen.width() - 200) / 2, screen.top() + (screen.height() - 100) / 2));
}

void TestSharedHelpers::selectComboItem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");

    QTest::newRow("exact") << "红色" << 1;
    // The item "  蓝色 " is trimmed before comparison, so it matches at index 2.
    QTest::newRow("entry with spaces matches trimmed") << "蓝色" << 2;
    // 绿色 sits at indexes 3 and 4. The first match wins even though index 4 was current.
    QTest::newRow("first of duplicates") << "绿色" << 3;
    // With no match, the first item is selected rather than the current one being kept.
    QTest::newRow("missing selects first") << "黑色" << 0;
    // The given text is compared untrimmed, so the leading space prevents a match and index 0
    // results.
    QTest::newRow("given text is not trimmed") << " 红色" << 0;
}

void TestSharedHelpers::selectComboItem()
{
    QFETCH(QString, text);
    QFETCH(int, index);

    QComboBox combo;
    combo.addItems({QStringLiteral("默认"), QStringLiteral("红色"), QStringLiteral("  蓝色 "), QStringLiteral("绿色"),
                    QStringLiteral("绿色")});
    // The test starts on the last item, so every expected index must come from SelectComboItem.
    combo.setCurrentIndex(4);
    SelectComboItem(&combo, text);
    QCOMPARE(combo.currentIndex(), index);

    QComboBox empty;
    SelectComboItem(&empty, text);
    // An empty combo box stays at -1, with nothing to select.
    QCOMPARE(empty.currentIndex(), -1);
}

void TestSharedHelpers::selectAllText()
{
    QLineEdit edit(QStringLiteral("抽奖123"));
    edit.setCursorPosition(2);
    // The cursor sits mid-text beforehand. The selection must still start at 0 and cover the whole
    // text.
    SelectAllText(&edit);
    QCOMPARE(edit.selectionStart(), 0);
    QCOMPARE(edit.selectedText(), QStringLiteral("抽奖123"));
}

QTEST_MAIN(TestSharedHelpers)
#include "tst_sharedhelpers.moc"
