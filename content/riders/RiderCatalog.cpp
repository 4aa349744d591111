#include "content/riders/RiderCatalog.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <system_error>

#include "engine/anim/Ragdoll.h"
#include "engine/core/Assert.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/platform/File.h"
#include "engine/platform/Paths.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace content {
namespace {

using fw::Color;
using fw::HumanBone;
using fw::Mesh;
using fw::Quaternion;
using fw::Vector3;

// What a rider may wear besides the kit every rider has.
enum LookExtra : unsigned {
    kBackPlate = 1u << 0,    // a number plate on the back
    kPonytail = 1u << 1,     // hair tied back below the helmet
    kLongSleeves = 1u << 2,  // sleeves down to the wrists
    kGlasses = 1u << 3,      // dark glasses
    kKneePads = 1u << 4,     // pads over the knees
    kBackpack = 1u << 5,     // a small backpack, in backpackColor
    kNoVisor = 1u << 6,      // a helmet without its peak
};

// One rider's look in a row of the table below.
struct LookRow {
    const char* title;
    // Proportions, metres (girth a factor): upperLeg, lowerLeg, pelvisHeight, spineLength, chestLength,
    // neckLength, headSize, shoulderWidth, upperArm, lowerArm, handLength, girth, hipWidth.
    std::array<float, 13> body;
    // Colours, 0xRRGGBB: skin, hair, shirt, trousers, shoes, helmet, helmetStripe, gloves, jerseyStripe.
    std::array<std::uint32_t, 9> colours;
    unsigned extras;              // LookExtra bits
    std::uint32_t backpackColor;  // with kBackpack
};

constexpr float fw::HumanoidDesc::*kBodyColumns[] = {
    &fw::HumanoidDesc::upperLeg,    &fw::HumanoidDesc::lowerLeg,      &fw::HumanoidDesc::pelvisHeight,
    &fw::HumanoidDesc::spineLength, &fw::HumanoidDesc::chestLength,   &fw::HumanoidDesc::neckLength,
    &fw::HumanoidDesc::headSize,    &fw::HumanoidDesc::shoulderWidth, &fw::HumanoidDesc::upperArm,
    &fw::HumanoidDesc::lowerArm,    &fw::HumanoidDesc::handLength,    &fw::HumanoidDesc::girth,
    &fw::HumanoidDesc::hipWidth};

// The eight riders, in store order.
constexpr LookRow kLookRows[kRiderCount] = {
    // 0: the all-rounder.
    {"Dash",
     {0.44f, 0.43f, 0.10f, 0.14f, 0.24f, 0.09f, 0.23f, 0.19f, 0.29f, 0.26f, 0.18f, 1.0f, 0.09f},
     {0xE0B090, 0x4A3020, 0x2A68C8, 0x2E3440, 0x1E1E1E, 0xD83A2A, 0xF4F4F4, 0x1E1E1E, 0xF4F4F4},
     kBackPlate,
     0},
    // 1: slight, with a ponytail.
    {"Fern",
     {0.42f, 0.41f, 0.10f, 0.13f, 0.22f, 0.09f, 0.22f, 0.17f, 0.28f, 0.25f, 0.18f, 0.88f, 0.085f},
     {0xF2CDB0, 0xB4522A, 0x34A853, 0x3B3B46, 0xF0F0F0, 0xF4C430, 0x34A853, 0xF0F0F0, 0xF4C430},
     kPonytail,
     0},
    // 2: tall and lanky.
    {"Bolt",
     {0.47f, 0.46f, 0.10f, 0.15f, 0.26f, 0.09f, 0.23f, 0.20f, 0.31f, 0.28f, 0.19f, 0.92f, 0.09f},
     {0x6E4428, 0x141414, 0xF07A1E, 0x18181C, 0xE8E8E8, 0xF2F2F2, 0xF07A1E, 0xF07A1E, 0x18181C},
     kLongSleeves | kGlasses,
     0},
    // 3: stocky, with knee pads and a backpack.
    {"Sky",
     {0.43f, 0.42f, 0.10f, 0.14f, 0.25f, 0.09f, 0.24f, 0.21f, 0.29f, 0.26f, 0.18f, 1.22f, 0.1f},
     {0xC68E62, 0x2A1E16, 0x5BC0EB, 0x1F2A55, 0x1F2A55, 0x1F2A55, 0x5BC0EB, 0x1F2A55, 0x1F2A55},
     kKneePads | kBackpack,
     0xE0483E},
    // 4: red hair, long sleeves, green kit.
    {"Rusty",
     {0.45f, 0.44f, 0.10f, 0.14f, 0.24f, 0.09f, 0.23f, 0.19f, 0.30f, 0.27f, 0.18f, 1.05f, 0.09f},
     {0xEEC6A4, 0xC2461E, 0x7A1F2B, 0x56603A, 0x3A2A1E, 0x2E7D32, 0xE8D8A0, 0x3A2A1E, 0xE8D8A0},
     kLongSleeves | kNoVisor | kBackPlate,
     0},
    // 5: dark glasses and a ponytail, black and gold.
    {"Nova",
     {0.44f, 0.43f, 0.10f, 0.14f, 0.23f, 0.09f, 0.23f, 0.18f, 0.29f, 0.26f, 0.18f, 0.95f, 0.09f},
     {0xA8704A, 0x1A1410, 0x222226, 0x222226, 0xD4A62A, 0xD4A62A, 0x222226, 0xD4A62A, 0xD4A62A},
     kGlasses | kPonytail,
     0},
    // 6: broad shoulders, purple and lime, backpack.
    {"Moss",
     {0.46f, 0.44f, 0.10f, 0.15f, 0.25f, 0.09f, 0.23f, 0.215f, 0.30f, 0.27f, 0.18f, 1.12f, 0.09f},
     {0xD9A47A, 0xE8D070, 0x7B4FBF, 0x5A5A62, 0x9BD23C, 0x9BD23C, 0x7B4FBF, 0x5A5A62, 0x9BD23C},
     kBackpack | kKneePads,
     0x2E2E34},
    // 7: the youngest: small, big head, pink and cyan.
    {"Pepper",
     {0.41f, 0.40f, 0.09f, 0.13f, 0.22f, 0.08f, 0.245f, 0.17f, 0.28f, 0.25f, 0.16f, 0.9f, 0.085f},
     {0xF0C09A, 0x6A4020, 0xE45A8C, 0x2C6E8C, 0x2CC4D8, 0x2CC4D8, 0xE45A8C, 0xE45A8C, 0xF4F4F4},
     kBackPlate,
     0},
};

RiderLook MakeLook(const LookRow& row) {
    RiderLook l;
    l.title = row.title;
    for (std::size_t i = 0; i < row.body.size(); ++i) l.body.*kBodyColumns[i] = row.body[i];
    fw::Color* colours[] = {&l.body.skin, &l.body.hair,    &l.body.shirt, &l.body.trousers, &l.body.shoes,
                            &l.helmet,    &l.helmetStripe, &l.gloves,     &l.jerseyStripe};
    for (std::size_t i = 0; i < row.colours.size(); ++i) *colours[i] = Color::FromHex(row.colours[i]);
    l.body.helmet = false;  // the rider wears the kit's helmet, not the builder's
    l.backPlate = row.extras & kBackPlate;
    l.ponytail = row.extras & kPonytail;
    l.longSleeves = row.extras & kLongSleeves;
    l.glasses = row.extras & kGlasses;
    l.kneePads = row.extras & kKneePads;
    l.backpack = row.extras & kBackpack;
    if (l.backpack) l.backpackColor = Color::FromHex(row.backpackColor);
    l.visor = !(row.extras & kNoVisor);
    return l;
}

std::array<RiderLook, kRiderCount> MakeLooks() {
    std::array<RiderLook, kRiderCount> looks;
    for (std::size_t i = 0; i < looks.size(); ++i) looks[i] = MakeLook(kLookRows[i]);
    return looks;
}

// The kit of one rider: a mesh per bone in vertex colours, drawn with one white material.
class Kit {
public:
    explicit Kit(fw::World& world) : world_(world) {}

    // The centre and turn are in the bone's own frame, so a piece follows its bone without further
    // work.
    void Box(HumanBone bone, Vector3 centre, Vector3 size, Color c,
             Quaternion turn = Quaternion::identity()) {
        Add(bone, *Mesh::Box(size, c), fw::Matrix4x4::TRS(centre, turn, Vector3::one()));
    }
    // The scale stretches the sphere about its own centre, which is how the helmet shell and its
    // crest get their flattened shapes.
    void Sphere(HumanBone bone, Vector3 centre, float radius, Color c, Vector3 scale = Vector3::one()) {
        Add(bone, *Mesh::Sphere(radius, 16, 10, c),
            fw::Matrix4x4::TRS(centre, Quaternion::identity(), scale));
    }
    // A capsule from `from` toward `dir` (unit) over `length`.
    void Capsule(HumanBone bone, Vector3 from, Vector3 dir, float length, float radius, Color c) {
        // The height is kept above twice the radius so that the round ends fit. A collar of length
        // 0.05 and radius 0.072 gets h = 0.154, but its middle stays 0.025 from the start point,
        // so a stubby capsule reaches past both ends of the requested stretch.
        const float h = std::max(length, 2.0f * radius + 0.01f);
        Add(bone, *Mesh::Capsule(radius, h, 12, c),
            fw::Matrix4x4::TRS(from + dir * (length * 0.5f), Quaternion::FromToRotation(Vector3::up(), dir),
                               Vector3::one()));
    }

    // Hangs every bone's kit on the bone as "<Bone>_kit" (a direct child, so the ragdoll carries it too).
    void Attach(const fw::Humanoid& model) {
        auto material = std::make_shared<fw::Material>(
            fw::Material{.name = model.root->name + ".kit", .specular = 0.25f});
        for (auto& [bone, mesh] : meshes_) {
            fw::Transform* t = model.root->transform().FindDeep(fw::HumanBoneName(bone));
            FW_ASSERT(t != nullptr);
            if (!t) continue;
            mesh->MarkChanged();
            mesh->ShrinkToFit();  // the kit is built piece by piece, once
            fw::GameObject& part = world_.CreateObject(std::string(fw::HumanBoneName(bone)) + "_kit", t);
            auto& r = part.AddComponent<fw::MeshRenderer>();
            r.mesh = mesh;
            r.sharedMaterial = material;
        }
    }

private:
    // Merges the piece into its bone's single mesh, made on first use. Shell, crest, peak and eyes
    // thus end up as one object on the head instead of five or more.
    void Add(HumanBone bone, const Mesh& piece, const fw::Matrix4x4& m) {
        auto& mesh = meshes_[bone];
        if (!mesh) mesh = std::make_shared<Mesh>();
        mesh->Append(piece, m);
    }

    // Held by reference, so the world must outlive the kit.
    fw::World& world_;
    std::map<HumanBone, std::shared_ptr<Mesh>> meshes_;
};

// Sizes follow the body: g widens pieces with the rider's girth and hr, half the head size, scales
// what sits on the head. Each position is measured from the origin of the bone it names.
void DressUp(fw::World& world, const fw::Humanoid& model, const RiderLook& look) {
    const fw::HumanoidDesc& d = look.body;
    const float g = d.girth;
    const float hr = d.headSize * 0.5f;
    Kit kit(world);

    // Helmet: a flattened shell over the hair, high enough to leave the eyes free; a crest over the crown
    // and a peak.
    kit.Sphere(HumanBone::Head, {0, hr * 1.62f, -hr * 0.05f}, hr * 1.16f, look.helmet, {1.04f, 0.7f, 1.12f});
    // The crest is the shell again, squeezed sideways and slightly larger in the other directions
    // so that it stands proud. With hr = 0.11 its top is at 0.272 against the shell's 0.268, about
    // 4 mm higher.
    kit.Sphere(HumanBone::Head, {0, hr * 1.64f, -hr * 0.05f}, hr * 1.17f, look.helmetStripe,
               {0.26f, 0.71f, 1.13f});
    if (look.visor)
        kit.Box(HumanBone::Head, {0, hr * 1.78f, hr * 1.12f}, {hr * 1.5f, 0.014f, hr * 0.6f},
                look.helmetStripe, Quaternion::Euler(-14.0f, 0.0f, 0.0f));
    // Eyes, or dark glasses.
    if (look.glasses) {
        // One bar spans both eye positions: it reaches 0.625 hr to each side, while the eyes would
        // end at 0.5 hr.
        kit.Box(HumanBone::Head, {0, hr * 1.02f, hr * 0.94f + 0.012f}, {hr * 1.25f, hr * 0.28f, 0.02f},
                Color::FromHex(0x101014));
    } else {
        for (float s : {-1.0f, 1.0f})
            kit.Sphere(HumanBone::Head, {s * hr * 0.36f, hr * 1.02f, hr * 0.88f + 0.01f}, hr * 0.14f,
                       Color::FromHex(0x18120E));
    }
    // A fuller neck and the jersey's collar.
    kit.Capsule(HumanBone::Neck, {0, -0.02f, 0}, Vector3::up(), d.neckLength + 0.03f, 0.058f * g, d.skin);
    // The direction points down and backwards. It is normalized because Capsule also uses it to
    // step along the length.
    if (look.ponytail)
        kit.Capsule(HumanBone::Head, {0, hr * 1.25f, -hr * 0.95f}, Vector3(0, -0.55f, -0.83f).normalized(),
                    hr * 1.5f, hr * 0.28f, d.hair);

    // Jersey: a band across the chest, a number plate or a backpack behind.
    const float chestDepth = 0.22f * g;
    kit.Capsule(HumanBone::Chest, {0, d.chestLength - 0.03f, 0}, Vector3::up(), 0.05f, 0.072f * g, d.shirt);
    // shoulderWidth is a half width, hence the doubling. The extra 6 mm puts each side, front and
    // back 3 mm outside a torso of these measures, so the surfaces do not coincide. For girth 1.22
    // and shoulderWidth 0.21 the band is 0.470 wide.
    kit.Box(HumanBone::Chest, {0, d.chestLength * 0.62f, 0},
            {(d.shoulderWidth * 2 - 0.04f) * g + 0.006f, 0.05f, chestDepth + 0.006f}, look.jerseyStripe);
    // Both sit in the same place behind the chest, so a look with both flags set shows only the
    // backpack.
    if (look.backpack) {
        // The offset of 0.055 is half the pack's thickness, which puts its front face exactly at
        // half the chest depth. The plate below does the same with 0.004 and 0.008.
        kit.Box(HumanBone::Chest, {0, d.chestLength * 0.45f, -chestDepth * 0.5f - 0.055f},
                {0.24f * g, d.chestLength * 0.85f, 0.11f}, look.backpackColor);
    } else if (look.backPlate) {
        kit.Box(HumanBone::Chest, {0, d.chestLength * 0.5f, -chestDepth * 0.5f - 0.004f},
                {0.16f * g, d.chestLength * 0.55f, 0.008f}, Color::FromHex(0xF6F6F0));
    }

    // Sleeves, gloves, knee pads.
    for (int side = 0; side < 2; ++side) {
        // The arm pieces extend sideways from their bones, so they need a mirrored direction. The
        // knee pad is centred on its bone and does not.
        const Vector3 out = side == 0 ? Vector3::left() : Vector3::right();
        const HumanBone lower = side == 0 ? HumanBone::LeftLowerArm : HumanBone::RightLowerArm;
        const HumanBone hand = side == 0 ? HumanBone::LeftHand : HumanBone::RightHand;
        const HumanBone shin = side == 0 ? HumanBone::LeftLowerLeg : HumanBone::RightLowerLeg;
        // Starts at the elbow and covers 90% of the forearm.
        if (look.longSleeves) kit.Capsule(lower, {}, out, d.lowerArm * 0.9f, 0.046f * g, d.shirt);
        kit.Box(hand, out * (d.handLength * 0.5f), {d.handLength + 0.006f, 0.038f, 0.088f}, look.gloves);
        // The pad runs from 0.01 above the knee joint to 0.11 below it, and sits to the front.
        if (look.kneePads)
            kit.Box(shin, {0, -0.05f, 0.05f * g}, {0.11f * g, 0.12f, 0.045f}, Color::FromHex(0x2A2A2E));
    }
    // Must stay last: only bones that have a mesh by now get a kit object.
    kit.Attach(model);
}

// The parts of the head and torso go on their own layer: the first-person camera, which sits at the eyes,
// leaves them out of its picture and still sees the arms, the hands and the legs. The point "Eyes", between
// the eyes on the head, is where that camera stands.
void MarkHeadAndTorso(fw::World& world, const fw::Humanoid& model, const RiderLook& look) {
    for (HumanBone bone :
         {HumanBone::Hips, HumanBone::Spine, HumanBone::Chest, HumanBone::Neck, HumanBone::Head}) {
        fw::Transform* t = model.root->transform().FindDeep(fw::HumanBoneName(bone));
        FW_ASSERT(t != nullptr);
        if (!t) continue;
        for (fw::Transform* part : t->children()) {
            const std::string& name = part->gameObject().name;
            if (name.ends_with("_part") || name.ends_with("_kit"))
                part->gameObject().layer = fw::Layer::kRiderBody;
        }
    }
    if (fw::Transform* head = model.root->transform().FindDeep(fw::HumanBoneName(HumanBone::Head))) {
        const float hr = look.body.headSize * 0.5f;
        world.CreateObject("Eyes", head).transform().SetLocalPosition({0, hr * 1.02f, hr * 0.9f});
    }
}

// The layer is stored per object, so the whole tree is walked; setting the root alone would leave
// the limbs on their old layer.
void SetLayer(fw::Transform& t, int layer) {
    t.gameObject().layer = layer;
    for (fw::Transform* c : t.children()) SetLayer(*c, layer);
}

}  // namespace

// The static local is initialised once, even with several threads calling, and the returned
// reference stays valid while the program runs.
const std::array<RiderLook, kRiderCount>& RiderLooks() {
    static const std::array<RiderLook, kRiderCount> kLooks = MakeLooks();
    return kLooks;
}

RiderModel BuildRider(fw::World& world, int index) {
    FW_ASSERT(index >= 0 && index < kRiderCount);
    const RiderLook& look = RiderLooks()[static_cast<std::size_t>(std::clamp(index, 0, kRiderCount - 1))];
    fw::HumanoidDesc desc = look.body;
    desc.name = "character";
    fw::Humanoid model = fw::BuildHumanoid(world, desc, nullptr, /*asTemplate=*/true);
    DressUp(world, model, look);
    MarkHeadAndTorso(world, model, look);

    RiderModel r;
    r.index = index;
    r.character = model.root;
    r.standingAvatar = model.avatar;
    auto riding = std::make_shared<fw::Avatar>(*model.avatar);
    riding->name = look.title + " riding";
    riding->rest[fw::BoneIndex(HumanBone::Hips)].localPosition = Vector3::zero();
    r.avatar = riding;

    fw::RagdollDesc rd;
    // Heavier builds weigh more: 70 kg for the average rider.
    const float height = desc.upperLeg + desc.lowerLeg + desc.spineLength + desc.chestLength;
    rd.mass = 70.0f * desc.girth * (height / (0.44f + 0.43f + 0.14f + 0.24f));
    rd.limbRadius = 0.055f * desc.girth;
    rd.headRadius = desc.headSize * 0.55f;
    rd.torsoDepth = 0.22f * desc.girth;
    r.ragDoll = &fw::BuildRagdoll(world, model.root->transform(), *model.avatar, rd);
    // A thrown rider is on its own layer, so that a bicycle's wheels can be told not to stand on it.
    SetLayer(r.ragDoll->transform(), fw::Layer::kRagdoll);
    return r;
}

std::vector<RiderModel> BuildRiders(fw::World& world) {
    std::vector<RiderModel> riders;
    riders.reserve(kRiderCount);
    // Built in index order, so a rider's position in the vector equals its index.
    for (int i = 0; i < kRiderCount; ++i) riders.push_back(BuildRider(world, i));
    return riders;
}

std::string RiderPicturePath(int index) {
    namespace fs = std::filesystem;
    const std::string file = "rider" + std::to_string(index) + ".png";
    fs::path path = fs::path(fw::AssetsDir()) / "riders" / file;
#ifdef FW_SOURCE_ASSETS
    if (!fw::FileExists(path.string())) path = fs::path(FW_SOURCE_ASSETS) / "riders" / file;
#endif
    return path.string();
}

}  // namespace content
