// Timings and memory of the participant list manager on a large event: 100,000 participants (half of them
// in "甲组", one named "独一无二", the first 5,000 with a photo file). Each figure is the time from the call
// to the list shown (events processed), median and maximum over the rounds.
//
//   participants_bench [--rounds N]
#include "BenchOptions.h"
#include "HomeFolder.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "QtCameraDevice.h"
#include "SilentDialogs.h"
#include "SqlTransaction.h"
#include "UserListModel.h"
#include "frmAdminUser.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Ids run from 1 to this count. Because every even id gets a 甲组 name, a search for 甲组 matches
// 50,000 rows.
constexpr int participantCount = 100000;
// Only ids 1 to this count get a photo path in their row and a file under Photos/; every later id
// stores an empty path.
constexpr int photoCount = 5000;

// Replaces the participant list with the generated event, then writes the photo files. Returns
// false at the first failing statement or file write, which skips the commit; otherwise it returns
// the commit's own result.
bool fillEvent(MainDatabase& db, const QString& home)
{
    // Every delete, insert and photo write happens before the single commit at the end.
    SqlTransaction transaction(db.db());
    QSqlQuery query(db.db());
    // Clears the rows the default home may hold, so that ids 1..participantCount can be inserted
    // without clashing.
    if (!query.exec(QStringLiteral("DELETE FROM UserList")))
        return false;
    // Prepared once and executed for each participant; the seven values are bound by position, in
    // this column order.
    query.prepare(QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart, DiffNum, UserPhoto, UserStatus, JxID) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (int id = 1; id <= participantCount; ++id) {
        // For example, id 4 gives 甲组员工4 and id 5 gives 乙组员工5. Id 77777 alone gets 独一无二, so
        // searching that name matches exactly one row.
        const QString name = id == 77777 ? QStringLiteral("独一无二")
                                         : (id % 2 == 0 ? QStringLiteral("甲组员工") : QStringLiteral("乙组员工")) + QString::number(id);
        // Id 5000 stores Photos/U5000.jpg, and id 5001 stores an empty string.
        const QString photo = id <= photoCount ? QStringLiteral("Photos/U%1.jpg").arg(id) : QString();
        // Every 50th id, 2,000 in all, is stored as a winner with status 3 and JxID |1|; all
        // others get status 0 and an empty JxID.
        const bool won = id % 50 == 0;
        // The department cycles through 37 values (部门0 to 部门36) and DiffNum through 0 to 9.
        for (const QVariant& value : {QVariant(id), QVariant(name), QVariant(QStringLiteral("部门%1").arg(id % 37)),
                                      QVariant(id % 10), QVariant(photo), QVariant(won ? 3 : 0),
                                      QVariant(won ? QStringLiteral("|1|") : QString())})
            query.addBindValue(value);
        if (!query.exec())
            return false;
    }
    // The files are written only after every row is inserted. Their names match the relative paths
    // stored in UserPhoto, prefixed with home.
    for (int id = 1; id <= photoCount; ++id) {
        QFile file(home + QStringLiteral("Photos/U%1.jpg").arg(id));
        // Each file holds four bytes of text, not a real image. The write must return exactly 4 to
        // count as done.
        if (!file.open(QIODevice::WriteOnly) || file.write("jpeg") != 4)
            return false;
    }
    return transaction.commit();
}

// Reads the current resident size in kilobytes from the Linux /proc file. It returns 0 if the file
// cannot be opened or has no VmRSS line.
long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // Example: "VmRSS:   123456 kB" has its 6-character prefix cut, is trimmed to "123456 kB",
        // and its first space-separated field gives 123456.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// Runs a fixed three passes of the event loop, so events posted while one pass runs are handled by
// the next. It does not wait until the loop is idle.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Takes the times by value, so sorting does not reorder the caller's list. The median is the
// element at index size/2: for 7 rounds that is index 3, and for an even count it is the upper of
// the two middle values.
void report(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%-44s median %7.1f ms   max %7.1f ms   (%zu rounds)\n", what, times[times.size() / 2], times.back(),
                times.size());
}

// Runs prepare outside the timed span. The action and the settle passes after it are timed
// together, so each figure includes handling the events the action caused.
std::vector<double> measure(int rounds, const std::function<void()>& prepare, const std::function<void()>& action)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        action();
        settle();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    // Both variables are set only when the caller left them empty. They must be set before
    // QApplication is constructed, because the platform is chosen there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("Rounds of each measurement (default 7)."), QStringLiteral("n"), QStringLiteral("7")});
    BenchOptions::process(parser, app, QStringLiteral("Timings and memory of the participant list manager on 100,000 participants."));
    const int rounds = BenchOptions::number(parser, QStringLiteral("rounds"), 1, 1000);

    QTemporaryDir dir;

    BenchOptions::removeOnInterrupt(dir.path());
    // The trailing slash lets relative names such as config.ini and Photos/ be appended directly.
    const QString home = dir.path() + QLatin1Char('/');
    MainDatabase db;
    MainSettings settings;
    QString error;
    // Short-circuits in order: defaults written, database opened, settings loaded. The error
    // printed comes from the first step that failed.
    if (!HomeFolder::writeDefaults(home, &error) || !db.open(home, &error)
        || !MainSettings::load(home + QStringLiteral("config.ini"), settings, &error)) {
        std::fprintf(stderr, "home: %s\n", qPrintable(error));
        return 1;
    }
    if (!fillEvent(db, home)) {
        std::fprintf(stderr, "could not fill the participants\n");
        return 1;
    }
    SilentDialogs dialogs;
    const QString ini = home + QStringLiteral("config.ini");
    std::printf("participants_bench: %d participants, page size %d\n", participantCount, frmAdminUser::pageSize);

    // A first window warms the QML engine up, as the main window's own preview has done in the program.
    const long cold = residentKilobytes();
    // The warm window lives only inside the block below. Its memory is read while it is still
    // shown, and it is destroyed at the closing brace.
    long warmOpen = 0;
    {
        QElapsedTimer timer;
        timer.start();
        frmAdminUser warm(db, settings, home, ini, dialogs, QtCameraDevice::factory());
        warm.show();
        settle();
        warmOpen = residentKilobytes();
        std::printf("first window of the process (QML engine loaded): %.1f ms, %+.1f MB\n", timer.nsecsElapsed() / 1e6,
                    (warmOpen - cold) / 1024.0);
    }
    settle();

    // before and after bracket every round of the open measurement. Each round's prepare destroys
    // the previous window untimed, so any growth is memory not given back across the open and
    // close rounds.
    const long before = residentKilobytes();
    std::unique_ptr<frmAdminUser> window;
    report("open the window (first page listed)",
           measure(rounds, [&] { window.reset(); settle(); },
                   [&] {
                       window = std::make_unique<frmAdminUser>(db, settings, home, ini, dialogs, QtCameraDevice::factory());
                       window->show();
                   }));
    const long after = residentKilobytes();
    window.reset();
    settle();
    // baseline is read with no window and open with exactly one window shown, so their difference
    // is the cost of one open window.
    const long baseline = residentKilobytes();
    window = std::make_unique<frmAdminUser>(db, settings, home, ini, dialogs, QtCameraDevice::factory());
    window->show();
    settle();
    const long open = residentKilobytes();

    // prepare returns to page 1 untimed, so every timed round turns from page 1 to page 100, the
    // page the label calls the last.
    report("turn to the last page", measure(rounds, [&] { window->rdUserLst({}, {}, 1); },
                                             [&] { window->rdUserLst({}, {}, 100); }));
    // With no prepare, each round repeats the same search from the state the previous round left.
    // The text passed as the second argument is what gets matched.
    report("search matching 1", measure(rounds, nullptr, [&] { window->rdUserLst({}, QStringLiteral("独一无二"), 1); }));
    report("search matching 50,000", measure(rounds, nullptr, [&] { window->rdUserLst({}, QStringLiteral("甲组"), 1); }));
    auto* sort = window->findChild<QComboBox*>(QStringLiteral("comboSort"));
    int next = 0;
    // Cycles the index 1, 2, 3, 0, 1, … so consecutive rounds always set a different value; an
    // unchanged index would trigger nothing. With 7 rounds from index 0 the values are 1, 2, 3, 0,
    // 1, 2, 3.
    report("sort change (whole list)", measure(rounds, nullptr, [&] { sort->setCurrentIndex(++next % 4); }));
    window->rdUserLst({}, {}, 100);
    // prepare returns to page 100 before every round, so each sort change starts on that page
    // whatever the previous change did.
    report("sort change (on the last page)", measure(rounds, [&] { window->rdUserLst({}, {}, 100); },
                                                     [&] { sort->setCurrentIndex(++next % 4); }));
    sort->setCurrentIndex(0);
    // Capped at 5 rounds. Each round's untimed prepare lists page 1 again and checks every row in
    // the model, then only the delete is timed.
    report("delete 1,000 checked rows (with photo files)",
           measure(std::min(rounds, 5), [&] {
               window->rdUserLst({}, {}, 1);
               window->model()->setAllChecked(true);
           }, [&] { window->deleteChecked(); }));

    // window open is one shown window over the no-window baseline; growth is the change across all
    // the open and close rounds.
    std::printf("memory: window open %+.1f MB over the process without it (%.1f MB growth over %d open/close rounds)\n",
                (open - baseline) / 1024.0, (after - before) / 1024.0, rounds);
    return 0;
}
