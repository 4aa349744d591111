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
    dyn->rayTest(from, to, cb);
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
    dyn->rayTest(from, to, cb);
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    for (auto& h : cb.hits) {
        bool seen = std::any_of(out.begin(), out.end(),
                                [&](const RaycastHit& o) { return o.collider == h.collider->collider; });
        if (!seen) out.push_back(MakeHit(q, length, h.fraction, h.normal, h.collider));
    }
    return out;
}

}  // namespace fw
