#pragma once
// Colours: linear RGBA floats 0..1, as materials, vertex colours, lights and the 2D layer use them.

#include <cstdint>

namespace fw {

/// An RGBA colour, each channel 0..1 (alpha 1 = opaque).
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }

    /// From 8-bit channels 0..255.
    static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    /// From 0xRRGGBB (opaque).
    static constexpr Color FromHex(uint32_t rgb) {
        return FromBytes(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                         static_cast<uint8_t>(rgb));
    }
    /// Linear interpolation with t clamped to 0..1.
    static constexpr Color Lerp(Color a, Color b, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    /// The same colour with another alpha.
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
};

/// A colour in 8 bits a channel, as meshes keep their vertex colours (a quarter of the memory of Color, and
/// what the GPU is given anyway). Made from a Color clamped to 0..1 and rounded to the nearest of the 256
/// steps; reads back as the Color of that step.
struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color32() = default;
    constexpr Color32(Color c) : r(Byte(c.r)), g(Byte(c.g)), b(Byte(c.b)), a(Byte(c.a)) {}
    constexpr operator Color() const { return Color::FromBytes(r, g, b, a); }
    constexpr bool operator==(const Color32&) const = default;

private:
    static constexpr uint8_t Byte(float v) {
        return static_cast<uint8_t>(!(v > 0.0f) ? 0
                                                : (v >= 1.0f ? 255 : static_cast<int>(v * 255.0f + 0.5f)));
    }
};

}  // namespace fw
