#pragma once
// Toggle: a picture switch. A click flips isOn; the target image shows onSprite/onColor while on and
// offSprite/offColor while off (a missing sprite keeps the image's own picture).

#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "engine/render/Texture.h"
#include "engine/ui/PointerEventData.h"

namespace fw {

class Image;

class Toggle : public Behaviour<Toggle>, public IPointerClickHandler {
public:
    bool isOn = false;
    /// A toggle that is not interactable ignores clicks and shows disabledTint.
    bool interactable = true;
    /// The image switched; the Image on the toggle's own object when left empty.
    Image* targetImage = nullptr;
    std::shared_ptr<Texture> onSprite, offSprite;
    Color onColor = Color::white();
    Color offColor = Color::white();
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    /// Runs with the new state whenever isOn changes through a click or SetIsOn.
    std::function<void(bool)> onValueChanged;

    /// Sets the state; the handler runs when it changed and notify is set.
    void SetIsOn(bool on, bool notify = true);
    /// Own flag and every canvas group above allow interaction.
    bool IsInteractable() const;

    void Awake() override;
    void LateUpdate() override { ApplyPicture(); }
    void OnPointerClick(PointerEventData& e) override;

    /// Shows the picture of the current state now (also done every LateUpdate).
    void ApplyPicture();

private:
    void RemapReferences(const CloneMap& map) override;
};

}  // namespace fw
