#include "game/rider/MyArrow.h"

#include "engine/core/World.h"
#include "game/state/MyStaticMannager.h"

namespace {
constexpr const char* kArrowTag = "Arrow";
}

void MyArrow::Start() {
    target = gameObject().world().FindWithTag(kArrowTag);
    // The heads-up distance of a new run is this run's from its first frame, not the last run's.
    if (fw::GameObject* t = target.get())
        MyStaticMannager::MyDistance =
            fw::Vector3::Distance(t->transform().position(), transform().position());
}

void MyArrow::LateUpdate() {
    fw::GameObject* t = target.get();
    // A passed checkpoint is switched off and the next one switched on: swing to that one.
    if (!t || !t->activeInHierarchy() || t->destroyed()) {
        target = gameObject().world().FindWithTag(kArrowTag);
        t = target.get();
    }
    // No active checkpoint: keep the direction and the last distance, and look again next frame.
    if (!t) return;
    const fw::Vector3 to = t->transform().position();
    transform().LookAt(to, fw::Vector3::up());
    MyStaticMannager::MyDistance = fw::Vector3::Distance(to, transform().position());
}
