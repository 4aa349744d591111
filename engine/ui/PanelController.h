#pragma once
// PanelController: the scene's panel animations. It holds boolean parameters named after panels; when a
// parameter turns true its panel slides and/or fades in to where it is laid out, when it turns false the
// panel slides and/or fades out. The game activates and deactivates the panel objects itself; the controller
// only moves them:
//   - turning true starts the panel at its "out" pose; it comes in while its object is active (an inactive
//     panel waits and comes in when it is activated);
//   - turning false sends an active panel out, where it stays while the parameter is false; a panel whose
//     parameter is false and whose object is inactive is put back at rest, so activating it later without
//     the parameter shows it as laid out.
// Transitions run on real (unscaled) time, so they play while the game is paused by the time scale.
// A parameter is bound to the object of the same name (found in the scene the first time it is set) unless
// AddPanel binds it to another object or another motion.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace fw {

class CanvasGroup;

/// How a panel comes in and goes out.
enum class PanelMotion {
    Fade,             ///< alpha 0 -> 1 in place
    SlideFromLeft,    ///< from one canvas width to the left
    SlideFromRight,   ///< from one canvas width to the right
    SlideFromTop,     ///< from one canvas height above
    SlideFromBottom,  ///< from one canvas height below
};

/// A parameter and the panel it moves.
struct PanelDesc {
    std::string parameter;
    /// The panel; nullptr binds the scene object named like the parameter.
    GameObject* panel = nullptr;
    PanelMotion motion = PanelMotion::Fade;
    /// Also fade while sliding.
    bool fade = true;
    /// Length of a transition, real seconds (> 0).
    float duration = 0.25f;
};

class PanelController : public Behaviour<PanelController> {
public:
    /// Motion of parameters that were set without AddPanel.
    PanelMotion defaultMotion = PanelMotion::Fade;
    /// Transition length of parameters that were set without AddPanel, real seconds.
    float defaultDuration = 0.25f;

    /// Declares a parameter with its panel and motion (the parameter starts false, the panel at rest).
    void AddPanel(const PanelDesc& desc);
    /// Sets a parameter, creating it bound by name when unknown.
    void SetBool(std::string_view name, bool value);
    /// A parameter's value; false when unknown.
    bool GetBool(std::string_view name) const;
    bool HasParameter(std::string_view name) const;
    /// Where the parameter's panel is: 1 at rest (laid out), 0 fully out; 1 for an unknown parameter.
    float Progress(std::string_view name) const;
    /// The panel is between its two poses.
    bool IsAnimating(std::string_view name) const;
    /// The object a parameter moves (nullptr when unknown or not found).
    GameObject* PanelOf(std::string_view name) const;

    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Entry {
        PanelDesc desc;
        WeakRef<GameObject> panel;
        bool resolved = false;
        bool value = false;
        float progress = 1.0f;  // 1 at rest, 0 out
        float target = 1.0f;    // where progress is heading
        float baseAlpha = 1.0f;
        CanvasGroup* group = nullptr;
    };
    Entry* FindEntry(std::string_view name);
    const Entry* FindEntry(std::string_view name) const;
    void Resolve(Entry& e);
    void Apply(Entry& e, float progress);
    void RemapReferences(const CloneMap& map) override;

    std::vector<Entry> entries_;
};

}  // namespace fw
