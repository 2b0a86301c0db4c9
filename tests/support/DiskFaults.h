#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

// Write failures made the way they happen, for the code paths that must notice them.

// A real full disk: a 64 KB tmpfs mounted on folder (created when missing) and filled to the last byte.
// Needs the right to mount (root on this machine); mounted() is false elsewhere and the test skips.
class FullDisk
{
public:
    explicit FullDisk(const QString& folder) : m_folder(QDir::cleanPath(folder))
    {
        QDir().mkpath(m_folder);
        const QByteArray native = QFile::encodeName(m_folder);
        if (::mount("tmpfs", native.constData(), "tmpfs", 0, "size=64k") != 0)
            return;
        m_mounted = true;
        QFile filler(m_folder + QStringLiteral("/filler"));
        if (filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) {
            }
            const QByteArray byte(1, 'x');
            while (filler.write(byte) == 1) {
            }
        }
    }
    ~FullDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    Q_DISABLE_COPY_MOVE(FullDisk)

    bool mounted() const { return m_mounted; }

private:
    QString m_folder;
    bool m_mounted = false;
};

// Always available: while it lives, no file of this process may grow beyond `bytes` (RLIMIT_FSIZE), so a
// write past it fails with EFBIG in the same calls a full disk makes fail (SIGXFSZ is ignored meanwhile).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    Q_DISABLE_COPY_MOVE(FileSizeLimit)

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
};
