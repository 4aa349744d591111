// soundgen: writes the game's own synthesised sounds into assets/sounds/ as mono 22050 Hz 16-bit WAV files.
// Every sound comes from fixed seeds and formulas, so a run always writes the same bytes.
//
//   soundgen [OUTPUT_FOLDER]      (default: the source tree's assets/sounds)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace {

constexpr int kRate = 22050;
constexpr float kTau = 6.28318530717958f;

using Samples = std::vector<float>;

int Frames(float seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}
float Seconds(int frame) {
    return static_cast<float>(frame) / kRate;
}
float NoteHz(int midi) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// A small deterministic noise source (xorshift32).
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 1u) {}
    float White() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
};

// State-variable filter (trapezoidal form): stable at every cutoff below half the rate.
struct Svf {
    float ic1 = 0, ic2 = 0;
    float low = 0, band = 0, high = 0;
    void Run(float in, float cutoffHz, float q) {
        const float g = std::tan(kTau * 0.5f * std::min(cutoffHz, kRate * 0.45f) / kRate);
        const float k = 1.0f / q;
        const float a1 = 1.0f / (1.0f + g * (g + k)), a2 = g * a1, a3 = g * a2;
        const float v3 = in - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2;
        band = v1;
        high = in - k * v1 - v2;
    }
};

// Slowly wandering value -1..1: noise through a low cutoff, scaled back up.
struct Drift {
    Noise noise;
    Svf f;
    float hz;
    Drift(uint32_t seed, float cutoffHz) : noise(seed), hz(cutoffHz) {}
    float Next() {
        f.Run(noise.White(), hz, 0.7f);
        return std::clamp(f.low * 6.0f, -1.0f, 1.0f);
    }
};

void Normalize(Samples& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m <= 0) return;
    for (float& v : s) v *= peak / m;
}

// Short fades at both ends so a one-shot never starts or stops with a click.
void FadeEnds(Samples& s, float inSeconds, float outSeconds) {
    const int in = std::min<int>(Frames(inSeconds), static_cast<int>(s.size()));
    const int out = std::min<int>(Frames(outSeconds), static_cast<int>(s.size()));
    for (int i = 0; i < in; ++i) s[static_cast<std::size_t>(i)] *= static_cast<float>(i) / in;
    for (int i = 0; i < out; ++i)
        s[s.size() - 1 - static_cast<std::size_t>(i)] *= static_cast<float>(i) / out;
}

// Adds a voice into a buffer; with wrap, what runs past the end continues at the start (seamless loops).
void Mix(Samples& dst, int start, int length, bool wrap, const std::function<float(int)>& voice) {
    const int n = static_cast<int>(dst.size());
    for (int i = 0; i < length; ++i) {
        int at = start + i;
        if (at >= n) {
            if (!wrap) break;
            at %= n;
        }
        dst[static_cast<std::size_t>(at)] += voice(i);
    }
}

// ---- instruments ----

// A plucked string: harmonics that fade faster the higher they are.
float Pluck(float hz, int i) {
    const float t = Seconds(i);
    float v = 0;
    for (int h = 1; h <= 6 && hz * h < kRate * 0.45f; ++h)
        v += std::sin(kTau * hz * h * t) / h * std::exp(-t * (3.0f + 2.2f * h));
    return v * std::min(1.0f, t / 0.002f);
}

// A soft pad: two slightly detuned voices, slow attack, release at the end of the note.
float Pad(float hz, int i, int length) {
    const float t = Seconds(i);
    const float attack = std::min(1.0f, t / 0.12f);
    const float release = std::min(1.0f, Seconds(length - i) / 0.2f);
    float v = 0;
    for (float detune : {0.997f, 1.003f})
        for (int h = 1; h <= 5; ++h) v += std::sin(kTau * hz * detune * h * t) / std::pow(h, 1.6f);
    return v * attack * release * 0.5f;
}

float Bass(float hz, int i, int length) {
    const float t = Seconds(i);
    const float env =
        std::exp(-t * 2.5f) * std::min(1.0f, Seconds(length - i) / 0.03f) * std::min(1.0f, t / 0.004f);
    return (std::sin(kTau * hz * t) + 0.35f * std::sin(kTau * 2 * hz * t)) * env;
}

float Kick(int i) {
    const float t = Seconds(i);
    const float phase = kTau * (45.0f * t + (120.0f - 45.0f) * 0.03f * (1.0f - std::exp(-t / 0.03f)));
    return std::sin(phase) * std::exp(-t / 0.14f);
}

// Bell partials (slightly inharmonic) with the higher ones dying first.
float Bell(float hz, int i) {
    const float t = Seconds(i);
    static constexpr float kRatio[] = {1.0f, 2.0f, 3.01f, 4.17f};
    static constexpr float kGain[] = {1.0f, 0.45f, 0.22f, 0.12f};
    float v = 0;
    for (int p = 0; p < 4; ++p)
        if (hz * kRatio[p] < kRate * 0.45f)
            v += kGain[p] * std::sin(kTau * hz * kRatio[p] * t) * std::exp(-t * (2.6f + 2.5f * p));
    return v * std::min(1.0f, t / 0.0015f);
}

// A brass-like tone: the upper harmonics open up during the attack, a little vibrato once it sounds.
float Brass(float hz, int i, int length) {
    const float t = Seconds(i);
    const float attack = std::min(1.0f, t / 0.03f);
    const float release = std::min(1.0f, Seconds(length - i) / 0.08f);
    const float bright = std::min(1.0f, t / 0.08f);
    const float vib =
        1.0f + 0.006f * std::sin(kTau * 5.5f * t) * std::min(1.0f, std::max(0.0f, t - 0.15f) / 0.2f);
    float v = 0;
    for (int h = 1; h <= 8 && hz * h < kRate * 0.45f; ++h) {
        const float g = (h == 1 ? 1.0f : bright) / h;
        v += g * std::sin(kTau * hz * vib * h * t);
    }
    return v * attack * release;
}

// ---- the sounds ----

Samples Skid() {
    Samples s(static_cast<std::size_t>(Frames(1.3f)));
    Noise noise(0x51D0u);
    Svf scrub, rumble;
    Drift wobble(0xA11u, 3.0f), pitch(0xB22u, 9.0f), level(0xC33u, 4.0f);
    float phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float n = noise.White();
        scrub.Run(n, 1500.0f + 350.0f * wobble.Next(), 3.5f);
        rumble.Run(n, 260.0f, 0.8f);
        // The squeal: a rubber tone that trembles and wanders.
        const float hz =
            1180.0f + 90.0f * pitch.Next() + 25.0f * std::sin(kTau * 6.1f * Seconds(static_cast<int>(i)));
        phase += kTau * hz / kRate;
        if (phase > kTau) phase -= kTau;
        const float squeal = (std::sin(phase) + 0.3f * std::sin(2 * phase) + 0.12f * std::sin(3 * phase)) *
                             (0.75f + 0.25f * level.Next());
        s[i] = 0.9f * scrub.band + 0.35f * rumble.low + 0.42f * squeal;
    }
    Normalize(s, 0.8f);
    FadeEnds(s, 0.025f, 0.35f);
    return s;
}

Samples Horn() {
    // Two tones, high then low, one cycle per loop; the horn loops while it is held.
    const int half = Frames(0.34f);
    Samples s(static_cast<std::size_t>(2 * half));
    const float tones[2] = {659.25f, 523.25f};
    for (int k = 0; k < 2; ++k) {
        Svf tone;
        Mix(s, k * half, half, false, [&](int i) {
            const float t = Seconds(i);
            const float env = std::min(1.0f, t / 0.006f) * std::min(1.0f, Seconds(half - i) / 0.006f);
            float v = 0;
            for (int h = 1; h <= 7; ++h) v += std::sin(kTau * tones[k] * h * t) * (h % 2 ? 1.0f : 0.6f) / h;
            tone.Run(v, 2600.0f, 0.9f);
            return tone.low * env;
        });
    }
    Normalize(s, 0.75f);
    return s;
}

Samples Checkpoint() {
    Samples s(static_cast<std::size_t>(Frames(0.9f)));
    const int notes[3] = {84, 88, 91};  // C6 E6 G6
    for (int k = 0; k < 3; ++k) {
        const int start = Frames(0.075f * k);
        Mix(s, start, static_cast<int>(s.size()) - start, false,
            [&](int i) { return Bell(NoteHz(notes[k]), i) * (k == 2 ? 1.0f : 0.8f); });
    }
    Normalize(s, 0.75f);
    FadeEnds(s, 0.0f, 0.08f);
    return s;
}

Samples Finish() {
    Samples s(static_cast<std::size_t>(Frames(1.6f)));
    const int run[3] = {67, 72, 76};  // G4 C5 E5, then a held G5 over a C major chord
    const int step = Frames(0.13f);
    for (int k = 0; k < 3; ++k)
        Mix(s, k * step, step, false, [&](int i) { return Brass(NoteHz(run[k]), i, step); });
    const int hold = static_cast<int>(s.size()) - 3 * step;
    Mix(s, 3 * step, hold, false, [&](int i) { return 1.1f * Brass(NoteHz(79), i, hold); });
    for (int note : {60, 64, 67})
        Mix(s, 3 * step, hold, false, [&](int i) { return 0.35f * Brass(NoteHz(note), i, hold); });
    Mix(s, 3 * step, hold, false, [&](int i) { return 0.8f * Kick(i); });
    Normalize(s, 0.8f);
    FadeEnds(s, 0.002f, 0.25f);
    return s;
}

Samples Click() {
    Samples s(static_cast<std::size_t>(Frames(0.045f)));
    Noise noise(0xC11Cu);
    Svf hp;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        hp.Run(noise.White(), 3000.0f, 0.7f);
        s[i] = std::sin(kTau * 1900.0f * t) * std::exp(-t / 0.006f) + 0.6f * hp.high * std::exp(-t / 0.002f);
    }
    Normalize(s, 0.6f);
    FadeEnds(s, 0.001f, 0.01f);
    return s;
}

Samples Freewheel() {
    // The pawls of a coasting hub: eight even ticks per loop.
    constexpr int kTicks = 8;
    const int gap = Frames(0.06f);
    Samples s(static_cast<std::size_t>(kTicks * gap));
    Noise noise(0xF7EEu);
    for (int k = 0; k < kTicks; ++k) {
        const float gain = 0.85f + 0.15f * (noise.White() * 0.5f + 0.5f);
        Svf hp;
        Mix(s, k * gap, Frames(0.02f), true, [&](int i) {
            const float t = Seconds(i);
            hp.Run(noise.White(), 4000.0f, 0.7f);
            return gain * std::min(1.0f, t / 0.0003f) *
                   (0.5f * hp.high * std::exp(-t / 0.0006f) +
                    std::sin(kTau * 3400.0f * t) * std::exp(-t / 0.0025f) +
                    0.4f * std::sin(kTau * 5150.0f * t) * std::exp(-t / 0.0015f));
        });
    }
    Normalize(s, 0.55f);
    return s;
}

struct Chord {
    int root;      // midi note of the bass
    int tones[3];  // the chord's notes for pad and arpeggio
};

// A loop of chords, two beats each: a pad, an arpeggio, a bass line and, optionally, drums.
Samples MusicLoop(int bpm, const std::vector<Chord>& chords, int arpPerBeat, bool drums, uint32_t seed) {
    const int beat = kRate * 60 / bpm;
    const int bar = 2 * beat;
    Samples s(static_cast<std::size_t>(bar * static_cast<int>(chords.size())));
    Noise noise(seed);
    for (std::size_t c = 0; c < chords.size(); ++c) {
        const Chord& ch = chords[c];
        const int at = static_cast<int>(c) * bar;
        for (int tone : ch.tones)
            Mix(s, at, bar, true, [&](int i) { return 0.16f * Pad(NoteHz(tone), i, bar); });
        // Arpeggio an octave up: up through the chord and back.
        static constexpr int kOrder[] = {0, 1, 2, 3, 2, 1, 0, 1};
        const int steps = 2 * arpPerBeat;
        const int len = beat / arpPerBeat;
        for (int k = 0; k < steps; ++k) {
            const int idx = kOrder[k % 8];
            const int note = idx == 3 ? ch.tones[0] + 24 : ch.tones[idx] + 12;
            Mix(s, at + k * len, 3 * len, true, [&](int i) { return 0.22f * Pluck(NoteHz(note), i); });
        }
        // Bass: root on every beat, the fifth on the off-beats of fast loops.
        for (int b = 0; b < 2; ++b) {
            Mix(s, at + b * beat, beat / 2, true,
                [&](int i) { return 0.5f * Bass(NoteHz(ch.root), i, beat / 2); });
            if (drums)
                Mix(s, at + b * beat + beat / 2, beat / 2, true,
                    [&](int i) { return 0.35f * Bass(NoteHz(ch.root + 7), i, beat / 2); });
        }
        if (!drums) continue;
        for (int b = 0; b < 2; ++b) {
            Mix(s, at + b * beat, Frames(0.35f), true, [&](int i) { return 0.7f * Kick(i); });
            // Snare on the second beat of each chord.
            if (b == 1) {
                Svf f;
                Mix(s, at + b * beat, Frames(0.2f), true, [&](int i) {
                    const float t = Seconds(i);
                    f.Run(noise.White(), 1800.0f, 0.8f);
                    return 0.35f * (f.band * 1.6f + 0.5f * std::sin(kTau * 190.0f * t)) *
                           std::exp(-t / 0.06f);
                });
            }
            // Hats on the off-beats.
            Svf h;
            Mix(s, at + b * beat + beat / 2, Frames(0.05f), true, [&](int i) {
                h.Run(noise.White(), 7000.0f, 0.7f);
                return 0.18f * h.high * std::exp(-Seconds(i) / 0.012f);
            });
        }
    }
    Normalize(s, 0.7f);
    return s;
}

Samples MenuMusic() {
    // C, A minor, F, G at an easy pace.
    return MusicLoop(126, {{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {55, 59, 62}}}, 2,
                     false, 0x3E7Au);
}

Samples RideMusic() {
    // A minor, F, C, G, driving, with drums.
    return MusicLoop(147, {{45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {43, {55, 59, 62}}}, 4,
                     true, 0x21DEu);
}

// A loop without a seam: `raw` is made `overlap` frames longer than the loop, and the overhang is
// cross-faded into the start.
Samples Seamless(const Samples& raw, int loop, int overlap) {
    Samples s(raw.begin(), raw.begin() + loop);
    for (int i = 0; i < overlap; ++i) {
        const float w = static_cast<float>(i) / overlap * kTau * 0.25f;
        s[static_cast<std::size_t>(i)] = s[static_cast<std::size_t>(i)] * std::sin(w) +
                                         raw[static_cast<std::size_t>(loop + i)] * std::cos(w);
    }
    return s;
}

Samples Wind() {
    const int loop = Frames(2.0f), overlap = Frames(0.5f);
    Samples raw(static_cast<std::size_t>(loop + overlap));
    Noise noise(0x3117Du);
    Svf body, whistle;
    Drift gust(0x6057u, 0.8f), tone(0x7013u, 0.5f);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const float n = noise.White();
        const float g = 0.5f + 0.5f * gust.Next();
        body.Run(n, 350.0f + 500.0f * g, 0.7f);
        whistle.Run(n, 700.0f + 250.0f * tone.Next(), 9.0f);
        raw[i] = body.low * (0.45f + 0.55f * g) + 0.25f * whistle.band * g;
    }
    Samples s = Seamless(raw, loop, overlap);
    Normalize(s, 0.6f);
    return s;
}

// ---- the tyres rolling: one loop per surface, recorded at about 20 km/h (the game changes its pitch and
// loudness with the speed) ----

// A loop of `seconds` from a sample generator, made seamless.
Samples RollLoop(float seconds, const std::function<float(int)>& sample, float peak) {
    const int loop = Frames(seconds), overlap = Frames(0.3f);
    Samples raw(static_cast<std::size_t>(loop + overlap));
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = sample(static_cast<int>(i));
    Samples s = Seamless(raw, loop, overlap);
    Normalize(s, peak);
    return s;
}

// Asphalt: a smooth, bright hiss of the tread on fine grit over a soft rumble.
Samples RollAsphalt() {
    Noise noise(0xA5F1u);
    Svf hiss, rumble;
    Drift level(0xA5F2u, 2.0f);
    return RollLoop(
        2.0f,
        [&](int) {
            const float n = noise.White();
            hiss.Run(n, 2600.0f, 0.9f);
            rumble.Run(n, 160.0f, 0.7f);
            return (0.8f * hiss.band + 0.9f * rumble.low) * (0.9f + 0.1f * level.Next());
        },
        0.5f);
}

// Dirt: a darker crunch with grit popping under the tyre.
Samples RollDirt() {
    Noise noise(0xD127u), grit(0xD128u);
    Svf body, crackle;
    float pop = 0;
    return RollLoop(
        2.0f,
        [&](int) {
            const float n = noise.White();
            body.Run(n, 700.0f, 0.8f);
            // About 60 small stones a second.
            if (grit.White() > 1.0f - 2.0f * 60.0f / kRate) pop = 0.6f + 0.4f * std::fabs(grit.White());
            pop *= 0.9965f;
            crackle.Run(n * pop, 1700.0f, 1.5f);
            return 0.9f * body.low + 1.3f * crackle.band;
        },
        0.55f);
}

// Grass: a soft, low swish that swells and fades as the blades brush the tyre.
Samples RollGrass() {
    Noise noise(0x6A55u);
    Svf swish, brush;
    Drift sway(0x6A56u, 3.0f);
    return RollLoop(
        2.0f,
        [&](int) {
            const float n = noise.White();
            const float g = 0.6f + 0.4f * sway.Next();
            swish.Run(n, 380.0f + 120.0f * g, 0.7f);
            brush.Run(n, 1100.0f, 1.2f);
            return g * (swish.low + 0.18f * brush.band);
        },
        0.45f);
}

// Paving: the hiss of the stones and a knock at every joint (about 9 a second at 20 km/h).
Samples RollPaving() {
    Noise noise(0x9A7Eu);
    Svf hiss;
    const int joint = Frames(2.0f / 18.0f);
    return RollLoop(
        2.0f,
        [&](int i) {
            hiss.Run(noise.White(), 1300.0f, 0.9f);
            const float t = Seconds(i % joint);
            const float knock = std::sin(kTau * 120.0f * t) * std::exp(-t / 0.018f) +
                                0.4f * std::sin(kTau * 310.0f * t) * std::exp(-t / 0.008f);
            return 0.55f * hiss.band + 0.9f * knock;
        },
        0.55f);
}

// A brake's squeal: a pad singing on the rim, a tone that trembles a little, with some rub under it.
Samples BrakeSqueal() {
    Noise noise(0xB2A4u);
    Svf rub;
    Drift wobble(0xB2A5u, 4.0f);
    float phase = 0;
    return RollLoop(
        1.0f,
        [&](int i) {
            const float hz = 2350.0f + 40.0f * wobble.Next() + 12.0f * std::sin(kTau * 7.0f * Seconds(i));
            phase += kTau * hz / kRate;
            if (phase > kTau) phase -= kTau;
            rub.Run(noise.White(), 3200.0f, 2.0f);
            return std::sin(phase) + 0.25f * std::sin(2 * phase) + 0.3f * rub.band;
        },
        0.5f);
}

// The landing of a hop: the tyres' thump, the frame's knock and the chain slapping the stay.
Samples Land() {
    Samples s(static_cast<std::size_t>(Frames(0.4f)));
    Noise noise(0x1A4Du);
    Svf body, chain;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        const float thump = std::sin(kTau * (48.0f * t + 40.0f * 0.04f * (1.0f - std::exp(-t / 0.04f)))) *
                            std::exp(-t / 0.09f);
        body.Run(noise.White(), 500.0f, 0.8f);
        const float knock = body.low * std::exp(-t / 0.03f);
        const float tc = std::max(0.0f, t - 0.045f);
        chain.Run(noise.White(), 4200.0f, 2.5f);
        const float slap = t > 0.045f ? chain.band * std::exp(-tc / 0.012f) : 0.0f;
        s[i] = thump + 1.2f * knock + 0.5f * slap;
    }
    Normalize(s, 0.8f);
    FadeEnds(s, 0.001f, 0.08f);
    return s;
}

struct Sound {
    const char* name;
    Samples (*make)();
};

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(stderr, "usage: soundgen [OUTPUT_FOLDER]\n");
        return argc > 2 ? 2 : 0;
    }
    const fs::path out = argc == 2 ? fs::path(argv[1]) : fs::path(FW_SOURCE_ASSETS) / "sounds";
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot make %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }
    static constexpr Sound kSounds[] = {
        {"skid", Skid},
        {"horn", Horn},
        {"checkpoint", Checkpoint},
        {"finish", Finish},
        {"click", Click},
        {"freewheel", Freewheel},
        {"music_menu", MenuMusic},
        {"music_ride", RideMusic},
        {"wind", Wind},
        {"roll_asphalt", RollAsphalt},
        {"roll_dirt", RollDirt},
        {"roll_grass", RollGrass},
        {"roll_paving", RollPaving},
        {"brake_squeal", BrakeSqueal},
        {"land", Land},
    };
    int failed = 0;
    for (const Sound& snd : kSounds) {
        const fs::path file = out / (std::string(snd.name) + ".wav");
        auto clip = fw::AudioClip::FromSamples(snd.name, snd.make(), 1, kRate);
        if (!clip->SaveWav(file.string())) {
            std::fprintf(stderr, "soundgen: could not write %s\n", file.string().c_str());
            ++failed;
            continue;
        }
        std::printf("%-12s %6.2f s  %s\n", snd.name, static_cast<double>(clip->length()),
                    file.string().c_str());
    }
    return failed ? 1 : 0;
}
