#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <cmath>

// Writes a short mono 16-bit PCM WAV file with a quiet 440 Hz tone; false when the file cannot be written.
inline bool writeSineWav(const QString& path, double seconds)
{
    constexpr int rate = 8000;
    const int frames = int(rate * seconds);
    QByteArray samples(frames * 2, Qt::Uninitialized);
    for (int i = 0; i < frames; ++i) {
        const auto value = qint16(4000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate));
        qToLittleEndian(value, samples.data() + 2 * i);
    }
    QByteArray header;
    auto u32 = [&header](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        header.append(b, 4);
    };
    auto u16 = [&header](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        header.append(b, 2);
    };
    header.append("RIFF");
    u32(quint32(36 + samples.size()));
    header.append("WAVEfmt ");
    u32(16);
    u16(1);        // PCM
    u16(1);        // mono
    u32(rate);
    u32(rate * 2); // bytes per second
    u16(2);        // block align
    u16(16);       // bits per sample
    header.append("data");
    u32(quint32(samples.size()));

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(header) == header.size() && file.write(samples) == samples.size();
}
