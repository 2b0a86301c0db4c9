#pragma once

// The command line every benchmark shares: Qt's parser with --help (which prints and runs nothing), numbers
// checked against their limits (a value out of range is refused with the reason, never clamped silently), and
// temporary folders removed when the run is interrupted (Ctrl+C, kill), so that homes of a gigabyte do not stay
// behind in /tmp.
#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace BenchOptions {

// Adds --help and the description, then processes the arguments: --help prints the usage and exits with 0,
// an unknown option prints the reason and exits with 2.
inline void process(QCommandLineParser& parser, const QCoreApplication& app, const QString& description)
{
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.process(app);
}

// The option's value as a whole number in [min, max]; anything else ends the run with the reason.
inline int number(const QCommandLineParser& parser, const QString& name, int min, int max)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < min || value > max) {
        std::fprintf(stderr, "--%s must be a whole number from %d to %d, not \"%s\"\n", qPrintable(name), min, max,
                     qPrintable(parser.value(name)));
        std::exit(2);
    }
    return value;
}

// A comma-separated list of whole numbers, each in [min, max].
inline QList<int> numbers(const QCommandLineParser& parser, const QString& name, int min, int max)
{
    QList<int> values;
    for (const QString& item : parser.value(name).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = item.trimmed().toInt(&ok);
        if (!ok || value < min || value > max) {
            std::fprintf(stderr, "--%s takes whole numbers from %d to %d, not \"%s\"\n", qPrintable(name), min, max,
                         qPrintable(item));
            std::exit(2);
        }
        values << value;
    }
    return values;
}

namespace detail {
inline std::vector<QByteArray>& folders()
{
    static std::vector<QByteArray> paths;
    return paths;
}
inline void removeAndDie(int signal)
{
    // Only async-signal-safe calls here: a child runs rm -rf on each folder.
    for (const QByteArray& path : folders()) {
        const pid_t child = fork();
        if (child == 0) {
            execlp("rm", "rm", "-rf", "--", path.constData(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (child > 0)
            waitpid(child, nullptr, 0);
    }
    std::signal(signal, SIG_DFL);
    raise(signal);
}
}

// Removes folder (recursively) if the benchmark is interrupted before it cleans up by itself. Register
// folders before the run starts; the list is read by the signal handler.
inline void removeOnInterrupt(const QString& folder)
{
    detail::folders().push_back(folder.toLocal8Bit());
    std::signal(SIGINT, detail::removeAndDie);
    std::signal(SIGTERM, detail::removeAndDie);
    std::signal(SIGHUP, detail::removeAndDie);
}

}
