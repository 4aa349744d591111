/*
 * Drives a bike_sound through single frames by writing wheel stiffness, brake torque and speed
 * straight into the bicycle_code it sits beside, then reads back its skid source and its two skid
 * flags. Voice turns the source's voice list into one serial, so a sound that went on can be told
 * from one that began again. In the table test the rows of a case depend on each other, because
 * the flags and the voice carry over from frame to frame.
 */
#include "game/rider/bike_sound.h"

#include "RiderFixture.h"
#include "engine/audio/AudioSource.h"

namespace {

class BikeSoundTest : public RiderFixture {
protected:
    void SetUp() override {
        RiderFixture::SetUp();
        Bike(3.0f);  // in the air: the sound needs no ground
        // Without gravity the bicycle hangs where it was put, so no landing disturbs the wheel
        // values a test writes.
        body->useGravity = false;
        sound = &code->gameObject().AddComponent<bike_sound>();
        // The clip has to be set before the first step, because the source made at start takes it
        // from here.
        sound->skid = LongClip();
        code->frontBrakePower = 3000.0f;
    }
    // One frame with the rear stiffness s, front brake torque b and speed v.
    void Frame(float s, float b, float v) {
        code->coll_rearWheel->sidewaysFriction.stiffness = s;
        code->coll_frontWheel->brakeTorque = b;
        code->bikeSpeed = v;
        w.Step(1.0f / 60.0f);
    }
    // Serial of the playing main voice, 0 when silent: a new serial means the sound restarted.
    uint64_t Voice() const {
        for (const auto& v : sound->skidSound->voices())
            if (v.main) return v.serial;
        return 0;
    }

    bike_sound* sound = nullptr;
};

TEST_F(BikeSoundTest, StartMakesAQuietNonLoopingSourceForTheSkid) {
    w.Step(1.0f / 60.0f);
    ASSERT_NE(sound->skidSound, nullptr);
    const fw::AudioSource& src = *sound->skidSound;
    EXPECT_EQ(&src.gameObject(), &code->gameObject());
    EXPECT_EQ(src.clip, sound->skid);
    EXPECT_FALSE(src.loop);
    EXPECT_FALSE(src.playOnAwake);
    EXPECT_FLOAT_EQ(src.pitch, 1.0f);
    EXPECT_FLOAT_EQ(src.volume, 1.0f);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(sound->linkToBike, code);
    EXPECT_EQ(sound->outsideControls, w.Find("gameScenario")->GetComponent<controlHub>());
}

TEST_F(BikeSoundTest, SkidSoundFollowsTheWheelsFrameByFrame) {
    // The values s, b and v go in before the step; the four flags are what must hold after it.
    struct Step {
        float s, b, v;
        bool playing;
        bool restarted;  // a new play from the clip's start this frame
        bool rear, front;
    };
    // A torque of 2995 lies between the two front limits: frame 0 starts the sound (above 2990),
    // frame 1 stops it (below 3000), frame 2 finds the flag clear and starts it again.
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // P = 3000: the front starts at P - 10 = 2990 and stops below 3000.
    const Case cases[] = {
        {"rear slide starts once and stops when the grip is back",
         {{0.3f, 0, 20, true, true, true, false},
          {0.3f, 0, 20, true, false, true, false},
          {0.49f, 0, 20, true, false, true, false},
          {0.5f, 0, 20, false, false, false, false},
          {1.0f, 0, 20, false, false, false, false}}},
        {"rear brake held at a standstill is silent",
         {{0.1f, 0, 0, false, false, false, false}, {0.1f, 0, 1.0f, false, false, false, false}}},
        {"rear slide stops when the bicycle slows to 1 km/h",
         {{0.1f, 0, 1.1f, true, true, true, false}, {0.1f, 0, 1.0f, false, false, false, false}}},
        {"front torque of 2995 restarts the sound every other frame",
         {{1, 2995, 20, true, true, false, true},
          {1, 2995, 20, false, false, false, false},
          {1, 2995, 20, true, true, false, true},
          {1, 2995, 20, false, false, false, false}}},
        {"full front brake keeps playing",
         {{1, 3000, 20, true, true, false, true},
          {1, 3000, 20, true, false, false, true},
          {1, 3500, 20, true, false, false, true},
          {1, 0, 20, false, false, false, false}}},
        {"front below P - 10 never starts", {{1, 2989, 20, false, false, false, false}}},
        {"front stops at a standstill",
         {{1, 3000, 5, true, true, false, true}, {1, 3000, 0.5f, false, false, false, false}}},
        {"stopping for the front silences the rear skid, whose flag stays set",
         {{0.2f, 0, 20, true, true, true, false},
          {0.2f, 3000, 20, true, true, true, true},
          {0.2f, 0, 20, false, false, true, false},
          {0.2f, 0, 20, false, false, true, false},
          {1.0f, 0, 20, false, false, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a fresh world. The calls stay balanced, since gtest's own TearDown
        // matches the last SetUp made here.
        TearDown();
        SetUp();
        // Also creates skidSound, which Voice dereferences on the next line.
        w.Step(1.0f / 60.0f);  // start-up with everything idle
        uint64_t last = Voice();
        int frame = 0;
        for (const Step& st : c.steps) {
            SCOPED_TRACE(::testing::Message() << "frame " << frame++);
            Frame(st.s, st.b, st.v);
            EXPECT_EQ(sound->skidSound->isPlaying(), st.playing);
            const uint64_t now = Voice();
            // A stop gives 0 and is no restart, and after a stop the next voice always counts as
            // one.
            EXPECT_EQ(now != 0 && now != last, st.restarted);
            last = now;
            EXPECT_EQ(sound->isSkidingRear, st.rear);
            EXPECT_EQ(sound->isSkidingFront, st.front);
        }
    }
}

TEST_F(BikeSoundTest, ABicycleWithoutItsCodeIsReportedAndStaysSilent) {
    auto& other = w.CreateObject("no_bike");
    auto& s = other.AddComponent<bike_sound>();
    s.skid = LongClip();
    const std::size_t lines = fw::Log::LineCount();
    // The first frame runs the start, the other two show that updates without a bicycle_code do no
    // harm.
    for (int i = 0; i < 3; ++i) w.Step(1.0f / 60.0f);
    EXPECT_TRUE(fw::Log::Contains("bike_sound: 'no_bike' has no bicycle_code", lines));
    EXPECT_FALSE(s.skidSound->isPlaying());
}

}  // namespace
