#pragma once
// The shared base of the game's scene fixtures: a world of the test's own, current, with a preference store
// of its own. The test main resets the time, the session flags and the single instances around every test, so
// a fixture adds only what its scene needs.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"

class GameSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = fw::PrefsStore::Open(":memory:");
        fw::PlayerPrefs::SetStore(store.get());
        w.MakeCurrent();
    }
    void TearDown() override {
        w.Clear();
        fw::PlayerPrefs::SetStore(nullptr);
    }

    std::unique_ptr<fw::PrefsStore> store;
    fw::World w;
};
