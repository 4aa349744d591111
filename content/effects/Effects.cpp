#include "content/effects/Effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/File.h"
#include "engine/platform/Lifecycle.h"
#include "engine/platform/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/rider/MyArrow.h"
#include "game/rider/RidingSound.h"
#include "game/rider/bike_sound.h"
#include "game/rider/camSwitcher.h"
#include "game/rider/skidMarks.h"
#include "game/rider/skidMarksDestroy.h"

namespace content {
namespace {

// Tyre rubber laid on the ground: opaque in the middle of the track, soft at its edges, with faint streaks
// along it. White, so the material colour gives the shade.
std::shared_ptr<fw::Texture> SkidTexture() {
    constexpr int kW = 16, kH = 32;
    std::vector<uint8_t> px(static_cast<std::size_t>(kW * kH * 4), 255);
    uint32_t seed = 0x5EED5u;
    float streak[kW];
    for (float& s : streak) {
        seed = seed * 1664525u + 1013904223u;
        s = 0.75f + 0.25f * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    }
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kW * 2.0f - 1.0f;  // -1..1 across the track
            const float v = (static_cast<float>(y) + 0.5f) / kH * 2.0f - 1.0f;  // -1..1 along it
            const float across = std::clamp((1.0f - std::fabs(u)) * 2.5f, 0.0f, 1.0f);
            // The ends fade a little so overlapping marks do not show seams.
            const float along = std::clamp((1.0f - std::fabs(v)) * 4.0f, 0.0f, 1.0f);
            const float a = across * (0.8f + 0.2f * along) * streak[x];
            px[static_cast<std::size_t>((y * kW + x) * 4 + 3)] =
                static_cast<uint8_t>(std::lround(a * 255.0f));
        }
    }
    return fw::Texture::FromPixels(kW, kH, std::move(px), fw::TextureDesc{.repeat = false});
}

std::shared_ptr<fw::Mesh> ArrowMesh(float length, fw::Color color) {
    auto mesh = std::make_shared<fw::Mesh>();
    const float head = length * 0.38f;
    const float shaft = length - head;
    const fw::Quaternion alongZ = fw::Quaternion::FromToRotation(fw::Vector3::up(), fw::Vector3::forward());
    // Centred on the pointer so it turns about its middle; the head points along +z.
    auto body = fw::Mesh::Cylinder({.radius = length * 0.06f, .height = shaft, .segments = 12});
    mesh->Append(*body, fw::Matrix4x4::TRS({0, 0, -length * 0.5f + shaft * 0.5f}, alongZ, fw::Vector3::one()),
                 color);
    auto tip = fw::Mesh::Cone(length * 0.22f, head, 16);
    mesh->Append(*tip, fw::Matrix4x4::TRS({0, 0, length * 0.5f - head * 0.5f}, alongZ, fw::Vector3::one()),
                 color);
    mesh->MarkChanged();
    return mesh;
}

bool PlainName(std::string_view name) {
    return !name.empty() &&
           name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-") == std::string::npos;
}

}  // namespace

camSwitcher& AddFollowCamera(fw::World& world, const std::vector<fw::GameObject*>& bikes,
                             const FollowCameraDesc& desc) {
    auto& go = world.CreateObject("MainCamera");
    auto& cam = go.AddComponent<fw::Camera>();
    cam.fieldOfView = desc.fieldOfView;
    cam.nearClipPlane = desc.nearClip;
    cam.farClipPlane = desc.farClip;
    auto& follow = go.AddComponent<camSwitcher>();
    follow.backCamera = &cam;
    follow.dist = desc.dist;
    follow.height = desc.height;
    for (fw::GameObject* bike : bikes) {
        fw::Transform* target = nullptr;
        if (bike) {
            auto& t = world.CreateObject("CameraTarget", &bike->transform());
            t.transform().SetLocalPosition(desc.targetOffset);
            target = &t.transform();
        }
        follow.MyCameras.push_back(target);
    }
    // Start the camera behind the first bicycle so the first frame does not sweep in from the origin (the
    // level set-up of a ride stands it behind the chosen bicycle once that one is at its start).
    if (!follow.MyCameras.empty() && follow.MyCameras.front()) follow.StandBehind(*follow.MyCameras.front());
    world.CreateObject("MyStuntCameraPos");
    return follow;
}

camSwitcher& AddFollowCamera(fw::World& world, fw::GameObject& bike, const FollowCameraDesc& desc) {
    return AddFollowCamera(world, std::vector<fw::GameObject*>{&bike}, desc);
}

fw::GameObject& MakeSkidDecalTemplate(fw::World& world, const SkidDecalDesc& desc) {
    auto& decal = world.CreateTemplate("skidMark");
    // The quad reaches from just ahead of the mark back toward the previous mark (the mark's forward axis),
    // so a chain of marks covers the track without gaps.
    auto mesh = fw::Mesh::Plane(desc.width, desc.length);
    for (fw::Vector3& p : mesh->positions) p.z += desc.length * 0.5f - desc.length * 0.15f;
    mesh->MarkChanged();
    auto& mr = decal.AddComponent<fw::MeshRenderer>();
    mr.mesh = std::move(mesh);
    mr.sharedMaterial = std::make_shared<fw::Material>(fw::Material{
        .name = "skidMark", .color = desc.color, .mainTexture = SkidTexture(), .alphaBlend = true});
    mr.castShadows = false;
    auto& fade = decal.AddComponent<skidMarksDestroy>();
    fade.destoryThisTime = desc.lifetime;
    fade.alphaFade = desc.alphaFade;
    return decal;
}

BikeEffects AddBikeEffects(fw::World& world, fw::GameObject& bike, const BikeEffectsDesc& desc) {
    BikeEffects out;
    out.sound = &bike.AddComponent<bike_sound>();
    out.sound->skid = LoadSound(desc.skidSound);
    out.riding = &bike.AddComponent<RidingSound>();
    out.riding->rollClips = {LoadSound("roll_asphalt"), LoadSound("roll_dirt"), LoadSound("roll_grass"),
                             LoadSound("roll_paving")};
    out.riding->freewheelClip = LoadSound("freewheel");
    out.riding->windClip = LoadSound("wind");
    out.riding->brakeClip = LoadSound("brake_squeal");
    out.riding->landClip = LoadSound("land");
    out.marks = &bike.AddComponent<skidMarks>();
    fw::GameObject& decal = desc.decalTemplate ? *desc.decalTemplate : MakeSkidDecalTemplate(world);
    out.marks->skidMarkDecal = &decal.transform();
    return out;
}

fw::GameObject& MakeArrowTemplate(fw::World& world, const ArrowDesc& desc) {
    auto& root = world.CreateTemplate("MyArrow");
    auto& pointer = world.CreateObject("ArrowPointer", &root.transform());
    pointer.transform().SetLocalPosition(desc.offset);
    pointer.AddComponent<MyArrow>();
    auto& mr = pointer.AddComponent<fw::MeshRenderer>();
    mr.mesh = ArrowMesh(desc.length, fw::Color::white());
    mr.sharedMaterial =
        std::make_shared<fw::Material>(fw::Material{.name = "arrow", .color = desc.color, .specular = 0.4f});
    mr.castShadows = false;
    return root;
}

std::shared_ptr<fw::AudioClip> LoadSound(std::string_view name) {
    static std::map<std::string, std::shared_ptr<fw::AudioClip>, std::less<>> cache;
    static const bool dropsOnLowMemory = fw::AddLowMemoryHandler([] { fw::DropUnshared(cache); });
    (void)dropsOnLowMemory;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // Names come from the game's own builders; still, only plain names reach the file system.
    if (!PlainName(name)) {
        fw::Log::Error("LoadSound: '" + std::string(name) + "' is not a sound name");
        return nullptr;
    }
    namespace fs = std::filesystem;
    const std::string file = std::string(name) + ".wav";
    fs::path path = fs::path(fw::AssetsDir()) / "sounds" / file;
#ifdef FW_SOURCE_ASSETS
    if (!fw::FileExists(path.string())) path = fs::path(FW_SOURCE_ASSETS) / "sounds" / file;
#endif
    fw::AudioClipLoad load = fw::AudioClip::LoadWav(path.string());
    if (!load.ok()) {
        fw::Log::ErrorOnce("LoadSound: " + load.error);
        return nullptr;
    }
    cache.emplace(std::string(name), load.clip);
    return load.clip;
}

}  // namespace content
