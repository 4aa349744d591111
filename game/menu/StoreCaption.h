#pragma once
// The name plate of a store: shows the title (and a line about it) of the item on show. The item is the first
// active object of `items` (the bicycle store), or the index stored under `indexKey` (the rider store, whose
// riders all stand on the stage at once).

#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace fw {
class Text;
}

class StoreCaption : public fw::Behaviour<StoreCaption> {
public:
    std::vector<fw::GameObject*> items;
    /// Preference key holding the index on show; empty: the first active item.
    std::string indexKey;
    std::vector<std::string> titles;
    std::vector<std::string> details;
    fw::Text* caption = nullptr;
    fw::Text* detail = nullptr;
    /// Shows "n / count" when set.
    fw::Text* counter = nullptr;

    /// Shows the item at once when the store opens, then follows it every frame.
    void OnEnable() override { LateUpdate(); }
    void LateUpdate() override;
    /// The index on show, -1 when none.
    int Shown() const;
};
