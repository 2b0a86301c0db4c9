/*
 * Test fixture for the draw engine. It empties UserList and JPList in a temporary home's main
 * database, loads the settings, writes a small template with one background row and one blockValue
 * style row, and wires a DrawEngine to a RecordingStage, scripted dialogs and a fixed clock. init
 * must be called and return true before anything else is used. The helpers insert participants,
 * check-ins and prizes with rising IDs, read back winner state, and run one whole batch through
 * the engine and Stage.
 */
#pragma once

#include "DrawEngine.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "RecordingStage.h"
#include "ScriptedDialogService.h"
#include "StageCodec.h"
#include "TemplateDatabase.h"
#include "TestHome.h"
#include "TestSql.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <memory>

// A temporary home with an empty participant and prize table, a template holding the scrolling-block
// style, and a draw engine on a recording Stage.
class DrawFixture
{
public:
    // Declaration order matters. The engine, declared after all the members it refers to, is
    // destroyed before them.
    TestHome home;
    MainDatabase db;
    MainSettings settings;
    ScriptedDialogService dialogs;
    RecordingStage stage;
    TemplateDatabase templateDb;
    std::unique_ptr<DrawEngine> engine;
    // Returned by the engine's clock, so a test can assign it to move the draw's time.
    QDateTime now = QDateTime(QDate(2016, 1, 5), QTime(9, 3, 7));

    // Returns false if the home is invalid, the database or settings fail to open or load, or the
    // template cannot be written.
    bool init()
    {
        if (!home.isValid() || !db.open(home.path()))
            return false;
        QString error;
        if (!MainSettings::load(iniPath(), settings, &error))
            return false;
        exec(QStringLiteral("DELETE FROM UserList"));
        exec(QStringLiteral("DELETE FROM JPList"));
        if (!writeTemplate())
            return false;
        engine = std::make_unique<DrawEngine>(home.path(), db, settings, dialogs, stage);
        engine->setTemplate(&templateDb);
        // Captures this. That is sound because the engine is a member and dies with the fixture.
        engine->setClock([this] { return now; });
        return true;
    }

    QString iniPath() const { return home.file(QStringLiteral("config.ini")); }

    bool exec(const QString& sql, const QVariantList& binds = {}) { return tryExec(db, sql, binds); }
    QVariant value(const QString& sql, const QVariantList& binds = {}) { return firstValue(db, sql, binds); }

    // An id of 0 means one past the current maximum, so an empty table gives IDs 1, 2, 3 in turn.
    // Department and photo are stored empty.
    qint64 addParticipant(const QString& name, int diffNum = 0, const QString& jxId = {}, int status = 0,
                          qint64 id = 0)
    {
        if (id == 0)
            id = value(QStringLiteral("SELECT IFNULL(MAX(ID), 0) + 1 FROM UserList")).toLongLong();
        exec(QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart, DiffNum, UserPhoto, JxID, UserStatus) "
                            "VALUES (?, ?, '', ?, '', ?, ?)"),
             {id, name, diffNum, jxId, status});
        return id;
    }

    void checkIn(qint64 id)
    {
        // INSERT OR IGNORE skips a check-in that conflicts with a table constraint instead of
        // failing.
        exec(QStringLiteral("INSERT OR IGNORE INTO CheckIn (UserID, CheckTime, Device) VALUES (?, '2016-01-05 08:00:00', '')"),
             {id});
    }

    void addParticipants(int count, int diffNum = 0)
    {
        // One transaction around the whole loop, rather than one per insert.
        db.db().transaction();
        for (int i = 0; i < count; ++i)
            addParticipant(QStringLiteral("P%1").arg(i + 1), diffNum);
        db.db().commit();
    }

    qint64 addPrize(const QString& jxName, int jxNum, int jxGroup, int orderNum = 0, int isReLuck = 0,
                    int rangeType = 0, int n1 = 0, int n2 = 0, const QString& jpName = QStringLiteral("奖品"),
                    const QString& jpPhoto = {})
    {
        // The new ID is one past the maximum. An orderNum of 0 makes the prize's order equal to
        // its ID, and JXHave always starts at 0.
        const qint64 id = value(QStringLiteral("SELECT IFNULL(MAX(ID), 0) + 1 FROM JPList")).toLongLong();
        if (orderNum == 0)
            orderNum = int(id);
        exec(QStringLiteral("INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, JPPhoto, OrderNum, isReLuck, "
                            "RangeType, RangeNum1, RangeNum2, JXHave) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
             {id, jxName, jxNum, jxGroup, jpName, jpPhoto, orderNum, isReLuck, rangeType, n1, n2});
        return id;
    }

    QString jxIdOf(qint64 id) { return value(QStringLiteral("SELECT JxID FROM UserList WHERE ID = ?"), {id}).toString(); }
    int statusOf(qint64 id) { return value(QStringLiteral("SELECT UserStatus FROM UserList WHERE ID = ?"), {id}).toInt(); }
    int winnerCount(qint64 prizeId)
    {
        // The pipes stop one prize matching another: "|1|" is not contained in "|11|".
        return value(QStringLiteral("SELECT COUNT(*) FROM UserList WHERE instr(JxID, ?) > 0"),
                     {QStringLiteral("|%1|").arg(prizeId)}).toInt();
    }

    // The IDs of the last "vbndluck".
    QList<qint64> drawnIds() const
    {
        StageCodec::ResultList list;
        StageCodec::decode(stage.lastValueOf(QStringLiteral("vbndluck")), list);
        QList<qint64> ids;
        for (const auto& entry : list.entries)
            ids << entry.id;
        return ids;
    }

    // Start, the Stage's block answer, Stop and the Stage's stop report: one recorded batch.
    void drawBatch()
    {
        // Start, the Stage's answer that the block is ready, Stop, then the Stage's stop report,
        // in the order the engine expects them.
        engine->start();
        engine->handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
        engine->stop();
        engine->handleStageCommand(QStringLiteral("stoplucksub"), {});
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        // Texts of every dialog shown, in order, whatever their kind.
        for (const auto& shown : dialogs.shown)
            texts << shown.text;
        return texts;
    }

private:
    // Builds the template file with its own named connection, so the main database's connection is
    // left alone. The statements' results are not checked; only the open is.
    bool writeTemplate()
    {
        const QString path = home.file(QStringLiteral("draw-test.jsk"));
        {
            // The inner scope destroys every handle on the connection before removeDatabase is
            // called.
            QSqlDatabase t = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("drawfixture_template"));
            t.setDatabaseName(path);
            if (!t.open())
                return false;
            QSqlQuery q(t);
            q.exec(QStringLiteral("CREATE TABLE LuckBg (BgW INTEGER, BgH INTEGER, BgColor TEXT, BgImg TEXT)"));
            q.exec(QStringLiteral("INSERT INTO LuckBg VALUES (1024, 768, '0x000000', '')"));
            q.exec(QStringLiteral("CREATE TABLE LuckPlay (ObjName TEXT, BgType TEXT, BgColor TEXT, bgAlpha INTEGER, "
                                  "DotX INTEGER, DotY INTEGER, PaddingNum INTEGER, boxW INTEGER, boxH INTEGER, "
                                  "Speed INTEGER, ColNum INTEGER, fName TEXT, fColor TEXT, fSize INTEGER, "
                                  "txtAlpha INTEGER, fBold TEXT, fItalic TEXT, fUnderline TEXT, txtAlign TEXT, "
                                  "isShadown INTEGER)"));
            q.exec(QStringLiteral("INSERT INTO LuckPlay VALUES ('blockValue', 'round', '0xFFCC00', 80, 6, 8, 5, 0, 0, "
                                  "0, 0, '宋体', '0x990000', 30, 90, 'true', 'false', 'false', 'center', 1)"));
            t.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("drawfixture_template"));
        // The finished file is then opened through TemplateDatabase, which the engine reads.
        return templateDb.open(path);
    }
};
