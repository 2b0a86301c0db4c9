#pragma once

#include "DrawEngine.h"
#include "EventHome.h"
#include "RecordingStage.h"
#include "StageCodec.h"
#include "TemplateDatabase.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>

// The last link of the fixture chain (EventHome.h): an event home in the middle of a draw. A template
// holding the scrolling-block style, and the draw engine on a recording Stage with a clock the test sets.
// Header only: the tests that use it link the draw library.
class DrawInProgress : public EventHome
{
public:
    RecordingStage stage;
    TemplateDatabase templateDb;
    std::unique_ptr<DrawEngine> engine;
    QDateTime now = QDateTime(QDate(2016, 1, 5), QTime(9, 3, 7));

    // The event lists emptied, the template written and the engine made.
    bool init() override
    {
        if (!EventHome::init() || !writeTemplate())
            return false;
        engine = std::make_unique<DrawEngine>(home.path(), db, settings, dialogs, stage);
        engine->setTemplate(&templateDb);
        engine->setClock([this] { return now; });
        return true;
    }

    // Start, the Stage's block answer, Stop and the Stage's stop report: one recorded batch.
    void drawBatch()
    {
        engine->start();
        engine->handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
        engine->stop();
        engine->handleStageCommand(QStringLiteral("stoplucksub"), {});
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

private:
    bool writeTemplate()
    {
        const QString path = home.file(QStringLiteral("draw-test.jsk"));
        const QString connection = QStringLiteral("drawinprogress_template");
        {
            QSqlDatabase t = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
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
        QSqlDatabase::removeDatabase(connection);
        return templateDb.open(path);
    }
};
