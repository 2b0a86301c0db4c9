/*
 * Checks ParticipantPhoto. apply turns a participant's pending photo value ("no", "yes", "camre"
 * or a chosen file path) into the stored UserPhoto path and file. fileOf resolves a stored path to
 * a file inside the home, and removeFile deletes a file by its stored path. The pictures are
 * written in distinct colours, so each case can tell by colour which source ended up stored. The
 * fixture's home and database are set up once for all tests.
 */
#include "ParticipantPhoto.h"
#include "ParticipantsFixture.h"
#include "frmCamre.h"

#include <QDir>
#include <QFile>

class TestParticipantPhoto final : public QObject
{
    Q_OBJECT

private:
    ParticipantsFixture f;
    // Holds the files given as chosen paths. They sit outside the home, so apply must copy them
    // in.
    QTemporaryDir m_outside;

    QString home() const { return f.home.path(); }

private slots:
    void initTestCase() { QVERIFY(f.init()); }

    // pendingPhoto by every value, on a participant that has Photos/U7.png stored.
    void appliesPendingValue_data()
    {
        QTest::addColumn<QString>("pending");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("oldFileKept");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("problem");
        // "no" clears UserPhoto and deletes the old file. "yes" keeps the stored red picture.
        QTest::newRow("no") << "no" << "" << false << QColor() << false;
        QTest::newRow("yes") << "yes" << "Photos/U7.png" << true << QColor(Qt::red) << false;
        // The blue camera picture is stored as U7.jpg, and the old U7.png still exists afterwards.
        QTest::newRow("camre") << "camre" << "Photos/U7.jpg" << true << QColor(Qt::blue) << false;
        // The extension comes from the chosen file's last suffix, so me.photo.png gives U7.png,
        // and a file without a dot gives plain U7.
        QTest::newRow("file me.photo.png") << "@/me.photo.png" << "Photos/U7.png" << true << QColor(Qt::green) << false;
        QTest::newRow("file without dot") << "@/picture" << "Photos/U7" << true << QColor(Qt::green) << false;
        // A chosen file that no longer exists leaves the stored red picture in place.
        QTest::newRow("file gone") << "@/gone.png" << "Photos/U7.png" << true << QColor(Qt::red) << false;
        // "camre!" is a marker used only by this table. The camera picture is deleted first, and
        // apply must keep the old photo and report the problem.
        QTest::newRow("camera picture missing") << "camre!" << "Photos/U7.png" << true << QColor(Qt::red) << true;
    }
    void appliesPendingValue()
    {
        QFETCH(QString, pending);
        QFETCH(QString, stored);
        QFETCH(bool, oldFileKept);
        QFETCH(QColor, colour);
        QFETCH(bool, problem);

        // Each row rebuilds all pictures, because earlier rows replace or delete U7.png.
        QDir(home() + QStringLiteral("Photos")).removeRecursively();
        QVERIFY(QDir().mkpath(home() + QStringLiteral("Photos")));
        QVERIFY(TestPictures::writePicture(home() + QStringLiteral("Photos/U7.png"), Qt::red));
        QVERIFY(TestPictures::writePicture(frmCamre::temporaryPicture(home()), Qt::blue, "JPG"));
        QVERIFY(TestPictures::writePicture(m_outside.filePath(QStringLiteral("me.photo.png")), Qt::green));
        QVERIFY(TestPictures::writePicture(m_outside.filePath(QStringLiteral("picture")), Qt::green, "PNG"));
        if (pending == QLatin1String("camre!")) {
            QFile::remove(frmCamre::temporaryPicture(home()));
            pending = QStringLiteral("camre");
        }
        // "@" stands for the outside folder, so "@/picture" becomes <outside>/picture.
        pending.replace(QLatin1Char('@'), m_outside.path());

        const ParticipantPhoto::Outcome outcome = ParticipantPhoto::apply(home(), 7, pending, QStringLiteral("Photos/U7.png"));
        QCOMPARE(outcome.userPhoto, stored);
        QCOMPARE(!outcome.problem.isEmpty(), problem);
        if (problem)
            QCOMPARE(outcome.problem, QStringLiteral("因拍摄照片失败,照片保存未成功!"));
        QCOMPARE(QFile::exists(home() + QStringLiteral("Photos/U7.png")), oldFileKept);
        // An invalid colour means nothing is stored, so there is no file to check.
        if (colour.isValid())
            QVERIFY(TestPictures::nearColour(home() + stored, colour));
    }

    // A photo stored with "\" by an older database is still found; paths out of the home are refused.
    void storedPathsResolveInsideHome_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("file");
        QTest::newRow("slash") << "Photos/U3.jpg" << "Photos/U3.jpg";
        // The backslash form must resolve to the same forward-slash file.
        QTest::newRow("backslash") << "Photos\\U3.jpg" << "Photos/U3.jpg";
        QTest::newRow("blank") << "  " << "";
        // A path that leaves the home gives an empty result with either separator, and so does a
        // blank one.
        QTest::newRow("climbing out") << "..\\..\\etc\\passwd" << "";
        QTest::newRow("climbing out with slash") << "Photos/../../x.jpg" << "";
    }
    void storedPathsResolveInsideHome()
    {
        QFETCH(QString, stored);
        QFETCH(QString, file);
        QCOMPARE(ParticipantPhoto::fileOf(home(), stored), file.isEmpty() ? QString() : home() + file);
    }

    void removeFileTakesTheBackslashForm()
    {
        const QString path = home() + QStringLiteral("Photos/U9.jpg");
        QVERIFY(TestPictures::writePicture(path, Qt::red, "JPG"));
        // The stored path uses a backslash, yet the file written with a slash must be removed.
        ParticipantPhoto::removeFile(home(), QStringLiteral("Photos\\U9.jpg"));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(TestParticipantPhoto)
#include "tst_participantphoto.moc"
