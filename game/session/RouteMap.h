#pragma once
// The route map in a corner of the heads-up display: the map's outline (of the part around the route), the
// route of the level from the start through every checkpoint to the finish, the next checkpoint, and the
// player's place and heading. North (world +z) is up and east (world +x) to the right, as seen from above. It
// shows in checkpoint races and stunt levels; in free ride only when "RouteMapFreeRide" asks for it (there it
// shows the outline and the player).

#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/Graphic.h"

class RouteMap : public fw::Behaviour<RouteMap>, public fw::Graphic {
public:
    RouteMap();

    /// The ground of each map in world x and z (metres): x, y of the corner with the smallest x and z,
    /// width along x, height along z.
    fw::Rect2D MountainArea{-200, -200, 400, 400};
    fw::Rect2D CityArea{-200, -200, 400, 400};
    fw::Rect2D StuntArea{-200, -200, 400, 400};
    /// The trails and streets of each map (centre lines, world x and z), drawn faintly: the shape of the map.
    using Ways = std::vector<std::pair<fw::Vector2, fw::Vector2>>;
    Ways MountainWays, CityWays, StuntWays;
    /// The plate is nearly opaque and framed, so the map reads over bright sky and dark forest alike.
    fw::Color wayColor{0.58f, 0.64f, 0.72f, 0.9f};
    fw::Color plateColor{0.06f, 0.09f, 0.13f, 0.93f};
    fw::Color frameColor{0.85f, 0.9f, 0.95f, 0.9f};
    fw::Color outlineColor{0.95f, 0.8f, 0.45f, 0.95f};
    fw::Color routeColor{1, 1, 1, 0.85f};
    fw::Color passedColor{1, 1, 1, 0.3f};
    fw::Color nextColor = fw::Color::FromHex(0xF2A541);
    fw::Color playerColor = fw::Color::FromHex(0x3BB273);
    /// The rim round the player's arrow.
    fw::Color playerRimColor = fw::Color::white();

    void Start() override;
    void LateUpdate() override;
    void DrawGraphic(const fw::RectFrame& frame, float groupAlpha) const override;

    /// The narrowest stretch of ground the map shows (metres): the view fits the route with a margin, at
    /// least this wide, never wider than the map.
    float minimumView = 150.0f;

    /// Where a world point falls on the map: 0..1 across (x) and up (z) the part of the map shown.
    fw::Vector2 MapPoint(fw::Vector3 world) const;
    /// The player's place on the map (0..1, as MapPoint) and heading (degrees, 0 north, 90 east).
    fw::Vector2 marker() const { return marker_; }
    float heading() const { return heading_; }
    /// The route: start, checkpoints, finish, in world space; empty in free ride.
    const std::vector<fw::Vector3>& route() const { return route_; }
    /// Index into route() of the next point to reach (1 is the first checkpoint); 0 when there is none.
    int nextPoint() const { return next_; }

private:
    void FitView();

    fw::Rect2D area_{-200, -200, 400, 400};  // the map's ground
    fw::Rect2D view_{-200, -200, 400, 400};  // the part of it shown: around the route
    const Ways* ways_ = nullptr;
    std::vector<fw::Vector3> route_;
    std::vector<fw::GameObject*> points_;  // the checkpoint and finish objects, in riding order
    fw::GameObject* bicycle_ = nullptr;
    fw::Vector2 marker_{0.5f, 0.5f};
    float heading_ = 0;
    int next_ = 0;
};
