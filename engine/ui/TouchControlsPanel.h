#pragma once
// TouchControlsPanel: put on the root of the on-screen controls; it shows them (and lets the pointer reach
// them) only while OnScreenControls::Visible(): on a touch screen or with the `--touch-controls` setting.

#include "engine/core/Object.h"

namespace fw {

class TouchControlsPanel : public Behaviour<TouchControlsPanel> {
public:
    /// True when the controls are shown this frame.
    bool shown() const { return shown_; }

    void Awake() override;
    void Update() override { Apply(); }

private:
    void Apply();
    bool shown_ = false;
};

}  // namespace fw
