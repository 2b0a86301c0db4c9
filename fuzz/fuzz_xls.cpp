// .xls reader (libfreexl reads from a file) under libFuzzer.
#include "FuzzSupport.h"

#include <QFile>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    static const QString path = QStringLiteral("/dev/shm/orvanta-fuzz-%1.xls").arg(getpid());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    QString error;
    std::unique_ptr<WorkbookReader> book = WorkbookReader::open(path, &error);
    if (book)
        readWholeWorkbook(*book);
    return 0;
}
