/*
 * Exercises the laying of skid marks on a fake bicycle by setting its inputs directly: rear
 * sideways stiffness, front brake torque and speed. Each test builds the bicycle, lets it settle
 * while idle, sets the inputs and advances the physics one step at a time. The results are read
 * back as copies of the decal template and from the component's remembered position. An expected
 * mark position has to be taken before the step that lays the mark, because that step uses the
 * contact left by the previous one.
 */
#include "game/rider/skidMarks.h"

#include "RiderFixture.h"

namespace {

class SkidMarksTest : public RiderFixture {
protected:
    // The fake bicycle with skid marks, resting on the ground (or held in the air) and idle.
    void Build(bool grounded = true) {
        Ground();
        // At 3.0 with gravity off the bicycle stays clear of the ground through the settling
        // steps, so its wheels have no contact.
        Bike(grounded ? 0.5f : 3.0f);
        body->useGravity = grounded;
        decal = &w.CreateTemplate("skidMark");
        marks = &code->gameObject().AddComponent<skidMarks>();
        marks->skidMarkDecal = &decal->transform();
        Idle();
        // 50 steps of 0.02 s make one second. The idle inputs keep this second free of marks, so
        // tests can count copies from zero.
        for (int i = 0; i < 50; ++i) w.Step(0.02f);  // settle on the springs
    }
    void Idle() {
        Rear().sidewaysFriction.stiffness = 1.0f;
        Front().brakeTorque = 0.0f;
        code->bikeSpeed = 0.0f;
    }
    fw::WheelCollider& Rear() { return *code->coll_rearWheel; }
    fw::WheelCollider& Front() { return *code->coll_frontWheel; }
    // Where the next step lays a mark for a wheel: its last contact, just above the ground.
    fw::Vector3 NextMark(fw::WheelCollider& wheel) {
        // Reads the contact of the most recent physics step, so call it before Step. A wheel in
        // the air fails the expectation here.
        fw::WheelHit h;
        EXPECT_TRUE(wheel.GetGroundHit(h));
        return h.point + fw::Vector3{0, 0.02f, 0};
    }
    // One physics step after moving the bicycle forward by dz metres.
    void Step(float dz = 0.0f) {
        fw::Transform& t = code->transform();
        // The move comes before the physics step, yet the mark laid in that step still lies at the
        // old contact, which is why it matches an earlier NextMark.
        t.SetPosition(t.position() + fw::Vector3{0, 0, dz});
        w.Step(0.02f);
    }

    fw::GameObject* decal = nullptr;
    skidMarks* marks = nullptr;
};

// The rows sit on both sides of each limit. Rear stiffness 0.3 marks and 0.5 does not; front
// torque 900 marks and 899.9 does not; speed 1.1 marks and 1.0 does not. Lack of ground contact
// overrules the other inputs.
TEST_F(SkidMarksTest, MarksAreLaidOnlyUnderASlidingOrFullyBrakedWheelOnTheGroundAbove1KmH) {
    struct Case {
        const char* name;
        float stiffness, brake, speed;
        bool grounded;
        int rearMarks, frontMarks;
    };
    // frontBrakePower is 900.
    const Case cases[] = {
        {"rear sliding", 0.3f, 0, 20, true, 1, 0},
        {"rear at 0.5 grips", 0.5f, 0, 20, true, 0, 0},
        {"rear just above 1 km/h", 0.3f, 0, 1.1f, true, 1, 0},
        {"rear brake at a standstill", 0.1f, 0, 1.0f, true, 0, 0},
        {"rear sliding in the air", 0.3f, 0, 20, false, 0, 0},
        {"front fully braked", 1, 900, 20, true, 0, 1},
        {"front past full brake", 1, 1200, 20, true, 0, 1},
        {"front just short of full brake", 1, 899.9f, 20, true, 0, 0},
        {"front braked at 1 km/h", 1, 900, 1.0f, true, 0, 0},
        {"front braked in the air", 1, 900, 20, false, 0, 0},
        {"both", 0.3f, 900, 20, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilding the fixture by hand gives each row a new world, so copies laid by an earlier
        // row are not counted.
        TearDown();
        SetUp();
        Build(c.grounded);
        // With a previous position already stored, one step is enough to produce a copy; otherwise
        // the first mark would only be recorded. It also serves as the value that must survive in
        // rows without a mark.
        const fw::Vector3 before{0, 0.02f, -5};
        marks->lastSkidMarkPos = before;
        Rear().sidewaysFriction.stiffness = c.stiffness;
        Front().brakeTorque = c.brake;
        code->bikeSpeed = c.speed;
        Step();
        const auto copies = Copies("skidMark");
        ASSERT_EQ(static_cast<int>(copies.size()), c.rearMarks + c.frontMarks);
        // The rear copy comes first when both wheels mark, so the index moves on only for the
        // marks a row expects.
        int i = 0;
        if (c.rearMarks) {
            EXPECT_TRUE(Near(copies[i++]->transform().localScale(), fw::Vector3::one()));
        }
        if (c.frontMarks) {
            EXPECT_TRUE(Near(copies[i++]->transform().localScale(), {0.6f, 0.6f, 0.6f}));
        }
        if (copies.empty()) {
            EXPECT_TRUE(Near(marks->lastSkidMarkPos, before));
        }
    }
}

TEST_F(SkidMarksTest, TheFirstMarkOnlyRecordsItsPlaceAndEachLaterOnePointsBackAtThePreviousOne) {
    Build();
    Rear().sidewaysFriction.stiffness = 0.2f;
    code->bikeSpeed = 15.0f;

    const fw::Vector3 first = NextMark(Rear());
    Step(0.1f);
    EXPECT_TRUE(Copies("skidMark").empty());
    EXPECT_TRUE(Near(marks->lastSkidMarkPos, first));

    const fw::Vector3 second = NextMark(Rear());
    // The direction checks below normalize this difference, so the two contacts must be clearly
    // apart. The bicycle moved 0.1 between them.
    ASSERT_GT((second - first).magnitude(), 0.05f);
    Step(0.1f);
    auto copies = Copies("skidMark");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(Near(copies[0]->transform().position(), second));
    EXPECT_TRUE(Near(copies[0]->transform().forward(), (first - second).normalized(), 1e-3f));
    // relativePos keeps its full length and points from the new mark to the previous one; only the
    // decal's facing is normalized.
    EXPECT_TRUE(Near(marks->relativePos, first - second));

    // The skid ends and the bicycle rolls on; the next skid's first mark points back at where the last one
    // was.
    Idle();
    code->bikeSpeed = 15.0f;
    // Ten steps roll the gripping bicycle 1 m onward, and the copy count has to stay at one.
    for (int i = 0; i < 10; ++i) Step(0.1f);
    EXPECT_EQ(Copies("skidMark").size(), 1u);
    Rear().sidewaysFriction.stiffness = 0.2f;
    const fw::Vector3 resumed = NextMark(Rear());
    Step(0.1f);
    copies = Copies("skidMark");
    ASSERT_EQ(copies.size(), 2u);
    // The stored position is not cleared when a skid ends, so the direction spans the whole gap
    // back to the second mark.
    EXPECT_TRUE(Near(copies[1]->transform().forward(), (second - resumed).normalized(), 1e-3f));
}

// The rear wheel is handled first and stores its position, which the front wheel then uses as its
// previous mark in the same step.
TEST_F(SkidMarksTest, WhenBothWheelsMarkInOneStepTheFrontMarkPointsAtTheRearMark) {
    Build();
    marks->lastSkidMarkPos = {0, 0.02f, -3};
    Rear().sidewaysFriction.stiffness = 0.2f;
    Front().brakeTorque = 900.0f;
    code->bikeSpeed = 25.0f;
    const fw::Vector3 rearAt = NextMark(Rear()), frontAt = NextMark(Front());
    Step();
    const auto copies = Copies("skidMark");
    ASSERT_EQ(copies.size(), 2u);
    const fw::Transform& rearMark = copies[0]->transform();
    const fw::Transform& frontMark = copies[1]->transform();
    EXPECT_TRUE(Near(rearMark.position(), rearAt));
    EXPECT_TRUE(Near(frontMark.position(), frontAt));
    EXPECT_TRUE(Near(frontMark.forward(), (rearAt - frontAt).normalized(), 1e-3f));
    // The front wheel is ahead along +z, so looking back at the rear mark means facing -z.
    EXPECT_TRUE(Near(frontMark.forward(), {0, 0, -1}, 1e-3f));
    EXPECT_TRUE(Near(frontMark.localScale(), {0.6f, 0.6f, 0.6f}));
    // The template itself keeps the last wheel's scale.
    EXPECT_TRUE(Near(decal->transform().localScale(), {0.6f, 0.6f, 0.6f}));
    EXPECT_TRUE(Near(marks->lastSkidMarkPos, frontAt));
}

TEST_F(SkidMarksTest, ABicycleWithoutItsCodeOrDecalIsReportedAndLaysNothing) {
    Ground();
    auto& bare = w.CreateObject("bare");
    bare.AddComponent<skidMarks>().skidMarkDecal = &w.CreateTemplate("skidMark").transform();
    Bike();
    code->gameObject().AddComponent<skidMarks>();
    // Speed and stiffness would produce marks if a decal were set, so the empty result comes from
    // the missing template.
    code->bikeSpeed = 20.0f;
    Rear().sidewaysFriction.stiffness = 0.1f;
    // Counting after both components are added limits the search to messages logged during the
    // steps.
    const std::size_t lines = fw::Log::LineCount();
    for (int i = 0; i < 5; ++i) w.Step(0.02f);
    EXPECT_TRUE(fw::Log::Contains("skidMarks: 'bare' has no bicycle_code", lines));
    EXPECT_TRUE(fw::Log::Contains("skidMarks: 'rigid_bike' has no decal template", lines));
    EXPECT_TRUE(Copies("skidMark").empty());
}

}  // namespace
