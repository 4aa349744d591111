// The scene pieces the builders use: the follow camera on a bicycle, the bicycle's effects with the real
// decal and sound, the arrow template, and the generated sounds.
#include "content/effects/Effects.h"

#include "RiderFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/rider/MyArrow.h"
#include "game/rider/bike_sound.h"
#include "game/rider/camSwitcher.h"
#include "game/rider/skidMarks.h"
#include "game/rider/skidMarksDestroy.h"

namespace {

using EffectsTest = RiderFixture;

// Each row holds a clip name with the shortest and longest length accepted in seconds. One pass
// per row checks format, length, loudness and sharing, and the trace names the clip that failed.
TEST_F(EffectsTest, TheGeneratedSoundsLoadAsShortMonoClips) {
    struct Case {
        const char* name;
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {{"skid", 1.0f, 2.0f},       {"horn", 0.3f, 1.5f},       {"checkpoint", 0.3f, 1.5f},
                          {"finish", 1.0f, 3.0f},     {"click", 0.01f, 0.2f},     {"freewheel", 0.2f, 1.0f},
                          {"music_menu", 2.0f, 8.0f}, {"music_ride", 2.0f, 8.0f}, {"wind", 1.0f, 4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = content::LoadSound(c.name);
        ASSERT_NE(clip, nullptr);
        // At one channel and 22050 samples a second, the click's bounds of 0.01 to 0.2 s mean
        // roughly 220 to 4410 samples.
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frequency(), 22050);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        // The peak is taken over absolute values, so a deep trough counts as much as a crest. A
        // clip without samples leaves it at 0 and fails the lower bound.
        float peak = 0;
        for (float s : clip->samples()) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.3f);  // audible, not clipped flat
        EXPECT_LT(peak, 0.95f);
        // Compares pointers, not samples: a second load must give the very same clip object.
        EXPECT_EQ(content::LoadSound(c.name), clip);  // read once, then shared
    }
}

TEST_F(EffectsTest, OnlyPlainNamesOfExistingSoundsLoad) {
    for (const char* bad : {"", "../sounds/skid", "Skid", "skid.wav", "no_such_sound"}) {
        SCOPED_TRACE(bad);
        // Counted afresh for each name, so the message logged for an earlier bad name cannot
        // satisfy the check for this one.
        const std::size_t lines = fw::Log::LineCount();
        EXPECT_EQ(content::LoadSound(bad), nullptr);
        EXPECT_TRUE(fw::Log::Contains("LoadSound: ", lines));
    }
}

TEST_F(EffectsTest, TheFollowCameraSettlesBehindAndAboveTheChosenBicycle) {
    auto& a = w.CreateObject("bike_a");
    auto& b = w.CreateObject("bike_b");
    b.transform().SetPositionAndRotation({10, 2, 0}, fw::Quaternion::Euler(0, 90, 0));
    // Index 1 selects the second bicycle in the list passed below, bike_b, which stands away from
    // the origin and turned by 90 degrees. A camera following the wrong bicycle would miss both
    // the position and the direction.
    fw::PlayerPrefs::SetInt("BikeNumber", 1);
    camSwitcher& cam = content::AddFollowCamera(w, {&a, &b});
    ASSERT_EQ(cam.MyCameras.size(), 2u);
    EXPECT_EQ(cam.MyCameras[1]->parent(), &b.transform());
    EXPECT_EQ(cam.backCamera, cam.gameObject().GetComponent<fw::Camera>());
    EXPECT_EQ(cam.gameObject().name, "MainCamera");
    // Five seconds of frames, so the camera has time to settle before it is measured.
    for (int i = 0; i < 300; ++i) w.Step(1.0f / 60.0f);
    // The aim point is 0.4 m above the bicycle's origin, here (10, 2.4, 0), which puts the settled
    // camera at (7, 3.6, 0).
    const fw::Vector3 target = b.transform().position() + fw::Vector3{0, 0.4f, 0};
    // Facing +x: 3 m behind is -x, 1.2 m up, looking down 12 degrees along +x.
    EXPECT_TRUE(Near(cam.transform().position(), target + fw::Vector3{-3, 1.2f, 0}, 1e-2f));
    EXPECT_TRUE(
        Near(cam.transform().forward(), fw::Quaternion::Euler(12, 90, 0) * fw::Vector3::forward(), 1e-2f));
    EXPECT_NE(w.Find("MyStuntCameraPos"), nullptr);
    EXPECT_NEAR(cam.backCamera->fieldOfView, 60.0f, 0.2f);
}

TEST_F(EffectsTest, ASkiddingBicycleLaysMarksThatDrawAsOneBatchAndSoundsItsSkid) {
    Ground();
    Bike();
    content::BikeEffects fx = content::AddBikeEffects(w, code->gameObject());
    ASSERT_NE(fx.sound, nullptr);
    ASSERT_NE(fx.marks, nullptr);
    ASSERT_NE(fx.marks->skidMarkDecal, nullptr);
    EXPECT_NE(fx.sound->skid, nullptr);
    auto& eye = w.CreateObject("eye");
    eye.transform().SetPositionAndRotation({0, 4, -4}, fw::Quaternion::Euler(45, 0, 0));
    eye.AddComponent<fw::Camera>();
    // One second for the bicycle to come to rest on its wheels before the skid begins.
    for (int i = 0; i < 50; ++i) w.Step(0.02f);

    // The bicycle's own script is disabled, so these values stay as set through all the steps
    // below.
    code->bikeSpeed = 20.0f;
    code->coll_rearWheel->sidewaysFriction.stiffness = 0.2f;
    code->coll_frontWheel->brakeTorque = code->frontBrakePower;
    // The speed field moves nothing by itself, so the body is carried forward by hand: 40 steps of
    // 0.1 m make a 4 m trail.
    for (int i = 0; i < 40; ++i) {
        fw::Transform& t = code->transform();
        t.SetPosition(t.position() + fw::Vector3{0, 0, 0.1f});
        w.Step(0.02f);
    }
    EXPECT_TRUE(fx.sound->skidSound->isPlaying());
    const auto live = Copies("skidMark");
    // One mark per wheel and step would give 80; the bound of 70 leaves room for a few steps
    // without one.
    EXPECT_GE(live.size(), 70u);
    for (fw::GameObject* m : live) ASSERT_NE(m->GetComponent<skidMarksDestroy>(), nullptr);

    auto& rs = w.GetSystem<fw::RenderSystem>();
    rs.Submit();
    int blended = 0;
    std::size_t drawn = 0;
    for (const fw::DrawBatch& batch : rs.frame().batches)
        if (batch.alphaBlend) {
            ++blended;
            drawn += batch.instances.size();
        }
    EXPECT_EQ(blended, 1);
    // Equal counts mean that every live mark is drawn and nothing else in the scene is blended.
    EXPECT_EQ(drawn, live.size());
}

TEST_F(EffectsTest, TheArrowTemplateSpawnedOnABicyclePointsItsHeadAtTheCheckpoint) {
    fw::GameObject& tmpl = content::MakeArrowTemplate(w);
    EXPECT_EQ(tmpl.name, "MyArrow");
    auto& bike = w.CreateObject("rigid_bike");
    bike.transform().SetPosition({0, 0.6f, 0});
    auto& point = w.CreateObject("CheckPoint");
    point.tag = "Arrow";
    point.transform().SetPosition({-30, 2.5f, 0});
    // As the level set-up does it: a copy at the bicycle's pose, carried by the bicycle.
    fw::GameObject& arrow = w.Instantiate(tmpl, bike.transform().position(), bike.transform().rotation());
    arrow.transform().SetParent(&bike.transform(), true);
    w.Step(1.0f / 60.0f);

    MyArrow* pointer = arrow.GetComponentInChildren<MyArrow>();
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->gameObject().name, "ArrowPointer");
    // The bicycle's origin is at 0.6 m, so the pointer must sit more than 1.6 m above it.
    EXPECT_GT(pointer->transform().position().y, 2.2f);  // above the rider's head
    // Measured from the pointer itself, not from the bicycle below it, since the height difference
    // changes the direction.
    const fw::Vector3 toPoint = point.transform().position() - pointer->transform().position();
    EXPECT_TRUE(Near(pointer->transform().forward(), toPoint.normalized(), 1e-4f));
    // The mesh's head is at +z: its tip is the one vertex that far out, on the axis.
    const fw::MeshRenderer* mr = pointer->gameObject().GetComponent<fw::MeshRenderer>();
    ASSERT_NE(mr, nullptr);
    const fw::Bounds& box = mr->mesh->bounds();
    float tipZ = -1;
    fw::Vector3 tip{};
    // The comma keeps both assignments under the condition, so the vertex always matches the
    // recorded depth. With equal depths the first vertex stays.
    for (const fw::Vector3& p : mr->mesh->positions)
        if (p.z > tipZ) tipZ = p.z, tip = p;
    EXPECT_NEAR(tip.x, 0.0f, 1e-4f);
    EXPECT_NEAR(tip.y, 0.0f, 1e-4f);
    // Centre plus half-size gives the front face of the bounds, so the tip lies 0.3 m ahead of the
    // pointer's origin.
    EXPECT_NEAR(box.center.z + box.extents.z, 0.3f, 1e-3f);
    EXPECT_LT(box.extents.x, box.extents.z);
    // The distance is a static value shared beyond this object; it must hold the length from
    // pointer to checkpoint after the single step above.
    EXPECT_NEAR(MyStaticMannager::MyDistance,
                fw::Vector3::Distance(point.transform().position(), pointer->transform().position()), 1e-4f);
}

}  // namespace
