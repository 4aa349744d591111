/*
 * Sets up a playable scene without any assets, so that session tests can run the real controller.
 * A test first stores its choices in the preferences, then calls Build, which registers a scene
 * builder, loads it and runs one frame. The builder creates the objects and hands them to the
 * controller, and the controller then reads the choices and prepares the level. The fixture keeps
 * a pointer to the current controller, through which tests reach the bicycles and levels; another
 * Build replaces it.
 */
#pragma once
// A small gameplay scene for the session components: a controller wired to plain objects, with as many
// bicycles, riders, levels and start markers as asked.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/session/MyCanvasMannager.h"
#include "game/state/MyStaticMannager.h"
#include "support/GameSceneTest.h"

class SessionFixture : public GameSceneTest {
protected:
    fw::GameObject& Obj(const std::string& name, bool active = true) {
        auto& o = w.CreateObject(name);
        o.SetActive(active);
        return o;
    }
    fw::Text& TextObj(const std::string& name) { return Obj(name).AddComponent<fw::Text>(); }

    // Builds the controller the way a scene builder does: objects first, then the controller, which sets the
    // level up as the build ends (Awake). Returns it after the first frame (its Start has run).
    MyCanvasMannager& Build(int bikes = 2, int levels = 10) {
        // Registered again on each call, so the load below uses this fixture and the counts just
        // asked for.
        fw::World::RegisterScene("SessionTest", [this, bikes, levels](fw::World& world) {
            (void)world;
            auto& ui = Obj("Canvas");
            // Added before its fields are filled. This works because Awake waits for the end of
            // the build, so everything it needs must be wired inside this function.
            auto& c = ui.AddComponent<MyCanvasMannager>();
            canvas = &c;
            c.GamePlayPannel = &Obj("GamePlayPannel");
            c.ExteraTimmerBtn = &Obj("ExteraTimmerBtn", false);
            c.SkipLevelBtn = &Obj("SkipLevelBtn");
            c.failText = &TextObj("failText");
            c.MyDistance = &TextObj("MyDistance");
            c.MyTotalCoins = &TextObj("MyTotalCoins");
            c.MyCheckPointRemaing = &TextObj("MyCheckPointRemaing");
            c.MyDistanceImage = &Obj("MyDistanceImage", false);
            c.MyTimeImage = &Obj("MyTimeImage", false);
            c.MyRemaingCheckPointImage = &Obj("MyRemaingCheckPointImage", false);
            c.VillageEnvironment = &Obj("VillageEnvironment", false);
            c.CityEnvironment = &Obj("CityEnvironment", false);
            c.StuntEnvironment = &Obj("StuntEnvironment", false);
            auto& cam = Obj("MyMainCamera");
            cam.AddComponent<fw::Camera>();
            // Both camera fields share one object, so a change made through either shows in the
            // other.
            c.MyMainCamera = &cam;
            c.MainCamera = &cam;
            c.MyArrow = &w.CreateTemplate("MyArrow");
            // The four lists are read by the same bicycle number, so each round adds one entry to
            // each. The bicycles start switched off, and the controller turns on the chosen one.
            for (int b = 0; b < bikes; ++b) {
                auto& bike = Obj("bike" + std::to_string(b), false);
                c.MyPlayerCycle.push_back(&bike);
                auto& hips = w.CreateObject("hips", &bike.transform());
                c.MyPlayerHips.push_back(&hips);
                c.FrontCamera.push_back(&Obj("FrontCamera" + std::to_string(b), false));
                c.FrontHands.push_back(&Obj("FrontHands" + std::to_string(b), false));
            }
            for (int r = 0; r < 8; ++r) c.MyHumanPerfebs.push_back(&w.CreateTemplate("character"));
            // Markers differ by map in x and by level in z and yaw, so a position alone tells
            // which one was used: city level 4 starts at (200, 1, 4) with a yaw of 34. The level
            // objects start switched off.
            for (int l = 0; l < levels; ++l) {
                auto marker = [&](const char* map, float x) -> fw::GameObject* {
                    auto& m = Obj(std::string(map) + "Start" + std::to_string(l));
                    m.transform().SetPosition({x, 1.0f, static_cast<float>(l)});
                    m.transform().SetRotation(fw::Quaternion::Euler({0, 30.0f + l, 0}));
                    return &m;
                };
                c.CheckPointStartingPos.push_back(marker("Mountain", 100));
                c.CityLevelStartingPos.push_back(marker("City", 200));
                c.StuntLevelStartingPos.push_back(marker("Stunt", 300));
                c.CheckPointsLevel.push_back(&Obj("MountainLevel" + std::to_string(l), false));
                c.CheckPointCityLevels.push_back(&Obj("CityLevel" + std::to_string(l), false));
                c.StuntLevels.push_back(&Obj("StuntLevel" + std::to_string(l), false));
            }
        });
        w.LoadSceneNow("SessionTest");
        w.Step(0.02f);
        return *canvas;
    }

    // Needs a scene from Build, since the object found is used without a check.
    fw::Camera& MainCam() { return *w.Find("MyMainCamera")->GetComponent<fw::Camera>(); }

    // Null until the first Build; the objects it leads to last only as long as that scene.
    MyCanvasMannager* canvas = nullptr;
};
