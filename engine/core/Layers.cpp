/*
 * Looks up a layer's index by name in a small fixed table, matching exactly and by case.
 */
#include "engine/core/Layers.h"

namespace fw {
int LayerMask::NameToLayer(std::string_view name) {
    struct Entry {
        std::string_view n;
        int l;
    };
    static constexpr Entry kNames[] = {{"Default", Layer::kDefault},
                                       {"TransparentFX", Layer::kTransparentFX},
                                       {"Ignore Raycast", Layer::kIgnoreRaycast},
                                       {"Water", Layer::kWater},
                                       {"UI", Layer::kUI},
                                       {"Player", Layer::kPlayer},
                                       {"Ragdoll", Layer::kRagdoll},
                                       {"RiderBody", Layer::kRiderBody}};
    for (auto& e : kNames)
        if (e.n == name) return e.l;
    // LayerMask::Contains rejects -1, but LayerMask::Only would shift by it, which is undefined,
    // so check the result before building a mask.
    return -1;
}
}  // namespace fw
