#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The streams of a compound document ([MS-CFB]), the container of .xls files: sectors chained through the
// allocation table, small streams in the mini stream. Every offset and length is checked against the bytes
// at hand and chains are followed at most as many steps as the table has entries, so a damaged or looping
// file gives shorter streams, never a read outside the file or an endless walk.
class XlsCompoundFile
{
public:
    explicit XlsCompoundFile(const QByteArray& file);

    bool isValid() const { return m_valid; }
    // True when the directory names a stream (compared without regard to case).
    bool hasStream(const QString& name) const { return entryOf(name) >= 0; }
    // The stream of that name (compared without regard to case); empty when there is none.
    QByteArray stream(const QString& name) const;

private:
    qsizetype entryOf(const QString& name) const;
    qsizetype sectorSize() const { return qsizetype(1) << m_sectorShift; }
    qsizetype streamSize(qsizetype entry) const;
    QByteArray sector(quint32 number) const;
    void readAllocationTable();
    QByteArray chain(quint32 start, qsizetype size) const;
    QByteArray miniChain(quint32 start, qsizetype size) const;

    const QByteArray& m_file;
    int m_sectorShift = 9;
    int m_miniShift = 6;
    quint32 m_miniCutoff = 4096;
    QList<quint32> m_fat;
    QList<quint32> m_miniFat;
    QByteArray m_directory;
    QByteArray m_miniStream;
    bool m_valid = false;
};
