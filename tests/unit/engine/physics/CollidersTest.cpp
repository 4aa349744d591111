#include <string>
#include <vector>

#include "PhysicsFixture.h"

using fw::Collider;
using fw::LayerMask;
using fw::Quaternion;
using fw::RaycastHit;
using fw::Rigidbody;
using fw::Vector3;

namespace {

// Records every trigger enter it receives as "<own object><-<other collider's object>".
class EnterLog : public fw::Behaviour<EnterLog> {
public:
    explicit EnterLog(std::vector<std::string>* log, bool disableOther = false)
        : log_(log), disable_(disableOther) {}
    void OnTriggerEnter(Collider& other) override {
        log_->push_back(gameObject().name + "<-" + other.gameObject().name);
        if (disable_) other.SetEnabled(false);
    }

private:
    std::vector<std::string>* log_;
    bool disable_;
};

int Count(const std::vector<std::string>& log, const std::string& entry) {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

}  // namespace

TEST_F(PhysicsTest, TriggerRaisesOneEnterPerOverlapStart) {
    std::vector<std::string> log;
    fw::GameObject& gate = Object("Gate", {0, 5, 0});
    gate.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {4, 1, 4}, .isTrigger = true});
    gate.AddComponent<EnterLog>(&log);
    // The body's collider sits on a child tagged "Player"; the body's own object hears the enter too.
    fw::GameObject& bike = Object("Bike", {0, 8, 0});
    fw::GameObject& frame = Object("Frame", {}, &bike.transform());
    frame.tag = "Player";
    frame.AddComponent<fw::SphereCollider>(fw::SphereColliderDesc{.radius = 0.3f});
    bike.AddComponent<EnterLog>(&log);
    frame.AddComponent<EnterLog>(&log);
    Rigidbody& rb = bike.AddComponent<Rigidbody>();

    Seconds(1.2f);  // falls through the gate and out below it
    EXPECT_LT(rb.position().y, 3.5f);
    EXPECT_EQ(Count(log, "Gate<-Frame"), 1);
    EXPECT_EQ(Count(log, "Frame<-Gate"), 1);
    EXPECT_EQ(Count(log, "Bike<-Gate"), 1);
    EXPECT_EQ(log.size(), 3u);

    // Back above it: a new overlap, a new enter.
    rb.transform().SetPosition({0, 6.5f, 0});
    rb.SetVelocity({});
    Seconds(1.0f);
    EXPECT_EQ(Count(log, "Gate<-Frame"), 2);

    // Resting inside the trigger raises nothing more.
    rb.transform().SetPosition({0, 5, 0});
    rb.SetVelocity({});
    rb.useGravity = false;
    Steps(2);
    int enters = Count(log, "Gate<-Frame");
    Seconds(1.0f);
    EXPECT_EQ(Count(log, "Gate<-Frame"), enters);
    EXPECT_EQ(enters, 3);
}

TEST_F(PhysicsTest, TriggerRidingOnABodyMeetsTheStaticWorld) {
    std::vector<std::string> log;
    Ground().AddComponent<EnterLog>(&log);
    fw::GameObject& body = Object("Body", {0, 2, 0});
    body.AddComponent<fw::SphereCollider>(fw::SphereColliderDesc{.radius = 0.5f});
    fw::GameObject& sensor = Object("Sensor", {0, -0.8f, 0}, &body.transform());
    sensor.AddComponent<fw::SphereCollider>(fw::SphereColliderDesc{.radius = 0.2f, .isTrigger = true});
    sensor.AddComponent<EnterLog>(&log);
    body.AddComponent<EnterLog>(&log);
    body.AddComponent<Rigidbody>();
    Seconds(1.0f);
    // The sensor hangs below the body and pushes nothing; it reports the ground once.
    EXPECT_EQ(Count(log, "Sensor<-Ground"), 1);
    EXPECT_EQ(Count(log, "Ground<-Sensor"), 1);
    EXPECT_EQ(Count(log, "Body<-Ground"), 1);
    EXPECT_NEAR(body.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, TriggerSwitchedOffInItsHandlerFiresOnce) {
    std::vector<std::string> log;
    fw::GameObject& water = Object("Water", {0, 0, 0});
    water.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {10, 1, 10}, .isTrigger = true});
    // The bicycle disables the water's collider in its own handler (so the same water crashes it only once).
    Rigidbody& a = Ball({0, 2, 0}, 0.3f);
    a.gameObject().AddComponent<EnterLog>(&log, true);
    Rigidbody& b = Ball({2, 2, 0}, 0.3f);
    b.gameObject().AddComponent<EnterLog>(&log, true);
    Seconds(1.0f);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(Count(log, "Ball<-Water"), 1);
    EXPECT_FALSE(water.GetComponent<fw::BoxCollider>()->enabled());
    // A plain (non-trigger) collider raises no enter events.
    EXPECT_LT(a.position().y, -1.0f);
}

TEST_F(PhysicsTest, KinematicBodyStillMeetsTriggers) {
    std::vector<std::string> log;
    fw::GameObject& finish = Object("Finish", {0, 0, 5});
    finish.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {4, 4, 1}, .isTrigger = true});
    finish.AddComponent<EnterLog>(&log);
    fw::GameObject& cart = Object("Cart", {0, 0, 0});
    cart.AddComponent<fw::BoxCollider>();
    Rigidbody& rb = cart.AddComponent<Rigidbody>(fw::RigidbodyDesc{.isKinematic = true});
    for (int i = 1; i <= 50; ++i) {
        rb.MovePosition({0, 0, 0.2f * i});
        Steps(1);
    }
    EXPECT_EQ(log, std::vector<std::string>{"Finish<-Cart"});
}

TEST_F(PhysicsTest, RaycastMasksSkipTriggersAndIgnoreRaycast) {
    Ground();
    fw::GameObject& trig = Object("Checkpoint", {0, 3, 0});
    trig.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {2, 1, 2}, .isTrigger = true});
    fw::GameObject& hidden = Object("Hidden", {0, 2, 0});
    hidden.layer = fw::Layer::kIgnoreRaycast;
    hidden.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {2, 1, 2}});
    fw::GameObject& player = Object("Player", {0, 1, 0});
    player.layer = fw::Layer::kPlayer;
    player.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {2, 0.5f, 2}});

    struct Case {
        const char* name;
        LayerMask mask;
        fw::QueryTriggerInteraction triggers;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    const Case cases[] = {
        {"default", LayerMask::DefaultRaycast(), fw::QueryTriggerInteraction::Ignore, "Player", 10 - 1.25f},
        {"with triggers", LayerMask::DefaultRaycast(), fw::QueryTriggerInteraction::Collide, "Checkpoint",
         10 - 3.5f},
        {"ignore raycast layer only", LayerMask::Only(fw::Layer::kIgnoreRaycast),
         fw::QueryTriggerInteraction::Ignore, "Hidden", 10 - 2.5f},
        {"default layer only", LayerMask::Only(fw::Layer::kDefault), fw::QueryTriggerInteraction::Ignore,
         "Ground", 10},
        {"nothing", LayerMask{0}, fw::QueryTriggerInteraction::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = fw::Physics::Raycast({0.3f, 10, 0.2f}, {0, -2, 0}, 50, hit, c.mask, c.triggers);
        ASSERT_EQ(got, c.expected != nullptr) << c.name;
        if (!got) continue;
        EXPECT_EQ(hit.gameObject()->name, c.expected) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
        ExpectNear(hit.point, {0.3f, 10 - c.distance, 0.2f}, 1e-3f);
        ExpectNear(hit.normal, {0, 1, 0}, 1e-3f);
        EXPECT_EQ(hit.rigidbody, nullptr);
    }
    // Too short a ray finds nothing; RaycastAll lists every non-trigger hit nearest first.
    RaycastHit hit;
    EXPECT_FALSE(fw::Physics::Raycast({0, 10, 0}, {0, -1, 0}, 5, hit));
    auto all = fw::Physics::RaycastAll({0, 10, 0}, {0, -1, 0}, 50, LayerMask::All());
    std::vector<std::string> names;
    for (auto& h : all) names.push_back(h.gameObject()->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Hidden", "Player", "Ground"}));
    // Growing a collider rebuilds its shape at the next step.
    player.GetComponent<fw::BoxCollider>()->size = {2, 1.5f, 2};
    Steps(1);
    ASSERT_TRUE(fw::Physics::Raycast({0, 10, 0}, {0, -1, 0}, 50, hit));
    EXPECT_NEAR(hit.point.y, 1.75f, 1e-3f);
}

// A wheel's ray rests on the box under it every step: on a street-sized box the hit must be the face itself,
// with the face's own normal, or the spring and the grip feel a wobble. Rays near a box's rounded edges,
// from inside it or passing close by keep their answers.
TEST_F(PhysicsTest, RaysMeetBoxesOnTheirFaces) {
    const Quaternion tilt = Quaternion::Euler({0, 0, 30});
    Ground({400, 2, 400});
    fw::GameObject& ramp = Object("Ramp", {0, 20, 150});
    ramp.transform().SetLocalRotation(tilt);
    ramp.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {20, 1, 20}});
    fw::GameObject& crate = Object("Crate", {195, 0.5f, 0});
    crate.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {1, 1, 1}});

    // Wheel-like rays over the street box (clear of the crate): 0.3 to 0.7 m above it, tilted up to 10°.
    for (int i = 0; i < 400; ++i) {
        const float x = -190 + 380 * static_cast<float>((i * 37) % 400) / 400;
        const float z = -190 + 380 * static_cast<float>((i * 91) % 400) / 400;
        const float h = 0.3f + 0.4f * static_cast<float>(i % 7) / 6;
        const Vector3 dir = Quaternion::Euler({static_cast<float>(i % 21) - 10, static_cast<float>(i), 0}) *
                            Vector3{0, -1, 0};
        RaycastHit hit;
        ASSERT_TRUE(fw::Physics::Raycast({x, h, z}, dir, 1.0f, hit)) << i;
        EXPECT_EQ(hit.gameObject()->name, "Ground");
        EXPECT_NEAR(hit.distance, h / -dir.y, 1e-5f) << i;
        EXPECT_NEAR(hit.point.y, 0, 1e-5f) << i;
        ExpectNear(hit.normal, {0, 1, 0}, 1e-6f);
    }

    struct Case {
        const char* name;
        Vector3 origin, direction;
        float maxDistance;
        const char* expected;  // nullptr: no hit
        float distance, tolerance;
        Vector3 normal;
    };
    const Vector3 rampUp = tilt * Vector3::up();
    const Vector3 onRamp = Vector3{0, 20, 150} + rampUp * 0.5f + tilt * Vector3{3, 0, 2};
    const Case cases[] = {
        {"tilted face", onRamp + rampUp * 2, -rampUp, 5, "Ramp", 2, 1e-4f, rampUp},
        {"tilted face from aside", onRamp + Vector3{0, 3, 0}, {0, -1, 0}, 5, "Ramp", 3, 1e-4f, rampUp},
        {"crate top", {195.1f, 2, 0.2f}, {0, -1, 0}, 5, "Crate", 1, 1e-4f, {0, 1, 0}},
        // Over the rounded rim the hit lies within the box's margin (4 cm) of the sharp corner.
        {"crate rim", {195.49f, 2, 0.1f}, {0, -1, 0}, 5, "Crate", 1, 0.04f, {}},
        {"crate side", {193, 0.5f, 0.1f}, {1, 0, 0}, 5, "Crate", 1.5f, 1e-4f, {-1, 0, 0}},
        {"beside the crate", {195.52f, 2, 0}, {0, -1, 0}, 1.9f, nullptr, 0, 0, {}},
        {"short of the crate", {195, 2, 0}, {0, -1, 0}, 0.99f, nullptr, 0, 0, {}},
        {"from inside the crate", {195, 0.5f, 0}, {0, 1, 0}, 5, nullptr, 0, 0, {}},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool got = fw::Physics::Raycast(c.origin, c.direction, c.maxDistance, hit);
        ASSERT_EQ(got, c.expected != nullptr) << c.name;
        if (!got) continue;
        EXPECT_EQ(hit.gameObject()->name, c.expected) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, c.tolerance) << c.name;
        if (c.normal.sqrMagnitude() > 0) ExpectNear(hit.normal, c.normal, 1e-5f);
    }
    // RaycastAll answers boxes the same way, nearest first.
    auto all = fw::Physics::RaycastAll({195.1f, 2, 0.2f}, {0, -1, 0}, 5, LayerMask::All());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject()->name, "Crate");
    EXPECT_NEAR(all[0].distance, 1, 1e-4f);
    EXPECT_EQ(all[1].gameObject()->name, "Ground");
    EXPECT_NEAR(all[1].distance, 2, 1e-4f);
}

TEST_F(PhysicsTest, ChildCollidersArePartOfTheBody) {
    Ground();
    fw::GameObject& body = Object("Body", {0, 3, 0});
    Rigidbody& rb = body.AddComponent<Rigidbody>(fw::RigidbodyDesc{.mass = 10});
    // Collider added before and after the Rigidbody, on the object and on a child, in any order.
    fw::GameObject& left = Object("Left", {-1, 0, 0}, &body.transform());
    left.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {0.5f, 0.5f, 0.5f}});
    fw::GameObject& right = Object("Right", {1, 0, 0}, &body.transform());
    right.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {0.5f, 0.5f, 0.5f}});
    EXPECT_EQ(left.GetComponent<fw::BoxCollider>()->attachedRigidbody(), &rb);
    ExpectNear(rb.centerOfMass(), {0, 0, 0}, 1e-5f);

    RaycastHit hit;
    ASSERT_TRUE(fw::Physics::Raycast({1, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.gameObject(), &right);
    EXPECT_EQ(hit.rigidbody, &rb);

    Seconds(2.0f);
    // Both children rest on the ground: the body stands level at half a box height.
    EXPECT_NEAR(rb.position().y, 0.25f, 0.02f);
    EXPECT_LT(Quaternion::Angle(rb.rotation(), Quaternion::identity()), 1.0f);
    ExpectNear(right.transform().position(), {1, 0.25f, 0}, 0.03f);

    // Switching one child's collider off reshapes the body: the centre of mass moves to the other one.
    right.GetComponent<fw::BoxCollider>()->SetEnabled(false);
    ExpectNear(rb.centerOfMass(), {-1, 0, 0}, 1e-4f);
    EXPECT_FALSE(fw::Physics::Raycast({1, 10, 0}, {0, -1, 0}, 9.9f, hit));
}

TEST_F(PhysicsTest, MeshAndTerrainColliders) {
    // A 5 x 5 heightfield, 2 m cells, a 1 m bump at sample (2, 2) and a 0.5 m shelf on the two far rows,
    // placed at (10, 0, 10).
    std::vector<float> heights(25, 0.0f);
    heights[2 * 5 + 2] = 1.0f;
    for (int ix = 0; ix < 5; ++ix) heights[3 * 5 + ix] = heights[4 * 5 + ix] = 0.5f;
    auto field = std::make_shared<fw::HeightField>(
        fw::HeightField{.samplesX = 5, .samplesZ = 5, .cellSizeX = 2, .cellSizeZ = 2, .heights = heights});
    fw::GameObject& terrain = Object("Terrain", {10, 0, 10});
    terrain.AddComponent<fw::TerrainCollider>(fw::TerrainColliderDesc{.field = field});
    RaycastHit hit;
    struct Probe {
        float x, z, height;
    };
    for (Probe p : {Probe{14, 14, 1}, Probe{11, 11, 0}, Probe{15, 17, 0.5f}, Probe{17.5f, 17.5f, 0.5f}}) {
        ASSERT_TRUE(fw::Physics::Raycast({p.x, 5, p.z}, {0, -1, 0}, 10, hit)) << p.x << " " << p.z;
        EXPECT_NEAR(hit.point.y, p.height, 1e-3f) << p.x << " " << p.z;
        EXPECT_EQ(hit.gameObject(), &terrain);
    }
    EXPECT_FALSE(fw::Physics::Raycast({9, 5, 11}, {0, -1, 0}, 10, hit));  // beside the grid

    // A ramp of two triangles, 1 m up over 4 m along +z, as a static mesh.
    auto ramp = std::make_shared<fw::TriangleMesh>(fw::TriangleMesh{
        .vertices = {{0, 0, 0}, {2, 0, 0}, {2, 1, 4}, {0, 1, 4}}, .indices = {0, 2, 1, 0, 3, 2}});
    fw::GameObject& rampObj = Object("Ramp", {-10, 0, 0});
    rampObj.AddComponent<fw::MeshCollider>(fw::MeshColliderDesc{.mesh = ramp});
    ASSERT_TRUE(fw::Physics::Raycast({-9, 5, 2}, {0, -1, 0}, 10, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    ExpectNear(hit.normal, Vector3{0, 4, -1}.normalized(), 1e-3f);

    // A ball dropped on the bump's top comes to rest on the terrain, not through it.
    Rigidbody& ball = Ball({14.0f, 3, 14.0f}, 0.25f);
    ball.angularDrag = 5;
    Seconds(3.0f);
    EXPECT_GT(ball.position().y, 0.2f);
    EXPECT_TRUE(ball.position().finite());

    // A malformed mesh gives no shape and one error line, never a crash.
    std::size_t lines = fw::Log::LineCount();
    auto bad =
        std::make_shared<fw::TriangleMesh>(fw::TriangleMesh{.vertices = {{0, 0, 0}}, .indices = {0, 1, 2}});
    Object("Broken").AddComponent<fw::MeshCollider>(fw::MeshColliderDesc{.mesh = bad});
    Steps(2);
    EXPECT_EQ(fw::Log::LinesSince(lines).size(), 1u);
}

TEST_F(PhysicsTest, FrictionAndBouncinessAverageBetweenSurfaces) {
    Quaternion slope = Quaternion::Euler(0, 0, 20);  // tan 20 deg = 0.36
    struct Case {
        float friction;
        bool slides;
    };
    // Ground friction 0.6: a box of 0 averages 0.3 (slides), one of 0.6 grips.
    for (Case c : {Case{0.0f, true}, Case{0.6f, false}}) {
        fw::GameObject& g = Ground({20, 1, 20}, slope);
        fw::GameObject& box = Object("Box", slope * Vector3{0, 0.25f, 0});
        box.transform().SetLocalRotation(slope);
        box.AddComponent<fw::BoxCollider>(
            fw::BoxColliderDesc{.size = {0.5f, 0.5f, 0.5f}, .material = {.friction = c.friction}});
        Rigidbody& rb = box.AddComponent<Rigidbody>();
        Seconds(1.0f);
        EXPECT_EQ(rb.velocity().magnitude() > 0.5f, c.slides) << c.friction;
        world.Destroy(g);
        world.Destroy(box);
        Steps(1);
    }
    // Bounciness 1 on both: a dropped ball comes back up most of the way.
    fw::GameObject& floor = Object("Floor", {0, -0.5f, 0});
    floor.AddComponent<fw::BoxCollider>(
        fw::BoxColliderDesc{.size = {10, 1, 10}, .material = {.friction = 0.6f, .bounciness = 1}});
    fw::GameObject& ballObj = Object("Ball", {0, 2, 0});
    ballObj.AddComponent<fw::SphereCollider>(
        fw::SphereColliderDesc{.radius = 0.25f, .material = {.friction = 0.6f, .bounciness = 1}});
    Rigidbody& ball = ballObj.AddComponent<Rigidbody>();
    float top = 0;
    bool bounced = false;
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        if (ball.velocity().y > 0) bounced = true;
        if (bounced) top = std::max(top, ball.position().y);
    }
    EXPECT_TRUE(bounced);
    EXPECT_GT(top, 1.5f);
}

TEST_F(PhysicsTest, LayersToldApartDoNotCollide) {
    Ground();
    physics().IgnoreLayerCollision(fw::Layer::kRagdoll, fw::Layer::kDefault);
    EXPECT_TRUE(physics().GetIgnoreLayerCollision(fw::Layer::kDefault, fw::Layer::kRagdoll));
    Rigidbody& ghost = Ball({0, 1, 0}, 0.25f);
    ghost.gameObject().layer = fw::Layer::kRagdoll;
    Rigidbody& solid = Ball({3, 1, 0}, 0.25f);
    Seconds(1.0f);
    EXPECT_LT(ghost.position().y, -1.0f);
    EXPECT_NEAR(solid.position().y, 0.25f, 0.02f);
}

TEST_F(PhysicsTest, DestroyedAndDisabledObjectsLeaveTheWorld) {
    Ground();
    Rigidbody& a = Ball({0, 1, 0});
    Ball({2, 1, 0});
    Steps(1);
    EXPECT_EQ(physics().bodyCount(), 2);
    a.gameObject().SetActive(false);
    EXPECT_EQ(physics().bodyCount(), 1);
    Vector3 v = a.velocity();
    a.gameObject().SetActive(true);
    EXPECT_EQ(physics().bodyCount(), 2);
    ExpectNear(a.velocity(), v, 1e-6f);
    world.Destroy(a.gameObject());
    Steps(1);
    EXPECT_EQ(physics().bodyCount(), 1);
    // A scene load drops the whole physics world with its bodies.
    world.Clear();
    EXPECT_EQ(physics().bodyCount(), 0);
}
