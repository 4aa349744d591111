#pragma once
// Small vector and rotation types for the game's frame: x right, y up, z forward, left-handed.
// Yaw 0 faces +z, yaw 90 faces +x. Euler angles (degrees) compose as R = Ry(y) * Rx(x) * Rz(z).
// All values are 32-bit floats.

#include <cmath>
#include <cstdint>

namespace fw {

/// Pi as a float.
inline constexpr float kPi = 3.14159265358979f;
/// Degrees to radians factor.
inline constexpr float kDeg2Rad = kPi / 180.0f;
/// Radians to degrees factor.
inline constexpr float kRad2Deg = 180.0f / kPi;

/// A 2D vector (UI positions, sizes, stick values).
struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vector2&) const = default;
    /// Length in the vector's units.
    float magnitude() const { return std::sqrt(x * x + y * y); }
};

/// A 3D vector in metres (positions), metres per second (velocities) or plain numbers.
struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    /// Length.
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    /// Squared length.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    /// Unit vector in the same direction; zero for a (near) zero vector.
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : Vector3{};
    }
    /// True when every component is finite.
    bool finite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    /// Linear interpolation with t clamped to 0..1.
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    /// Moves a toward b by at most maxDelta.
    static Vector3 MoveTowards(Vector3 a, Vector3 b, float maxDelta);
    /// Removes the component along the plane normal.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 normal);
    /// Unsigned angle between two vectors in degrees (0..180).
    static float Angle(Vector3 a, Vector3 b);
};
constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

/// A rotation as a unit quaternion (x, y, z, w).
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    /// Rotation of angle degrees about axis (any length, normalised here).
    static Quaternion AngleAxis(float angleDeg, Vector3 axis);
    /// Rotation from Euler angles in degrees: Ry(y) * Rx(x) * Rz(z).
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    /// Rotation whose +z is forward and whose +y is as close to up as possible; identity for zero forward.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    /// Shortest rotation taking direction from to direction to.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    /// Inverse of a unit quaternion.
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    /// Spherical interpolation with t clamped to 0..1.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    /// Normalised linear interpolation with t clamped to 0..1.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    /// Rotates a toward b by at most maxDegrees.
    static Quaternion RotateTowards(Quaternion a, Quaternion b, float maxDegrees);
    /// Angle in degrees between two rotations (0..180).
    static float Angle(Quaternion a, Quaternion b);
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    /// Euler angles in degrees, each in [0, 360): x read in [-90, 90], y and z in (-180, 180], then wrapped.
    Vector3 eulerAngles() const;
    Quaternion normalized() const;
    bool finite() const {
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
    }

    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    /// Rotates a vector.
    Vector3 operator*(Vector3 v) const;
    constexpr bool operator==(const Quaternion&) const = default;
};

/// A 4x4 matrix, column-major (m[col][row]), for poses and projections.
struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    Matrix4x4 inverse() const;
};

/// Scalar helpers with the game's rounding rules.
struct Mathf {
    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
    static float MoveTowards(float a, float b, float maxDelta);
    /// Rounds to nearest, halves to even.
    static float Round(float v) { return std::nearbyint(v); }
    static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
    static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
    static float Abs(float v) { return std::fabs(v); }
    static float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
    /// v wrapped into [0, length).
    static float Repeat(float v, float length);
    /// Shortest difference b - a between two angles in degrees, in (-180, 180].
    static float DeltaAngle(float a, float b);
    static float LerpAngle(float a, float b, float t);
    /// Critically damped smoothing toward target; velocity is kept by the caller.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
    static bool Approximately(float a, float b);
};

}  // namespace fw
