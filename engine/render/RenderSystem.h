#pragma once
// RenderSystem: the scene's render submission. Renderers, cameras and lights register with it while they are
// active; at the end of every frame (after LateUpdate) it picks the drawing camera and the sun, culls, groups
// the visible renderers into instanced batches and takes the frame's 2D layer, giving a RenderList that a
// Renderer (GL or null) draws. The same submission runs in headless runs, so game logic sees no difference.
//
// A scene builder reaches it with world.GetSystem<RenderSystem>() (to set RenderSettings); components
// register themselves, so a visible object needs only a MeshRenderer.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace fw {

class MeshRenderer;
class Light;

/// Scene-wide lighting and fog.
struct RenderSettings {
    /// Ambient light from above (hemisphere ambient: surfaces facing up get this).
    Color ambientSky = Color::FromHex(0x8FA6C4);
    /// Ambient light from below (surfaces facing down get this).
    Color ambientGround = Color::FromHex(0x5C5346);
    /// Multiplies both ambient colours (0..2).
    float ambientIntensity = 0.6f;
    /// Distance fog on.
    bool fog = true;
    /// Fog starts at this fraction of the camera's far clipping distance (0..1).
    float fogStartFraction = 0.4f;
    /// Fog is complete at this fraction of the far clipping distance (<= 1, so the far plane is hidden).
    float fogEndFraction = 0.95f;
    /// Use the camera's sky horizon colour as fog colour (so the far edge melts into the sky).
    bool fogUsesSkyColor = true;
    /// Fog colour when fogUsesSkyColor is off.
    Color fogColor = Color::FromHex(0xC9DDEE);
    /// The pictures laid over marked surfaces (a layered texture; a vertex with uv (layer + 1, kSurfaceMark)
    /// takes that layer, in world metres over the face's main plane); nullptr: none.
    std::shared_ptr<Texture> surfaces;
    /// Metres one surface picture covers.
    float surfaceMetres = 2.0f;
    /// Draw the surface pictures (the lowest picture quality may leave them out).
    bool surfacesOn = true;
    /// Clouds over the sky gradient: white with the cover in alpha, wrapping; nullptr: a clear sky.
    std::shared_ptr<Texture> clouds;
    /// How far the clouds drift, picture widths a second.
    float cloudDrift = 0.004f;
};

/// The v of a vertex uv that marks it for the surface pictures (u is the layer + 1).
inline constexpr float kSurfaceMark = -1000.0f;

/// How much the renderer draws for a frame: the picture quality. The defaults draw everything at full size.
struct RenderQuality {
    /// The 3D scene is drawn at this fraction of the window's size and scaled up (0.5..1); the 2D layer is
    /// always drawn at full size.
    float renderScale = 1.0f;
    /// Before renderScale, the 3D scene is drawn at most this many pixels per point (a page's CSS pixel,
    /// 1..4): a high-density screen (a phone at 2.6) draws a scene no larger than a screen of this ratio of
    /// the same size would, while the 2D layer keeps the full density.
    float maxScenePixelRatio = 1.0f;
    /// Texels on each side of the sun's shadow map (256..4096).
    int shadowMapSize = 2048;
    /// Multiplies the sun's shadow distance (0.25..1).
    float shadowDistanceScale = 1.0f;
    /// The shadow map is redrawn every this many frames (1: every frame).
    int shadowInterval = 1;
    /// Shadow-map samples per shaded pixel: 4 (softer edges) or 1.
    int shadowSamples = 4;
    /// Multiplies the camera's far clipping distance (0.25..1); culling and fog follow it.
    float drawDistanceScale = 1.0f;
    /// The farthest the camera sees after that scale, metres (0: no limit), so a camera that looks far (the
    /// stunt park's) does not cost many times what the others do at a low level.
    float maxDrawDistance = 0.0f;
    /// At most this many alpha-blended copies (decals) are drawn, the nearest to the camera; -1: all.
    int maxBlended = -1;
    /// The maps' surface pictures and the sky's clouds are drawn (RenderSettings::surfaces, clouds).
    bool surfacePictures = true;
    constexpr bool operator==(const RenderQuality&) const = default;
};

/// One drawn copy of a mesh.
struct DrawInstance {
    Matrix4x4 model;  ///< local to world
    Color color;      ///< the material colour at submission
};

/// Copies of one mesh with materials that differ only in colour: one instanced draw.
struct DrawBatch {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Texture> texture;  ///< nullptr: untextured
    Vector2 textureScale{1, 1};
    bool alphaBlend = false;
    bool unlit = false;
    bool doubleSided = false;
    bool receiveShadows = true;
    float specular = 0.0f;
    /// The copies' poses mirror (negative scale): their front faces wind the other way.
    bool mirrored = false;
    /// Copies inside the camera's view.
    std::vector<DrawInstance> instances;
    /// Copies that cast into the sun's shadow map (near the camera).
    std::vector<DrawInstance> shadowInstances;
};

/// Everything a renderer needs to draw one frame.
struct RenderList {
    bool hasCamera = false;
    Vector3 cameraPosition;
    Quaternion cameraRotation;
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    CameraClear clearFlags = CameraClear::Sky;
    Color backgroundColor;
    Color skyTopColor, skyHorizonColor, skyGroundColor;

    bool hasSun = false;
    Vector3 sunDirection{0, -1, 0};  ///< unit, the way the light travels
    Color sunColor;
    float sunIntensity = 1.0f;
    bool sunShadows = false;
    float shadowStrength = 0.75f;
    float shadowDistance = 60.0f;
    float shadowBias = 1.5f;

    RenderSettings settings;
    /// The picture quality this list was built for (the far clip and shadow distance above already include
    /// its scales).
    RenderQuality quality;
    /// Drawable pixels per point at submission (RenderSystem::pixelRatio).
    float pixelRatio = 1.0f;
    /// Opaque batches, nearest first, then alphaBlend batches in submission order.
    std::vector<DrawBatch> batches;
    /// The 2D layer, drawn last.
    Draw2DList overlay;
    /// Pictures to copy to the graphics driver with this frame though nothing draws them yet (a later scene
    /// will), so that scene's first frame does not wait for them.
    std::vector<std::shared_ptr<Texture>> preload;

    /// Renderers registered / drawn this frame (statistics).
    int renderers = 0, visibleRenderers = 0;
    /// Draw calls a renderer makes for this list (shadow pass, scene, sky, 2D runs).
    int ExpectedDrawCalls() const;
    /// The sphere (world centre, radius in metres) the sun's shadow map covers: half the shadow distance
    /// across, just ahead of the camera.
    void ShadowSphere(Vector3& centre, float& radius) const;
    /// How far toward the sun from that sphere casters still throw shadows into it, metres.
    static constexpr float kShadowCasterReach = 100.0f;
    /// The sun's orientation in its shadow map (looking along sunDirection).
    Quaternion ShadowRotation() const;
    /// The sun's view and projection of a shadow map around the sphere (centre, radius) with room toward the
    /// sun for the casters; `margin` widens the box on every side, metres.
    Matrix4x4 ShadowViewProj(Vector3 centre, float radius, float margin = 0.0f) const;
    void Reset();
};

class RenderSystem : public SceneSystem {
public:
    explicit RenderSystem(World& world);
    ~RenderSystem() override;

    /// The scene's lighting and fog; the scene builder sets it.
    RenderSettings settings;

    /// Runs after every other system's EndFrame.
    int order() const override { return 1000; }
    /// Builds the frame's RenderList.
    void EndFrame(float dt) override;
    void OnObjectDestroyed(GameObject& obj) override;

    /// The list built at the end of the last frame.
    const RenderList& frame() const { return frame_; }
    /// Builds the list now (EndFrame's work; tests and benchmarks).
    void Submit();
    /// Hands a picture to the renderer with the next frame (RenderList::preload), ahead of its first use.
    void Preload(std::shared_ptr<Texture> texture);
    /// The camera that draws: the active, enabled one with the highest depth; nullptr when none.
    Camera* ActiveCamera() const;
    /// The sun: the first active, enabled light; nullptr when none.
    Light* Sun() const;

    /// Drawable size in pixels the cameras' aspect is taken from (the back end keeps it current).
    static Vector2 screenSize;
    /// Drawable pixels per point of the window (per CSS pixel in a page): above 1 on a high-density screen
    /// (the back end keeps it current).
    static float pixelRatio;
    /// The picture quality of every frame from the next one on (the game's quality setting).
    static RenderQuality quality;
    /// Static renderers are merged per material and per square of this many metres of the ground, so the
    /// squares out of view are not drawn.
    static constexpr float kStaticCell = 64.0f;
    /// Merged squares of ground with a coarse copy (MeshRenderer::coarseCell) are drawn from it when their
    /// nearest point is farther than this from the camera, metres (past the surface pictures' reach, where
    /// the fog begins to thicken).
    static constexpr float kCoarseDistance = 60.0f;

    /// A static piece merged ahead: a mesh placed as a static renderer would hold it.
    struct StaticPiece {
        std::shared_ptr<Mesh> mesh;
        /// Where the renderer's object will stand (its local to world matrix).
        Matrix4x4 localToWorld{};
        /// As MeshRenderer::coarseCell.
        float coarseCell = 0.0f;
    };
    /// Merges groups of kept pieces now (each group: the pieces of one material, in the order their renderers
    /// will be registered), so the first scene that has them (MeshRenderer::keepMerged) does not merge them
    /// in its first frame. A merge with kept pieces of its own gives up the kept squares it does not use.
    static void MergeAhead(const std::vector<std::vector<StaticPiece>>& groups);

    // ---- registration (called by the components) ----
    void Register(MeshRenderer* r);
    void Unregister(MeshRenderer* r);
    void Register(Camera* c);
    void Unregister(Camera* c);
    void Register(Light* l);
    void Unregister(Light* l);

private:
    struct StaticBatch;
    struct View;
    struct Batches;
    void RebuildStatic();
    // The phases of Submit: the camera's and the sun's figures, the merged static batches, the moving
    // renderers, then the batches in drawing order.
    void TakeCamera(const Camera& cam);
    void TakeSun(const Light& sun);
    void GatherStatic(const View& view, Batches& batches) const;
    void GatherRenderers(const View& view, Batches& batches);
    void PutInOrder(Batches& batches);
    void KeepNearestBlended(std::vector<DrawBatch>& blended, std::size_t keep) const;

    World& world_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<MeshRenderer*> statics_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<std::unique_ptr<StaticBatch>> staticBatches_;
    // Scratch of Submit, kept for its capacity.
    std::vector<std::pair<float, std::size_t>> order_;
    bool staticDirty_ = false;
    uint64_t staticGpuLosses_ = 0;  // GpuCopiesLost() when the static squares were merged
    std::vector<std::shared_ptr<Texture>> preload_;
    RenderList frame_;
};

}  // namespace fw
