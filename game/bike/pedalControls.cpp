/*
 * Turns the crank and sways the rider's weight on each physics step, and runs timed stunts that
 * push the bicycle's rigid body. Update watches the keys and hands stunt routines to stunts_;
 * FixedUpdate advances them before it reads the rider's commands. Pedalling turns the crank by the
 * bicycle's speed and stores energy, which EnergyWaste spends once pedalling stops. The marker CoM
 * is shared: the sway sets its x, the long stunts its y, and each writes the other axes back as it
 * read them. CoM and veloMan must be set before the first step.
 */
#include "game/bike/pedalControls.h"

#include <cmath>
#include <utility>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "game/bike/StuntRider.h"
#include "game/bike/bicycle_code.h"
#include "game/input/controlHub.h"

using fw::Input;
using fw::KeyCode;
using fw::Vector3;

pedalControls::pedalControls() = default;

void pedalControls::Start() {
    fw::World& world = gameObject().world();
    outsideControls = controlHub::FindInScene(world, "pedalControls");
    ctrlHub = outsideControls ? &outsideControls->gameObject() : nullptr;
    fw::GameObject* bike = world.Find("rigid_bike");
    linkToBike = bike ? bike->GetComponent<bicycle_code>() : nullptr;
    fw::GameObject* rider = world.Find("char_anim");
    linkToRider = rider ? rider->GetComponent<StuntRider>() : nullptr;
}

// Key presses are read here and not in FixedUpdate because GetKeyDown reports a press for one
// frame, and a frame may run no physics step.
void pedalControls::Update() {
    // Each key is checked on its own: several stunts may start in the same frame.
    if (Input::GetKeyDown(KeyCode::Space)) StartStunt(StuntBunnyHope());
    if (Input::GetKeyDown(KeyCode::N)) StartStunt(StuntBackFlip360());
    if (Input::GetKeyDown(KeyCode::M)) StartStunt(StuntTurnLeft180());
    if (Input::GetKeyDown(KeyCode::B)) StartStunt(StuntBunnyShiftRight());
    if (Input::GetKeyDown(KeyCode::Slash)) StartStunt(StuntHoldForOneSecond());
    if (Input::GetKeyDown(KeyCode::Alpha2)) StuntManual();
}

void pedalControls::StartStunt(StuntRoutine routine) {
    stunts_.Start(std::move(routine));
}

void pedalControls::OnDisable() {
    stunts_.Clear();
}

void pedalControls::FixedUpdate() {
    // The stunts first: their pushes of this step act in this step's physics.
    stunts_.Step();
    // Without a hub the commands are all zero, so the crank only coasts and veloMan stays centred.
    const controlHub::Commands in = outsideControls ? outsideControls->Read() : controlHub::Commands{};
    const float V = in.Vertical, H = in.Horizontal;
    const float bikeSpeed = linkToBike ? linkToBike->bikeSpeed : 0.0f;
    if (V > 0.0f) {
        TurnCrank(bikeSpeed * 0.25f);
        // Filling from 0 to 10 takes about 1000 pedalling steps; EnergyWaste drains it ten times
        // faster, in about 100.
        if (energy < 10.0f) energy += 0.01f;
        // The roll uses the marker's x from before this step's sway: 0.02 gives 4 degrees. A
        // marker 0.1 or more off centre leaves the roll as it was.
        const float markerX = CoM->localPosition().x;
        if (markerX > -0.1f && markerX < 0.1f) {
            const Vector3 e = veloMan->localEulerAngles();
            veloMan->SetLocalEulerAngles({e.x, e.y, markerX * 200.0f});
        }
        // Over one crank turn the rider's weight sways between -0.02 and +0.02.
        Vector3 m = CoM->localPosition();
        // For a turn about x alone, the quaternion's x is the sine of half the angle: 0 degrees
        // gives -0.02, 60 gives 0 and 180 gives +0.02. fabs keeps the sway the same whichever sign
        // the quaternion has.
        m.x = std::fabs(transform().localRotation().x) / 25.0f + -0.02f;
        CoM->SetLocalPosition(m);
    } else {
        EnergyWaste();
    }
    Vector3 p = veloMan->localPosition();
    p.x = H / 10.0f;
    veloMan->SetLocalPosition(p);
}

void pedalControls::EnergyWaste() {
    if (energy <= 0.0f) return;
    // The less energy is left, the more is taken off the speed: at 20 km/h the crank turns 5
    // degrees a step with energy 10, but 3.5 with energy 4.
    const float k = 10.0f - energy;
    const float bikeSpeed = linkToBike ? linkToBike->bikeSpeed : 0.0f;
    TurnCrank((bikeSpeed - k) * 0.25f);
    energy += -0.1f;
}

void pedalControls::TurnCrank(float a) {
    transform().Rotate({a, 0.0f, 0.0f});
    if (pedalRight) pedalRight->transform().Rotate({a, 0.0f, 0.0f});
    if (pedalLeft) pedalLeft->transform().Rotate({-a, 0.0f, 0.0f});
}

void pedalControls::PlayA(const char* name) {
    if (linkToRider) linkToRider->PlayA(name);
}

// Looked up again for each push, so no routine keeps a body pointer across a wait. With no body
// the push is skipped and the timing runs on.
fw::Rigidbody* pedalControls::StuntBody() const {
    return stuntBike ? stuntBike->gameObject().GetComponent<fw::Rigidbody>() : nullptr;
}

// A world direction for AddTorque. The crank spins about this same axis, so its pedalling angle
// does not change the direction of a push.
Vector3 pedalControls::CrankRight() const {
    return transform().right();
}

// The routines push whatever state the bicycle is in: on the ground, in the air or wrecked.
StuntRoutine pedalControls::StuntBunnyHope() {
    PlayA("bannyhope");
    if (auto* rb = StuntBody()) rb->AddForce(Vector3::up() * 40000.0f);
    co_await StuntWait{0.1f};
    if (auto* rb = StuntBody()) rb->AddTorque(CrankRight() * -14000.0f);
    co_await StuntWait{0.2f};
    if (auto* rb = StuntBody()) rb->AddTorque(CrankRight() * 20000.0f);
}

// The relative pushes follow the bicycle's own axes, so the sideways shove at 0.3 s goes to its
// right whatever its heading. The opposite yaw kick comes at 0.5 s.
StuntRoutine pedalControls::StuntBunnyShiftRight() {
    PlayA("bannyhope");
    if (auto* rb = StuntBody()) rb->AddForce(Vector3::up() * 45000.0f);
    co_await StuntWait{0.1f};
    if (auto* rb = StuntBody()) rb->AddRelativeTorque(Vector3::right() * -4000.0f);
    co_await StuntWait{0.1f};
    if (auto* rb = StuntBody()) rb->AddRelativeTorque(Vector3::up() * 1000.0f);
    co_await StuntWait{0.1f};
    if (auto* rb = StuntBody()) rb->AddRelativeForce(Vector3::right() * 24000.0f);
    co_await StuntWait{0.2f};
    if (auto* rb = StuntBody()) rb->AddRelativeTorque(Vector3::up() * -3000.0f);
}

// The flags stay up for 1.7 s: ten waits of 0.1 s, then 0.7 s after the last kick for the bicycle
// to come round.
StuntRoutine pedalControls::StuntBackFlip360() {
    PlayA("backflip360");
    stuntIsOn = true;
    inStunt = true;
    Vector3 m = CoM->localPosition();
    m.y = 0.0f;
    CoM->SetLocalPosition(m);
    // Eleven equal nose-up kicks, a tenth of a second apart.
    for (int i = 0; i < 10; ++i) {
        if (auto* rb = StuntBody()) rb->AddTorque(CrankRight() * -2500000.0f);
        co_await StuntWait{0.1f};
    }
    if (auto* rb = StuntBody()) rb->AddTorque(CrankRight() * -2500000.0f);
    co_await StuntWait{0.7f};
    stuntIsOn = false;
    inStunt = false;
}

// Same pattern as the back flip, but the flags drop after 1.2 s: five waits of 0.1 s and one of
// 0.7 s.
StuntRoutine pedalControls::StuntTurnLeft180() {
    PlayA("rightflip180");
    stuntIsOn = true;
    inStunt = true;
    Vector3 m = CoM->localPosition();
    m.y = 0.0f;
    CoM->SetLocalPosition(m);
    // Six equal clockwise kicks about the bicycle's up axis.
    for (int i = 0; i < 5; ++i) {
        if (auto* rb = StuntBody()) rb->AddRelativeTorque(Vector3::up() * 10000.0f);
        co_await StuntWait{0.1f};
    }
    if (auto* rb = StuntBody()) rb->AddRelativeTorque(Vector3::up() * 10000.0f);
    co_await StuntWait{0.7f};
    stuntIsOn = false;
    inStunt = false;
}

StuntRoutine pedalControls::StuntHoldForOneSecond() {
    stuntIsOn = true;
    co_await StuntWait{0.5f};
    // A long stunt still under way keeps the flag and clears it at its own end. A hold pressed 0.3
    // s into a back flip ends at 0.8 s, while the flip needs the flag until 1.7 s.
    if (!inStunt) stuntIsOn = false;
}

void pedalControls::StuntManual() {
    PlayA("manual");
}

void pedalControls::RemapReferences(const fw::CloneMap& map) {
    map.Remap(linkToBike);
    map.Remap(pedalLeft);
    map.Remap(pedalRight);
    map.Remap(ctrlHub);
    map.Remap(outsideControls);
    map.Remap(CoM);
    map.Remap(veloMan);
    map.Remap(stuntBike);
}
