#include "game/session/RouteMap.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/PrefsStore.h"
#include "game/session/MyCanvasMannager.h"
#include "game/session/SessionHelpers.h"
#include "game/state/PrefKeys.h"
#include "game/state/StoredValues.h"

namespace PlayerPrefs = fw::PlayerPrefs;

namespace {

// The layout of this ride: the one the level set-up switched on.
fw::GameObject* ActiveLayout(const std::vector<fw::GameObject*>& layouts) {
    for (fw::GameObject* l : layouts)
        if (l && l->activeSelf()) return l;
    return nullptr;
}

}  // namespace

RouteMap::RouteMap() {
    raycastTarget = false;
    // After the session controller has set the level up and started.
    SetExecutionOrder(-30);
}

void RouteMap::Start() {
    route_.clear();
    points_.clear();
    MyCanvasMannager* c = MyCanvasMannager::Instance;
    if (!c || (!c->Ride().timed() && stored::Read(keys::RouteMapFreeRide) == 0)) {
        gameObject().SetActive(false);
        return;
    }
    const RideChoice& ride = c->Ride();
    bicycle_ = session::At(c->MyPlayerCycle, c->BikeIndex());
    // By map, in RideMap's order.
    const fw::Rect2D areas[] = {MountainArea, CityArea, StuntArea};
    const Ways* ways[] = {&MountainWays, &CityWays, &StuntWays};
    area_ = areas[static_cast<int>(ride.map)];
    ways_ = ways[static_cast<int>(ride.map)];
    view_ = area_;
    fw::GameObject* layout = ride.timed() ? ActiveLayout(c->Parts(ride.map).layouts) : nullptr;
    if (!layout) return;
    // The layout's children are its checkpoints and then its finish, in riding order.
    route_.push_back(bicycle_ ? bicycle_->transform().position() : fw::Vector3{});
    for (int i = 0; i < layout->transform().childCount(); ++i) {
        fw::GameObject& point = layout->transform().GetChild(i)->gameObject();
        points_.push_back(&point);
        route_.push_back(point.transform().position());
    }
    FitView();
    LateUpdate();
}

void RouteMap::FitView() {
    // A square around the route with a margin, at least minimumView wide, kept inside the map.
    float minX = route_.front().x, maxX = minX, minZ = route_.front().z, maxZ = minZ;
    for (const fw::Vector3& p : route_) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    const float largest = std::max(area_.width, area_.height);
    const float side = std::min(largest, std::max(minimumView, 1.3f * std::max(maxX - minX, maxZ - minZ)));
    auto place = [side](float centre, float lo, float size) {
        float start = centre - side * 0.5f;
        if (side >= size) return lo + (size - side) * 0.5f;
        return std::clamp(start, lo, lo + size - side);
    };
    view_ = {place((minX + maxX) * 0.5f, area_.x, area_.width),
             place((minZ + maxZ) * 0.5f, area_.y, area_.height), side, side};
}

fw::Vector2 RouteMap::MapPoint(fw::Vector3 world) const {
    const float u = view_.width > 0 ? (world.x - view_.x) / view_.width : 0.5f;
    const float v = view_.height > 0 ? (world.z - view_.y) / view_.height : 0.5f;
    return {u, v};
}

void RouteMap::LateUpdate() {
    if (bicycle_) {
        const fw::Transform& t = bicycle_->transform();
        marker_ = MapPoint(t.position());
        const fw::Vector3 f = t.forward();
        if (std::fabs(f.x) + std::fabs(f.z) > 1e-4f) {
            float yaw = std::atan2(f.x, f.z) * 57.2957795f;
            if (yaw < 0) yaw += 360;
            heading_ = yaw;
        }
    }
    // The next point is the first of the chain still switched on: passed checkpoints switch off.
    next_ = 0;
    for (std::size_t i = 0; i < points_.size(); ++i)
        if (points_[i]->activeSelf()) {
            next_ = static_cast<int>(i) + 1;
            break;
        }
}

namespace {

// The frame of a rectangle: four strips of `width` along its edges.
void Frame(const fw::Rect2D& r, float width, fw::Color colour) {
    fw::Draw2D::Rect({r.x, r.y, r.width, width}, colour);
    fw::Draw2D::Rect({r.x, r.yMax() - width, r.width, width}, colour);
    fw::Draw2D::Rect({r.x, r.y, width, r.height}, colour);
    fw::Draw2D::Rect({r.xMax() - width, r.y, width, r.height}, colour);
}

}  // namespace

void RouteMap::DrawGraphic(const fw::RectFrame& frame, float groupAlpha) const {
    const fw::Rect2D r = frame.screenRect();
    if (r.width <= 0 || r.height <= 0) return;
    auto faded = [groupAlpha](fw::Color c) {
        c.a *= groupAlpha;
        return c;
    };
    fw::Draw2D::Rect(r, faded(plateColor * tint));
    const float size = std::min(r.width, r.height);
    // The map's area fills the square part of the plate, keeping its proportions.
    const float pad = 0.06f * size;
    const float aspect = view_.height > 0 ? view_.width / view_.height : 1.0f;
    float w = r.width - 2 * pad, h = r.height - 2 * pad;
    if (w / h > aspect)
        w = h * aspect;
    else
        h = w / aspect;
    const fw::Rect2D m{r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
    auto toScreen = [&](fw::Vector2 p) {
        return fw::Vector2{m.x + std::clamp(p.x, 0.0f, 1.0f) * m.width,
                           m.y + std::clamp(p.y, 0.0f, 1.0f) * m.height};
    };
    const float line = std::max(1.5f, 0.016f * m.width);
    // The map's trails and streets, and its outline, where they pass through the part shown.
    fw::Draw2D::PushClip(m);
    if (ways_) {
        const fw::Color wc = faded(wayColor);
        const float thick = 0.8f * line;
        for (const auto& [wa, wb] : *ways_) {
            fw::Vector2 a = MapPoint({wa.x, 0, wa.y}), b = MapPoint({wb.x, 0, wb.y});
            // Only the stretch inside the square 0..1 (Liang-Barsky).
            float t0 = 0, t1 = 1;
            const float d[2] = {b.x - a.x, b.y - a.y};
            const float p0[2] = {a.x, a.y};
            bool outside = false;
            for (int k = 0; k < 2 && !outside; ++k) {
                if (std::fabs(d[k]) < 1e-9f) {
                    outside = p0[k] < 0 || p0[k] > 1;
                    continue;
                }
                float ta = (0 - p0[k]) / d[k], tb = (1 - p0[k]) / d[k];
                if (ta > tb) std::swap(ta, tb);
                t0 = std::max(t0, ta);
                t1 = std::min(t1, tb);
                outside = t0 > t1;
            }
            if (outside) continue;
            const fw::Vector2 sa{m.x + (a.x + d[0] * t0) * m.width, m.y + (a.y + d[1] * t0) * m.height};
            const fw::Vector2 sb{m.x + (a.x + d[0] * t1) * m.width, m.y + (a.y + d[1] * t1) * m.height};
            // Half the line's width past each end, so the stretches of a bend meet without a notch.
            const float len = std::hypot(sb.x - sa.x, sb.y - sa.y);
            const fw::Vector2 ext =
                len > 0 ? (sb - sa) * (0.5f * thick / len) : fw::Vector2{0.5f * thick, 0.0f};
            fw::Draw2D::Line(sa - ext, sb + ext, thick, wc);
        }
    }
    // The outline of the map's ground: where the map ends.
    auto at = [&](float x, float z) {
        const fw::Vector2 q = MapPoint({x, 0, z});
        return fw::Vector2{m.x + q.x * m.width, m.y + q.y * m.height};
    };
    const fw::Vector2 lo = at(area_.x, area_.y), hi = at(area_.xMax(), area_.yMax());
    Frame({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, line, faded(outlineColor));
    fw::Draw2D::PopClip();
    // The plate's frame.
    Frame(r, std::max(1.0f, 0.012f * size), faded(frameColor));
    // The route as dots, dimmed where it has been ridden.
    const float gap = 3.0f * line;
    const float dot = 1.4f * line;
    for (std::size_t i = 0; i + 1 < route_.size(); ++i) {
        const fw::Vector2 a = toScreen(MapPoint(route_[i]));
        const fw::Vector2 b = toScreen(MapPoint(route_[i + 1]));
        const fw::Color c = faded(next_ > 0 && static_cast<int>(i) + 1 < next_ ? passedColor : routeColor);
        const float len = std::hypot(b.x - a.x, b.y - a.y);
        const int n = std::max(1, static_cast<int>(len / gap));
        for (int k = 0; k <= n; ++k) {
            const float u = static_cast<float>(k) / static_cast<float>(n);
            fw::Draw2D::Rect(
                {a.x + (b.x - a.x) * u - dot * 0.5f, a.y + (b.y - a.y) * u - dot * 0.5f, dot, dot}, c);
        }
    }
    for (std::size_t i = 1; i < route_.size(); ++i) {
        const fw::Vector2 p = toScreen(MapPoint(route_[i]));
        const bool next = static_cast<int>(i) == next_;
        const float s = (next ? 4.5f : 3.0f) * line;
        const fw::Color c = faded(next                                        ? nextColor
                                  : static_cast<int>(i) < next_ || next_ == 0 ? passedColor
                                                                              : routeColor);
        if (next)
            fw::Draw2D::Rect({p.x - s * 0.5f - line, p.y - s * 0.5f - line, s + 2 * line, s + 2 * line},
                             faded(plateColor));
        fw::Draw2D::Rect({p.x - s * 0.5f, p.y - s * 0.5f, s, s}, c);
    }
    // The player: an arrow along the heading, an eighth of the map long, on a white rim.
    const fw::Vector2 p = toScreen(marker_);
    const float rad = heading_ / 57.2957795f;
    const fw::Vector2 dir{std::sin(rad), std::cos(rad)}, across{dir.y, -dir.x};
    const float len = 0.13f * m.width, half = 0.45f * len;
    auto arrow = [&](float grow, fw::Color colour) {
        // The middle of the triangle (a third of the way from its base) sits on the player's place.
        const fw::Vector2 tip = p + dir * (len * 2.0f / 3.0f + 1.5f * grow);
        const fw::Vector2 base = p - dir * (len / 3.0f + 0.6f * grow);
        fw::Draw2D::Triangle(tip, base + across * (half + grow), base - across * (half + grow), colour);
    };
    arrow(0.9f * line, faded(playerRimColor));
    arrow(0.0f, faded(playerColor));
}
