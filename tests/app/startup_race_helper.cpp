// Starts the program's home the way main() does (single-instance lock, then filling), prints what
// happened, and keeps the lock until its standard input closes. The start-up test runs two at once.
#include "InstanceLock.h"
#include "ScriptedDialogService.h"
#include "StartUp.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString home = QString::fromLocal8Bit(argv[1]);
    ScriptedDialogService dialogs;
    InstanceLock lock(home);
    const bool running = StartUp::openHome(home, lock, dialogs, {});
    QTextStream out(stdout);
    out << (running ? QStringLiteral("running") : QStringLiteral("refused: ") + dialogs.texts().join(QLatin1Char('|')))
        << Qt::endl;
    QFile in;
    if (in.open(stdin, QIODevice::ReadOnly))
        in.readAll();
    return running ? 0 : 1;
}
