#pragma once
// The ghost of the best run: when the level has a record, a translucent copy of the chosen rider and bicycle
// rides the record run again beside the player, pose by pose at the same riding time (the recorder's clock,
// so it waits through pauses as the player does). It is only a look: no collider, no rigid body, no
// shadow. No ghost rides in free ride or before the level has a record; switched off ("GhostRiderOff", the
// settings' "Ghost rider") it rides unseen, and shows again the moment it is switched back on; a recording that is missing, damaged or belongs to another record is skipped with one error
// line and the ride goes on without it.

#include <memory>
#include <optional>

#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "game/session/GhostRecording.h"

namespace fw {
class Mesh;
}

class GhostRider : public fw::Behaviour<GhostRider> {
public:
    GhostRider();

    /// The ghost's colour over the rider's and bicycle's own; its alpha is the ghost's opacity (0..1).
    fw::Color tint{0.72f, 0.88f, 1.0f, 0.42f};

    void Start() override;
    void LateUpdate() override;

    /// The recording being replayed; nullptr when no ghost rides.
    const GhostRecording* recording() const { return recording_ ? &*recording_ : nullptr; }
    /// True while the ghost is seen: it has a recording and ghosts are not switched off.
    bool shown() const { return recording_ && !switchedOff_; }

private:
    /// Loads the record's recording; false (with one error line when a recording was expected) when no
    /// ghost rides.
    bool Load();
    /// One translucent mesh of everything the chosen bicycle and its rider show now.
    void BuildLook();

    std::optional<GhostRecording> recording_;
    fw::GameObject* bicycle_ = nullptr;
    bool lookBuilt_ = false;
    bool switchedOff_ = false;
    fw::GameObject* look_ = nullptr;  // the child that carries the look
};
