/*
 * Builds a designer over a temporary home for tests: start creates the home, loads its settings,
 * makes a working copy of one shipped template and opens the designer on a RecordingStage, then
 * has the stage report "loadok". The stage is created first and then parented to the designer, so
 * it is deleted with it. value, element and newestElement read the designer's own database, so
 * they must only be used after start returned true.
 */
#pragma once

#include "MainSettings.h"
#include "RecordingStage.h"
#include "ScriptedDialogService.h"
#include "TemplateDatabase.h"
#include "TemplateWorkingCopy.h"
#include "TestHome.h"
#include "TestSql.h"
#include "frmDesign.h"

#include <QFile>
#include <QTest>
#include <memory>

// A temporary home, the working copy of one shipped template and the designer on the Stage double,
// its movie reported as loaded.
struct DesignerFixture {
    // Held by pointer so each call to start can put a fresh home in its place.
    std::unique_ptr<TestHome> home;
    MainSettings settings;
    ScriptedDialogService dialogs;
    std::unique_ptr<TemplateWorkingCopy> copy;
    // Not owned here: after start it belongs to the designer and dies with it.
    RecordingStage* stage = nullptr;
    std::unique_ptr<frmDesign> designer;

    // Returns false at the first failing step, leaving the members built so far in place.
    bool start(const QString& templateName = QStringLiteral("红色盛典"))
    {
        home = std::make_unique<TestHome>();
        // Clears answers left over from an earlier start.
        dialogs = ScriptedDialogService();
        QString error;
        if (!home->isValid() || !MainSettings::load(home->file(QStringLiteral("config.ini")), settings, &error))
            return false;
        copy = std::make_unique<TemplateWorkingCopy>(home->path(), templatePath(templateName));
        if (!copy->create(&error))
            return false;
        stage = new RecordingStage;
        DesignerContext context{home->path(), settings, home->file(QStringLiteral("config.ini")), dialogs,
                                QStringLiteral("年会主标题"), QStringLiteral("年会副标题"), QStringLiteral("欧阳娜娜")};
        designer = std::make_unique<frmDesign>(*copy, context, nullptr, stage);
        stage->setParent(designer.get());
        if (!designer->openWorkingCopy())
            return false;
        // Reports the movie as loaded, as the real stage would once its QML is ready.
        stage->raise(QStringLiteral("loadok"));
        return true;
    }

    QString templatePath(const QString& name) const { return home->file(QStringLiteral("skin/%1.jsk").arg(name)); }

    // One value of the working copy.
    QVariant value(const QString& sql, const QVariantList& binds = {}) const
    {
        // firstValue reads the first column of the first row the SQL gives, on the designer's
        // working copy.
        return firstValue(designer->database().db(), sql, binds);
    }

    std::optional<TemplateElement> element(const QString& name) const { return designer->database().element(name); }

    // The name of the element added last (largest depth).
    QString newestElement() const { return value(QStringLiteral("SELECT ObjName FROM LuckObj ORDER BY ObjDepth DESC LIMIT 1")).toString(); }

    // QVERIFY returns from this void function on failure, so nothing is written to a file that did
    // not open.
    void writeFile(const QString& path, const QByteArray& bytes) const
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};
