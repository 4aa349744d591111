/*
 * Checks what an arrow points at and which distance it publishes. In a world step the arrow looks
 * for an active object tagged Arrow, turns its forward axis toward it and writes the distance to
 * MyStaticMannager::MyDistance. The tests therefore change the checkpoints first, step the world,
 * and only then read the target, the direction and the distance. When no such object is active, or
 * the arrow itself is switched off, the last distance stays.
 */
#include "game/rider/MyArrow.h"

#include "RiderFixture.h"

namespace {

class MyArrowTest : public RiderFixture {
protected:
    fw::GameObject& Checkpoint(const std::string& name, fw::Vector3 pos, bool active) {
        auto& c = w.CreateObject(name);
        c.tag = "Arrow";
        c.transform().SetPosition(pos);
        c.SetActive(active);
        return c;
    }
    MyArrow& Arrow(fw::Vector3 pos) {
        auto& a = w.CreateObject("MyArrow");
        a.transform().SetPosition(pos);
        return a.AddComponent<MyArrow>();
    }
    fw::Vector3 Forward(const MyArrow& a) const { return a.transform().forward(); }
};

TEST_F(MyArrowTest, PointsAtTheActiveArrowTargetAndPublishesTheDistance) {
    Checkpoint("Passed", {-50, 0, 0}, false);
    auto& active = Checkpoint("Active", {3, 1, 4}, true);
    // Nearer than the checkpoint but without the tag, so it must be passed over.
    w.CreateObject("Untagged").transform().SetPosition({0, 0, 1});
    MyArrow& a = Arrow({0, 1, 0});
    w.Step(1.0f / 60.0f);
    EXPECT_EQ(a.target.get(), &active);
    // (3, 1, 4) less (0, 1, 0) is (3, 0, 4), which is 5 m long, so the direction is (0.6, 0, 0.8).
    EXPECT_TRUE(Near(Forward(a), {0.6f, 0, 0.8f}));
    EXPECT_FLOAT_EQ(MyStaticMannager::MyDistance, 5.0f);
    // Up or down hill the arrow tilts toward the checkpoint, keeping world up as its up.
    active.transform().SetPosition({0, 4, 4});
    w.Step(1.0f / 60.0f);
    EXPECT_TRUE(Near(Forward(a), {0, 0.6f, 0.8f}));
    // A level right axis means the arrow has pitched without rolling.
    EXPECT_NEAR(a.transform().right().y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(MyStaticMannager::MyDistance, 5.0f);
}

TEST_F(MyArrowTest, SwingsToTheNextCheckpointOnceThePassedOneIsSwitchedOff) {
    auto& first = Checkpoint("Point1", {0, 0, 10}, true);
    auto& second = Checkpoint("Point2", {-20, 0, 0}, false);
    MyArrow& a = Arrow({0, 0, 0});
    w.Step(1.0f / 60.0f);
    ASSERT_TRUE(Near(Forward(a), {0, 0, 1}));
    // The checkpoint chain switches the passed one off and the next one on.
    first.SetActive(false);
    second.SetActive(true);
    w.Step(1.0f / 60.0f);
    EXPECT_EQ(a.target.get(), &second);
    EXPECT_TRUE(Near(Forward(a), {-1, 0, 0}));
    EXPECT_FLOAT_EQ(MyStaticMannager::MyDistance, 20.0f);
}

TEST_F(MyArrowTest, WithoutAnActiveTargetNothingChangesUntilOneAppears) {
    auto& later = Checkpoint("Finish", {0, 0, -7}, false);
    MyArrow& a = Arrow({0, 0, 0});
    a.transform().SetRotation(fw::Quaternion::Euler(0, 90, 0));
    // A value that the only target here, 7 m away, would not give, so a stray write shows.
    MyStaticMannager::MyDistance = 42.0f;
    for (int i = 0; i < 3; ++i) w.Step(1.0f / 60.0f);
    EXPECT_EQ(a.target.get(), nullptr);
    EXPECT_TRUE(Near(Forward(a), {1, 0, 0}));
    EXPECT_FLOAT_EQ(MyStaticMannager::MyDistance, 42.0f);
    later.SetActive(true);
    w.Step(1.0f / 60.0f);
    EXPECT_TRUE(Near(Forward(a), {0, 0, -1}));
    EXPECT_FLOAT_EQ(MyStaticMannager::MyDistance, 7.0f);
}

TEST_F(MyArrowTest, ARemovedTargetIsReplacedAndTheLastDistanceKeptWhenNoneIsLeft) {
    auto& only = Checkpoint("Point1", {0, 0, 6}, true);
    MyArrow& a = Arrow({0, 0, 0});
    w.Step(1.0f / 60.0f);
    w.Destroy(only);
    w.Step(1.0f / 60.0f);  // removed at the end of this frame
    w.Step(1.0f / 60.0f);
    // The target reads as null once its object is gone, and the arrow leaves the last 6 m
    // standing.
    EXPECT_EQ(a.target.get(), nullptr);
    EXPECT_FLOAT_EQ(MyStaticMannager::MyDistance, 6.0f);
    // A deactivated arrow (crash, finish) leaves the distance as it was.
    auto& next = Checkpoint("Point2", {0, 0, 9}, true);
    a.gameObject().SetActive(false);
    // Point2 is active and 9 m away, but a switched-off arrow does not run, so the 6 stays.
    w.Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(MyStaticMannager::MyDistance, 6.0f);
    a.gameObject().SetActive(true);
    w.Step(1.0f / 60.0f);
    EXPECT_EQ(a.target.get(), &next);
    EXPECT_FLOAT_EQ(MyStaticMannager::MyDistance, 9.0f);
}

}  // namespace
