#include "content/bike/GamePlayBikes.h"

#include "engine/core/Assert.h"
#include "game/state/PrefKeys.h"

namespace content {

const std::vector<std::string>& GamePlayBikes() {
    static const std::vector<std::string> kBikes = {"hardtail", "fullsuspension", "roadster", "bmx",
                                                    "downhill"};
    // The stored bicycle keys ("BikeNumber", "BikeValue") are checked against this count.
    FW_ASSERT(kBikes.size() == static_cast<std::size_t>(keys::kBicycleCount));
    return kBikes;
}

}  // namespace content
