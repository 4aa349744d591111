/*
 * Splits a bicycle's frame mesh by vertex colour: saturated triangles move to a child object drawn
 * with a body material, grey ones stay on the frame. Bicycles 0 to 2 take that material from one
 * static array, so writing its colour repaints each copy at once; other numbers get a new material
 * per call. The split consumes the frame's saturated triangles, so a second PaintBikeBody on the
 * same bicycle finds none and returns nullptr.
 */
#include "content/bike/BikePaint.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace content {
namespace {

// Indexed by bicycle number; the first three entries also fill and reset the shared materials.
constexpr std::array<fw::Color, 5> kAuthored = {
    fw::Color{0.85f, 0.18f, 0.12f},  // hardtail: signal red
    fw::Color{0.10f, 0.42f, 0.85f},  // full suspension: cobalt
    fw::Color{0.95f, 0.72f, 0.12f},  // roadster: mustard
    fw::Color{0.56f, 0.24f, 0.78f},  // bmx: violet
    fw::Color{0.16f, 0.66f, 0.38f},  // downhill: forest green
};
constexpr const char* kSharedNames[3] = {"TaxiNumberOneMaterial", "TaxiNumberTwoMaterial",
                                         "TaxiNumberThreeMaterial"};

// Built on the first call and returned by reference, so all callers in this file reach the same
// three materials.
std::array<std::shared_ptr<fw::Material>, 3>& Shared() {
    static std::array<std::shared_ptr<fw::Material>, 3> materials = [] {
        std::array<std::shared_ptr<fw::Material>, 3> m;
        for (int i = 0; i < 3; ++i)
            m[i] = std::make_shared<fw::Material>(
                fw::Material{.name = kSharedNames[i], .color = kAuthored[i], .specular = 0.45f});
        return m;
    }();
    return materials;
}

// Paint is what has colour; metal, rubber and the saddle are greys.
bool Painted(fw::Color c) {
    // The spread between the strongest and weakest channel measures saturation: violet gives 0.78
    // - 0.24 = 0.54 and counts as paint, while an even grey gives 0 at any brightness.
    const float hi = std::max({c.r, c.g, c.b});
    const float lo = std::min({c.r, c.g, c.b});
    return hi - lo > 0.2f;
}

}  // namespace

fw::Color AuthoredBodyColour(int bikeNumber) {
    if (bikeNumber >= 0 && bikeNumber < static_cast<int>(kAuthored.size())) return kAuthored[bikeNumber];
    // Further bicycles cycle through the palette, a little darker each round.
    const int n = std::max(0, bikeNumber);
    // Whole rounds through the five colours set the shade: bicycle 7 is in round 1, so it gets
    // entry 2, mustard, times 0.85.
    const float shade = 1.0f - 0.15f * static_cast<float>(n / static_cast<int>(kAuthored.size()));
    return kAuthored[n % kAuthored.size()] * shade;
}

std::shared_ptr<fw::Material> SharedBodyMaterial(int bikeNumber) {
    if (bikeNumber < 0 || bikeNumber > 2) return nullptr;
    return Shared()[bikeNumber];
}

std::shared_ptr<fw::Material> PaintBikeBody(fw::GameObject& bike, int bikeNumber) {
    fw::Transform* frame = bike.transform().Find("frameVisual");
    auto* renderer = frame ? frame->gameObject().GetComponent<fw::MeshRenderer>() : nullptr;
    if (!renderer || !renderer->mesh) return nullptr;
    const fw::Mesh& source = *renderer->mesh;

    // Split the frame's triangles: painted ones go to the paint mesh in white (the material gives the
    // colour), the rest stay.
    auto bare = std::make_shared<fw::Mesh>();
    auto paint = std::make_shared<fw::Mesh>();
    // Old vertex index to new one, -1 while not copied. Each mesh has its own map, so a vertex on
    // a colour border is copied into both.
    std::vector<int> bareIndex(source.positions.size(), -1), paintIndex(source.positions.size(), -1);
    auto take = [&source](fw::Mesh& into, std::vector<int>& map, uint32_t v, bool white) {
        if (map[v] < 0) {
            map[v] = static_cast<int>(into.positions.size());
            into.positions.push_back(source.positions[v]);
            if (v < source.normals.size()) into.normals.push_back(source.normals[v]);
            if (v < source.uvs.size()) into.uvs.push_back(source.uvs[v]);
            into.colors.push_back(white || v >= source.colors.size() ? fw::Color32{} : source.colors[v]);
        }
        into.indices.push_back(static_cast<uint32_t>(map[v]));
    };
    for (std::size_t t = 0; t + 2 < source.indices.size(); t += 3) {
        const uint32_t a = source.indices[t];
        // The first corner decides for the whole triangle, so no triangle is divided between the
        // meshes.
        const bool painted = a < source.colors.size() && Painted(source.colors[a]);
        for (std::size_t k = 0; k < 3; ++k) {
            const uint32_t v = source.indices[t + k];
            if (painted)
                take(*paint, paintIndex, v, true);
            else
                take(*bare, bareIndex, v, false);
        }
    }
    // Leaves before the renderer is touched, so a frame without paint keeps its mesh.
    if (paint->indices.empty()) return nullptr;
    auto fixNormals = [](fw::Mesh& m) {
        // A source with too few normals or uvs leaves a partial list that no longer lines up with
        // the positions; it is dropped whole.
        if (m.normals.size() != m.positions.size()) m.normals.clear();
        if (m.uvs.size() != m.positions.size()) m.uvs.clear();
        m.MarkChanged();
        m.ShrinkToFit();
    };
    fixNormals(*bare);
    fixNormals(*paint);
    // This may free the mesh that source refers to, so nothing below may read source.
    renderer->mesh = bare;

    std::shared_ptr<fw::Material> material = SharedBodyMaterial(bikeNumber);
    if (!material)
        material = std::make_shared<fw::Material>(fw::Material{
            .name = bike.name + "Paint", .color = AuthoredBodyColour(bikeNumber), .specular = 0.45f});
    fw::GameObject& coat = bike.world().CreateObject("framePaint", frame);
    coat.layer = frame->gameObject().layer;
    auto& r = coat.AddComponent<fw::MeshRenderer>();
    r.mesh = paint;
    r.sharedMaterial = material;
    r.castShadows = renderer->castShadows;
    return material;
}

void RestoreAuthoredPaint() {
    // Changes the colour inside the existing materials instead of replacing them, because
    // renderers already hold pointers to them.
    for (int i = 0; i < 3; ++i) Shared()[i]->color = kAuthored[i];
}

}  // namespace content
