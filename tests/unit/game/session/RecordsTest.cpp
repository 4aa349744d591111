// Records and the ghost of the best run: the key of every map and level, a record written only when beaten,
// the completion line, the recording's stored form, and the ghost riding the recorded path again (or not
// riding, with one error line, when its recording is missing or damaged).
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/session/GhostRecording.h"
#include "game/session/GhostRider.h"
#include "game/session/RunRecorder.h"
#include "game/session/RunRecords.h"
#include "game/state/PrefKeys.h"
#include "unit/game/session/SessionFixture.h"

namespace {

namespace PlayerPrefs = fw::PlayerPrefs;
using fw::Quaternion;
using fw::Vector3;

// The test ride: where the bicycle is after t seconds of riding, starting on the start marker of mountain
// level 0 (x 100, y 1, z 0, yaw 30).
Vector3 PathAt(double t) {
    const auto s = static_cast<float>(t);
    return {100.0f + 8.0f * s, 1.0f + 0.5f * std::sin(s), 3.0f * s + 2.0f * std::sin(0.7f * s)};
}
// The ride begins at the marker's yaw of 30 degrees and turns 20 degrees a second, so at 5.9 s the
// yaw is 148, while the pitch sways 5 degrees either way. A ghost that held or skipped a rotation
// would soon be outside the test's tolerance.
Quaternion TurnAt(double t) {
    return Quaternion::Euler(
        {5.0f * std::sin(static_cast<float>(t)), 30.0f + 20.0f * static_cast<float>(t), 0});
}

// Moves the bicycle along the test path in every physics step, after the recorder has taken its pose, as
// the physics would.
class PathRider : public fw::Behaviour<PathRider> {
public:
    // The late order keeps the move behind the recorder within a physics step. The first pose
    // taken is therefore the start pose at t = 0, and pose i belongs to i * 0.1 s on the path.
    PathRider() { SetExecutionOrder(1000); }
    fw::GameObject* bike = nullptr;
    long long steps = 0;
    void FixedUpdate() override {
        // Path time advances under the same flag as the recorder's clock, so the two cannot drift
        // apart when the ride is held.
        if (!MyStaticMannager::Timmer) return;
        ++steps;
        // Time is worked out from the whole step count rather than summed, so rounding does not
        // build up over the ride.
        const double t = static_cast<double>(steps) * fw::Time::fixedDeltaTime;
        bike->transform().SetPosition(PathAt(t));
        bike->transform().SetRotation(TurnAt(t));
    }
};

// Angle in degrees between two rotations, from the dot product of unit quaternions. q and -q are
// the same rotation, hence the absolute value. Rounding can push the dot just above 1, where acos
// gives NaN, hence the limit. For example, a dot of 0.9659 is a half angle of 15 degrees, so the
// result is 30.
float AngleBetween(Quaternion a, Quaternion b) {
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(1.0f, dot)) * 57.29578f;
}

class RecordsTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // Several tests damage recordings on purpose; their error lines are still counted through
        // the log but need not be printed.
        fw::Log::SetQuiet(true);
    }
    void TearDown() override {
        // The static pointer would otherwise carry the last ride's recorder over into the next
        // test.
        RunRecorder::Instance = nullptr;
        SessionFixture::TearDown();
        fw::Log::SetQuiet(false);
    }
    // Stores a ride choice as the menus' keys hold it. The mode decides first: Choose(2, 1, 7)
    // puts 7 under the stunt key although the map is 1. Level numbers stored earlier under the
    // other keys stay where they are.
    void Choose(int mode, int map, int level) {
        PlayerPrefs::SetInt(keys::LevelMode, mode);
        PlayerPrefs::SetInt(keys::checkpointMode, map);
        PlayerPrefs::SetInt(mode == 2  ? keys::StuntLevels
                            : map != 0 ? keys::CityLevels
                                       : keys::PointLevels,
                            level);
    }
    // A ride with its recorder (and the ghost, when asked): the scene is built and has run one frame.
    RunRecorder& Ride(bool ghost = false) {
        // The scene's first frame runs inside Build, before the recorder exists, so it does not
        // count as riding time: 150 frames afterwards make exactly 3.00 s.
        Build();
        auto& rec = w.CreateObject("RunRecorder").AddComponent<RunRecorder>();
        rec.BestTimeText = &TextObj("BestTimeText");
        // Set only when a ghost is asked for. After a plain Ride() the pointer may still name the
        // ghost of an earlier scene, so read it only after Ride(true).
        if (ghost) ghost_ = &w.CreateObject("GhostRider").AddComponent<GhostRider>();
        return rec;
    }
    // One frame is one physics step of 0.02 s, so 50 frames are a second of riding.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) w.Step(0.02f);
    }
    // Rides for `frames` physics steps and crosses the finish; returns the completion line.
    std::string Finish(int frames) {
        // The scene is built anew but the preferences store is kept, so successive calls compete
        // for the same record.
        RunRecorder& rec = Ride();
        Frames(frames);
        rec.FinishReached();
        return rec.BestTimeText->text;
    }
    GhostRider* ghost_ = nullptr;
};

TEST_F(RecordsTest, EveryTimedLevelHasItsOwnKeyAndFreeRideHasNone) {
    // The arguments of FromStored are mode, map and level, in that order. Mode 1 splits by map,
    // mode 2 ignores the map, and modes 0 and 3 are not timed.
    for (int level = 0; level <= 9; ++level) {
        const std::string n = std::to_string(level);
        EXPECT_EQ(records::BestTimeKey(RideChoice::FromStored(1, 0, level)), "BestTimeMountain" + n);
        EXPECT_EQ(records::BestTimeKey(RideChoice::FromStored(1, 1, level)), "BestTimeCity" + n);
        EXPECT_EQ(records::BestTimeKey(RideChoice::FromStored(1, 7, level)), "BestTimeCity" + n)
            << "any non-zero map is the city";
        EXPECT_EQ(records::BestTimeKey(RideChoice::FromStored(2, 0, level)), "BestTimeStunt" + n);
        EXPECT_EQ(records::BestTimeKey(RideChoice::FromStored(2, 1, level)), "BestTimeStunt" + n)
            << "the stunt park has one map";
        EXPECT_EQ(records::BestTimeKey(RideChoice::FromStored(0, 0, level)), "");
        EXPECT_EQ(records::BestTimeKey(RideChoice::FromStored(3, 0, level)), "");
    }
    // Levels run from 0 to 9; a stored number just outside gives no key, so nothing can be saved
    // under a level that does not exist.
    for (int level : {-1, 10, 11})
        for (int mode : {1, 2})
            EXPECT_EQ(records::BestTimeKey(RideChoice::FromStored(mode, 0, level)), "")
                << mode << " " << level;
    // The choices in the store name the same key.
    Choose(1, 1, 4);
    EXPECT_EQ(records::CurrentBestTimeKey(), "BestTimeCity4");
    // The city level 4 stored above is still there; the mode alone makes the stunt level count.
    Choose(2, 1, 9);
    EXPECT_EQ(records::CurrentBestTimeKey(), "BestTimeStunt9");
    Choose(1, 0, 0);
    EXPECT_EQ(records::CurrentBestTimeKey(), "BestTimeMountain0");
}

TEST_F(RecordsTest, TimesShowAsMinutesSecondsAndHundredths) {
    // 8345 hundredths are 1 * 6000 + 23 * 100 + 45.
    EXPECT_EQ(records::FormatTime(8345), "01:23.45");
    EXPECT_EQ(records::FormatTime(5), "00:00.05");
    EXPECT_EQ(records::FormatTime(6000), "01:00.00");
    // Zero is the stored value for no record, so it shows as dashes and not as a time.
    EXPECT_EQ(records::FormatTime(0), "--:--.--");
    // Rounded to the nearest hundredth: 1234.4 goes down and, in the next line, 1234.6 goes up.
    EXPECT_EQ(records::ToHundredths(12.344), 1234);
    EXPECT_EQ(records::ToHundredths(12.346), 1235);
    // Never 0, because a saved 0 would read as no record and any later time would beat it.
    EXPECT_EQ(records::ToHundredths(0.0), 1) << "a finished run always has a time";
    EXPECT_TRUE(records::Beats(100, 0));
    EXPECT_TRUE(records::Beats(100, -5)) << "an edited store's negative value is no record";
    EXPECT_TRUE(records::Beats(99, 100));
    EXPECT_FALSE(records::Beats(100, 100)) << "equalling the record does not beat it";
    EXPECT_FALSE(records::Beats(101, 100));
}

TEST_F(RecordsTest, ARecordIsWrittenOnlyWhenBeatenUnderTheKeyOfItsMapAndLevel) {
    struct Case {
        int mode, map, level;
        const char* key;
    };
    // The first and last mountain levels, both kinds of map, and a stunt level with the city map
    // still stored.
    const Case cases[] = {{1, 0, 0, "BestTimeMountain0"}, {1, 0, 9, "BestTimeMountain9"},
                          {1, 1, 3, "BestTimeCity3"},     {1, 1, 9, "BestTimeCity9"},
                          {2, 0, 0, "BestTimeStunt0"},    {2, 1, 7, "BestTimeStunt7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // An empty store for each case, so its first finish meets no record. PlayerPrefs is given
        // a plain pointer and has to be handed the new store before the next preference is
        // written.
        store = fw::PrefsStore::Open(":memory:");
        PlayerPrefs::SetStore(store.get());
        Choose(c.mode, c.map, c.level);
        // The first finish is the record: 150 steps of 0.02 s.
        EXPECT_EQ(Finish(150), "Time 00:03.00    New record!");
        // 150 * 0.02 s = 3.00 s, kept as 300 hundredths.
        EXPECT_EQ(PlayerPrefs::GetInt(c.key), 300);
        EXPECT_TRUE(store->ReadFile(std::string(c.key) + ".ghost").has_value()) << "saved with its ghost";
        // Slower, then just as fast: the record stays.
        EXPECT_EQ(Finish(200), "Time 00:04.00    Best 00:03.00");
        EXPECT_EQ(Finish(150), "Time 00:03.00    Best 00:03.00");
        EXPECT_EQ(PlayerPrefs::GetInt(c.key), 300);
        // Faster: a new record.
        EXPECT_EQ(Finish(120), "Time 00:02.40    New record!    Old best 00:03.00");
        EXPECT_EQ(PlayerPrefs::GetInt(c.key), 240);
        // No other record key was touched.
        for (const char* prefix : {"BestTimeMountain", "BestTimeCity", "BestTimeStunt"})
            for (int l = 0; l <= 9; ++l) {
                // All thirty possible keys are looked up, and only the case's own may exist.
                const std::string k = keys::Numbered(prefix, l);
                if (k != c.key) {
                    EXPECT_FALSE(PlayerPrefs::HasKey(k)) << k;
                }
            }
    }
}

TEST_F(RecordsTest, TheClockStandsStillWhileTheCountdownDoesAndFreeRideKeepsNoRecord) {
    Choose(1, 0, 2);
    RunRecorder& rec = Ride();
    Frames(50);
    MyStaticMannager::Timmer = false;  // paused, crashed or behind an advertisement
    Frames(100);
    // Only the 50 steps before the stop and the 25 after it count: 75 * 0.02 s = 1.5 s, not the
    // 3.5 s that passed.
    MyStaticMannager::Timmer = true;
    Frames(25);
    EXPECT_NEAR(rec.ridingSeconds(), 1.5, 1e-6);
    rec.FinishReached();
    EXPECT_EQ(PlayerPrefs::GetInt("BestTimeMountain2"), 150);
    // The second call on the same recorder must leave the saved record as it is.
    rec.FinishReached();
    EXPECT_EQ(PlayerPrefs::GetInt("BestTimeMountain2"), 150) << "one finish per run";

    store = fw::PrefsStore::Open(":memory:");
    PlayerPrefs::SetStore(store.get());
    Choose(0, 0, 2);
    RunRecorder& free = Ride();
    Frames(50);
    free.FinishReached();
    EXPECT_EQ(free.recordKey(), "");
    EXPECT_EQ(store->size(), 3u) << "free ride writes no record (only the three choices are in the store)";
}

TEST_F(RecordsTest, TheStoredRecordingRoundTripsWithinACentimetreAndRefusesEveryDamage) {
    GhostRecording r;
    r.bestHundredths = 4321;
    // Thirty seconds of the test path at the recorder's spacing of 0.1 s a pose.
    for (int i = 0; i < 300; ++i) r.poses.push_back({PathAt(i * 0.1), TurnAt(i * 0.1)});
    const std::string bytes = r.Encode();
    // For 300 poses the limit is 3600 bytes, where plain floats would take 8400.
    EXPECT_LT(bytes.size(), r.poses.size() * 12) << "compressed: far below 28 bytes of floats a pose";
    std::string why;
    auto back = GhostRecording::Decode(bytes, why);
    ASSERT_TRUE(back.has_value()) << why;
    EXPECT_EQ(back->bestHundredths, 4321);
    ASSERT_EQ(back->poses.size(), r.poses.size());
    for (std::size_t i = 0; i < r.poses.size(); ++i) {
        // Positions and rotations are stored rounded, so they are compared within a tolerance and
        // not for equality.
        EXPECT_LE((back->poses[i].position - r.poses[i].position).magnitude(), 0.01f) << i;
        EXPECT_LE(AngleBetween(back->poses[i].rotation, r.poses[i].rotation), 0.1f) << i;
    }
    // Every cut and every changed byte is found.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(GhostRecording::Decode(bytes.substr(0, n), why).has_value()) << "cut at " << n;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::string bad = bytes;
        // XOR with a value other than zero changes the byte whatever it held, so no round of the
        // loop tests an undamaged recording.
        bad[at] = static_cast<char>(bad[at] ^ 0x5A);
        EXPECT_FALSE(GhostRecording::Decode(bad, why).has_value()) << "byte " << at;
    }
    // Bytes after the end are damage too, even when all that comes before them is whole.
    EXPECT_FALSE(GhostRecording::Decode(bytes + "x", why).has_value());
}

TEST_F(RecordsTest, TheGhostRidesTheRecordedPathAgainAtTheRecordedTimes) {
    Choose(1, 0, 0);
    {
        // These references belong to the first ride's scene, and the block ends their use before
        // the next Ride() replaces it.
        RunRecorder& rec = Ride();
        auto& mover = w.CreateObject("PathRider").AddComponent<PathRider>();
        mover.bike = canvas->MyPlayerCycle[0];
        Frames(300);  // six seconds
        rec.FinishReached();
        ASSERT_TRUE(rec.newRecord());
        // Six seconds give poses at 0, 0.1 and so on up to 5.9 s; the finish at 6.0 adds none.
        // That is why the checks below hold the path at 5.9.
        EXPECT_EQ(rec.recording().poses.size(), 60u) << "ten poses a second";
    }
    // The next ride: the bicycle stands still, the ghost rides.
    Ride(true);
    fw::GameObject* ghost = w.Find("GhostRider");
    float worst = 0, worstAtPose = 0;
    // 320 steps are 6.4 s, half a second past the last pose, so the wait at the end is covered as
    // well.
    for (int step = 1; step <= 320; ++step) {
        Frames(1);
        ASSERT_NE(w.Find("GhostRider"), nullptr) << "a level with a record has its ghost";
        ASSERT_NE(ghost_->recording(), nullptr);
        const double t = RunRecorder::Instance->ridingSeconds();
        // The riding clock, not the step number, gives the time at which the ghost should be on
        // the path.
        const Vector3 expected = PathAt(std::min(t, 5.9));
        const float off = (ghost->transform().position() - expected).magnitude();
        worst = std::max(worst, off);
        // Poses are 0.1 s apart, which is five steps, so every fifth step falls on a recorded
        // pose; the steps between show how well the ghost blends two poses.
        if (step % 5 == 0 && t <= 5.9) worstAtPose = std::max(worstAtPose, off);
        EXPECT_LE(AngleBetween(ghost->transform().rotation(), TurnAt(std::min(t, 5.9))), 2.0f) << "t " << t;
    }
    EXPECT_LE(worstAtPose, 0.05f) << "at the recorded times";
    EXPECT_LE(worst, 0.05f) << "between them";
    EXPECT_NEAR((ghost->transform().position() - PathAt(5.9)).magnitude(), 0, 0.05f)
        << "after its end the ghost waits where it finished";
}

TEST_F(RecordsTest, TheGhostIsATranslucentLookWithoutCollisions) {
    Choose(2, 0, 1);
    // Gives the bicycle something to draw: a box on its root and a second one on a child a metre
    // ahead. It reads canvas when called, so it has to run again after each Ride(), which brings a
    // new, bare bicycle.
    auto paint = [this] {
        fw::GameObject* bike = canvas->MyPlayerCycle[0];
        bike->AddComponent<fw::MeshRenderer>(fw::Mesh::Box({1, 1, 1}),
                                             fw::Material{.color = fw::Color::white()});
        auto& part = w.CreateObject("Wheel", &bike->transform());
        part.transform().SetLocalPosition({0, 0, 1});
        part.AddComponent<fw::MeshRenderer>(fw::Mesh::Box({1, 1, 1}), fw::Material{});
    };
    RunRecorder& rec = Ride();
    paint();
    Frames(20);
    rec.FinishReached();
    Ride(true);
    // Painted before any frame runs with the ghost, whose look is taken from the bicycle's parts
    // during the frames that follow.
    paint();
    Frames(2);
    fw::GameObject* ghost = w.Find("GhostRider");
    ASSERT_NE(ghost, nullptr);
    auto* look = ghost->GetComponentInChildren<fw::MeshRenderer>();
    ASSERT_NE(look, nullptr);
    // Twice the vertices of one box shows that the child was merged in and not left out.
    EXPECT_EQ(look->mesh->positions.size(), 2 * fw::Mesh::Box({1, 1, 1})->positions.size())
        << "both parts of the bicycle, in one mesh";
    // The bicycle's own material is opaque white, so blending and the low alpha come from the
    // ghost.
    EXPECT_TRUE(look->sharedMaterial->alphaBlend);
    EXPECT_LT(look->sharedMaterial->color.a, 0.6f);
    EXPECT_FALSE(look->castShadows);
    EXPECT_EQ(ghost->GetComponentInChildren<fw::Collider>(true), nullptr);
    EXPECT_EQ(ghost->GetComponentInChildren<fw::Rigidbody>(true), nullptr);
}

TEST_F(RecordsTest, AMissingOrDamagedRecordingIsSkippedWithOneErrorLine) {
    struct Case {
        const char* name;
        // Runs after a record and its recording have been saved and before the ride that should
        // show the ghost.
        std::function<void(fw::PrefsStore&)> spoil;
        const char* line;  // the error line expected, or nullptr for none
    };
    const std::string file = "BestTimeCity5.ghost";
    // The case named "missing" leaves an empty file, which is reported as damaged. A record with
    // no file at all is the "no recording" case, reported as missing.
    const Case cases[] = {
        {"intact", [](fw::PrefsStore&) {}, nullptr},
        {"switched off", [](fw::PrefsStore&) { PlayerPrefs::SetInt(keys::GhostRiderOff, 1); }, nullptr},
        {"missing", [&](fw::PrefsStore& s) { s.WriteFile(file, ""); }, "damaged"},
        {"no recording", [](fw::PrefsStore&) { PlayerPrefs::SetInt("BestTimeCity5", 90); }, nullptr},
        {"one byte changed",
         [&](fw::PrefsStore& s) {
             // Changes a single bit in the middle of the file and keeps its length, so the size
             // alone does not give the damage away.
             std::string b = *s.ReadFile(file);
             b[b.size() / 2] ^= 0x10;
             s.WriteFile(file, b);
         },
         "damaged"},
        {"cut short", [&](fw::PrefsStore& s) { s.WriteFile(file, s.ReadFile(file)->substr(0, 30)); },
         "damaged"},
        {"another record's", [](fw::PrefsStore&) { PlayerPrefs::SetInt("BestTimeCity5", 12); }, "another"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store = fw::PrefsStore::Open(":memory:");
        PlayerPrefs::SetStore(store.get());
        Choose(1, 1, 5);
        // 40 steps save a record of 80 hundredths, and the recording carries the same number.
        // Setting the record to 12 afterwards makes the two disagree, which is how a recording of
        // another record is told.
        Finish(40);
        c.spoil(*store);
        // Writing to the store cannot take the file away, so this case starts over with an empty
        // store that holds only the choices and a time. What spoil wrote went with the old store.
        if (std::string(c.name) == "no recording") {
            // A record whose recording was never saved.
            store = fw::PrefsStore::Open(":memory:");
            PlayerPrefs::SetStore(store.get());
            Choose(1, 1, 5);
            PlayerPrefs::SetInt("BestTimeCity5", 90);
        }
        fw::Log::ForgetSaid();  // each case a run of its own: a damaged recording is said once a run
        // Lines are counted from here, so messages from saving the record or from earlier cases do
        // not mix in.
        const std::size_t before = fw::Log::LineCount();
        Ride(true);
        Frames(3);
        std::size_t errors = 0;
        for (const std::string& l : fw::Log::LinesSince(before))
            errors += l.find("GhostRider") != std::string::npos;
        fw::GameObject* ghost = w.Find("GhostRider");
        // The ghost's object may be gone or merely hidden; either counts as not riding.
        const bool rides = ghost && ghost->GetComponent<GhostRider>()->shown();
        if (std::string(c.name) == "intact") {
            EXPECT_TRUE(rides);
            EXPECT_EQ(errors, 0u);
        } else if (std::string(c.name) == "no recording") {
            EXPECT_FALSE(rides);
            EXPECT_EQ(errors, 1u);
            EXPECT_TRUE(fw::Log::Contains("is missing", before));
        } else {
            EXPECT_FALSE(rides);
            // Switching the ghost off is the player's choice and no error, so that case expects
            // silence.
            EXPECT_EQ(errors, c.line ? 1u : 0u);
            if (c.line) {
                EXPECT_TRUE(fw::Log::Contains(c.line, before));
            }
        }
        // The ride itself goes on.
        EXPECT_TRUE(MyStaticMannager::Timmer);
    }
}

}  // namespace
