#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>

#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace fw {

Vector2 RenderSystem::screenSize{1280, 720};
RenderQuality RenderSystem::quality{};
float RenderSystem::pixelRatio = 1.0f;

namespace {

// A point p is on the inner side when Dot(n, p) + d >= 0. n is not normalised, so that sum is not
// a distance in metres.
struct Plane {
    Vector3 n;
    float d;
};

// The six planes of a clip matrix (each facing inward), from its rows.
void FrustumPlanes(const Matrix4x4& vp, Plane out[6]) {
    // The matrix is indexed column first, so a row gathers element i of all four columns.
    auto row = [&](int i) { return std::array<float, 4>{vp.m[0][i], vp.m[1][i], vp.m[2][i], vp.m[3][i]}; };
    auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const std::array<float, 4>* rows[3] = {&r0, &r1, &r2};
    int k = 0;
    for (int i = 0; i < 3; ++i)
        for (int s = -1; s <= 1; s += 2) {
            const auto& r = *rows[i];
            // A point is inside while -w <= x <= w, and likewise for y and z. s = -1 gives w - x
            // >= 0 and s = +1 gives w + x >= 0: x = 3 with w = 2 yields -1 for the first, so it
            // lies outside.
            out[k++] = {{r3[0] + s * r[0], r3[1] + s * r[1], r3[2] + s * r[2]}, r3[3] + s * r[3]};
        }
}

bool BoxInFrustum(const Bounds& b, const Plane planes[6]) {
    for (int i = 0; i < 6; ++i) {
        const Plane& p = planes[i];
        float r =
            std::fabs(p.n.x) * b.extents.x + std::fabs(p.n.y) * b.extents.y + std::fabs(p.n.z) * b.extents.z;
        // r is how far the box reaches along the normal. With n = (1, 0, 0), d = 0 and half size
        // 2, a centre at x = -3 is rejected (-3 < -2) and one at -1 is kept. A box near a frustum
        // corner can pass while lying outside, which costs a draw but loses nothing visible.
        if (Vector3::Dot(p.n, b.center) + p.d < -r) return false;
    }
    return true;
}

// What instances must have in common to share a batch. The material colour is left out because it
// travels with the instance, so differently coloured copies of a mesh still draw together.
struct BatchKey {
    uint64_t mesh, texture;
    float scaleX, scaleY, specular;
    uint32_t flags;
    bool operator==(const BatchKey&) const = default;
};

// Mixes the raw bits of the floats, so 0.25 and 0.5 differ where a cast to integer would make both
// 0. Two keys may share a hash: batchFor compares the full keys within a bucket.
uint64_t HashKey(const BatchKey& k) {
    uint64_t h = k.mesh * 0x9E3779B97F4A7C15ull;
    auto mix = [&](uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    uint32_t bits;
    mix(k.texture);
    std::memcpy(&bits, &k.scaleX, 4);
    mix(bits);
    std::memcpy(&bits, &k.scaleY, 4);
    mix(bits);
    std::memcpy(&bits, &k.specular, 4);
    mix(bits);
    mix(k.flags);
    return h;
}

// Packs the switches one bit apiece, so no two combinations coincide: alphaBlend with
// receiveShadows gives 1 + 8 = 9.
uint32_t Flags(const Material& m, bool receiveShadows, bool mirrored) {
    return (m.alphaBlend ? 1u : 0u) | (m.unlit ? 2u : 0u) | (m.doubleSided ? 4u : 0u) |
           (receiveShadows ? 8u : 0u) | (mirrored ? 16u : 0u);
}

// A pose with a negative determinant (an odd number of negative scales) turns faces inside out.
bool Mirrors(const Matrix4x4& m) {
    Vector3 c0{m.m[0][0], m.m[0][1], m.m[0][2]}, c1{m.m[1][0], m.m[1][1], m.m[1][2]};
    Vector3 c2{m.m[2][0], m.m[2][1], m.m[2][2]};
    // Scale (-1, 1, 1) gives -1 and counts as mirrored; (-1, -1, 1) gives +1 and does not, since
    // two flips cancel. A zero scale gives 0, not mirrored.
    return Vector3::Dot(Vector3::Cross(c0, c1), c2) < 0;
}

// How far a point is from a box (0 inside it), metres.
float DistanceTo(const Bounds& b, Vector3 p) {
    const Vector3 d = p - b.center;
    const Vector3 out{std::max(0.0f, std::fabs(d.x) - b.extents.x),
                      std::max(0.0f, std::fabs(d.y) - b.extents.y),
                      std::max(0.0f, std::fabs(d.z) - b.extents.z)};
    return out.magnitude();
}

}  // namespace

namespace {

// One square of merged static pieces: a world-space mesh, and its clustered copy drawn from afar (its ground
// clustered, the rest as it is; nullptr: none).
struct MergedSquare {
    std::shared_ptr<Mesh> mesh, coarse;
    Bounds bounds;
};

// One static renderer's part in a merge: its mesh where it stands.
struct MergePiece {
    const Mesh* mesh;
    Matrix4x4 toWorld;
    float coarseCell;
};

// The pieces of one material merged into one mesh per square of ground: a triangle goes to the square under
// its centre, so a large piece (the terrain) is cut up too and only the squares in view are drawn.
std::vector<MergedSquare> MergePieces(const std::vector<MergePiece>& pieces, float cellSize) {
    struct Square {
        int cellX = 0, cellZ = 0;
        float coarseCell = 0.0f;
        // The triangles of ground pieces (coarseCell > 0) and of the others, kept apart until the square is
        // done, so only the ground is clustered for its coarse copy; both share the square's one draw.
        Mesh ground, rest;
    };
    std::vector<std::unique_ptr<Square>> squares;
    std::map<std::pair<int, int>, Square*> byCell;
    Mesh scratch;
    std::map<std::pair<int, int>, std::vector<uint32_t>> remaps;
    auto addVertex = [](Mesh& dst, const Mesh& src, uint32_t i) {
        const auto n = static_cast<uint32_t>(dst.positions.size());
        // Colours and uvs start when the first piece that has them comes: the earlier vertices get white / 0.
        const bool colours = !src.colors.empty() || !dst.colors.empty();
        const bool uvs = !src.uvs.empty() || !dst.uvs.empty();
        if (colours) dst.colors.resize(n, Color::white());
        if (uvs) dst.uvs.resize(n, Vector2{});
        dst.positions.push_back(src.positions[i]);
        dst.normals.push_back(i < src.normals.size() ? src.normals[i] : Vector3::up());
        if (colours) dst.colors.push_back(i < src.colors.size() ? src.colors[i] : Color32{});
        if (uvs) dst.uvs.push_back(i < src.uvs.size() ? src.uvs[i] : Vector2{});
        return n;
    };
    for (const MergePiece& piece : pieces) {
        scratch.positions.clear();
        scratch.normals.clear();
        scratch.colors.clear();
        scratch.uvs.clear();
        scratch.indices.clear();
        scratch.Append(*piece.mesh, piece.toWorld);
        remaps.clear();
        // Neighbouring triangles mostly fall in the same square: the last one's lookups are kept.
        std::pair<int, int> lastCell{INT32_MIN, INT32_MIN};
        Square* square = nullptr;
        std::vector<uint32_t>* remap = nullptr;
        const auto& idx = scratch.indices;
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            const Vector3 c =
                (scratch.positions[idx[t]] + scratch.positions[idx[t + 1]] + scratch.positions[idx[t + 2]]) *
                (1.0f / 3.0f);
            const std::pair<int, int> cell{static_cast<int>(std::floor(c.x / cellSize)),
                                           static_cast<int>(std::floor(c.z / cellSize))};
            if (cell != lastCell) {
                lastCell = cell;
                Square*& b = byCell[cell];
                if (!b) {
                    squares.push_back(std::make_unique<Square>());
                    b = squares.back().get();
                    b->cellX = cell.first;
                    b->cellZ = cell.second;
                }
                square = b;
                remap = &remaps[cell];
                if (remap->empty()) remap->assign(scratch.positions.size(), UINT32_MAX);
            }
            square->coarseCell = std::max(square->coarseCell, piece.coarseCell);
            Mesh& into = piece.coarseCell > 0 ? square->ground : square->rest;
            for (int k = 0; k < 3; ++k) {
                uint32_t& to = (*remap)[idx[t + k]];
                if (to == UINT32_MAX) to = addVertex(into, scratch, idx[t + k]);
                into.indices.push_back(to);
            }
        }
    }
    std::vector<MergedSquare> out;
    out.reserve(squares.size());
    for (auto& b : squares) {
        MergedSquare& done = out.emplace_back();
        if (b->coarseCell > 0 && !b->ground.indices.empty()) {
            const Vector2 lo{static_cast<float>(b->cellX) * cellSize,
                             static_cast<float>(b->cellZ) * cellSize};
            done.coarse = std::make_shared<Mesh>(b->rest);
            done.coarse->Append(b->ground.Clustered(b->coarseCell, lo, lo + Vector2{cellSize, cellSize}));
            done.coarse->MarkChanged();
            done.coarse->ShrinkToFit();
            done.coarse->gpuOnly = true;
        }
        // The square's mesh takes the rest's arrays and the ground after them (no third copy).
        done.mesh = std::make_shared<Mesh>();
        Mesh& m = *done.mesh;
        m.positions.swap(b->rest.positions);
        m.normals.swap(b->rest.normals);
        m.colors.swap(b->rest.colors);
        m.uvs.swap(b->rest.uvs);
        m.indices.swap(b->rest.indices);
        m.Append(b->ground);
        b.reset();
        m.MarkChanged();
        m.ShrinkToFit();
        m.gpuOnly = true;
        done.bounds = m.bounds();
    }
    return out;
}

// The squares merged from one group of kept pieces (MeshRenderer::keepMerged), kept across scenes with what
// they were merged from, so the next scene with the same pieces draws them without merging again.
struct KeptMerge {
    struct Source {
        std::weak_ptr<Mesh> mesh;
        uint64_t version = 0;
        Matrix4x4 toWorld;
        float coarseCell = 0.0f;
    };
    std::vector<Source> sources;
    std::vector<MergedSquare> squares;
    // GpuCopiesLost() when merged: the squares give back their arrays once drawn, so after a lost context
    // they cannot be sent again and are merged anew.
    uint64_t gpuLosses = 0;

    bool Matches(const std::vector<MergePiece>& pieces) const {
        if (pieces.size() != sources.size()) return false;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const Source& s = sources[i];
            const std::shared_ptr<Mesh> mesh = s.mesh.lock();
            if (mesh.get() != pieces[i].mesh || mesh->version() != s.version ||
                s.coarseCell != pieces[i].coarseCell ||
                std::memcmp(&s.toWorld.m, &pieces[i].toWorld.m, sizeof(s.toWorld.m)) != 0)
                return false;
        }
        return true;
    }
};

std::vector<std::unique_ptr<KeptMerge>>& KeptMerges() {
    static std::vector<std::unique_ptr<KeptMerge>> kept;
    return kept;
}

void Keep(const std::vector<MergePiece>& pieces, const std::vector<std::shared_ptr<Mesh>>& meshes,
          const std::vector<MergedSquare>& squares) {
    auto kept = std::make_unique<KeptMerge>();
    for (std::size_t i = 0; i < pieces.size(); ++i)
        kept->sources.push_back(
            {meshes[i], pieces[i].mesh->version(), pieces[i].toWorld, pieces[i].coarseCell});
    kept->squares = squares;
    kept->gpuLosses = GpuCopiesLost();
    KeptMerges().push_back(std::move(kept));
}

}  // namespace

// Static renderers of one material merged into one world-space mesh per square of ground.
struct RenderSystem::StaticBatch {
    std::shared_ptr<Material> material;
    int layer = 0;
    bool receiveShadows = true;
    bool castShadows = true;
    std::shared_ptr<Mesh> mesh;
    /// The clustered copy drawn from afar: its ground clustered, the rest as it is; nullptr: none.
    std::shared_ptr<Mesh> coarse;
    Bounds bounds;
};

// ---------------- RenderList ----------------

void RenderList::ShadowSphere(Vector3& centre, float& radius) const {
    // The sphere runs from the camera to shadowDistance ahead: 80 m gives radius 40 with the
    // centre 40 m in front.
    radius = shadowDistance * 0.5f;
    centre = cameraPosition + (cameraRotation * Vector3::forward()) * radius;
}

Quaternion RenderList::ShadowRotation() const {
    return Quaternion::LookRotation(sunDirection,
                                    std::fabs(sunDirection.y) > 0.99f ? Vector3::forward() : Vector3::up());
}

Matrix4x4 RenderList::ShadowViewProj(Vector3 centre, float radius, float margin) const {
    const float reach = radius + kShadowCasterReach + margin;
    const float r = radius + margin;
    return OrthographicMatrix(-r, r, -r, r, 0.0f, reach + r * 2.0f) *
           MirroredViewMatrix(centre - sunDirection * reach, ShadowRotation());
}

int RenderList::ExpectedDrawCalls() const {
    int calls = 0;
    const bool shadowPass = hasSun && sunShadows;
    for (const DrawBatch& b : batches) {
        if (!b.instances.empty()) ++calls;
        if (shadowPass && !b.shadowInstances.empty()) ++calls;
    }
    if (hasCamera && clearFlags == CameraClear::Sky) ++calls;
    // The 2D layer: one draw per run of quads (Draw2DList::Runs).
    calls += static_cast<int>(overlay.Runs().size());
    return calls;
}

void RenderList::Reset() {
    hasCamera = hasSun = false;
    for (DrawBatch& b : batches) {
        b.instances.clear();
        b.shadowInstances.clear();
    }
    batches.clear();
    overlay.clear();
    preload.clear();
    renderers = visibleRenderers = 0;
}

// ---------------- RenderSystem ----------------

RenderSystem::RenderSystem(World& world) : world_(world) {
    // Objects kept across scene loads were registered with the previous scene's system; take them over.
    for (GameObject* g : world.AllObjects()) {
        if (!g->activeInHierarchy()) continue;
        for (auto* r : g->GetComponents<MeshRenderer>())
            if (r->enabled()) Register(r);
        for (auto* c : g->GetComponents<Camera>())
            if (c->enabled()) Register(c);
        for (auto* l : g->GetComponents<Light>())
            if (l->enabled()) Register(l);
    }
}

// Defined here because destroying the owned static batches needs the complete StaticBatch type.
RenderSystem::~RenderSystem() = default;

void RenderSystem::Register(MeshRenderer* r) {
    // A renderer taken over by the constructor may register again; a second entry would draw it
    // twice.
    if (std::find(renderers_.begin(), renderers_.end(), r) != renderers_.end()) return;
    renderers_.push_back(r);
    if (r->isStatic) staticDirty_ = true;
}

void RenderSystem::Unregister(MeshRenderer* r) {
    auto it = std::find(renderers_.begin(), renderers_.end(), r);
    if (it == renderers_.end()) return;
    renderers_.erase(it);
    // Looks in statics_ instead of at isStatic, which may have changed since the merge. statics_
    // still holds r until the rebuild, so its pointers must not be followed.
    if (std::find(statics_.begin(), statics_.end(), r) != statics_.end()) staticDirty_ = true;
}

void RenderSystem::Register(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}
void RenderSystem::Unregister(Camera* c) {
    std::erase(cameras_, c);
}
void RenderSystem::Register(Light* l) {
    if (std::find(lights_.begin(), lights_.end(), l) == lights_.end()) lights_.push_back(l);
}
void RenderSystem::Unregister(Light* l) {
    std::erase(lights_, l);
}

void RenderSystem::OnObjectDestroyed(GameObject& obj) {
    // Components unregister in OnDisable; this catches any that never got it.
    for (auto* r : obj.GetComponents<MeshRenderer>()) Unregister(r);
    for (auto* c : obj.GetComponents<Camera>()) Unregister(c);
    for (auto* l : obj.GetComponents<Light>()) Unregister(l);
}

Camera* RenderSystem::ActiveCamera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

Light* RenderSystem::Sun() const {
    // The first active light in registration order is the sun; the others are ignored here.
    for (Light* l : lights_)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

void RenderSystem::EndFrame(float) {
    Submit();
}

void RenderSystem::RebuildStatic() {
    staticDirty_ = false;
    staticGpuLosses_ = GpuCopiesLost();
    statics_.clear();
    staticBatches_.clear();
    // The static renderers by material (and the settings a draw takes from them), in registration order.
    struct Group {
        MeshRenderer* first;
        std::vector<MergePiece> pieces;
        std::vector<std::shared_ptr<Mesh>> meshes;
        bool keep = true;
        const KeptMerge* kept = nullptr;
    };
    std::vector<Group> groups;
    std::map<std::tuple<const Material*, bool, bool, int>, std::size_t> byKey;
    for (MeshRenderer* r : renderers_) {
        if (!r->isStatic || !r->mesh) continue;
        statics_.push_back(r);
        const auto key = std::make_tuple(r->sharedMaterial.get(), r->receiveShadows, r->castShadows,
                                         r->gameObject().layer);
        auto [it, fresh] = byKey.try_emplace(key, groups.size());
        if (fresh) groups.push_back({.first = r, .pieces = {}, .meshes = {}});
        Group& g = groups[it->second];
        g.pieces.push_back({r->mesh.get(), r->transform().localToWorldMatrix(), r->coarseCell});
        g.meshes.push_back(r->mesh);
        g.keep = g.keep && r->keepMerged;
    }
    // Kept squares this scene has pieces for are drawn as they are; a scene with kept pieces of its own gives
    // up the kept squares it has no use for (a map not ridden now) before it merges anything.
    auto& kept = KeptMerges();
    std::erase_if(kept, [](const std::unique_ptr<KeptMerge>& k) { return k->gpuLosses != GpuCopiesLost(); });
    bool anyKept = false;
    for (Group& g : groups) {
        if (!g.keep) continue;
        anyKept = true;
        for (const auto& k : kept)
            if (k->Matches(g.pieces)) {
                g.kept = k.get();
                break;
            }
    }
    if (anyKept) {
        std::erase_if(kept, [&](const std::unique_ptr<KeptMerge>& k) {
            return std::none_of(groups.begin(), groups.end(),
                                [&](const Group& g) { return g.kept == k.get(); });
        });
    }
    for (Group& g : groups) {
        std::vector<MergedSquare> merged;
        if (!g.kept) {
            merged = MergePieces(g.pieces, kStaticCell);
            if (g.keep) Keep(g.pieces, g.meshes, merged);
        }
        const std::vector<MergedSquare>& squares = g.kept ? g.kept->squares : merged;
        for (const MergedSquare& square : squares) {
            auto& b = *staticBatches_.emplace_back(std::make_unique<StaticBatch>());
            b.material = g.first->sharedMaterial;
            b.receiveShadows = g.first->receiveShadows;
            b.castShadows = g.first->castShadows;
            b.layer = g.first->gameObject().layer;
            b.mesh = square.mesh;
            b.coarse = square.coarse;
            b.bounds = square.bounds;
        }
    }
}

void RenderSystem::MergeAhead(const std::vector<std::vector<StaticPiece>>& groups) {
    for (const auto& group : groups) {
        std::vector<MergePiece> pieces;
        std::vector<std::shared_ptr<Mesh>> meshes;
        for (const StaticPiece& p : group) {
            if (!p.mesh) continue;
            pieces.push_back({p.mesh.get(), p.localToWorld, p.coarseCell});
            meshes.push_back(p.mesh);
        }
        if (pieces.empty()) continue;
        bool known = false;
        for (const auto& k : KeptMerges()) known = known || k->Matches(pieces);
        if (!known) Keep(pieces, meshes, MergePieces(pieces, kStaticCell));
    }
}

void RenderSystem::Preload(std::shared_ptr<Texture> texture) {
    if (texture) preload_.push_back(std::move(texture));
}

// What the camera sees and what throws shadows into the sun's map this frame.
struct RenderSystem::View {
    LayerMask drawn = LayerMask::All();
    Plane planes[6];
    bool shadowPass = false;
    Vector3 shadowCentre;
    float shadowRadius = 0;

    View(const RenderList& f, LayerMask mask) : drawn(mask), shadowPass(f.hasSun && f.sunShadows) {
        const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 16.0f / 9.0f;
        const Matrix4x4 vp = PerspectiveMatrix(f.fieldOfView, aspect, f.nearClip, f.farClip) *
                             MirroredViewMatrix(f.cameraPosition, f.cameraRotation);
        FrustumPlanes(vp, planes);
        f.ShadowSphere(shadowCentre, shadowRadius);
        // The renderer snaps the map's centre to whole texels (under a few centimetres): a metre of margin
        // keeps every caster it draws.
        if (shadowPass) FrustumPlanes(f.ShadowViewProj(shadowCentre, shadowRadius, 1.0f), shadowPlanes_);
        sunDirection_ = f.sunDirection;
    }
    bool Sees(int layer, const Bounds& b) const { return drawn.Contains(layer) && BoxInFrustum(b, planes); }
    /// A caster throws a shadow into the covered sphere only if it meets the sphere swept toward the sun (a
    /// round beam, tested with the caster's bounding sphere) inside the box the map is drawn from (tested
    /// with its box, which is tighter for a flat square of ground than its sphere).
    bool CastsIntoShadowMap(const Bounds& b) const {
        const Vector3 d = b.center - shadowCentre;
        const float along = Vector3::Dot(d, sunDirection_);
        const float r = b.extents.magnitude();
        const Vector3 lateral = d - sunDirection_ * along;
        return lateral.magnitude() < shadowRadius + r && along < shadowRadius + r &&
               along > -(shadowRadius + RenderList::kShadowCasterReach) - r && BoxInFrustum(b, shadowPlanes_);
    }

private:
    Vector3 sunDirection_;
    Plane shadowPlanes_[6];
};

// The frame's draw batches while they are gathered: one per mesh, picture and material state, the opaque
// ones with how near they come to the camera. Last frame's batches are reused for their arrays' capacity.
struct RenderSystem::Batches {
    std::vector<DrawBatch> pool, opaque, blended;
    // How near each opaque batch comes to the camera (metres squared), for drawing nearest first.
    std::vector<float> nearest;
    Vector3 eye;

    explicit Batches(std::vector<DrawBatch>&& old, Vector3 camera) : pool(std::move(old)), eye(camera) {
        for (DrawBatch& b : pool) {
            b.instances.clear();
            b.shadowInstances.clear();
        }
    }

    /// The batch that draws `mesh` with `m`, made on its first use this frame.
    DrawBatch& For(const std::shared_ptr<Mesh>& mesh, const Material& m, bool receive, bool mirrored) {
        BatchKey key{mesh->id(),       m.mainTexture ? m.mainTexture->id() : 0,
                     m.textureScale.x, m.textureScale.y,
                     m.specular,       Flags(m, receive, mirrored)};
        auto& bucket = index_[HashKey(key)];
        auto& list = m.alphaBlend ? blended : opaque;
        for (auto& [k, i] : bucket)
            if (k == key) {
                last_ = static_cast<std::size_t>(i);
                return list[last_];
            }
        bucket.emplace_back(key, static_cast<int>(list.size()));
        last_ = list.size();
        if (!m.alphaBlend) nearest.push_back(std::numeric_limits<float>::max());
        DrawBatch& b = Take(list);
        b.mesh = mesh;
        b.texture = m.mainTexture;
        b.textureScale = m.textureScale;
        b.alphaBlend = m.alphaBlend;
        b.unlit = m.unlit;
        b.doubleSided = m.doubleSided;
        b.receiveShadows = receive;
        b.specular = m.specular;
        b.mirrored = mirrored;
        return b;
    }
    /// The last batch For gave draws something within `b` on screen: it may come nearer the camera.
    void Seen(const Material& m, const Bounds& b) {
        if (m.alphaBlend) return;
        const float d = std::max(0.0f, (b.center - eye).magnitude() - b.extents.magnitude());
        nearest[last_] = std::min(nearest[last_], d * d);
    }

private:
    DrawBatch& Take(std::vector<DrawBatch>& into) {
        if (!pool.empty()) {
            into.push_back(std::move(pool.back()));
            pool.pop_back();
        } else {
            into.emplace_back();
        }
        return into.back();
    }

    std::size_t last_ = 0;  // the index For's batch has in its list
    std::unordered_map<uint64_t, std::vector<std::pair<BatchKey, int>>> index_;
};

void RenderSystem::Submit() {
    RenderList& f = frame_;
    // Keep last frame's batches (and their instance arrays' capacity) for reuse.
    std::vector<DrawBatch> old;
    old.swap(f.batches);
    f.Reset();
    f.settings = settings;
    f.quality = quality;
    f.pixelRatio = pixelRatio;
    Camera* cam = ActiveCamera();
    if (cam) TakeCamera(*cam);
    if (Light* sun = Sun()) TakeSun(*sun);
    f.overlay = Draw2D::Take();
    f.preload.swap(preload_);
    f.renderers = static_cast<int>(renderers_.size());
    if (!cam) return;

    // A renderer marked static after it was enabled (fields set after AddComponent) joins the merge here.
    std::size_t statics = 0;
    for (const MeshRenderer* r : renderers_) statics += r->isStatic && r->mesh;
    // The merged squares give back their arrays to the GPU renderer: when its copies are lost, they are
    // merged again.
    if (staticDirty_ || statics != statics_.size() || staticGpuLosses_ != GpuCopiesLost()) RebuildStatic();

    const View view(f, cam->cullingMask);
    Batches batches(std::move(old), f.cameraPosition);
    GatherStatic(view, batches);
    GatherRenderers(view, batches);
    PutInOrder(batches);
}

void RenderSystem::TakeCamera(const Camera& cam) {
    RenderList& f = frame_;
    const float drawScale = std::clamp(quality.drawDistanceScale, 0.25f, 1.0f);
    f.hasCamera = true;
    f.cameraPosition = cam.transform().position();
    f.cameraRotation = cam.transform().rotation();
    f.fieldOfView = cam.fieldOfView;
    f.nearClip = cam.nearClipPlane;
    float far = cam.farClipPlane * drawScale;
    if (quality.maxDrawDistance > 0) far = std::min(far, quality.maxDrawDistance);
    f.farClip = std::max(f.nearClip * 2.0f, far);
    f.clearFlags = cam.clearFlags;
    f.backgroundColor = cam.backgroundColor;
    f.skyTopColor = cam.skyTopColor;
    f.skyHorizonColor = cam.skyHorizonColor;
    f.skyGroundColor = cam.skyGroundColor;
}

void RenderSystem::TakeSun(const Light& sun) {
    RenderList& f = frame_;
    const float shadowScale = std::clamp(quality.shadowDistanceScale, 0.25f, 1.0f);
    f.hasSun = true;
    f.sunDirection = sun.direction();
    if (f.sunDirection.sqrMagnitude() < 0.5f) f.sunDirection = Vector3::down();
    f.sunColor = sun.color;
    f.sunIntensity = sun.intensity;
    f.sunShadows = sun.shadows;
    f.shadowStrength = Mathf::Clamp01(sun.shadowStrength);
    f.shadowDistance = std::max(1.0f, sun.shadowDistance * shadowScale);
    f.shadowBias = sun.shadowBias;
}

void RenderSystem::GatherStatic(const View& view, Batches& batches) const {
    static const Material kDefault{};
    for (const auto& sb : staticBatches_) {
        const Material& m = sb->material ? *sb->material : kDefault;
        const bool inView = view.Sees(sb->layer, sb->bounds);
        const bool inShadow =
            view.shadowPass && sb->castShadows && !m.alphaBlend && view.CastsIntoShadowMap(sb->bounds);
        if (!inView && !inShadow) continue;
        // A merged batch is its own key: static meshes are unique. Far ground is drawn from its coarse copy
        // (its shadow, if it casts one, stays in full detail).
        const bool coarse =
            inView && sb->coarse && DistanceTo(sb->bounds, frame_.cameraPosition) > kCoarseDistance;
        if (coarse) {
            DrawBatch& b = batches.For(sb->coarse, m, sb->receiveShadows, false);
            batches.Seen(m, sb->bounds);
            b.instances.push_back({Matrix4x4{}, m.color});
        }
        if ((inView && !coarse) || inShadow) {
            DrawBatch& b = batches.For(sb->mesh, m, sb->receiveShadows, false);
            if (inView && !coarse) {
                batches.Seen(m, sb->bounds);
                b.instances.push_back({Matrix4x4{}, m.color});
            }
            if (inShadow) b.shadowInstances.push_back({Matrix4x4{}, m.color});
        }
    }
}

void RenderSystem::GatherRenderers(const View& view, Batches& batches) {
    static const Material kDefault{};
    for (MeshRenderer* r : renderers_) {
        if (r->isStatic || !r->mesh || r->mesh->indices.empty()) continue;
        const Material& m = r->sharedMaterial ? *r->sharedMaterial : kDefault;
        const Matrix4x4 model = r->transform().localToWorldMatrix();
        const Bounds wb = r->mesh->bounds().Transformed(model);
        const bool inView = view.Sees(r->gameObject().layer, wb);
        const bool inShadow =
            view.shadowPass && r->castShadows && !m.alphaBlend && view.CastsIntoShadowMap(wb);
        if (!inView && !inShadow) continue;
        DrawBatch& b = batches.For(r->mesh, m, r->receiveShadows, Mirrors(model));
        if (inView) {
            ++frame_.visibleRenderers;
            batches.Seen(m, wb);
            b.instances.push_back({model, m.color});
        }
        if (inShadow) b.shadowInstances.push_back({model, m.color});
    }
}

void RenderSystem::PutInOrder(Batches& batches) {
    // Nearest first, so the depth test skips the shading of what nearer things hide.
    order_.clear();
    for (std::size_t i = 0; i < batches.opaque.size(); ++i) order_.emplace_back(batches.nearest[i], i);
    std::stable_sort(order_.begin(), order_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    frame_.batches.clear();
    for (const auto& [d, i] : order_) frame_.batches.push_back(std::move(batches.opaque[i]));
    if (quality.maxBlended >= 0)
        KeepNearestBlended(batches.blended, static_cast<std::size_t>(quality.maxBlended));
    for (DrawBatch& b : batches.blended) frame_.batches.push_back(std::move(b));
}

void RenderSystem::KeepNearestBlended(std::vector<DrawBatch>& blended, std::size_t keep) const {
    std::size_t total = 0;
    for (const DrawBatch& b : blended) total += b.instances.size();
    if (total <= keep) return;
    // The distance of the keep-th nearest copy decides; copies farther away are left out this frame.
    const Vector3 eye = frame_.cameraPosition;
    auto distance = [&](const DrawInstance& d) {
        const Vector3 p{d.model.m[3][0], d.model.m[3][1], d.model.m[3][2]};
        return (p - eye).sqrMagnitude();
    };
    std::vector<float> all;
    all.reserve(total);
    for (const DrawBatch& b : blended)
        for (const DrawInstance& d : b.instances) all.push_back(distance(d));
    float limit = -1.0f;
    if (keep > 0) {
        std::nth_element(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(keep - 1), all.end());
        limit = all[keep - 1];
    }
    std::size_t kept = 0;
    for (DrawBatch& b : blended)
        std::erase_if(b.instances, [&](const DrawInstance& d) {
            if (distance(d) > limit || kept >= keep) return true;
            ++kept;
            return false;
        });
}

}  // namespace fw
