// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// Synthesises the two feedback sounds at build time: muhe_make_sounds OUTDIR
// writes OUTDIR/SUCCESS.WAV (a rising chime) and OUTDIR/Fail.WAV (a falling buzz),
// both 16-bit PCM, mono, 22050 Hz.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSampleRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Tone final
{
    double start;     // seconds
    double length;    // seconds, attack to the end of the release
    double frequency; // Hz
    double gain;
};

// A raised-cosine ramp from 0 to 1 over `length` seconds; smooth ends keep the speaker from clicking.
double Ramp(double t, double length)
{
    if (t <= 0) {
        return 0;
    }
    if (t >= length) {
        return 1;
    }
    return 0.5 - 0.5 * std::cos(kPi * t / length);
}

// A struck bell-like note: quick attack, exponential decay; the upper partials fade faster.
double Chime(const Tone& tone, double t)
{
    const double local = t - tone.start;
    if (local < 0 || local > tone.length) {
        return 0;
    }
    const double envelope = Ramp(local, 0.006) * Ramp(tone.length - local, 0.04);
    const double phase = 2 * kPi * tone.frequency * local;
    const double body = std::sin(phase) * std::exp(-local / 0.22);
    const double second = 0.30 * std::sin(2 * phase) * std::exp(-local / 0.09);
    const double third = 0.10 * std::sin(3 * phase) * std::exp(-local / 0.05);
    return tone.gain * envelope * (body + second + third);
}

// A soft buzz: odd harmonics with falling weights, a square wave with its edges rounded off.
double Buzz(const Tone& tone, double t)
{
    const double local = t - tone.start;
    if (local < 0 || local > tone.length) {
        return 0;
    }
    const double envelope = Ramp(local, 0.02) * Ramp(tone.length - local, 0.06) * std::exp(-local / 0.6);
    double wave = 0;
    for (int harmonic = 1; harmonic <= 11; harmonic += 2) {
        wave += std::sin(2 * kPi * tone.frequency * harmonic * local) / (harmonic * harmonic * 0.5 + 0.5);
    }
    return tone.gain * envelope * wave;
}

std::vector<double> Render(const std::vector<Tone>& tones, double seconds, double (*voice)(const Tone&, double))
{
    std::vector<double> samples(static_cast<size_t>(seconds * kSampleRate));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        for (const Tone& tone : tones) {
            samples[i] += voice(tone, t);
        }
    }
    return samples;
}

std::vector<int16_t> ToPcm(const std::vector<double>& samples, double peak)
{
    double loudest = 0;
    for (double sample : samples) {
        loudest = std::max(loudest, std::abs(sample));
    }
    const double scale = loudest > 0 ? peak * 32767 / loudest : 0;
    std::vector<int16_t> pcm;
    pcm.reserve(samples.size());
    for (double sample : samples) {
        pcm.push_back(static_cast<int16_t>(std::lround(sample * scale)));
    }
    return pcm;
}

void PutLittleEndian(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

bool WriteWave(const std::string& path, const std::vector<int16_t>& pcm)
{
    const auto dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    std::string out;
    out += "RIFF";
    PutLittleEndian(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLittleEndian(out, 16, 4);              // size of the format block
    PutLittleEndian(out, 1, 2);               // PCM
    PutLittleEndian(out, 1, 2);               // mono
    PutLittleEndian(out, kSampleRate, 4);     // samples per second
    PutLittleEndian(out, kSampleRate * 2, 4); // bytes per second
    PutLittleEndian(out, 2, 2);               // bytes per frame
    PutLittleEndian(out, 16, 2);              // bits per sample
    out += "data";
    PutLittleEndian(out, dataBytes, 4);
    for (int16_t sample : pcm) {
        PutLittleEndian(out, static_cast<uint16_t>(sample), 2);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: muhe_make_sounds OUTDIR\n");
        return 2;
    }
    const std::string folder = argv[1];

    // C6, E6, G6: a major arpeggio, each note ringing on under the next.
    const std::vector<Tone> chime = {
        {0.00, 0.60, 1046.50, 1.0},
        {0.10, 0.50, 1318.51, 0.9},
        {0.20, 0.40, 1567.98, 0.85},
    };
    // B flat 3 falling to F3, the two tones overlapping a little so the step is not a gap.
    const std::vector<Tone> buzz = {
        {0.00, 0.27, 233.08, 1.0},
        {0.23, 0.27, 174.61, 1.0},
    };

    if (!WriteWave(folder + "/SUCCESS.WAV", ToPcm(Render(chime, 0.60, &Chime), 0.7)) ||
        !WriteWave(folder + "/Fail.WAV", ToPcm(Render(buzz, 0.50, &Buzz), 0.55))) {
        std::fprintf(stderr, "muhe_make_sounds: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
