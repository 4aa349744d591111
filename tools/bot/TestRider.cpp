#include "tools/bot/TestRider.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scenario/Scenario.h"
#include "game/bike/bicycle_code.h"
#include "game/input/controlHub.h"

namespace bot {

namespace {

// The cached object while it is still there and active in the scene, else what find() gives now.
template <class T, class Find>
T* Current(fw::WeakRef<T>& cached, Find find) {
    T* p = cached.get();
    fw::GameObject* g = nullptr;
    if constexpr (std::is_same_v<T, fw::GameObject>)
        g = p;
    else
        g = p ? &p->gameObject() : nullptr;
    if (!g || !g->activeInHierarchy()) {
        p = find();
        cached = fw::WeakRef<T>(p);
    }
    return p;
}

}  // namespace

void TestRider::LateUpdate() {
    fw::World& w = gameObject().world();
    auto* bike = Current(bike_, [&] { return w.FindObjectOfType<bicycle_code>(); });
    auto* hub = Current(hub_, [&] { return w.FindObjectOfType<controlHub>(); });
    if (!bike || !hub) return;
    const float dt = fw::Time::deltaTime;

    // Written after every Update, so the keyboard source (which rewrites the hub in its Update) does not undo
    // it; the bicycle reads it in the next frame's physics steps.
    hub->restartBike = false;
    hub->fullRestartBike = false;
    hub->reverse = false;
    hub->rearBrakeOn = false;
    hub->VerticalMassShift = 0.0f;
    hub->HorizontalMassShift = 0.0f;

    if (restartSent_) {
        restartSent_ = false;
    } else if (bike->crashed) {
        crashedFor_ += dt;
    } else {
        crashedFor_ = 0.0f;
    }
    if (crashedFor_ > 1.0f || stuckFor_ > 3.0f) {
        hub->restartBike = true;
        hub->Vertical = 0.0f;
        hub->Horizontal = 0.0f;
        crashedFor_ = stuckFor_ = 0.0f;
        restartSent_ = true;
        ++restarts_;
        return;
    }

    auto findArrow = [&] { return w.FindWithTag("Arrow"); };
    fw::GameObject* target = Current(target_, findArrow);
    if (target && target->tag != "Arrow") {
        target = findArrow();
        target_ = fw::WeakRef<fw::GameObject>(target);
    }
    if (!target) {
        // Nothing to ride to: roll to a stop.
        hub->Horizontal = 0.0f;
        hub->Vertical = bike->bikeSpeed > 1.0f ? -0.4f : 0.0f;
        return;
    }
    const fw::Transform& body = bike->transform();
    const fw::Vector3 local = body.InverseTransformPoint(target->transform().position());
    const float angle = std::atan2(local.x, local.z) * 57.29578f;  // + is to the right
    const float distance = std::sqrt(local.x * local.x + local.z * local.z);

    hub->Horizontal = std::clamp(angle / fullSteerAngle, -1.0f, 1.0f);
    float wanted = std::fabs(angle) > sharpTurn ? turnSpeed : cruiseSpeed;
    // A checkpoint close by at an angle needs a tighter line: slow down for it.
    if (distance < 8.0f && std::fabs(angle) > 15.0f) wanted = std::min(wanted, turnSpeed);
    const float speed = bike->bikeSpeed;
    if (speed < wanted - 1.0f) {
        hub->Vertical = 0.85f;
    } else if (speed > wanted + 4.0f) {
        // About 120 N m of front brake on the standard bicycle (390 N m at full brake): a light touch.
        hub->Vertical = -0.3f;
    } else if (speed > wanted + 1.0f) {
        hub->Vertical = 0.0f;
    } else {
        hub->Vertical = 0.45f;
    }
    stuckFor_ = speed < 1.5f ? stuckFor_ + dt : 0.0f;
}

void SetTestRider(fw::World& world, bool on) {
    fw::GameObject* existing = world.FindIncludingInactive("TestRider");
    if (on && !existing) {
        auto& o = world.CreateObject("TestRider");
        o.AddComponent<TestRider>();
        world.DontDestroyOnLoad(o);
    } else if (!on && existing) {
        world.Destroy(*existing);
    }
}

void RegisterBotScenarioCommands() {
    fw::Scenario::RegisterCommand(
        {{"bot"}, 1, 1, "bot on|off", [](fw::ScenarioContext& ctx, const std::vector<std::string>& a) {
             if (a[0] == "on" || a[0] == "off")
                 SetTestRider(ctx.world, a[0] == "on");
             else
                 ctx.Fail("bot takes on or off, not '" + a[0] + "'");
         }});
}

}  // namespace bot
