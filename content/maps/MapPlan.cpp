/*
 * Answers what a rider meets on the ground plane, where a Vector2's y holds world z.
 * MapPlan::Profile asks Blocking for an obstacle and samples SurfaceHeight along the line;
 * Blocking narrows the list by SegmentDistance and then compares heights with SurfaceHeight, which
 * relies on RidePiece::Covers and TopAt. Nothing is cached, so ground, pieces and obstacles must
 * be filled before a query. Returned blockers point into the obstacles vector and go stale if it
 * reallocates.
 */
#include "content/maps/MapPlan.h"

#include <algorithm>
#include <cmath>

namespace content::maps {

using fw::Vector2;

namespace {

float Dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}

// Into the own frame of something turned by yaw degrees about +y (the inverse of Frame::Rotate).
Vector2 ToLocal(Vector2 p, Vector2 center, float yaw) {
    // Yaw 90 gives c = 0 and s = 1, so an offset of (1, 0) becomes (0, 1): world +x is the thing's
    // own +z.
    const float c = std::cos(yaw * fw::kDeg2Rad), s = std::sin(yaw * fw::kDeg2Rad);
    const Vector2 d = p - center;
    return {d.x * c - d.y * s, d.x * s + d.y * c};
}

float PointSegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = Dot(ab, ab);
    // A zero-length segment falls back to a. For p (13, 4) and a segment from (0, 0) to (10, 0), t
    // is cut from 1.3 to 1 and the distance is 5.
    const float t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * t)).magnitude();
}

float PointBoxDistance(Vector2 p, Vector2 h) {
    const float dx = std::max(std::fabs(p.x) - h.x, 0.0f), dy = std::max(std::fabs(p.y) - h.y, 0.0f);
    return std::sqrt(dx * dx + dy * dy);
}

// Whether the segment a-b crosses the axis-aligned box [-h, h] (slab test).
bool SegmentHitsBox(Vector2 a, Vector2 b, Vector2 h) {
    float t0 = 0, t1 = 1;
    const float o[2] = {a.x, a.y}, d[2] = {b.x - a.x, b.y - a.y}, e[2] = {h.x, h.y};
    for (int i = 0; i < 2; ++i) {
        // A segment parallel to these two sides has no crossing to divide by: outside them it
        // misses, otherwise the other axis decides.
        if (std::fabs(d[i]) < 1e-9f) {
            if (o[i] < -e[i] || o[i] > e[i]) return false;
            continue;
        }
        float ta = (-e[i] - o[i]) / d[i], tb = (e[i] - o[i]) / d[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

float SegmentDistance(const Obstacle& o, Vector2 a, Vector2 b) {
    if (o.radius > 0) return std::max(0.0f, PointSegmentDistance(o.center, a, b) - o.radius);
    // Turning preserves length, so distances can be taken in the box's own frame. Once a crossing
    // is ruled out, the shortest gap touches a segment end or a box corner, so trying those is
    // enough.
    const Vector2 la = ToLocal(a, o.center, o.yaw), lb = ToLocal(b, o.center, o.yaw);
    const Vector2 h = o.halfSize;
    if (SegmentHitsBox(la, lb, h)) return 0;
    float d = std::min(PointBoxDistance(la, h), PointBoxDistance(lb, h));
    const Vector2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    for (Vector2 c : corners) d = std::min(d, PointSegmentDistance(c, la, lb));
    return d;
}

Vector2 ClosestOnSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = Dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

}  // namespace

const char* KindName(ObstacleKind kind) {
    switch (kind) {
        case ObstacleKind::Building:
            return "building";
        case ObstacleKind::Tree:
            return "tree";
        case ObstacleKind::Fence:
            return "fence";
        case ObstacleKind::Rock:
            return "rock";
        case ObstacleKind::Water:
            return "water";
        case ObstacleKind::Furniture:
            return "street furniture";
        case ObstacleKind::Wall:
            return "wall";
    }
    return "obstacle";
}

float Way::DistanceTo(Vector2 p, float* t) const {
    const Vector2 ab = b - a;
    const float len2 = Dot(ab, ab);
    const float u = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    if (t) *t = u;
    return (p - (a + ab * u)).magnitude();
}

float RidePiece::TopAt(float localZ) const {
    // Distance from the -z end, clamped because Covers accepts points slightly past the edge.
    const float u = std::clamp(localZ + halfSize.y, 0.0f, 2 * halfSize.y);
    switch (shape) {
        case PieceShape::Block:
            return highHeight;
        case PieceShape::Ramp:
            return lowHeight + (highHeight - lowHeight) * u / (2 * halfSize.y);
        case PieceShape::QuarterPipe:
            // The max keeps the root real if u exceeds the radius.
            return radius - std::sqrt(std::max(0.0f, radius * radius - u * u));
    }
    return highHeight;
}

bool RidePiece::Covers(Vector2 p, float* localZ) const {
    const Vector2 l = ToLocal(p, center, yaw);
    // A millimetre of slack so pieces laid edge to edge leave no seam between them.
    constexpr float kSlack = 0.002f;
    if (std::fabs(l.x) > halfSize.x + kSlack || std::fabs(l.y) > halfSize.y + kSlack) return false;
    if (localZ) *localZ = l.y;
    return true;
}

float MapPlan::SurfaceHeight(float x, float z) const {
    float h = ground.HeightAt(x, z);
    const Vector2 p{x, z};
    for (const RidePiece& piece : pieces) {
        // Cheap reject by the footprint's circumscribed circle before turning the point.
        const Vector2 d = p - piece.center;
        // The sum of the half sizes is at least the half diagonal and needs no root: 3 and 4 give
        // 7 against 5.
        const float reach = piece.halfSize.x + piece.halfSize.y;
        if (d.x * d.x + d.y * d.y > reach * reach) continue;
        float lz = 0;
        if (piece.Covers(p, &lz)) h = std::max(h, piece.baseY + piece.TopAt(lz));
    }
    return h;
}

const Obstacle* MapPlan::Blocking(Vector2 a, Vector2 b, float clearance, float headroom) const {
    for (const Obstacle& o : obstacles) {
        // A distance equal to the clearance passes, so a clearance of 0 blocks nothing.
        if (SegmentDistance(o, a, b) >= clearance) continue;
        const Vector2 near = ClosestOnSegment(o.center, a, b);
        const float surface = SurfaceHeight(near.x, near.y);
        // Heights are compared only at the path point nearest the obstacle's centre. With surface
        // 2 and headroom 2.4, a bottom at 4.5 is ridden under; a top less than 5 cm above the
        // surface is ridden over.
        if (o.bottom > surface + headroom || o.top < surface + 0.05f) continue;
        return &o;
    }
    return nullptr;
}

SegmentProfile MapPlan::Profile(Vector2 a, Vector2 b, float clearance, float headroom) const {
    SegmentProfile out;
    out.length = (b - a).magnitude();
    out.blocker = Blocking(a, b, clearance, headroom);
    constexpr float kStep = 0.1f;
    // Rounding up keeps samples at most 10 cm apart, and the minimum of one interval covers a
    // zero-length ride: 2.55 m gives 26 intervals of about 0.098 m.
    const int n = std::max(1, static_cast<int>(std::ceil(out.length / kStep)));
    const float ds = out.length / static_cast<float>(n);
    std::vector<float> h(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const Vector2 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(n));
        h[static_cast<std::size_t>(i)] = SurfaceHeight(p.x, p.y);
    }
    out.minY = *std::min_element(h.begin(), h.end());
    out.maxY = *std::max_element(h.begin(), h.end());
    for (int i = 0; i < n; ++i)
        out.maxStep = std::max(
            out.maxStep, std::fabs(h[static_cast<std::size_t>(i) + 1] - h[static_cast<std::size_t>(i)]));
    // Slopes over one metre, or over the whole segment when it is shorter.
    const int w = std::min(n, std::max(1, static_cast<int>(std::lround(1.0f / std::max(ds, 1e-4f)))));
    // For a 2.55 m ride w is 10 intervals. Windows overlap, and both maxima start at 0, so a
    // purely falling ride reports no climb.
    for (int i = 0; i + w <= n; ++i) {
        const float rise = h[static_cast<std::size_t>(i + w)] - h[static_cast<std::size_t>(i)];
        const float deg = std::atan2(rise, ds * static_cast<float>(w)) * fw::kRad2Deg;
        out.maxUphillDeg = std::max(out.maxUphillDeg, deg);
        out.maxDownhillDeg = std::max(out.maxDownhillDeg, -deg);
    }
    return out;
}

}  // namespace content::maps
