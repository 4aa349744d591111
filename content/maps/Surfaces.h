#pragma once
// The maps' surface pictures (drawn by tools/texgen into assets/textures/): the layered set the renderer lays
// over marked vertices (MeshKit::SetSurface), the sky's clouds and the frames of the lake's moving water. Each is loaded
// once a run and shared by every map; a missing or bad file is an error line and the map keeps its plain
// colours.

#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace content::maps {

/// The layers of the surface set, in its order. A face whose vertices take different layers blends through
/// the layers between them, so the ground's neighbours stand next to each other: rock, dirt, grass and the
/// stunt park's asphalt (a face between grass and rock passes through dirt; grass meets asphalt directly).
enum class Surface : int { None = -1, Rock = 0, Dirt, Grass, Asphalt, Pavement, Wood, Brick, Wall, Count };
/// A surface as MeshKit::SetSurface takes it.
constexpr float Layer(Surface s) {
    return static_cast<float>(s);
}
static_assert(Layer(Surface::Grass) - Layer(Surface::Dirt) == 1 &&
              Layer(Surface::Dirt) - Layer(Surface::Rock) == 1 &&
              Layer(Surface::Asphalt) - Layer(Surface::Grass) == 1);

/// The layered surface set; nullptr when a picture is missing.
std::shared_ptr<fw::Texture> SurfaceSet();
/// Loads the set from the assets now (SurfaceSet keeps the first); nullptr, with an error line naming the
/// picture, when one is missing, bad, or not the size of the others.
std::shared_ptr<fw::Texture> LoadSurfaceSet();
/// The clouds of the sky; nullptr when missing.
std::shared_ptr<fw::Texture> CloudPicture();
/// The lake's water, one picture per frame of its loop; empty when missing.
const std::vector<std::shared_ptr<fw::Texture>>& WaterFrames();

}  // namespace content::maps
