/*
 * Checks a ride through a chain of checkpoints that ends in a finish. Passing a checkpoint pays 10
 * coins, lowers the stored count of those remaining, switches the checkpoint off and switches its
 * NextPoint on; the finish pays 100, stops the bicycle and opens the next level. Results are read
 * back mostly from the stored preferences and from the marker clones under each link. The tests
 * call the trigger entry points by hand, except one that lets the physics step do it, and they
 * step the world where a marker has to appear or go.
 */
#include "SessionFixture.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/session/CheckPoints.h"
#include "game/session/FinsihPoint.h"
#include "game/session/MyMusicMannager.h"
#include "game/state/PrefKeys.h"

namespace PlayerPrefs = fw::PlayerPrefs;

namespace {

// A two-checkpoint chain and a finish, entered by calling the trigger entry points directly.
class CheckPointsTest : public SessionFixture {
protected:
    // The mode and coins are stored before Build, because the session reads its ride once, when it
    // is set up. The templates are named so that their copies can be found later as
    // "marker(Clone)" and the like.
    void SetUp() override {
        SessionFixture::SetUp();
        PlayerPrefs::SetInt(keys::LevelMode, 1);
        PlayerPrefs::SetInt(keys::TotalCoins, 100);
        c = &Build();
        c->MyCheckPointsPrefeb = &w.CreateTemplate("marker");
        c->MyFinalPointPerfeb = &w.CreateTemplate("finishMarker");
        c->CompeleteCamera = &w.CreateTemplate("CompeleteCamera");
        c->CompeleteCamera->tag = "CompleteCam";
        c->CurrentArrow = w.Find("MyArrow(Clone)");
        // One for each checkpoint; the finish is not counted, so the count reaches 0 as the finish
        // is switched on.
        PlayerPrefs::SetInt(keys::CheckPointRemaining, 2);

        // The chain is built from its end, since each link needs the next one to exist. All three
        // links start inactive, and the first is switched on only once its NextPoint is set.
        finish = &Obj("finish", false);
        finish->AddComponent<fw::BoxCollider>().isTrigger = true;
        finish->AddComponent<FinsihPoint>();
        second = &Obj("cp2", false);
        second->AddComponent<CheckPoints>().NextPoint = finish;
        first = &Obj("cp1", false);
        first->AddComponent<CheckPoints>().NextPoint = second;
        first->SetActive(true);

        // Both bodies float far from the chain, so only the calls below enter the triggers.
        player = &Obj("rigid_bike");
        // The tag tells the two bodies apart: the collider on this object passes a trigger, the
        // untagged ball's does not.
        player->tag = "Player";
        player->transform().SetPosition({500, 0, 0});
        rb = &player->AddComponent<fw::Rigidbody>();
        rb->useGravity = false;
        playerCollider = &player->AddComponent<fw::BoxCollider>();
        auto& ball = Obj("ball");
        ball.transform().SetPosition({-500, 0, 0});
        stranger = &ball.AddComponent<fw::BoxCollider>();
        // One step lets the first checkpoint start and put up its marker before a test looks for
        // it.
        w.Step(0.02f);
    }
    // Plain pointers into the world, which SetUp fills anew for each test.
    MyCanvasMannager* c = nullptr;
    fw::GameObject *first = nullptr, *second = nullptr, *finish = nullptr, *player = nullptr;
    fw::Rigidbody* rb = nullptr;
    fw::BoxCollider *playerCollider = nullptr, *stranger = nullptr;
};

}  // namespace

TEST_F(CheckPointsTest, OnlyThePlayerPassesAndEachCheckpointPaysOnce) {
    ASSERT_NE(first->transform().Find("marker(Clone)"), nullptr);  // the current link shows its marker
    first->GetComponent<CheckPoints>()->OnTriggerEnter(*stranger);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::TotalCoins), 100);
    EXPECT_TRUE(first->activeSelf());

    first->GetComponent<CheckPoints>()->OnTriggerEnter(*playerCollider);
    // The step lets the old marker's removal take effect and gives the second checkpoint, just
    // switched on, the chance to put up its own.
    w.Step(0.02f);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::TotalCoins), 110);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::CheckPointRemaining), 1);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(first->transform().childCount(), 0);
    EXPECT_TRUE(second->activeSelf());
    EXPECT_NE(second->transform().Find("marker(Clone)"), nullptr);

    second->GetComponent<CheckPoints>()->OnTriggerEnter(*playerCollider);
    w.Step(0.02f);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::CheckPointRemaining), 0);
    EXPECT_TRUE(finish->activeSelf());
    EXPECT_NE(finish->transform().Find("finishMarker(Clone)"), nullptr);
}

// The finish is switched on directly, so no checkpoint pays first and the coins go from 100
// straight to 200.
TEST_F(CheckPointsTest, FinishPaysOnceFreezesTheBicycleAndCompletesFiveSecondsLater) {
    finish->SetActive(true);
    w.Step(0.02f);
    auto* fp = finish->GetComponent<FinsihPoint>();
    fp->OnTriggerEnter(*stranger);
    EXPECT_TRUE(MyStaticMannager::Timmer);
    fp->OnTriggerEnter(*playerCollider);
    // These effects are checked without a step in between, so they must have happened by the time
    // the trigger call returns. Only the finish marker's removal waits for the step at the end.
    EXPECT_FALSE(MyStaticMannager::Timmer);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_FALSE(finish->GetComponent<fw::BoxCollider>()->enabled());
    EXPECT_EQ(PlayerPrefs::GetInt(keys::TotalCoins), 200);
    EXPECT_EQ(w.Find("GamePlayPannel"), nullptr);
    EXPECT_EQ(w.Find("MyArrow(Clone)"), nullptr);
    EXPECT_EQ(w.Find("MyMainCamera"), nullptr);
    // The completion camera must become a child of the bicycle and sit at its very position.
    fw::Transform* cam = player->transform().Find("CompeleteCamera(Clone)");
    ASSERT_NE(cam, nullptr);
    EXPECT_NEAR((cam->position() - player->transform().position()).magnitude(), 0.0f, 1e-4f);
    EXPECT_TRUE(c->IsInvoking("CompleteLevelFunction"));
    w.Step(0.02f);
    EXPECT_EQ(finish->transform().Find("finishMarker(Clone)"), nullptr);
}

// The fixture gives its checkpoints no collider, so this one is added here, with a step before the
// bicycle is moved onto it. The bicycle then stays inside for three steps, and the total of 110
// shows that it was paid only once.
TEST_F(CheckPointsTest, RidingIntoTheTriggerPassesTheCheckpoint) {
    // The checkpoint's own trigger, entered by the physics step rather than by hand.
    first->AddComponent<fw::BoxCollider>().isTrigger = true;
    w.Step(0.02f);
    player->transform().SetPosition(first->transform().position());
    for (int i = 0; i < 3; ++i) w.Step(0.02f);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::TotalCoins), 110);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(second->activeSelf());
}

TEST_F(CheckPointsTest, TheFinishLowersTheRideMusicAndPlaysItsJingleAtFullVolume) {
    auto& musicObject = Obj("MyMusicMannager");
    auto& music = musicObject.AddComponent<MyMusicMannager>();
    auto& effects = musicObject.AddComponent<fw::AudioSource>();
    auto& ride = Obj("RideMusic").AddComponent<fw::AudioSource>();
    ride.volume = 0.35f;
    music.MyAudioSource = &effects;
    music.RideMusic = &ride;
    // The clip holds 22050 samples at 22050 a second, so it lasts one second and is still playing
    // when the voices are counted. It fills all three slots, so the check does not depend on which
    // one the finish picks.
    auto jingle = fw::AudioClip::FromSamples("finish", std::vector<float>(22050, 0.1f), 1, 22050);
    music.CheckPointSound = {jingle, jingle, jingle};
    finish->SetActive(true);
    w.Step(0.02f);
    finish->GetComponent<FinsihPoint>()->OnTriggerEnter(*playerCollider);
    ASSERT_EQ(effects.voiceCount(), 1);
    EXPECT_EQ(effects.voices()[0].clip, jingle);
    EXPECT_FLOAT_EQ(effects.volume, 1.0f);
    EXPECT_FLOAT_EQ(ride.volume, 0.15f);
}

// Starting 5 below the maximum, the first reward of 10 would overflow, so the total must stop at
// the maximum. The later rewards of 10 and 100 then add nothing, while the count of checkpoints
// still goes down to 0.
TEST_F(CheckPointsTest, CoinsAtTheTopOfTheRangeStayThereThroughTheChainAndTheFinish) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    PlayerPrefs::SetInt(keys::TotalCoins, kMax - 5);
    first->GetComponent<CheckPoints>()->OnTriggerEnter(*playerCollider);
    w.Step(0.02f);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::TotalCoins), kMax);
    second->GetComponent<CheckPoints>()->OnTriggerEnter(*playerCollider);
    w.Step(0.02f);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::TotalCoins), kMax);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::CheckPointRemaining), 0);
    finish->GetComponent<FinsihPoint>()->OnTriggerEnter(*playerCollider);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::TotalCoins), kMax);
}

// A count below 0 (an edited store, at the bottom of the range) reads 0 and stays at 0, never wrapping round.
TEST_F(CheckPointsTest, ACountAtTheBottomOfTheRangeDoesNotWrapAround) {
    // Taking one from the lowest value would wrap round to a huge positive count. The coins are
    // still paid as usual.
    PlayerPrefs::SetInt(keys::CheckPointRemaining, std::numeric_limits<int32_t>::min());
    first->GetComponent<CheckPoints>()->OnTriggerEnter(*playerCollider);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::CheckPointRemaining), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::TotalCoins), 110);
}

// The key to open carries the ridden level plus one: level 4 opens number 5. Level 9 is the last
// and opens nothing, and -3 counts as level 0, so it opens number 1.
TEST_F(CheckPointsTest, TheFinishSavesItsCoinsAndTheOpeningOfTheNextLevelTogether) {
    struct Row {
        int mode, city, level;
        const char* opened;  // nullptr: the last level opens nothing
    } rows[] = {{1, 0, 4, "MyPointLevellocked5"},
                {1, 1, 8, "MyCityLevellocked9"},
                {2, 0, 0, "MyStuntLevellocked1"},
                {1, 0, 9, nullptr},
                {1, 0, -3, "MyPointLevellocked1"}};  // an edited store: the set-up rode level 0
    fw::Log::SetQuiet(true);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.mode) + "/" + std::to_string(r.city) + " level " +
                     std::to_string(r.level));
        PlayerPrefs::SetInt(keys::LevelMode, r.mode);
        PlayerPrefs::SetInt(keys::checkpointMode, r.city);
        // Mode 2 uses the stunt level whatever the city value is; otherwise a city value other
        // than 0 picks the city list, and 0 the point list.
        PlayerPrefs::SetInt(r.mode == 2 ? keys::StuntLevels
                            : r.city    ? keys::CityLevels
                                        : keys::PointLevels,
                            r.level);
        PlayerPrefs::SetInt(keys::TotalCoins, 100);
        c->Awake();  // the session reads the ride once, at its set-up: this row's ride is set up anew
        // The finish switched its collider off in the row before, so it is switched on again for
        // this one.
        finish->GetComponent<fw::BoxCollider>()->SetEnabled(true);
        finish->GetComponent<FinsihPoint>()->OnTriggerEnter(*playerCollider);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::TotalCoins), 200);
        if (r.opened) {
            EXPECT_EQ(PlayerPrefs::GetInt(r.opened), keys::kUnlocked);
        }
        // Looks through numbers 0 to 10 of all three lists, so that a lock written to the wrong
        // list, or a number 10 opened after the last level, is caught. The key must be absent
        // altogether, not merely hold another value.
        for (const char* prefix : {"MyPointLevellocked", "MyCityLevellocked", "MyStuntLevellocked"})
            for (int i = 0; i <= 10; ++i) {
                const std::string key = keys::Numbered(prefix, i);
                if (!r.opened || key != r.opened) {
                    EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
                }
            }
        // Reset so the next row starts with no lock written.
        store = fw::PrefsStore::Open(":memory:");
        // The preferences go on using the replaced store until this call, so nothing may read or
        // write them between the two lines. The new store is empty, which is why each row writes
        // its mode, city, level and coins again.
        PlayerPrefs::SetStore(store.get());
    }
    // The setting is shared by the whole program, so it is put back for the tests that follow.
    fw::Log::SetQuiet(false);
}

TEST_F(CheckPointsTest, TheRideIsTheOneSetUpEvenWhenTheStoreChangesUnderIt) {
    // Mountain checkpoint level 0 was set up. Choices written since (an edited store, another copy of the
    // game on the same save) are for the next ride, not this one.
    PlayerPrefs::SetInt(keys::LevelMode, 2);
    PlayerPrefs::SetInt(keys::StuntLevels, 5);
    // The stunt marker is supplied so that following the changed mode would show up as a wrong
    // clone. By the same reasoning, stunt level 5 would open number 6, while the ride that was set
    // up opens point level 1.
    c->MyCheckPointStuntPerfeb = &w.CreateTemplate("stuntMarker");
    first->GetComponent<CheckPoints>()->OnTriggerEnter(*playerCollider);
    w.Step(0.02f);
    EXPECT_NE(second->transform().Find("marker(Clone)"), nullptr) << "the mountain's marker";
    EXPECT_EQ(second->transform().Find("stuntMarker(Clone)"), nullptr);
    finish->GetComponent<FinsihPoint>()->OnTriggerEnter(*playerCollider);
    EXPECT_EQ(PlayerPrefs::GetInt("MyPointLevellocked1"), keys::kUnlocked);
    EXPECT_FALSE(PlayerPrefs::HasKey("MyStuntLevellocked6"));
}
