/*
 * Builds, blends and reads back rotations, and does the vector, matrix and scalar arithmetic
 * around them. The public functions keep no state; SmoothDamp's velocity is the one argument
 * written back. Rotations are expected to be unit quaternions, so the builders and blends end in a
 * normalised result, and TRS then turns one into matrix columns. Near-zero directions and axes are
 * caught before a division, mostly by returning identity or the input. Angles are degrees at the
 * interface and radians inside.
 */
#include "engine/core/Math.h"

#include <algorithm>

namespace fw {

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}

Vector3 Vector3::MoveTowards(Vector3 a, Vector3 b, float maxDelta) {
    Vector3 d = b - a;
    float m = d.magnitude();
    // Returning b itself ends the move exactly on target with no overshoot. The zero test matters
    // for a negative maxDelta, where d / m would be 0 / 0.
    if (m <= maxDelta || m == 0.0f) return b;
    return a + d / m * maxDelta;
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 normal) {
    float n2 = normal.sqrMagnitude();
    if (n2 < 1e-12f) return v;
    // Dividing by the squared length lets the normal have any length: v (1, 2, 0) with normal (0,
    // 2, 0) loses normal * (4 / 4) and leaves (1, 0, 0).
    return v - normal * (Dot(v, normal) / n2);
}

float Vector3::Angle(Vector3 a, Vector3 b) {
    float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (d < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN, hence
    // the clamp.
    return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * kRad2Deg;
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity();
    // A quaternion holds half the angle: 90 degrees about up gives h = 45 degrees and (0, 0.7071,
    // 0, 0.7071).
    double h = static_cast<double>(angleDeg) * 0.5 * (3.14159265358979323846 / 180.0);
    float s = static_cast<float>(std::sin(h));
    return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(h))};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // The rightmost factor acts first, so a vector turns about z, then x, then y. eulerAngles
    // reads back this same order; change both together.
    return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) *
           AngleAxis(zDeg, Vector3::forward());
}

Quaternion Quaternion::normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n < 1e-12f) return identity();
    return {x / n, y / n, z / n, w / n};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vector3 q{x, y, z};
    // Sharing t covers both terms with two cross products, and holds only for a unit quaternion.
    // Yaw 90 on (0, 0, 1) has t = (1.414, 0, 0), so the sum is (0, 0, 1) + (1, 0, 0) + (0, 0, -1)
    // = (1, 0, 0).
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

namespace {
// Rotation matrix rows of a unit quaternion, in double for accurate read-back.
void ToMatrix(const Quaternion& qf, double m[3][3]) {
    double x = qf.x, y = qf.y, z = qf.z, w = qf.w;
    double n = std::sqrt(x * x + y * y + z * z + w * w);
    // Dividing out the length keeps drift from scaling the matrix. An all-zero quaternion skips
    // this and yields the identity matrix.
    if (n > 0) {
        x /= n;
        y /= n;
        z /= n;
        w /= n;
    }
    m[0][0] = 1 - 2 * (y * y + z * z);
    m[0][1] = 2 * (x * y - z * w);
    m[0][2] = 2 * (x * z + y * w);
    m[1][0] = 2 * (x * y + z * w);
    m[1][1] = 1 - 2 * (x * x + z * z);
    m[1][2] = 2 * (y * z - x * w);
    m[2][0] = 2 * (x * z - y * w);
    m[2][1] = 2 * (y * z + x * w);
    m[2][2] = 1 - 2 * (x * x + y * y);
}
float Wrap360(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0) r += 360.0;
    float f = static_cast<float>(r);
    // A tiny negative angle plus 360 can round up to 360.0f when narrowed to float, which would
    // break the [0, 360) range.
    return f >= 360.0f ? 0.0f : f;
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
    // M = Ry(y) Rx(x) Rz(z): m12 = -sin x, (m02, m22) = cos x (sin y, cos y), (m10, m11) = cos x (sin z, cos
    // z).
    double m[3][3];
    ToMatrix(*this, m);
    constexpr double r2d = 180.0 / 3.14159265358979323846;
    double sx = std::clamp(-m[1][2], -1.0, 1.0);
    double ex = std::asin(sx) * r2d, ey, ez;
    // Within about 0.06 degrees of straight up or down cos x nearly vanishes, and both atan2 calls
    // would read mostly noise.
    if (std::fabs(sx) < 0.9999995) {
        ey = std::atan2(m[0][2], m[2][2]) * r2d;
        ez = std::atan2(m[1][0], m[1][1]) * r2d;
    } else {  // gimbal lock: put all of the turn about up into y
        ez = 0.0;
        // With z fixed at 0, m00 is cos y and m20 is -sin y. Euler(90, 30, 10) therefore reads
        // back as (90, 20, 0), the same rotation in other angles.
        ey = std::atan2(-m[2][0], m[0][0]) * r2d;
    }
    // atan2 gives [-180, 180]; the read-back range is (-180, 180] before wrapping, which wrapping makes
    // equal.
    return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    // In this left-handed frame up x forward is right: (0, 1, 0) x (0, 0, 1) = (1, 0, 0). Swapping
    // the operands would mirror the basis.
    Vector3 r = Vector3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-10f) {
        // forward parallel to up: pick any right axis
        r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::forward(), f);
    }
    r = r.normalized();
    Vector3 u = Vector3::Cross(f, r);
    // columns r, u, f -> quaternion
    double m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
    // The branches pick a component that is well away from zero, so dividing by s stays accurate.
    // Facing -z gives a trace of -1 and takes the m11 branch: s = 4, qy = 1, qw = 0, a half turn
    // about up.
    double tr = m00 + m11 + m22;
    double qx, qy, qz, qw;
    if (tr > 0) {
        double s = std::sqrt(tr + 1.0) * 2;
        qw = 0.25 * s;
        qx = (m21 - m12) / s;
        qy = (m02 - m20) / s;
        qz = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2;
        qw = (m21 - m12) / s;
        qx = 0.25 * s;
        qy = (m01 + m10) / s;
        qz = (m02 + m20) / s;
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2;
        qw = (m02 - m20) / s;
        qx = (m01 + m10) / s;
        qy = 0.25 * s;
        qz = (m12 + m21) / s;
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2;
        qw = (m10 - m01) / s;
        qx = (m02 + m20) / s;
        qy = (m12 + m21) / s;
        qz = 0.25 * s;
    }
    return Quaternion(float(qx), float(qy), float(qz), float(qw)).normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return identity();
    // For opposite directions the cross product and 1 + d both vanish, leaving no axis. Any
    // perpendicular one serves: right x a, or up x a when a lies along x.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The parts are sin and 1 + cos of the angle, whose ratio is the tangent of half of it, so
    // normalising gives the half-angle form. Right to up gives (0, 0, 1, 1), a 90 degree turn
    // about z. A zero input gives identity.
    return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(th) approaches 0 and the weights below would divide by it;
    // the straight blend is practically the same there.
    if (d > 0.9995f) return Lerp(a, b, t);
    float th = std::acos(d), s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb)
        .normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t)
        .normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::fabs(Dot(a.normalized(), b.normalized()));
    // The dot is the cosine of half the angle, hence the doubling. Rounding can lift it above 1,
    // which acos can't take.
    return d >= 1.0f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion a, Quaternion b, float maxDegrees) {
    float ang = Angle(a, b);
    if (ang == 0.0f) return b;
    // The step becomes a fraction of the whole turn: 30 of 90 degrees is t = 1/3. A negative step
    // leaves a in place, since Slerp clamps t.
    return Slerp(a, b, std::min(1.0f, maxDegrees / ang));
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    Matrix4x4 o;
    // Each column is a scaled axis after rotation, so a point is scaled, rotated, then moved. With
    // scale 2, yaw 90 and t (5, 0, 0), point (0, 0, 1) lands on (7, 0, 0).
    Vector3 cx = r * Vector3(s.x, 0, 0), cy = r * Vector3(0, s.y, 0), cz = r * Vector3(0, 0, s.z);
    o.m[0][0] = cx.x;
    o.m[0][1] = cx.y;
    o.m[0][2] = cx.z;
    o.m[0][3] = 0;
    o.m[1][0] = cy.x;
    o.m[1][1] = cy.y;
    o.m[1][2] = cy.z;
    o.m[1][3] = 0;
    o.m[2][0] = cz.x;
    o.m[2][1] = cz.y;
    o.m[2][2] = cz.z;
    o.m[2][3] = 0;
    o.m[3][0] = t.x;
    o.m[3][1] = t.y;
    o.m[3][2] = t.z;
    o.m[3][3] = 1;
    return o;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const {
    Matrix4x4 o;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            // The right-hand matrix acts first on a point, so a parent's pose goes on the left of
            // its child's.
            for (int k = 0; k < 4; ++k) s += m[k][r] * b.m[c][k];
            o.m[c][r] = s;
        }
    return o;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    // The fourth row is ignored and nothing is divided by w, so a perspective projection is not
    // completed here.
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    // Translation is left out, as suits directions, but scale still changes the length.
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::inverse() const {
    // General 4x4 inverse (cofactors).
    const float* a = &m[0][0];
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // inv holds undivided cofactors until the loop below; its first column also gives the
    // determinant.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 o;
    // A singular matrix, such as one with a zero scale, returns identity, which a caller can't
    // tell from a real result.
    if (det == 0.0f) return o;
    float* d = &o.m[0][0];
    for (int i = 0; i < 16; ++i) d[i] = inv[i] / det;
    return o;
}

float Mathf::MoveTowards(float a, float b, float maxDelta) {
    if (std::fabs(b - a) <= maxDelta) return b;
    return a + Sign(b - a) * maxDelta;
}

float Mathf::Repeat(float v, float length) {
    // floor rounds down for negatives too, so Repeat(-30, 360) is -30 + 360 = 330. The length must
    // be above zero.
    return Clamp(v - std::floor(v / length) * length, 0.0f, length);
}

float Mathf::DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.0f);
    // From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340, which becomes -20.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float Mathf::LerpAngle(float a, float b, float t) {
    // The result isn't wrapped: 350 toward 10 at t = 1 gives 370.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime, x = omega * dt;
    // This approximates exp(-x) and stays between 0 and 1 for long frames. From 0 to 10 with
    // smoothTime 1, dt 0.1 and no velocity, x = 0.2, e = 0.819, and the value moves to about 0.17
    // with velocity 3.28.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target, temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Passing the target snaps to it and clears the velocity, so the value doesn't swing back.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

bool Mathf::Approximately(float a, float b) {
    // The tolerance grows with size, about 0.001 near 1000, and has a floor near 1e-6 so values
    // around zero can still match.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8);
}

}  // namespace fw
