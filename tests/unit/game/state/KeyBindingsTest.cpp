// Key bindings from an edited store: however the stored keys collide, no two actions share a keyboard key;
// an action whose default key another action holds takes a free key, said in one line a run.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "game/state/KeyBindings.h"

using fw::KeyCode;

namespace {

class KeyBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = fw::PrefsStore::Open(":memory:");
        fw::PlayerPrefs::SetStore(store.get());
        fw::Log::SetQuiet(true);
    }
    void TearDown() override {
        fw::PlayerPrefs::SetStore(nullptr);
        keybindings::ApplyStored();  // back on the defaults
        fw::Log::SetQuiet(false);
    }
    static int Lines(std::size_t from, const std::string& text) {
        int n = 0;
        for (const std::string& l : fw::Log::LinesSince(from)) n += l.find(text) != std::string::npos;
        return n;
    }
    std::unique_ptr<fw::PrefsStore> store;
};

}  // namespace

// The pedal moved onto W, the second pedal key never set: its default W is the pedal's now, so it takes the
// pedal's old key, Up, instead of sharing W. Said once however often the keys are put in force.
TEST_F(KeyBindingsTest, AFallbackToATakenDefaultTakesAFreeKey) {
    fw::PlayerPrefs::SetInt("KeyPedal", static_cast<int>(KeyCode::W));
    const std::size_t from = fw::Log::LineCount();
    for (int i = 0; i < 3; ++i) keybindings::ApplyStored();  // the start, then two scene loads
    EXPECT_EQ(keybindings::Bound(0), KeyCode::W);
    EXPECT_EQ(keybindings::Bound(1), KeyCode::UpArrow);
    EXPECT_EQ(fw::Input::KeyboardKeyFor(KeyCode::UpArrow), KeyCode::W);  // W pedals
    EXPECT_EQ(fw::Input::KeyboardKeyFor(KeyCode::W), KeyCode::UpArrow);  // and so does Up
    EXPECT_EQ(Lines(from,
                    "Key binding KeyPedalSecond: its default key W is used by Pedal; Pedal (second key) "
                    "takes the free key Up"),
              1);
    EXPECT_EQ(fw::Log::LinesSince(from).size(), 1u);
}

// Stores edited at random (each action unset, or on one of the actions' default keys, often another's): every
// action that has a key has its own, a key stored for an action that no action before it wants (stored or
// by default) is kept, and a physical key presses at
// most one action.
TEST_F(KeyBindingsTest, NoEditedStorePutsTwoActionsOnOneKey) {
    const auto actions = keybindings::Actions();
    const int n = static_cast<int>(actions.size());
    std::mt19937 random(24);
    for (int round = 0; round < 300; ++round) {
        store = fw::PrefsStore::Open(":memory:");
        fw::PlayerPrefs::SetStore(store.get());
        std::vector<KeyCode> wanted(actions.size(), KeyCode::None);
        for (int i = 0; i < n; ++i) {
            const int pick = static_cast<int>(random() % static_cast<unsigned>(n * 2));
            if (pick >= n) continue;
            wanted[static_cast<std::size_t>(i)] = actions[static_cast<std::size_t>(pick)].gameKey;
            fw::PlayerPrefs::SetInt(actions[static_cast<std::size_t>(i)].key,
                                    static_cast<int>(wanted[static_cast<std::size_t>(i)]));
        }
        keybindings::ApplyStored();
        std::set<KeyCode> used, pressing;
        for (int i = 0; i < n; ++i) {
            const std::string where = "round " + std::to_string(round) + ", action " + std::to_string(i);
            SCOPED_TRACE(where);
            const KeyCode k = keybindings::Bound(i);
            const KeyCode w = wanted[static_cast<std::size_t>(i)];
            bool firstToWant = w != KeyCode::None;
            for (int j = 0; j < i; ++j)
                firstToWant = firstToWant && wanted[static_cast<std::size_t>(j)] != w &&
                              actions[static_cast<std::size_t>(j)].gameKey != w;
            if (firstToWant) {
                EXPECT_EQ(k, w);
            }
            if (k == KeyCode::None) continue;
            EXPECT_TRUE(used.insert(k).second) << keybindings::KeyLabel(k) << " does two actions";
            const KeyCode physical = fw::Input::KeyboardKeyFor(actions[static_cast<std::size_t>(i)].gameKey);
            EXPECT_EQ(physical, k);
            EXPECT_TRUE(pressing.insert(physical).second);
        }
    }
}
