#pragma once
// A sound device for tests that hears what a player would: it mixes the voices it is handed with the game's
// own software mixer, one frame's worth of samples at each submission, and keeps them, so a test can
// measure the loudness (RMS) and the spectrum of what came out.

#include <cmath>
#include <complex>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/audio/AudioSystem.h"

class RecordingAudioDevice : public fw::AudioDevice {
public:
    /// `frameSeconds`: the frame time the test steps the world with; `rate` in Hz, mono.
    explicit RecordingAudioDevice(float frameSeconds, int rate = 22050)
        : mixer_(rate, 1), rate_(rate), frameSeconds_(frameSeconds) {}

    void Submit(const std::vector<fw::MixVoice>& submitted, float masterVolume) override {
        voices = submitted;
        mixer_.Submit(submitted, masterVolume);
        const auto n = static_cast<std::size_t>(std::lround(frameSeconds_ * static_cast<float>(rate_)));
        const std::size_t at = samples.size();
        samples.resize(at + n);
        mixer_.Mix(samples.data() + at, static_cast<int>(n));
    }
    bool audible() const override { return true; }

    int rate() const { return rate_; }
    /// The voices of the last submission.
    std::vector<fw::MixVoice> voices;
    /// Everything heard since the last Clear().
    std::vector<float> samples;
    void Clear() { samples.clear(); }

private:
    fw::AudioMixer mixer_;
    int rate_;
    float frameSeconds_;
};

/// Root mean square of samples, 0..1.
inline double Rms(const std::vector<float>& s) {
    if (s.empty()) return 0.0;
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(s.size()));
}

/// The power of samples around a frequency (Hz), by the Goertzel filter over the whole buffer, per sample.
inline double PowerAt(const std::vector<float>& s, double hz, int rate) {
    const double w = 2.0 * 3.14159265358979 * hz / rate;
    const double c = 2.0 * std::cos(w);
    double a = 0, b = 0;
    for (float v : s) {
        const double n = v + c * a - b;
        b = a;
        a = n;
    }
    return (a * a + b * b - c * a * b) / (static_cast<double>(s.size()) * static_cast<double>(s.size()));
}

/// The averaged power spectrum (Welch: Hann windows of `size` samples, half overlapping); entry k is the
/// power at k x rate / size Hz, for k up to size / 2.
inline std::vector<double> PowerSpectrum(const std::vector<float>& s, std::size_t size = 2048) {
    std::vector<double> out(size / 2 + 1, 0.0);
    std::vector<std::complex<double>> x(size);
    int windows = 0;
    for (std::size_t at = 0; at + size <= s.size(); at += size / 2, ++windows) {
        for (std::size_t i = 0; i < size; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979 * i / (size - 1));
            x[i] = s[at + i] * hann;
        }
        // Iterative radix-2 FFT.
        for (std::size_t i = 1, j = 0; i < size; ++i) {
            std::size_t bit = size >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j) std::swap(x[i], x[j]);
        }
        for (std::size_t len = 2; len <= size; len <<= 1) {
            const std::complex<double> step = std::polar(1.0, -2.0 * 3.14159265358979 / len);
            for (std::size_t i = 0; i < size; i += len) {
                std::complex<double> w(1.0);
                for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                    const std::complex<double> u = x[i + k], v = x[i + k + len / 2] * w;
                    x[i + k] = u + v;
                    x[i + k + len / 2] = u - v;
                }
            }
        }
        for (std::size_t k = 0; k < out.size(); ++k) out[k] += std::norm(x[k]);
    }
    if (windows > 0)
        for (double& p : out) p /= windows;
    return out;
}

/// The share (0..1) of the power between `lo` and `hi` Hz.
inline double BandShare(const std::vector<double>& power, int rate, double lo, double hi) {
    const double binHz = static_cast<double>(rate) / (2.0 * static_cast<double>(power.size() - 1));
    double in = 0, all = 0;
    for (std::size_t k = 1; k < power.size(); ++k) {
        const double hz = k * binHz;
        all += power[k];
        if (hz >= lo && hz < hi) in += power[k];
    }
    return all > 0 ? in / all : 0.0;
}

/// The spectral centroid (Hz): the power-weighted mean frequency.
inline double Centroid(const std::vector<double>& power, int rate) {
    const double binHz = static_cast<double>(rate) / (2.0 * static_cast<double>(power.size() - 1));
    double sum = 0, weighted = 0;
    for (std::size_t k = 1; k < power.size(); ++k) {
        sum += power[k];
        weighted += power[k] * k * binHz;
    }
    return sum > 0 ? weighted / sum : 0.0;
}
