/*
 * Runs the command-line record tools without a window. --verify checks a record file and prints
 * its lines. --export-record opens the home's database and writes the record, optionally revealing
 * the seed first. run returns nothing when neither option is present, so normal start-up goes on;
 * otherwise it returns the exit status.
 */
#include "RecordCommands.h"

#include "DrawRecord.h"
#include "HomeFolder.h"
#include "MainDatabase.h"
#include "RecordVerifier.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

void printLine(FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
}

QString valueAfter(const QStringList& arguments, const QString& option)
{
    const qsizetype at = arguments.indexOf(option);
    // The value is the argument right after the first occurrence; an option given last yields
    // empty, which callers report as a usage error.
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

}

namespace RecordCommands {

std::optional<int> run(int argc, char** argv)
{
    bool wanted = false;
    // Raw argv is scanned before any QCoreApplication exists, so the GUI start-up can create its
    // own application when no command is wanted.
    for (int i = 1; i < argc; ++i)
        wanted = wanted || !std::strcmp(argv[i], "--verify") || !std::strcmp(argv[i], "--export-record");
    if (!wanted)
        return std::nullopt;
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // --verify takes precedence when both options are given.
    if (arguments.contains(QStringLiteral("--verify"))) {
        const QString file = valueAfter(arguments, QStringLiteral("--verify"));
        if (file.isEmpty()) {
            printLine(stderr, QStringLiteral("用法：orvanta-draw --verify 公证记录文件"));
            return 1;
        }
        const RecordVerifier::Result result = RecordVerifier::verifyFile(file);
        for (const QString& line : result.lines)
            printLine(stdout, line);
        return result.exitStatus();
    }
    const QString file = valueAfter(arguments, QStringLiteral("--export-record"));
    if (file.isEmpty()) {
        printLine(stderr, QStringLiteral("用法：orvanta-draw --home 目录 --export-record 文件 [--reveal]"));
        return 1;
    }
    const bool reveal = arguments.contains(QStringLiteral("--reveal"));
    const QString home = HomeFolder::locate(arguments, QCoreApplication::applicationDirPath());
    MainDatabase db;
    QString errorText;
    if (!db.open(home, &errorText)) {
        printLine(stderr, errorText);
        return 1;
    }
    DrawRecord record(db);
    // "--reveal" publishes the seed first: the end of the sealed draw (the next Start seals again).
    if (reveal && !record.reveal(&errorText)) {
        printLine(stderr, errorText);
        return 1;
    }
    // A relative file name is resolved against the current folder.
    if (!record.exportTo(QDir::current().absoluteFilePath(file), &errorText)) {
        printLine(stderr, errorText);
        return 1;
    }
    printLine(stdout, QStringLiteral("公证记录已导出到 %1").arg(QDir::toNativeSeparators(QDir::current().absoluteFilePath(file))));
    bool revealed = false;
    // The note prints only when the revealed state could be read and the seed is still hidden; the
    // export has already succeeded either way.
    if (record.isRevealed(revealed) && !revealed)
        printLine(stdout, QStringLiteral("种子尚未公布：这份记录可以核验封存和哈希链，中奖结果要在公布种子（--reveal）后才能复算。"));
    return 0;
}

}
