// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// The generated feedback sounds: plain PCM that any player takes, short, without clicks, and the
// cheerful one higher than the sad one.
#include <QFile>
#include <QTest>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Filled from the fmt chunk; samples are taken only from a 16-bit data chunk. An empty sample list
// is what callers treat as unreadable.
struct Wave final
{
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<int> samples;
};

// Builds the value from the highest byte down, shifting each lower byte in. For example, the bytes
// 0x22 0x56 read as 0x5622 = 22050. The caller must keep at + size within bytes.
quint32 LittleEndian(const QByteArray& bytes, int at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<quint8>(bytes.at(at + i));
    }
    return value;
}

// Reads a RIFF file chunk by chunk, as a strict player would; an empty sample list means it is malformed.
Wave ReadWave(const QString& path)
{
    Wave wave;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return wave;
    }
    const QByteArray bytes = file.readAll();
    // The RIFF size field must equal the file length less its own 8-byte header, so a file that is
    // cut short or has trailing bytes is rejected.
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE" ||
        LittleEndian(bytes, 4, 4) != static_cast<quint32>(bytes.size() - 8)) {
        return wave;
    }
    int at = 12;
    bool haveFormat = false;
    // Walks the chunks in order; each has a 4-byte id and a 4-byte size, and only the fmt and data
    // chunks are read.
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const int size = static_cast<int>(LittleEndian(bytes, at + 4, 4));
        const int body = at + 8;
        // The chunk body must lie wholly inside the file before any of it is read.
        if (size < 0 || body + size > bytes.size()) {
            return Wave{};
        }
        if (id == "fmt " && size >= 16) {
            if (LittleEndian(bytes, body, 2) != 1) { // PCM only
                return Wave{};
            }
            wave.channels = static_cast<int>(LittleEndian(bytes, body + 2, 2));
            wave.rate = static_cast<int>(LittleEndian(bytes, body + 4, 4));
            wave.bits = static_cast<int>(LittleEndian(bytes, body + 14, 2));
            const quint32 frameBytes = LittleEndian(bytes, body + 12, 2);
            // The frame size must equal channels times bytes per sample, and the byte rate must
            // equal the sample rate times that. For the generated mono 16-bit files these are 2
            // and 44100.
            if (frameBytes != static_cast<quint32>(wave.channels * wave.bits / 8) ||
                LittleEndian(bytes, body + 8, 4) != static_cast<quint32>(wave.rate) * frameBytes) {
                return Wave{};
            }
            haveFormat = true;
        } else if (id == "data" && haveFormat && wave.bits == 16) {
            // Reads signed 16-bit samples in pairs of bytes; an odd last byte is dropped.
            for (int i = 0; i + 1 < size; i += 2) {
                wave.samples.push_back(static_cast<int16_t>(LittleEndian(bytes, body + i, 2)));
            }
        }
        // Odd-sized chunks carry a pad byte, so a 5-byte chunk moves the cursor 8 + 5 + 1 = 14
        // bytes on.
        at = body + size + (size & 1);
    }
    return wave;
}

// Largest magnitude over [from, to); to is clamped to the sample count, and an empty range gives
// 0.
int Peak(const std::vector<int>& samples, size_t from, size_t to)
{
    int peak = 0;
    for (size_t i = from; i < to && i < samples.size(); ++i) {
        peak = std::max(peak, std::abs(samples[i]));
    }
    return peak;
}

// Sign changes per second: a rough pitch measure, enough to tell a high chime from a low buzz.
double CrossingsPerSecond(const Wave& wave, size_t from, size_t to)
{
    // The caller must keep to within the samples and above from. Zero counts as positive here.
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        crossings += (wave.samples[i - 1] < 0) != (wave.samples[i] < 0) ? 1 : 0;
    }
    // A pure tone of f Hz crosses zero about 2f times a second, so the 1046.5 Hz chime gives
    // around 2093.
    return crossings * static_cast<double>(wave.rate) / static_cast<double>(to - from);
}

QString SoundPath(const char* name)
{
    // MUHE_SOUND_DIR must expand to a string literal, since it is joined to "/" at compile time.
    return QStringLiteral(MUHE_SOUND_DIR "/") + QString::fromLatin1(name);
}

} // namespace

class TestSounds final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isShortCleanPcm_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<double>("shortest");
        QTest::addColumn<double>("longest");
        // The sounds are rendered as 0.60 s and 0.50 s, inside these ranges.
        QTest::newRow("success") << SoundPath("SUCCESS.WAV") << 0.4 << 0.9;
        QTest::newRow("fail") << SoundPath("Fail.WAV") << 0.3 << 0.8;
    }

    void isShortCleanPcm()
    {
        QFETCH(QString, path);
        QFETCH(double, shortest);
        QFETCH(double, longest);
        const Wave wave = ReadWave(path);
        QVERIFY2(!wave.samples.empty(), qPrintable(path + QStringLiteral(" is missing or not a PCM wave file")));
        QCOMPARE(wave.channels, 1);
        QCOMPARE(wave.rate, 22050);
        QCOMPARE(wave.bits, 16);
        const double seconds = static_cast<double>(wave.samples.size()) / wave.rate;
        QVERIFY2(seconds >= shortest && seconds <= longest, qPrintable(QString::number(seconds)));

        const int peak = Peak(wave.samples, 0, wave.samples.size());
        // The peak must exceed a third of full scale but stay below 32767, where rounding at full
        // scale would clip.
        QVERIFY2(peak > 32767 / 3, "too quiet to hear over the room");
        QVERIFY2(peak < 32767, "clipped");
        // A sound that starts or stops at full swing clicks; both ends must fade.
        const size_t edge = static_cast<size_t>(wave.rate / 1000); // 1 ms
        QVERIFY2(Peak(wave.samples, 0, edge) < peak / 10, "starts with a click");
        // The end is checked over 5 ms (110 samples) against 1 ms at the start, as the release
        // ramps are longer than the attacks.
        QVERIFY2(Peak(wave.samples, wave.samples.size() - 5 * edge, wave.samples.size()) < peak / 10,
                 "ends with a click");
        // Besides the ramp, the very last sample must be near silence, under 100 of 32767.
        QVERIFY(std::abs(wave.samples.back()) < 100);
    }

    void chimeIsHigherThanBuzz()
    {
        const Wave success = ReadWave(SoundPath("SUCCESS.WAV"));
        const Wave fail = ReadWave(SoundPath("Fail.WAV"));
        QVERIFY(!success.samples.empty() && !fail.samples.empty());
        // Only the first half of each sound is used; the chime must cross zero more than three
        // times as often as the buzz.
        const double high = CrossingsPerSecond(success, 0, success.samples.size() / 2);
        const double low = CrossingsPerSecond(fail, 0, fail.samples.size() / 2);
        QVERIFY2(high > 3 * low, qPrintable(QStringLiteral("%1 against %2").arg(high).arg(low)));
    }

    // The buzz steps down: its second half is lower than its first.
    void buzzFalls()
    {
        const Wave fail = ReadWave(SoundPath("Fail.WAV"));
        QVERIFY(!fail.samples.empty());
        // Splits at the middle sample; with the two tones overlapping near the middle, each half
        // is dominated by one tone.
        const size_t half = fail.samples.size() / 2;
        const double first = CrossingsPerSecond(fail, 0, half);
        const double second = CrossingsPerSecond(fail, half, fail.samples.size());
        QVERIFY2(second < first * 0.9, qPrintable(QStringLiteral("%1 then %2").arg(first).arg(second)));
    }
};

// Runs without a GUI application, since the test only reads files.
QTEST_GUILESS_MAIN(TestSounds)
#include "tst_sounds.moc"
