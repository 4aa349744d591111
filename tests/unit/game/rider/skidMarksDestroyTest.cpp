/*
 * Lays skid marks from a template and steps the world to check how they fade and when they vanish.
 * The fade is a fixed amount per frame, while the lifetime is counted in seconds, so the opacity
 * lost depends on the frame rate. Marks start from one shared material, and the tests check that
 * fading one changes neither the template nor its neighbours.
 */
#include "game/rider/skidMarksDestroy.h"

#include "RiderFixture.h"
#include "engine/render/MeshRenderer.h"

namespace {

class SkidMarksDestroyTest : public RiderFixture {
protected:
    void SetUp() override {
        RiderFixture::SetUp();
        decal = &w.CreateTemplate("skidMark");
        // The renderer sits on a child, as a decal with an offset quad may have it.
        auto& quad = w.CreateObject("quad", &decal->transform());
        shared = std::make_shared<fw::Material>(
            fw::Material{.color = {0.1f, 0.1f, 0.1f, 0.8f}, .alphaBlend = true});
        quad.AddComponent<fw::MeshRenderer>().sharedMaterial = shared;
        fade = &decal->AddComponent<skidMarksDestroy>();
    }
    fw::GameObject& Lay() { return w.Instantiate(*decal, {0, 0, 0}, fw::Quaternion::identity()); }
    static float Alpha(const fw::GameObject& mark) {
        return mark.GetComponentInChildren<fw::MeshRenderer>()->sharedMaterial->color.a;
    }

    fw::GameObject* decal = nullptr;
    std::shared_ptr<fw::Material> shared;
    skidMarksDestroy* fade = nullptr;
};

// Three seconds at 60 frames are 180 steps of 0.001, so the opacity goes from 0.8 to about 0.62.
TEST_F(SkidMarksDestroyTest, AtSixtyFramesASecondAMarkLoses018OfItsOpacityInItsThreeSeconds) {
    EXPECT_EQ(fade->destoryThisTime, 3);
    EXPECT_FLOAT_EQ(fade->alphaFade, 0.001f);
    auto weak = Lay().weak();
    float lastAlpha = 0.8f;
    int frames = 0;
    // The weak handle shows the removal without keeping the mark alive; the cap ends the loop if
    // it never comes.
    while (!weak.expired() && frames < 400) {
        w.Step(1.0f / 60.0f);
        ++frames;
        if (auto mark = weak.lock()) lastAlpha = Alpha(*mark);
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_NEAR(frames / 60.0f, 3.0f, 2.0f / 60.0f);
    EXPECT_NEAR(0.8f - lastAlpha, 0.18f, 0.0015f);
    // The template's material is untouched: each mark fades its own copy.
    EXPECT_FLOAT_EQ(shared->color.a, 0.8f);
    EXPECT_FLOAT_EQ(shared->color.r, 0.1f);
}

// The older mark goes 0.8, 0.5, 0.2 and then stops at 0 instead of -0.1. The newer one runs a
// frame behind.
TEST_F(SkidMarksDestroyTest, EachMarkFadesOnItsOwnAndNeverBelowTransparent) {
    fade->alphaFade = 0.3f;
    fade->destoryThisTime = 10;
    fw::GameObject& older = Lay();
    w.Step(1.0f / 60.0f);
    fw::GameObject& newer = Lay();
    w.Step(1.0f / 60.0f);
    EXPECT_NEAR(Alpha(older), 0.2f, 1e-5f);
    EXPECT_NEAR(Alpha(newer), 0.5f, 1e-5f);
    w.Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Alpha(older), 0.0f);
    EXPECT_NEAR(Alpha(newer), 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(older.GetComponentInChildren<fw::MeshRenderer>()->sharedMaterial->color.g, 0.1f);
}

TEST_F(SkidMarksDestroyTest, AMarkWithoutARendererIsStillRemovedOnTime) {
    auto& bare = w.CreateTemplate("bare");
    bare.AddComponent<skidMarksDestroy>().destoryThisTime = 1;
    auto weak = w.Instantiate(bare, {0, 0, 0}, fw::Quaternion::identity()).weak();
    // Fifty steps reach the full second with the mark still there; by 1.04 s it must be gone.
    for (int i = 0; i < 50; ++i) w.Step(0.02f);
    EXPECT_FALSE(weak.expired());
    for (int i = 0; i < 2; ++i) w.Step(0.02f);
    EXPECT_TRUE(weak.expired());
}

}  // namespace
