#pragma once
// Materials: how a mesh's surface is shaded. A material is shared through std::shared_ptr: changing `color`
// on a shared material shows on every renderer that uses it in the next frame.

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "engine/render/Texture.h"

namespace fw {

/// Surface description; make one with std::make_shared<Material>(Material{.color = ...}).
struct Material {
    /// Name for logs and tools.
    std::string name{};
    /// Main colour, multiplied with the vertex colours and the texture; its alpha is the opacity of blended
    /// materials (0..1).
    Color color = Color::white();
    /// Picture multiplied in (nullptr: plain colour).
    std::shared_ptr<Texture> mainTexture{};
    /// Texture repeats across the uv range 0..1 (tiling of ground textures).
    Vector2 textureScale{1, 1};
    /// Drawn after opaque surfaces with alpha blending and without depth writes, nudged toward the camera so
    /// that quads laid on the ground (decals) do not flicker; casts no shadow.
    bool alphaBlend = false;
    /// Not lit: shows its colour as is (no sun, ambient or shadow; fog still applies).
    bool unlit = false;
    /// Both sides of each triangle are drawn (leaves, thin sheets).
    bool doubleSided = false;
    /// Specular highlight strength 0..1 (0: matte).
    float specular = 0.0f;
};

}  // namespace fw
