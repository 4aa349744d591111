#pragma once
// The padlock over a level button: shown while the button does not take presses, hidden once its level is
// open. The button's label dims with it.

#include "engine/core/Object.h"
#include "engine/render/Color.h"

namespace fw {
class Button;
class Text;
}  // namespace fw

class LockBadge : public fw::Behaviour<LockBadge> {
public:
    fw::Button* button = nullptr;
    fw::GameObject* badge = nullptr;
    fw::Text* label = nullptr;
    fw::Color openColor = fw::Color::white();
    fw::Color lockedColor{1, 1, 1, 0.35f};

    void LateUpdate() override;
};
