#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace fw {

using namespace detail;

// ====================================================================================================
// Triggers
// ====================================================================================================

namespace {
ColliderRecord* ColliderSide(RecordBase* r, int index) {
    if (!r) return nullptr;
    if (r->kind == RecordKind::Collider) return static_cast<ColliderRecord*>(r);
    auto* b = static_cast<BodyRecord*>(r);
    if (index >= 0 && index < static_cast<int>(b->solids.size()))
        return b->solids[static_cast<size_t>(index)];
    if (b->solids.size() == 1) return b->solids[0];
    return nullptr;
}

bool IsTrigger(RecordBase* r) {
    return r && r->kind == RecordKind::Collider && static_cast<ColliderRecord*>(r)->key.isTrigger;
}

void SendEnter(GameObject& g, Collider& other) {
    std::vector<Component*> list;
    for (auto& c : g.components()) list.push_back(c.get());
    for (Component* c : list)
        if (c->isActiveAndEnabled()) c->OnTriggerEnter(other);
}

void SendEnterWithBody(Collider& self, Collider& other) {
    SendEnter(self.gameObject(), other);
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &self.gameObject())
        SendEnter(rb->gameObject(), other);
}
}  // namespace

void PhysicsWorld::Impl::RaiseTriggers() {
    std::vector<Overlap>& now = scratchOverlaps;
    now.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int pts = m->getNumContacts();
        if (pts == 0) continue;
        auto* r0 = static_cast<RecordBase*>(m->getBody0()->getUserPointer());
        auto* r1 = static_cast<RecordBase*>(m->getBody1()->getUserPointer());
        bool t0 = IsTrigger(r0), t1 = IsTrigger(r1);
        if (!t0 && !t1) continue;
        for (int p = 0; p < pts; ++p) {
            const btManifoldPoint& cp = m->getContactPoint(p);
            if (cp.getDistance() > 0) continue;
            if (t0)
                if (ColliderRecord* o = ColliderSide(r1, cp.m_index1); o && !o->key.isTrigger)
                    now.push_back({static_cast<ColliderRecord*>(r0), o});
            if (t1)
                if (ColliderRecord* o = ColliderSide(r0, cp.m_index0); o && !o->key.isTrigger)
                    now.push_back({static_cast<ColliderRecord*>(r1), o});
        }
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    std::vector<Overlap>& fresh = scratchFresh;
    fresh.clear();
    std::set_difference(now.begin(), now.end(), overlaps.begin(), overlaps.end(), std::back_inserter(fresh));
    overlaps.swap(now);
    if (fresh.empty()) return;
    std::vector<std::pair<Collider*, Collider*>> entered;
    for (auto& o : fresh) entered.emplace_back(o.trigger->collider, o.other->collider);
    // Handlers may switch colliders off (the finish, the water) or destroy objects: check before each call.
    for (auto& [trigger, other] : entered) {
        auto live = [](Collider* c) { return PhysicsAccess::Record(*c) && c->isActiveAndEnabled(); };
        if (!live(trigger) || !live(other)) continue;
        SendEnterWithBody(*trigger, *other);
        if (!live(trigger) || !live(other)) continue;
        SendEnterWithBody(*other, *trigger);
    }
}

void PhysicsWorld::Impl::RefilterPairs() {
    // Contacts of pairs that may no longer touch must not linger in their manifolds.
    for (auto& b : bodies)
        if (b->inWorld && b->body->getBroadphaseHandle()) {
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b->body->getBroadphaseHandle(),
                                                                      &dispatcher);
            b->body->activate(true);
        }
}

// ====================================================================================================
// Ray casts
// ====================================================================================================

namespace {
class RayCallback : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(const RayQuery& q, bool all) : q_(q), all_(all) {
        // The approximate convex cast wobbles by millimetres on big boxes; a wheel's spring feels that.
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* r = static_cast<RecordBase*>(obj->getUserPointer());
        if (!r) return false;
        if (r->kind == RecordKind::Body)
            return !q_.ignoreBody || static_cast<BodyRecord*>(r) != q_.ignoreBody;
        auto* c = static_cast<ColliderRecord*>(r);
        if (q_.ignoreBody && c->owner == q_.ignoreBody) return false;
        return Accepts(*c);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        auto* rec = static_cast<RecordBase*>(r.m_collisionObject->getUserPointer());
        ColliderRecord* c = nullptr;
        if (rec && rec->kind == RecordKind::Body) {
            auto* b = static_cast<BodyRecord*>(rec);
            if (child >= 0 && child < static_cast<int>(b->solids.size()))
                c = b->solids[static_cast<size_t>(child)];
            else if (b->solids.size() == 1)
                c = b->solids[0];
        } else if (rec) {
            c = static_cast<ColliderRecord*>(rec);
        }
        if (!c || !Accepts(*c)) return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace
                               ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Hit h{r.m_hitFraction, normal, c};
        if (all_) {
            hits.push_back(h);
            return m_closestHitFraction;
        }
        if (r.m_hitFraction <= m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            hits.assign(1, h);
        }
        return r.m_hitFraction;
    }

    struct Hit {
        btScalar fraction;
        btVector3 normal;
        ColliderRecord* collider;
    };
    std::vector<Hit> hits;

private:
    bool Accepts(const ColliderRecord& c) const {
        if (c.key.isTrigger && !q_.hitTriggers) return false;
        return q_.mask.Contains(c.collider->gameObject().layer);
    }
    const RayQuery& q_;
    bool all_;
};

constexpr float kMaxRay = 100000.0f;

// Bullet meets a ray with a box by walking toward it with GJK, which on a street-sized box costs more than
// the rest of a wheel's step and leaves the normal off by up to a tenth of a degree. Where Bullet's walk is
// known to end, the box is answered directly:
// - the ray starts off a face, over its flat part, and enters the box through that flat part: the walk's
//   first stride lands on the face's plane, so the hit is where the ray crosses that plane, with the
//   face's normal;
// - the ray passes wide of the box (Bullet counts a ray that comes within a millimetre as a hit).
// Rays that start inside the box, at its surface or over its rounded edges go the long way.
enum class BoxAnswer { Hit, Miss, AskBullet };

// GJK's stopping distance in Bullet's ray walk, and a margin on it for our own rounding.
constexpr btScalar kWalkStop = btScalar(0.001);
constexpr btScalar kWide = btScalar(0.002);

BoxAnswer RayIntoBox(const btBoxShape& box, const btTransform& place, const btVector3& fromWorld,
                     const btVector3& toWorld, btScalar& fraction, btVector3& normal) {
    const btVector3 a = place.invXform(fromWorld);
    const btVector3 d = place.invXform(toWorld) - a;
    const btVector3 h = box.getHalfExtentsWithMargin();
    const btVector3 core = box.getHalfExtentsWithoutMargin();
    // The segment against the box grown by kWide: missing that, it passes the box wider than the walk's stop.
    btScalar enter = 0, leave = 1;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        const btScalar grown = h[i] + kWide;
        if (btFabs(d[i]) < btScalar(1e-12)) {
            if (btFabs(a[i]) > grown) return BoxAnswer::Miss;
            continue;
        }
        btScalar t0 = (-grown - a[i]) / d[i], t1 = (grown - a[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return BoxAnswer::Miss;
    }
    if (axis < 0) return BoxAnswer::AskBullet;  // starts inside or at the surface
    // Over the flat part of the face it enters through, and clear of it by more than the walk's stop.
    if (btFabs(a[axis]) <= h[axis] + kWalkStop) return BoxAnswer::AskBullet;
    const btScalar sign = a[axis] > 0 ? btScalar(1) : btScalar(-1);
    const btScalar t = (sign * h[axis] - a[axis]) / d[axis];
    if (t > 1) return BoxAnswer::AskBullet;  // ends within the grown box's rim
    for (int j = 0; j < 3; ++j) {
        if (j == axis) continue;
        const btScalar p = a[j] + d[j] * t;
        if (btFabs(a[j]) > core[j] || btFabs(p) > core[j]) return BoxAnswer::AskBullet;
    }
    fraction = t;
    normal = place.getBasis().getColumn(axis) * sign;
    return BoxAnswer::Hit;
}

// The broadphase's walk along the ray, as Bullet's own, with boxes answered by RayIntoBox.
class RayWalk : public btBroadphaseRayCallback {
public:
    RayWalk(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
        : from_(from), to_(to), result_(result) {
        fromTrans_.setIdentity();
        fromTrans_.setOrigin(from);
        toTrans_.setIdentity();
        toTrans_.setOrigin(to);
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] =
                dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < btScalar(0);
        }
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (result_.m_closestHitFraction == btScalar(0)) return false;
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result_.needsCollision(obj->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = obj->getCollisionShape();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
            BoxRay(obj, *static_cast<const btBoxShape*>(shape), obj->getWorldTransform());
        else if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE && IsStaticBoxSet(obj))
            BoxSetRay(obj, *static_cast<const btCompoundShape*>(shape));
        else
            btCollisionWorld::rayTestSingle(fromTrans_, toTrans_, obj, shape, obj->getWorldTransform(),
                                            result_);
        return true;
    }

private:
    static bool IsStaticBoxSet(const btCollisionObject* obj) {
        auto* r = static_cast<RecordBase*>(obj->getUserPointer());
        return r && r->kind == RecordKind::Collider &&
               static_cast<ColliderRecord*>(r)->key.kind == Collider::Kind::BoxSet;
    }

    // A box set's boxes along the ray, found through its own tree, each answered as a lone box would be.
    void BoxSetRay(const btCollisionObject* obj, const btCompoundShape& set) {
        const btDbvt* tree = set.getDynamicAabbTree();
        if (!tree) return;
        const btTransform& place = obj->getWorldTransform();
        struct Leaf : btDbvt::ICollide {
            RayWalk* walk;
            const btCollisionObject* obj;
            const btCompoundShape* set;
            const btTransform* place;
            void Process(const btDbvtNode* leaf) override {
                walk->BoxSetChild(obj, *set, leaf->dataAsInt,
                                  *place * set->getChildTransform(leaf->dataAsInt));
            }
        } leaf;
        leaf.walk = this;
        leaf.obj = obj;
        leaf.set = &set;
        leaf.place = &place;
        btDbvt::rayTest(tree->m_root, place.invXform(from_), place.invXform(to_), leaf);
    }

    void BoxSetChild(const btCollisionObject* obj, const btCompoundShape& set, int index,
                     const btTransform& childPlace) {
        if (result_.m_closestHitFraction == btScalar(0)) return;
        const auto& box = *static_cast<const btBoxShape*>(set.getChildShape(index));
        // A ray that starts inside a block does not meet it, as a lone box's does not; answered here since
        // Bullet's walk out of a box costs more than the rest of a wheel's step (a wheel pushed into a wall
        // casts from inside the building).
        const btVector3 start = childPlace.invXform(from_);
        const btVector3 h = box.getHalfExtentsWithMargin();
        if (btFabs(start.x()) < h.x() && btFabs(start.y()) < h.y() && btFabs(start.z()) < h.z()) return;
        BoxRay(obj, box, childPlace);
    }

    // One box met as a lone box: answered directly where Bullet's walk is known to end, else by Bullet.
    void BoxRay(const btCollisionObject* obj, const btBoxShape& box, const btTransform& place) {
        btScalar fraction = 0;
        btVector3 normal;
        switch (RayIntoBox(box, place, from_, to_, fraction, normal)) {
            case BoxAnswer::Miss:
                return;
            case BoxAnswer::Hit:
                if (fraction < result_.m_closestHitFraction) {
                    btCollisionWorld::LocalRayResult r(obj, nullptr, normal, fraction);
                    result_.addSingleResult(r, true);
                }
                return;
            case BoxAnswer::AskBullet:
                btCollisionWorld::rayTestSingle(fromTrans_, toTrans_, const_cast<btCollisionObject*>(obj),
                                                &box, place, result_);
                return;
        }
    }

    btVector3 from_, to_;
    btTransform fromTrans_, toTrans_;
    btCollisionWorld::RayResultCallback& result_;
};

void CastRay(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& result) {
    RayWalk walk(from, to, result);
    broadphase.rayTest(from, to, walk);
}
}  // namespace

static bool PrepareRay(const RayQuery& q, btVector3& from, btVector3& to, float& length) {
    if (!q.origin.finite() || !q.direction.finite() || !(q.maxDistance > 0)) return false;
    Vector3 d = q.direction.normalized();
    if (d.sqrMagnitude() == 0) return false;
    length = std::min(q.maxDistance, kMaxRay);
    from = ToBt(q.origin);
    to = ToBt(q.origin + d * length);
    return true;
}

static RaycastHit MakeHit(const RayQuery& q, float length, btScalar fraction, const btVector3& normal,
                          ColliderRecord* c) {
    RaycastHit h;
    h.distance = fraction * length;
    h.point = q.origin + q.direction.normalized() * h.distance;
    h.normal = FromBt(normal.length2() > 0 ? normal.normalized() : normal);
    h.collider = c->collider;
    h.rigidbody = c->owner ? c->owner->rb : nullptr;
    return h;
}

bool PhysicsWorld::Impl::RayClosest(const RayQuery& q, RaycastHit& hit) {
    btVector3 from, to;
    float length;
    if (!PrepareRay(q, from, to, length)) return false;
    RayCallback cb(q, false);
    CastRay(broadphase, from, to, cb);
    if (cb.hits.empty()) return false;
    auto& h = cb.hits[0];
    hit = MakeHit(q, length, h.fraction, h.normal, h.collider);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::Impl::RayAll(const RayQuery& q) {
    std::vector<RaycastHit> out;
    btVector3 from, to;
    float length;
    if (!PrepareRay(q, from, to, length)) return out;
    RayCallback cb(q, true);
    CastRay(broadphase, from, to, cb);
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    for (auto& h : cb.hits) {
        bool seen = std::any_of(out.begin(), out.end(),
                                [&](const RaycastHit& o) { return o.collider == h.collider->collider; });
        if (!seen) out.push_back(MakeHit(q, length, h.fraction, h.normal, h.collider));
    }
    return out;
}

}  // namespace fw
