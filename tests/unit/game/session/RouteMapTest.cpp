// The route map: the level's route from the start through the checkpoints to the finish, the marker that
// follows the bicycle's place and heading, the next checkpoint moving on as checkpoints are passed, and no
// map in free ride unless it is asked for.
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/RectTransform.h"
#include "game/session/RouteMap.h"
#include "game/state/PrefKeys.h"
#include "unit/game/session/SessionFixture.h"

namespace {

namespace PlayerPrefs = fw::PlayerPrefs;
using fw::Quaternion;
using fw::Vector3;

class RouteMapTest : public SessionFixture {
protected:
    // A ride of mountain level 0 (or another mode) with three checkpoints and a finish, and the map on a
    // 100 x 100 m area from (50, -50).
    RouteMap& Ride(int mode = 1) {
        PlayerPrefs::SetInt(keys::LevelMode, mode);
        MyCanvasMannager& c = Build();
        if (mode == 1) {
            fw::GameObject* layout = c.CheckPointsLevel[0];
            const Vector3 at[] = {{110, 0, 10}, {120, 0, 30}, {140, 0, 20}, {130, 0, -10}};
            for (int i = 0; i < 4; ++i) {
                auto& p = w.CreateObject(i < 3 ? "CheckPoint" + std::to_string(i) : "FinishPoint",
                                         &layout->transform());
                p.transform().SetPosition(at[i]);
                p.SetActive(i == 0);
            }
        }
        auto& map = w.CreateObject("RouteMap").AddComponent<RouteMap>();
        map.MountainArea = map.CityArea = map.StuntArea = {50, -50, 100, 100};
        w.Step(0.02f);
        return map;
    }
    fw::GameObject& Bike() { return *canvas->MyPlayerCycle[0]; }
};

TEST_F(RouteMapTest, TheRouteRunsFromTheStartThroughEveryCheckpointToTheFinish) {
    RouteMap& map = Ride();
    ASSERT_EQ(map.route().size(), 5u);
    EXPECT_EQ(map.route()[0], Vector3(100, 1, 0)) << "the start marker of mountain level 0";
    EXPECT_EQ(map.route()[1], Vector3(110, 0, 10));
    EXPECT_EQ(map.route()[4], Vector3(130, 0, -10)) << "the finish last";
    EXPECT_EQ(map.nextPoint(), 1);
    // Passing a checkpoint switches it off and the next one on.
    fw::Transform& layout = canvas->CheckPointsLevel[0]->transform();
    for (int passed = 1; passed <= 3; ++passed) {
        layout.GetChild(passed - 1)->gameObject().SetActive(false);
        layout.GetChild(passed)->gameObject().SetActive(true);
        w.Step(0.02f);
        EXPECT_EQ(map.nextPoint(), passed + 1);
    }
}

TEST_F(RouteMapTest, TheMarkerFollowsTheBicyclesPlaceAndHeading) {
    RouteMap& map = Ride();
    EXPECT_NEAR(map.marker().x, 0.5f, 1e-5f) << "start at x 100: the middle of 50..150";
    EXPECT_NEAR(map.marker().y, 0.5f, 1e-5f);
    EXPECT_NEAR(map.heading(), 30.0f, 1e-3f);
    struct Case {
        Vector3 at;
        float yaw;
        float u, v;
    };
    const Case cases[] = {{{75, 3, -25}, 0, 0.25f, 0.25f},
                          {{140, 0, 40}, 90, 0.9f, 0.9f},
                          {{50, 0, 50}, 180, 0.0f, 1.0f},
                          {{120, 0, -45}, 270, 0.7f, 0.05f}};
    for (const Case& c : cases) {
        Bike().transform().SetPosition(c.at);
        Bike().transform().SetRotation(Quaternion::Euler({0, c.yaw, 0}));
        w.Step(0.02f);
        EXPECT_NEAR(map.marker().x, c.u, 1e-4f) << c.at.x;
        EXPECT_NEAR(map.marker().y, c.v, 1e-4f) << c.at.z;
        EXPECT_NEAR(std::fmod(map.heading() + 360.0f, 360.0f), c.yaw, 1e-2f);
    }
    // The heading stays when the bicycle points straight up or down (a wheelie on a ramp's lip).
    Bike().transform().SetRotation(Quaternion::Euler({-90, 0, 0}));
    w.Step(0.02f);
    EXPECT_NEAR(map.heading(), 270.0f, 1e-2f);
}

TEST_F(RouteMapTest, FreeRideHasNoMapUnlessItIsAskedFor) {
    Ride(0);
    EXPECT_EQ(w.Find("RouteMap"), nullptr);
    w.Clear();
    PlayerPrefs::SetInt(keys::RouteMapFreeRide, 1);
    RouteMap& asked = Ride(0);
    EXPECT_NE(w.Find("RouteMap"), nullptr);
    EXPECT_TRUE(asked.route().empty()) << "free ride has no route, only the map and the player";
    // Stunt levels have their map.
    w.Clear();
    PlayerPrefs::SetInt(keys::RouteMapFreeRide, 0);
    Ride(2);
    EXPECT_NE(w.Find("RouteMap"), nullptr);
}

}  // namespace

namespace {

TEST_F(RouteMapTest, ABigMapIsShownAroundTheRoute) {
    RouteMap& map = Ride();
    // A 1000 m map: the view is the square of the narrowest view around the route's middle (120, 10).
    map.MountainArea = {-500, -500, 1000, 1000};
    map.minimumView = 150;
    map.Start();
    EXPECT_NEAR(map.MapPoint({120, 0, 10}).x, 0.5f, 1e-4f);
    EXPECT_NEAR(map.MapPoint({120, 0, 10}).y, 0.5f, 1e-4f);
    EXPECT_NEAR(map.MapPoint({195, 0, 85}).x, 1.0f, 1e-4f) << "75 m either side";
    EXPECT_NEAR(map.MapPoint({195, 0, 85}).y, 1.0f, 1e-4f);
    // Near the edge of the map the view stays on the map.
    map.MountainArea = {90, -30, 200, 200};
    map.Start();
    EXPECT_NEAR(map.MapPoint({90, 0, -30}).x, 0.0f, 1e-4f);
    EXPECT_NEAR(map.MapPoint({90, 0, -30}).y, 0.0f, 1e-4f);
}

// What the map draws, for a 200 x 200 pixel plate at (100, 100): it reads over any scenery (an opaque
// plate with a frame, the map's outline where it passes through the part shown) and the player's arrow is
// big enough to see its heading (a tenth of the plate or more, its tip ahead along the heading).
TEST_F(RouteMapTest, TheMapReadsOverAnyGroundWithAFrameAndABigArrow) {
    RouteMap& map = Ride();
    map.MountainArea = {90, -30, 200, 200};  // the ground's edge passes through the view
    map.Start();
    const fw::Rect2D plate{100, 100, 200, 200};
    for (float yaw : {0.0f, 90.0f, 225.0f}) {
        SCOPED_TRACE(yaw);
        Bike().transform().SetPosition({120, 0, 10});
        Bike().transform().SetRotation(Quaternion::Euler({0, yaw, 0}));
        w.Step(0.02f);
        fw::Draw2D::Clear();
        fw::RectFrame frame{{plate.x, plate.y}, {1, 1}, {0, 0, plate.width, plate.height}};
        map.DrawGraphic(frame, 1.0f);
        const auto& quads = fw::Draw2D::Items().quads;
        ASSERT_FALSE(quads.empty());
        EXPECT_EQ(quads.front().rect, plate) << "the plate first";
        EXPECT_GE(quads.front().color.a, 0.9f) << "solid";
        // A frame: quads along each edge of the plate, in the outline's colour.
        int edges = 0;
        for (const fw::Quad2D& q : quads) {
            if (q.color != map.frameColor) continue;
            edges += (q.rect.x <= plate.x + 0.5f && q.rect.height >= plate.height - 1) +
                     (q.rect.xMax() >= plate.xMax() - 0.5f && q.rect.height >= plate.height - 1) +
                     (q.rect.y <= plate.y + 0.5f && q.rect.width >= plate.width - 1) +
                     (q.rect.yMax() >= plate.yMax() - 0.5f && q.rect.width >= plate.width - 1);
        }
        EXPECT_EQ(edges, 4);
        // The arrow: the player's colour, spread over at least a tenth of the plate, reaching furthest
        // along the heading.
        const float rad = yaw / 57.2957795f;
        const fw::Vector2 dir{std::sin(rad), std::cos(rad)};
        // The corners of the player's shapes, and their middle.
        std::vector<fw::Vector2> points;
        for (const fw::Quad2D& q : quads)
            if (q.color == map.playerColor) {
                ASSERT_TRUE(q.shaped);
                for (const fw::Vector2& c : q.corners)
                    if (points.empty() || std::hypot(c.x - points.back().x, c.y - points.back().y) > 1e-3f)
                        points.push_back(c);
            }
        ASSERT_GE(points.size(), 3u);
        fw::Vector2 centre{0, 0};
        for (const fw::Vector2& c : points) centre = centre + c;
        centre = centre * (1.0f / static_cast<float>(points.size()));
        float lo = 1e9f, hi = -1e9f, across = 0;
        for (const fw::Vector2& p : points) {
            const fw::Vector2 c = p - centre;
            const float along = c.x * dir.x + c.y * dir.y;
            lo = std::min(lo, along);
            hi = std::max(hi, along);
            across = std::max(across, std::fabs(c.x * dir.y - c.y * dir.x));
        }
        EXPECT_GE(hi - lo, 0.1f * plate.width) << "long enough to see";
        EXPECT_GT(hi, -lo * 1.2f) << "pointing along the heading: the tip is further from the middle";
        EXPECT_GE(2 * across, 0.06f * plate.width) << "wide enough to see";
    }
    fw::Draw2D::Clear();
}

}  // namespace
