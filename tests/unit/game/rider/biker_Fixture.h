#pragma once
// A small ride for the rider component: the hub "gameScenario", a bicycle body that keeps whatever velocity a
// test gives it (no gravity, its bicycle_code only holding fields), the rider "char_anim" with the riders'
// animation controller and biker_logic wired to a fake joint, a look target, a point of interest, four IK
// targets and a stand-in model "character(Clone)"; three ragdoll templates "char_ragDoll", each marked with a
// child "rider<i>"; and, when asked, a session controller with the objects the crash switches.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/riders/RiderAnimation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Text.h"
#include "game/bike/bicycle_code.h"
#include "game/input/controlHub.h"
#include "game/rider/biker_logic.h"
#include "game/session/MyCanvasMannager.h"
#include "game/state/MyStaticMannager.h"
#include "game/state/PrefKeys.h"
#include "support/GameSceneTest.h"

class BikerFixture : public GameSceneTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        fw::Log::SetQuiet(true);
        GameSceneTest::SetUp();
    }

    struct Options {
        bool session = true;
        // The name matters: a crash throws the rider off only when it is exactly "rigid_bike".
        std::string bikeName = "rigid_bike";
    };

    // Builds the scene the way a scene builder does, then runs its first frame (every Start).
    void Build(Options o) {
        // The options are captured by value because the callback is stored under the scene's name
        // and must not refer to Build's parameter.
        fw::World::RegisterScene("BikerTest", [this, o](fw::World& world) { Content(world, o); });
        ASSERT_TRUE(w.LoadSceneNow("BikerTest"));
        w.Step(kFrame);
    }
    void Build() { Build(Options{}); }

    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) w.Step(dt);
    }
    // Rounds to the nearest whole frame, so 2.9 s is 174 frames; plain truncation could lose one
    // to float error.
    void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

    /// The bicycle moving straight ahead at this speed; bikeSpeed says the same.
    void Speed(float kmh) {
        // 3.6 turns km/h into m/s: 12 km/h becomes 3.33 m/s along z. Both values are written
        // because the disabled bicycle_code does not update bikeSpeed itself.
        body->SetVelocity({0, 0, kmh / 3.6f});
        code->bikeSpeed = kmh;
    }

    /// Live copies named after the ragdoll template.
    std::vector<fw::GameObject*> Ragdolls() const {
        std::vector<fw::GameObject*> out;
        // The templates lack the "(Clone)" suffix and so do not count. Objects already destroyed
        // are skipped, as the list may still hold them.
        for (fw::GameObject* g : w.AllObjects())
            if (g->name == "char_ragDoll(Clone)" && !g->destroyed()) out.push_back(g);
        return out;
    }

    controlHub* hub = nullptr;
    fw::GameObject* bike = nullptr;
    fw::Rigidbody* body = nullptr;
    bicycle_code* code = nullptr;
    fw::GameObject* rider = nullptr;
    biker_logic* logic = nullptr;
    fw::Animator* animator = nullptr;
    fw::Transform* joint = nullptr;
    fw::Transform* camPoint = nullptr;
    fw::Transform* poi = nullptr;
    fw::GameObject* model = nullptr;
    std::vector<fw::GameObject*> ragdollTemplates;
    MyCanvasMannager* canvas = nullptr;
    std::vector<fw::GameObject*> frontCameras, frontHands;
    fw::GameObject* mainCamera = nullptr;

private:
    fw::GameObject& Obj(fw::World& world, const std::string& name, fw::Transform* parent = nullptr,
                        fw::Vector3 at = {}, bool active = true) {
        fw::GameObject& g = world.CreateObject(name, parent);
        g.transform().SetLocalPosition(at);
        g.SetActive(active);
        return g;
    }

    void Content(fw::World& world, const Options& o) {
        // Content appends to these lists, so a second Build in one test would otherwise keep
        // pointers from the former scene. The canvas is cleared too, and stays null without a
        // session.
        ragdollTemplates.clear();
        frontCameras.clear();
        frontHands.clear();
        canvas = nullptr;
        mainCamera = nullptr;
        hub = &Obj(world, "gameScenario").AddComponent<controlHub>();

        bike = &Obj(world, o.bikeName, nullptr, {0, 1, 0});
        body = &bike->AddComponent<fw::Rigidbody>(fw::RigidbodyDesc{.mass = 100, .useGravity = false});
        bike->AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {0.2f, 0.4f, 1.0f}});
        code = &bike->AddComponent<bicycle_code>();
        code->SetEnabled(false);  // only its fields are wanted

        joint = &Obj(world, "fakeCharPhysJoint", &bike->transform(), {0, 0.5f, 0}).transform();
        rider = &Obj(world, "char_anim", &bike->transform(), {0, 0.5f, 0});
        animator = &rider->AddComponent<fw::Animator>();
        animator->SetController(content::RiderController());
        model = &Obj(world, "character(Clone)", &rider->transform());
        camPoint = &Obj(world, "camPoint", &bike->transform(), {0, 1.3f, 8}).transform();
        poi = &Obj(world, "poi01", nullptr, {0, 1, 30}).transform();

        logic = &rider->AddComponent<biker_logic>();
        logic->camPoint = camPoint;
        logic->poi01 = poi;
        // The point of interest stands 30 m ahead of the bicycle, well outside this distance at
        // the start.
        logic->distanceToPoi = 10.0f;
        logic->IK_rightHandTarget =
            &Obj(world, "IK_rightHandTarget", &bike->transform(), {0.28f, 0.9f, 0.6f}).transform();
        logic->IK_leftHandTarget =
            &Obj(world, "IK_leftHandTarget", &bike->transform(), {-0.28f, 0.9f, 0.6f}).transform();
        logic->IK_rightLegTarget =
            &Obj(world, "IK_rightLegTarget", &bike->transform(), {0.13f, -0.3f, 0}).transform();
        logic->IK_leftLegTarget =
            &Obj(world, "IK_leftLegTarget", &bike->transform(), {-0.13f, 0, 0}).transform();
        logic->fakeCharPhysJoint = joint;
        logic->bikeRideOn = bike;
        for (int i = 0; i < 3; ++i) {
            fw::GameObject& t = world.CreateTemplate("char_ragDoll");
            // The copies all share one name, so this child is what tells a test which template a
            // ragdoll came from.
            world.CreateObject("rider" + std::to_string(i), &t.transform());
            ragdollTemplates.push_back(&t);
        }
        // The chosen rider's number picks from this list; with three entries, 0 to 2 have a
        // ragdoll.
        logic->ragDoll = ragdollTemplates;

        if (!o.session) return;
        auto& ui = Obj(world, "Canvas");
        auto& c = ui.AddComponent<MyCanvasMannager>();
        canvas = &c;
        c.GamePlayPannel = &Obj(world, "GamePlayPannel");
        // The objects a crash must show start hidden and those it must hide start shown, so each
        // switch is visible to a test.
        c.GameOverPannel = &Obj(world, "GameOverPannel", nullptr, {}, false);
        c.ExteraTimmerBtn = &Obj(world, "ExteraTimmerBtn");
        c.SkipLevelBtn = &Obj(world, "SkipLevelBtn", nullptr, {}, false);
        c.failText = &Obj(world, "failText").AddComponent<fw::Text>();
        mainCamera = &Obj(world, "MainCamera", nullptr, {}, false);
        c.MainCamera = mainCamera;
        c.MyPlayerCycle = {bike, &Obj(world, "otherBike")};
        // Two of each let a test check that only the pair of the chosen bicycle is hidden.
        for (int i = 0; i < 2; ++i) {
            frontCameras.push_back(&Obj(world, "FrontCamera" + std::to_string(i)));
            frontHands.push_back(&Obj(world, "FrontHands" + std::to_string(i)));
        }
        c.FrontCamera = frontCameras;
        c.FrontHands = frontHands;
    }
};
