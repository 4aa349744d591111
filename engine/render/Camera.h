#pragma once
// Camera: a perspective view from its object's pose, looking along the object's forward (+z) axis. Of the
// active, enabled cameras the one with the highest depth draws the frame (the first created wins ties).
//
// The game's frame is left-handed (x right, y up, z forward); GL's eye space is right-handed looking down -z.
// ViewMatrix() therefore mirrors z after moving the world into the camera's frame, so a point in front of the
// camera lands at negative eye z and the picture is not shown mirrored.

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Color.h"

namespace fw {

/// What the camera shows behind the scene.
enum class CameraClear {
    Sky,         ///< a vertical gradient from skyHorizonColor to skyTopColor (and skyGroundColor below)
    SolidColor,  ///< backgroundColor
};

class Camera : public Behaviour<Camera> {
public:
    /// Vertical field of view, degrees (1..179).
    float fieldOfView = 60.0f;
    /// Nearest drawn distance, metres (> 0).
    float nearClipPlane = 0.3f;
    /// Farthest drawn distance, metres; fog thickens to hide it.
    float farClipPlane = 1000.0f;
    /// Among active cameras the highest depth draws.
    float depth = 0.0f;
    /// Layers this camera draws; renderers on the others are left out of its picture but still cast
    /// shadows into it.
    LayerMask cullingMask = LayerMask::All();
    CameraClear clearFlags = CameraClear::Sky;
    /// Background of SolidColor cameras.
    Color backgroundColor = Color::FromHex(0x314D79);
    /// Sky straight up.
    Color skyTopColor = Color::FromHex(0x4A7FC9);
    /// Sky at the horizon (also the default fog colour).
    Color skyHorizonColor = Color::FromHex(0xC9DDEE);
    /// Below the horizon (seen only past the edge of the world).
    Color skyGroundColor = Color::FromHex(0x8C8A80);

    /// World to eye space (right-handed, looking down -z): inverse pose, then z mirrored.
    Matrix4x4 ViewMatrix() const;
    /// Eye to clip space for a width/height aspect, GL conventions (depth -1..1).
    Matrix4x4 ProjectionMatrix(float aspect) const;
    /// Screen pixel (x from the left, y from the bottom) and distance in front of the camera (z, metres) of a
    /// world point, for a screen of the given size. z < 0 means behind the camera.
    Vector3 WorldToScreenPoint(Vector3 world, Vector2 screenSize) const;
    /// World-space ray (origin on the near plane, unit direction) through a screen pixel.
    void ScreenPointToRay(Vector2 screenPoint, Vector2 screenSize, Vector3& origin, Vector3& direction) const;

    void OnEnable() override;
    void OnDisable() override;
};

/// Perspective projection: vertical fov in degrees, GL clip conventions.
Matrix4x4 PerspectiveMatrix(float fovDeg, float aspect, float nearPlane, float farPlane);
/// Orthographic projection of the box [l, r] x [b, t] x [-n, -f] in eye space, GL clip conventions.
Matrix4x4 OrthographicMatrix(float l, float r, float b, float t, float n, float f);
/// World to eye space for an eye at a pose in the game's frame (inverse pose, then z mirrored).
Matrix4x4 MirroredViewMatrix(Vector3 position, Quaternion rotation);

}  // namespace fw
