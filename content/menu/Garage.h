#pragma once
// The 3D part of the "MainMenu" scene: a garage showroom with the display ring and the store's bicycles (the
// ride's bicycles, built visual-only), the rider stage with the eight riders on the carousel's waypoints, the
// two cameras and the light.
//
//   MainCamera        looks at the display ring (main menu, bicycle store, mode and level choice)
//   GerageCamera      looks at the rider stage (rider store), inactive at start
//   Ring              the display ring, inactive at start
//   Cycle<Name>       one per bicycle of the ride in "BikeNumber" order, inactive at start
//   MyWaypoints.<k>   the eight carousel places, 0 at the front of the stage
//   Rider<c>          the eight riders in store order, inactive at start, standing on their places

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace fw {
struct Material;
}

namespace content {

/// What the menu controller is given of the garage.
struct Garage {
    fw::GameObject* mainCamera = nullptr;
    fw::GameObject* gerageCamera = nullptr;
    fw::GameObject* ring = nullptr;
    std::vector<fw::GameObject*> bikes;
    /// Shown in the store for each bicycle.
    std::vector<std::string> bikeTitles;
    /// A line about each bicycle.
    std::vector<std::string> bikeDetails;
    std::vector<fw::GameObject*> waypoints;
    std::vector<fw::GameObject*> riders;
    std::vector<std::string> riderTitles;
    /// Body materials of bicycles 0, 1 and 2.
    std::shared_ptr<fw::Material> bodyMaterials[3];
};

/// Builds the garage into the world.
Garage BuildGarage(fw::World& world);

/// A bicycle of the ride ("BikeNumber" order names its paint) for looking at: the ride's own build with every
/// part that moves it switched off, the wheels where the springs hold them at rest, the tyres on the floor
/// under position, facing yaw degrees.
fw::GameObject& DisplayBicycle(fw::World& world, const std::string& file, int bikeNumber,
                               fw::Vector3 position, float yaw);

/// Where carousel place k (0..7) stands: on a circle behind the front place, going round to the right.
fw::Vector3 CarouselPlace(int k);

}  // namespace content
