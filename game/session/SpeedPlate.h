#pragma once
// The test ground's speed plate: shows the bicycle's speed and whether it has crashed.

#include "engine/core/Object.h"

namespace fw {
class Text;
}
class bicycle_code;

class SpeedPlate : public fw::Behaviour<SpeedPlate> {
public:
    /// The bicycle whose speed is shown.
    bicycle_code* bike = nullptr;
    /// The text that shows it.
    fw::Text* text = nullptr;

    void Update() override;

private:
    void RemapReferences(const fw::CloneMap& map) override {
        map.Remap(bike);
        map.Remap(text);
    }
};
