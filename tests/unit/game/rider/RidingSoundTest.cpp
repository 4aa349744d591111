// The sounds of riding, as the player hears them: the game's own clips played by RidingSound on a bicycle
// standing on ground of each surface, mixed by the game's software mixer into a recording, and measured
// (loudness as RMS, the spectrum in bands). The bicycle's speed is set by hand, as the physics would.
#include "game/rider/RidingSound.h"

#include <cstdio>
#include <string>

#include "RiderFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "support/RecordingAudioDevice.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
using Kind = GroundSurface::Kind;

std::shared_ptr<fw::AudioClip> Clip(const char* name) {
    fw::AudioClipLoad load =
        fw::AudioClip::LoadWav(std::string(FW_SOURCE_ASSETS) + "/sounds/" + name + ".wav");
    EXPECT_TRUE(load.ok()) << load.error;
    return load.clip;
}

class RidingSoundTest : public RiderFixture {
protected:
    void SetUp() override {
        RiderFixture::SetUp();
        auto d = std::make_unique<RecordingAudioDevice>(kFrame);
        device = d.get();
        fw::AudioSystem::SetDevice(std::move(d));
        fw::AudioListener::musicVolume = 0.0f;  // as the issue heard it: effects at 100 %, music at 0 %
        Build();
    }
    void TearDown() override {
        fw::AudioSystem::SetDevice(nullptr);
        fw::AudioListener::musicVolume = 1.0f;
        fw::AudioListener::effectsVolume = 1.0f;
        RiderFixture::TearDown();
    }
    void Build() {
        Ground();
        ground = &w.Find("Ground")->AddComponent<GroundSurface>();
        Bike();
        sound = &code->gameObject().AddComponent<RidingSound>();
        sound->rollClips = {Clip("roll_asphalt"), Clip("roll_dirt"), Clip("roll_grass"), Clip("roll_paving")};
        sound->freewheelClip = Clip("freewheel");
        sound->windClip = Clip("wind");
        sound->brakeClip = Clip("brake_squeal");
        sound->landClip = Clip("land");
        hub = w.Find("gameScenario")->GetComponent<controlHub>();
        Frames(30);  // settled on the ground
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            code->bikeSpeed = speed;
            hub->Vertical = pedal;
            code->coll_frontWheel->brakeTorque = brake;
            w.Step(kFrame);
        }
    }
    // What `seconds` of riding sound like once the sounds have settled on the state set.
    std::vector<float> Listen(float seconds) {
        Frames(30);
        device->Clear();
        Frames(static_cast<int>(std::lround(seconds / kFrame)));
        return device->samples;
    }
    std::vector<float> Ride(Kind kind, float kmh, float pedalling = 1.0f, float brakeTorque = 0.0f) {
        ground->kind = kind;
        speed = kmh;
        pedal = pedalling;
        brake = brakeTorque;
        return Listen(2.0f);
    }

    RecordingAudioDevice* device = nullptr;
    GroundSurface* ground = nullptr;
    RidingSound* sound = nullptr;
    controlHub* hub = nullptr;
    float speed = 0, pedal = 0, brake = 0;
};

// The tyres on each surface at three speeds: never silent once rolling, louder the faster, and each surface
// with a voice of its own (where its sound's power lies on the spectrum).
TEST_F(RidingSoundTest, EachSurfaceRollsLouderWithSpeedInAVoiceOfItsOwn) {
    const Kind kinds[] = {GroundSurface::Asphalt, GroundSurface::Dirt, GroundSurface::Grass,
                          GroundSurface::Paving};
    const float speeds[] = {8, 16, 28};
    double centroid[4] = {};
    std::printf("surface   km/h    RMS    centroid Hz  <300 Hz  300-1500  >1500\n");
    for (Kind k : kinds) {
        double last = 0, lastCentroid = 0;
        for (float v : speeds) {
            SCOPED_TRACE(::testing::Message() << GroundSurface::Name(k) << " at " << v << " km/h");
            const std::vector<float> s = Ride(k, v);
            EXPECT_EQ(sound->surface(), k);
            const double rms = Rms(s);
            const std::vector<double> power = PowerSpectrum(s);
            const double c = Centroid(power, device->rate());
            std::printf("%-8s %5.0f  %.4f  %7.0f      %4.2f     %4.2f     %4.2f\n", GroundSurface::Name(k),
                        static_cast<double>(v), rms, c, BandShare(power, device->rate(), 0, 300),
                        BandShare(power, device->rate(), 300, 1500),
                        BandShare(power, device->rate(), 1500, 11025));
            EXPECT_GT(rms, 0.01) << "pedalling is heard";
            EXPECT_GT(rms, last * 1.15) << "louder than the speed below";
            EXPECT_GT(c, lastCentroid) << "higher than the speed below";
            last = rms;
            lastCentroid = c;
            if (v == 16) centroid[k] = c;
        }
    }
    // Each surface in its own part of the spectrum, at 16 km/h: grass a low swish, paving low knocks at its
    // joints over a little hiss, dirt a crunch in the middle, asphalt a bright hiss.
    EXPECT_LT(centroid[GroundSurface::Grass] * 1.3, centroid[GroundSurface::Paving]);
    EXPECT_LT(centroid[GroundSurface::Paving] * 1.3, centroid[GroundSurface::Dirt]);
    EXPECT_LT(centroid[GroundSurface::Dirt] * 1.3, centroid[GroundSurface::Asphalt]);
    // Standing still, nothing rolls.
    EXPECT_LT(Rms(Ride(GroundSurface::Asphalt, 0)), 1e-6);
}

// The freewheel ticks while coasting (its clicks are high, near 3.4 kHz), not while pedalling; a brake
// squeals near 2.4 kHz while it holds a moving wheel.
TEST_F(RidingSoundTest, CoastingTicksAndABrakeSqueals) {
    auto band = [this](const std::vector<float>& s, double lo, double hi) {
        double p = 0;
        for (double hz = lo; hz <= hi; hz += 20) p += PowerAt(s, hz, device->rate());
        return p;
    };
    const std::vector<float> pedalling = Ride(GroundSurface::Grass, 16, 1.0f);
    const std::vector<float> coasting = Ride(GroundSurface::Grass, 16, 0.0f);
    EXPECT_GT(sound->freewheelLevel(), 0.9f);
    EXPECT_GT(band(coasting, 3200, 3700), 4 * band(pedalling, 3200, 3700));
    const float P = code->frontBrakePower;
    const std::vector<float> braking = Ride(GroundSurface::Grass, 16, -1.0f, P);
    EXPECT_GT(sound->brakeLevel(), 0.5f);
    EXPECT_GT(band(braking, 2300, 2600), 10 * band(pedalling, 2300, 2600));
    // At a standstill the brake holds nothing and is silent.
    Ride(GroundSurface::Grass, 0, -1.0f, P);
    EXPECT_EQ(sound->brakeLevel(), 0.0f);
}

// A hop's landing: half a second in the air, then a thump as the wheels touch down; a short bump is none.
TEST_F(RidingSoundTest, TheLandingOfAHopThumps) {
    ground->kind = GroundSurface::Grass;
    speed = 0;
    Frames(30);
    body->SetPosition(body->position() + fw::Vector3{0, 0.08f, 0});  // a bump: not a landing
    Frames(60);
    EXPECT_EQ(sound->landings(), 0);
    device->Clear();
    body->SetPosition(body->position() + fw::Vector3{0, 1.2f, 0});
    Frames(20);
    const double inAir = Rms(device->samples);
    device->Clear();
    Frames(40);
    EXPECT_EQ(sound->landings(), 1);
    EXPECT_LT(inAir, 1e-6);
    EXPECT_GT(Rms(device->samples), 0.02);
}

// While the game's time is held (an advertisement, the first ride's card) the ride is silent at once; it is
// heard again when the hold ends.
TEST_F(RidingSoundTest, SilentWhileTheGamesTimeIsHeld) {
    EXPECT_GT(Rms(Ride(GroundSurface::Paving, 20, 0.0f)), 0.01);
    int holder = 0;
    fw::Time::Hold(&holder, true);
    device->Clear();
    Frames(1);
    Frames(60);
    EXPECT_EQ(Rms(device->samples), 0.0) << "not a sample";
    fw::Time::Hold(&holder, false);
    EXPECT_GT(Rms(Listen(1.0f)), 0.01);
}

// The effects volume scales every riding sound: the same ride at 50 % comes out at half the loudness, each
// voice handed to the device at half its gain (the music volume, at 0 here, has no say); at 0 % not a
// sample is heard.
TEST_F(RidingSoundTest, TheEffectsVolumeScalesThem) {
    struct Heard {
        double rms, gains;
    };
    auto ride = [this](float effects) {
        fw::AudioListener::effectsVolume = effects;
        ground->kind = GroundSurface::Dirt;
        speed = 24;
        pedal = 0;
        brake = code->frontBrakePower * 0.5f;
        const std::vector<float> s = Listen(4.0f);
        double gains = 0;
        for (const fw::MixVoice& v : device->voices) gains += v.gain;
        return Heard{Rms(s), gains};
    };
    const Heard full = ride(1.0f);
    const Heard half = ride(0.5f);
    const Heard none = ride(0.0f);
    ASSERT_GT(full.rms, 0.02);
    EXPECT_NEAR(half.gains / full.gains, 0.5, 1e-6);
    EXPECT_NEAR(half.rms / full.rms, 0.5, 0.02);
    EXPECT_EQ(none.rms, 0.0);
}

}  // namespace
