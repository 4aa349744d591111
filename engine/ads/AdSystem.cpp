#include "engine/ads/AdSystem.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdOverlay.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"

namespace fw {

AdSystem& AdSystem::EnsureIn(World& world) {
    // A system dies with its world, so an expired entry means a world that has gone (its address may be
    // reused by a new one).
    static std::vector<std::pair<World*, std::weak_ptr<AdSystem>>> added;
    std::erase_if(added, [](const auto& e) { return e.second.expired(); });
    for (auto& [w, system] : added)
        if (w == &world) return *system.lock();
    auto system = std::make_shared<AdSystem>();
    world.AddPersistentSystem(system);
    added.emplace_back(&world, system);
    return *system;
}

void AdSystem::Animate(float) {
    AdNetwork& network = CurrentAdNetwork();
    network.SetScreenSize(RenderSystem::screenSize);
    network.Pump(Time::unscaledDeltaTime);
}

void AdSystem::EndFrame(float) {
    AdOverlay::Draw(CurrentAdNetwork());
}

}  // namespace fw
