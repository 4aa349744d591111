#include "content/riders/RiderCatalog.h"

#include <algorithm>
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

RiderLook Look(std::string title, fw::HumanoidDesc body) {
    RiderLook l;
    l.title = std::move(title);
    l.body = std::move(body);
    l.body.helmet = false;
    return l;
}

std::array<RiderLook, kRiderCount> MakeLooks() {
    std::array<RiderLook, kRiderCount> looks;
    {  // 0: the all-rounder.
        fw::HumanoidDesc b;
        b.skin = Color::FromHex(0xE0B090);
        b.hair = Color::FromHex(0x4A3020);
        b.shirt = Color::FromHex(0x2A68C8);
        b.trousers = Color::FromHex(0x2E3440);
        b.shoes = Color::FromHex(0x1E1E1E);
        RiderLook& l = looks[0] = Look("Dash", b);
        l.helmet = Color::FromHex(0xD83A2A);
        l.helmetStripe = Color::FromHex(0xF4F4F4);
        l.gloves = Color::FromHex(0x1E1E1E);
        l.jerseyStripe = Color::FromHex(0xF4F4F4);
        l.backPlate = true;
    }
    {  // 1: slight, with a ponytail.
        fw::HumanoidDesc b;
        b.upperLeg = 0.42f, b.lowerLeg = 0.41f, b.spineLength = 0.13f, b.chestLength = 0.22f;
        b.shoulderWidth = 0.17f, b.upperArm = 0.28f, b.lowerArm = 0.25f, b.headSize = 0.22f, b.girth = 0.88f;
        b.hipWidth = 0.085f;
        b.skin = Color::FromHex(0xF2CDB0);
        b.hair = Color::FromHex(0xB4522A);
        b.shirt = Color::FromHex(0x34A853);
        b.trousers = Color::FromHex(0x3B3B46);
        b.shoes = Color::FromHex(0xF0F0F0);
        RiderLook& l = looks[1] = Look("Fern", b);
        l.helmet = Color::FromHex(0xF4C430);
        l.helmetStripe = Color::FromHex(0x34A853);
        l.gloves = Color::FromHex(0xF0F0F0);
        l.jerseyStripe = Color::FromHex(0xF4C430);
        l.ponytail = true;
    }
    {  // 2: tall and lanky.
        fw::HumanoidDesc b;
        b.upperLeg = 0.47f, b.lowerLeg = 0.46f, b.spineLength = 0.15f, b.chestLength = 0.26f;
        b.shoulderWidth = 0.20f, b.upperArm = 0.31f, b.lowerArm = 0.28f, b.handLength = 0.19f,
        b.girth = 0.92f;
        b.skin = Color::FromHex(0x6E4428);
        b.hair = Color::FromHex(0x141414);
        b.shirt = Color::FromHex(0xF07A1E);
        b.trousers = Color::FromHex(0x18181C);
        b.shoes = Color::FromHex(0xE8E8E8);
        RiderLook& l = looks[2] = Look("Bolt", b);
        l.helmet = Color::FromHex(0xF2F2F2);
        l.helmetStripe = Color::FromHex(0xF07A1E);
        l.gloves = Color::FromHex(0xF07A1E);
        l.jerseyStripe = Color::FromHex(0x18181C);
        l.longSleeves = true;
        l.glasses = true;
    }
    {  // 3: stocky, with knee pads and a backpack.
        fw::HumanoidDesc b;
        b.upperLeg = 0.43f, b.lowerLeg = 0.42f, b.chestLength = 0.25f, b.shoulderWidth = 0.21f;
        b.headSize = 0.24f, b.girth = 1.22f, b.hipWidth = 0.1f;
        b.skin = Color::FromHex(0xC68E62);
        b.hair = Color::FromHex(0x2A1E16);
        b.shirt = Color::FromHex(0x5BC0EB);
        b.trousers = Color::FromHex(0x1F2A55);
        b.shoes = Color::FromHex(0x1F2A55);
        RiderLook& l = looks[3] = Look("Sky", b);
        l.helmet = Color::FromHex(0x1F2A55);
        l.helmetStripe = Color::FromHex(0x5BC0EB);
        l.gloves = Color::FromHex(0x1F2A55);
        l.jerseyStripe = Color::FromHex(0x1F2A55);
        l.kneePads = true;
        l.backpack = true;
        l.backpackColor = Color::FromHex(0xE0483E);
    }
    {  // 4: red hair, long sleeves, green kit.
        fw::HumanoidDesc b;
        b.upperLeg = 0.45f, b.lowerLeg = 0.44f, b.shoulderWidth = 0.19f, b.upperArm = 0.30f;
        b.lowerArm = 0.27f, b.girth = 1.05f;
        b.skin = Color::FromHex(0xEEC6A4);
        b.hair = Color::FromHex(0xC2461E);
        b.shirt = Color::FromHex(0x7A1F2B);
        b.trousers = Color::FromHex(0x56603A);
        b.shoes = Color::FromHex(0x3A2A1E);
        RiderLook& l = looks[4] = Look("Rusty", b);
        l.helmet = Color::FromHex(0x2E7D32);
        l.helmetStripe = Color::FromHex(0xE8D8A0);
        l.gloves = Color::FromHex(0x3A2A1E);
        l.jerseyStripe = Color::FromHex(0xE8D8A0);
        l.longSleeves = true;
        l.visor = false;
        l.backPlate = true;
    }
    {  // 5: dark glasses and a ponytail, black and gold.
        fw::HumanoidDesc b;
        b.upperLeg = 0.44f, b.lowerLeg = 0.43f, b.chestLength = 0.23f, b.shoulderWidth = 0.18f;
        b.upperArm = 0.29f, b.lowerArm = 0.26f, b.girth = 0.95f;
        b.skin = Color::FromHex(0xA8704A);
        b.hair = Color::FromHex(0x1A1410);
        b.shirt = Color::FromHex(0x222226);
        b.trousers = Color::FromHex(0x222226);
        b.shoes = Color::FromHex(0xD4A62A);
        RiderLook& l = looks[5] = Look("Nova", b);
        l.helmet = Color::FromHex(0xD4A62A);
        l.helmetStripe = Color::FromHex(0x222226);
        l.gloves = Color::FromHex(0xD4A62A);
        l.jerseyStripe = Color::FromHex(0xD4A62A);
        l.glasses = true;
        l.ponytail = true;
    }
    {  // 6: broad shoulders, purple and lime, backpack.
        fw::HumanoidDesc b;
        b.upperLeg = 0.46f, b.lowerLeg = 0.44f, b.spineLength = 0.15f, b.chestLength = 0.25f;
        b.shoulderWidth = 0.215f, b.upperArm = 0.30f, b.lowerArm = 0.27f, b.girth = 1.12f;
        b.skin = Color::FromHex(0xD9A47A);
        b.hair = Color::FromHex(0xE8D070);
        b.shirt = Color::FromHex(0x7B4FBF);
        b.trousers = Color::FromHex(0x5A5A62);
        b.shoes = Color::FromHex(0x9BD23C);
        RiderLook& l = looks[6] = Look("Moss", b);
        l.helmet = Color::FromHex(0x9BD23C);
        l.helmetStripe = Color::FromHex(0x7B4FBF);
        l.gloves = Color::FromHex(0x5A5A62);
        l.jerseyStripe = Color::FromHex(0x9BD23C);
        l.backpack = true;
        l.backpackColor = Color::FromHex(0x2E2E34);
        l.kneePads = true;
    }
    {  // 7: the youngest: small, big head, pink and cyan.
        fw::HumanoidDesc b;
        b.upperLeg = 0.41f, b.lowerLeg = 0.40f, b.pelvisHeight = 0.09f, b.spineLength = 0.13f;
        b.chestLength = 0.22f, b.neckLength = 0.08f, b.shoulderWidth = 0.17f, b.upperArm = 0.28f;
        b.lowerArm = 0.25f, b.handLength = 0.16f, b.headSize = 0.245f, b.girth = 0.9f, b.hipWidth = 0.085f;
        b.skin = Color::FromHex(0xF0C09A);
        b.hair = Color::FromHex(0x6A4020);
        b.shirt = Color::FromHex(0xE45A8C);
        b.trousers = Color::FromHex(0x2C6E8C);
        b.shoes = Color::FromHex(0x2CC4D8);
        RiderLook& l = looks[7] = Look("Pepper", b);
        l.helmet = Color::FromHex(0x2CC4D8);
        l.helmetStripe = Color::FromHex(0xE45A8C);
        l.gloves = Color::FromHex(0xE45A8C);
        l.jerseyStripe = Color::FromHex(0xF4F4F4);
        l.backPlate = true;
    }
    return looks;
}

// The kit of one rider: a mesh per bone in vertex colours, drawn with one white material.
class Kit {
public:
    explicit Kit(fw::World& world) : world_(world) {}

    void Box(HumanBone bone, Vector3 centre, Vector3 size, Color c,
             Quaternion turn = Quaternion::identity()) {
        Add(bone, *Mesh::Box(size, c), fw::Matrix4x4::TRS(centre, turn, Vector3::one()));
    }
    void Sphere(HumanBone bone, Vector3 centre, float radius, Color c, Vector3 scale = Vector3::one()) {
        Add(bone, *Mesh::Sphere(radius, 16, 10, c),
            fw::Matrix4x4::TRS(centre, Quaternion::identity(), scale));
    }
    // A capsule from `from` toward `dir` (unit) over `length`.
    void Capsule(HumanBone bone, Vector3 from, Vector3 dir, float length, float radius, Color c) {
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
            fw::GameObject& part = world_.CreateObject(std::string(fw::HumanBoneName(bone)) + "_kit", t);
            auto& r = part.AddComponent<fw::MeshRenderer>();
            r.mesh = mesh;
            r.sharedMaterial = material;
        }
    }

private:
    void Add(HumanBone bone, const Mesh& piece, const fw::Matrix4x4& m) {
        auto& mesh = meshes_[bone];
        if (!mesh) mesh = std::make_shared<Mesh>();
        mesh->Append(piece, m);
    }

    fw::World& world_;
    std::map<HumanBone, std::shared_ptr<Mesh>> meshes_;
};

void DressUp(fw::World& world, const fw::Humanoid& model, const RiderLook& look) {
    const fw::HumanoidDesc& d = look.body;
    const float g = d.girth;
    const float hr = d.headSize * 0.5f;
    Kit kit(world);

    // Helmet: a flattened shell over the hair, high enough to leave the eyes free; a crest over the crown
    // and a peak.
    kit.Sphere(HumanBone::Head, {0, hr * 1.62f, -hr * 0.05f}, hr * 1.16f, look.helmet, {1.04f, 0.7f, 1.12f});
    kit.Sphere(HumanBone::Head, {0, hr * 1.64f, -hr * 0.05f}, hr * 1.17f, look.helmetStripe,
               {0.26f, 0.71f, 1.13f});
    if (look.visor)
        kit.Box(HumanBone::Head, {0, hr * 1.78f, hr * 1.12f}, {hr * 1.5f, 0.014f, hr * 0.6f},
                look.helmetStripe, Quaternion::Euler(-14.0f, 0.0f, 0.0f));
    // Eyes, or dark glasses.
    if (look.glasses) {
        kit.Box(HumanBone::Head, {0, hr * 1.02f, hr * 0.94f + 0.012f}, {hr * 1.25f, hr * 0.28f, 0.02f},
                Color::FromHex(0x101014));
    } else {
        for (float s : {-1.0f, 1.0f})
            kit.Sphere(HumanBone::Head, {s * hr * 0.36f, hr * 1.02f, hr * 0.88f + 0.01f}, hr * 0.14f,
                       Color::FromHex(0x18120E));
    }
    // A fuller neck and the jersey's collar.
    kit.Capsule(HumanBone::Neck, {0, -0.02f, 0}, Vector3::up(), d.neckLength + 0.03f, 0.058f * g, d.skin);
    if (look.ponytail)
        kit.Capsule(HumanBone::Head, {0, hr * 1.25f, -hr * 0.95f}, Vector3(0, -0.55f, -0.83f).normalized(),
                    hr * 1.5f, hr * 0.28f, d.hair);

    // Jersey: a band across the chest, a number plate or a backpack behind.
    const float chestDepth = 0.22f * g;
    kit.Capsule(HumanBone::Chest, {0, d.chestLength - 0.03f, 0}, Vector3::up(), 0.05f, 0.072f * g, d.shirt);
    kit.Box(HumanBone::Chest, {0, d.chestLength * 0.62f, 0},
            {(d.shoulderWidth * 2 - 0.04f) * g + 0.006f, 0.05f, chestDepth + 0.006f}, look.jerseyStripe);
    if (look.backpack) {
        kit.Box(HumanBone::Chest, {0, d.chestLength * 0.45f, -chestDepth * 0.5f - 0.055f},
                {0.24f * g, d.chestLength * 0.85f, 0.11f}, look.backpackColor);
    } else if (look.backPlate) {
        kit.Box(HumanBone::Chest, {0, d.chestLength * 0.5f, -chestDepth * 0.5f - 0.004f},
                {0.16f * g, d.chestLength * 0.55f, 0.008f}, Color::FromHex(0xF6F6F0));
    }

    // Sleeves, gloves, knee pads.
    for (int side = 0; side < 2; ++side) {
        const Vector3 out = side == 0 ? Vector3::left() : Vector3::right();
        const HumanBone lower = side == 0 ? HumanBone::LeftLowerArm : HumanBone::RightLowerArm;
        const HumanBone hand = side == 0 ? HumanBone::LeftHand : HumanBone::RightHand;
        const HumanBone shin = side == 0 ? HumanBone::LeftLowerLeg : HumanBone::RightLowerLeg;
        if (look.longSleeves) kit.Capsule(lower, {}, out, d.lowerArm * 0.9f, 0.046f * g, d.shirt);
        kit.Box(hand, out * (d.handLength * 0.5f), {d.handLength + 0.006f, 0.038f, 0.088f}, look.gloves);
        if (look.kneePads)
            kit.Box(shin, {0, -0.05f, 0.05f * g}, {0.11f * g, 0.12f, 0.045f}, Color::FromHex(0x2A2A2E));
    }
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

void SetLayer(fw::Transform& t, int layer) {
    t.gameObject().layer = layer;
    for (fw::Transform* c : t.children()) SetLayer(*c, layer);
}

}  // namespace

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
