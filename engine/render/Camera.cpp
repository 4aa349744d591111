/*
 * Builds view and projection matrices for a camera and converts between world points and screen
 * pixels. Matrices are indexed column first, then row, with translation in column 3. World space
 * looks along +z while eye space looks along -z, so the view matrix carries the flip that the
 * projections expect. A camera registers itself with the render system while enabled.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace fw {

namespace {

struct Vec4 {
    float x, y, z, w;
};

Vec4 Mul(const Matrix4x4& m, Vector3 p) {
    Vec4 r{};
    r.x = m.m[0][0] * p.x + m.m[1][0] * p.y + m.m[2][0] * p.z + m.m[3][0];
    r.y = m.m[0][1] * p.x + m.m[1][1] * p.y + m.m[2][1] * p.z + m.m[3][1];
    r.z = m.m[0][2] * p.x + m.m[1][2] * p.y + m.m[2][2] * p.z + m.m[3][2];
    r.w = m.m[0][3] * p.x + m.m[1][3] * p.y + m.m[2][3] * p.z + m.m[3][3];
    return r;
}

}  // namespace

// Eye z of -n lands on depth -1 and -f on +1 after the divide by w, so n and f must differ.
Matrix4x4 PerspectiveMatrix(float fovDeg, float aspect, float n, float f) {
    Matrix4x4 m;
    const float t = 1.0f / std::tan(fovDeg * kDeg2Rad * 0.5f);
    m.m[0][0] = t / aspect;
    m.m[1][1] = t;
    m.m[2][2] = (f + n) / (n - f);
    // Puts -z into w, which makes the divide shrink things with distance.
    m.m[2][3] = -1.0f;
    m.m[3][2] = 2.0f * f * n / (n - f);
    m.m[3][3] = 0.0f;
    return m;
}

Matrix4x4 OrthographicMatrix(float l, float r, float b, float t, float n, float f) {
    Matrix4x4 m;
    m.m[0][0] = 2.0f / (r - l);
    m.m[1][1] = 2.0f / (t - b);
    m.m[2][2] = -2.0f / (f - n);
    m.m[3][0] = -(r + l) / (r - l);
    m.m[3][1] = -(t + b) / (t - b);
    m.m[3][2] = -(f + n) / (f - n);
    return m;
}

Matrix4x4 MirroredViewMatrix(Vector3 position, Quaternion rotation) {
    // Inverse of a rigid pose: transposed rotation, then the moved-back position.
    Matrix4x4 v = Matrix4x4::TRS(Vector3::zero(), Quaternion::Inverse(rotation), Vector3::one());
    // For an unrotated camera at z = -10, the world origin gets eye z +10, then -10 after the
    // mirror.
    Vector3 t = Quaternion::Inverse(rotation) * position;
    v.m[3][0] = -t.x;
    v.m[3][1] = -t.y;
    v.m[3][2] = -t.z;
    // Mirror z: the game's forward (+z) becomes GL's viewing direction (-z).
    for (int c = 0; c < 4; ++c) v.m[c][2] = -v.m[c][2];
    return v;
}

Matrix4x4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    return MirroredViewMatrix(t.position(), t.rotation());
}

Matrix4x4 Camera::ProjectionMatrix(float aspect) const {
    return PerspectiveMatrix(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

// The returned z is the distance along the viewing direction, not a depth-buffer value; it is
// negative behind the camera.
Vector3 Camera::WorldToScreenPoint(Vector3 world, Vector2 screenSize) const {
    const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
    Matrix4x4 view = ViewMatrix();
    Vec4 eye = Mul(view, world);
    Vec4 clip = Mul(ProjectionMatrix(aspect), {eye.x, eye.y, eye.z});
    // Keeps the divide finite for points level with the camera.
    const float w = std::fabs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    return {(clip.x / w * 0.5f + 0.5f) * screenSize.x, (clip.y / w * 0.5f + 0.5f) * screenSize.y, -eye.z};
}

void Camera::ScreenPointToRay(Vector2 p, Vector2 screenSize, Vector3& origin, Vector3& direction) const {
    const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
    const float ty = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    // With local z fixed at 1, scaling by nearClipPlane puts the origin on the near plane. Pixel x
    // 400 of 800 gives 0, straight ahead.
    Vector3 local{(2.0f * p.x / screenSize.x - 1.0f) * ty * aspect, (2.0f * p.y / screenSize.y - 1.0f) * ty,
                  1.0f};
    const Transform& t = transform();
    origin = t.position() + t.rotation() * (local * nearClipPlane);
    direction = (t.rotation() * local).normalized();
}

void Camera::OnEnable() {
    gameObject().world().GetSystem<RenderSystem>().Register(this);
}

void Camera::OnDisable() {
    // Does nothing when no render system is found.
    if (auto* rs = gameObject().world().FindSystem<RenderSystem>()) rs->Unregister(this);
}

}  // namespace fw
