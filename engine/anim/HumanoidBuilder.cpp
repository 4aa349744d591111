/*
 * Creates a tree of bone objects from a set of body lengths and, if asked, hangs simple boxes,
 * capsules and spheres on them. The joints are placed first, from the hips outward, because each
 * bone is created under its parent and the mesh step reuses the stored arm and leg transforms. No
 * bone is given a rotation, so the offsets of bones and meshes can be read in the model's own
 * axes. The avatar is derived last, from the finished hierarchy.
 */
#include "engine/anim/HumanoidBuilder.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace fw {
namespace {

struct Parts {
    World& world;
    std::shared_ptr<Material> skin, hair, shirt, trousers, shoes, helmet;

    void Add(Transform& bone, std::shared_ptr<Mesh> mesh, const std::shared_ptr<Material>& mat,
             Vector3 offset, Quaternion rot = Quaternion::identity()) {
        // The suffix keeps HumanBoneFromName from taking a part for a bone; BuildRagdoll relies on
        // this when it picks the meshes to copy. The head gets two children with the same name.
        GameObject& g = world.CreateObject(bone.gameObject().name + "_part", &bone);
        g.transform().SetLocalPosition(offset);
        g.transform().SetLocalRotation(rot);
        auto& r = g.AddComponent<MeshRenderer>();
        r.mesh = std::move(mesh);
        r.sharedMaterial = mat;
    }
    // A capsule from the bone's origin along `dir` (a unit axis) of the given length.
    void Limb(Transform& bone, Vector3 dir, float length, float radius,
              const std::shared_ptr<Material>& mat) {
        // A capsule must be longer than its diameter. With length 0.29 and radius 0.05 the length
        // is kept; with radius 0.15 it grows to 0.31 and sticks out equally at both ends, as the
        // centre stays at half the limb.
        float h = std::max(length, 2.0f * radius + 0.01f);
        Add(bone, Mesh::Capsule(radius, h, 12), mat, dir * (length * 0.5f),
            Quaternion::FromToRotation(Vector3::up(), dir));
    }
};

std::shared_ptr<Material> MakeMaterial(const std::string& name, Color c) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->color = c;
    return m;
}

}  // namespace

Humanoid BuildHumanoid(World& world, const HumanoidDesc& d, Transform* parent, bool asTemplate) {
    // A template is created without a parent, so the parent argument has no effect when asTemplate
    // is set.
    GameObject& root = asTemplate ? world.CreateTemplate(d.name) : world.CreateObject(d.name, parent);
    auto bone = [&](HumanBone b, Transform& under, Vector3 offset) -> Transform& {
        GameObject& g = world.CreateObject(std::string(HumanBoneName(b)), &under);
        g.transform().SetLocalPosition(offset);
        return g.transform();
    };
    // Height of the hip joints above the ground: 0.44 + 0.43 + 0.08 = 0.95 by default. The hips
    // bone sits hipDrop higher, at 1.01, and the upper legs go down by the same amount, which puts
    // the ankles at 0.08.
    const float legTop = d.upperLeg + d.lowerLeg + d.ankleHeight;
    const float hipDrop = 0.06f;
    Transform& hips = bone(HumanBone::Hips, root.transform(), {0, legTop + hipDrop, 0});
    Transform& spine = bone(HumanBone::Spine, hips, {0, d.pelvisHeight, 0});
    Transform& chest = bone(HumanBone::Chest, spine, {0, d.spineLength, 0});
    Transform& neck = bone(HumanBone::Neck, chest, {0, d.chestLength, 0});
    Transform& head = bone(HumanBone::Head, neck, {0, d.neckLength, 0});
    const float shoulderY = d.chestLength - 0.04f;
    const float clavicle = 0.04f;
    Transform* arms[2][4];
    for (int side = 0; side < 2; ++side) {
        const float s = side == 0 ? -1.0f : 1.0f;  // left is -x
        HumanBone sh = side == 0 ? HumanBone::LeftShoulder : HumanBone::RightShoulder;
        HumanBone ua = side == 0 ? HumanBone::LeftUpperArm : HumanBone::RightUpperArm;
        HumanBone la = side == 0 ? HumanBone::LeftLowerArm : HumanBone::RightLowerArm;
        HumanBone ha = side == 0 ? HumanBone::LeftHand : HumanBone::RightHand;
        arms[side][0] = &bone(sh, chest, {s * clavicle, shoulderY, 0});
        // shoulderWidth is measured from the body's centre, so the part already covered by the
        // shoulder bone is taken off: 0.19 - 0.04 = 0.15.
        arms[side][1] = &bone(ua, *arms[side][0], {s * (d.shoulderWidth - clavicle), 0, 0});
        arms[side][2] = &bone(la, *arms[side][1], {s * d.upperArm, 0, 0});
        arms[side][3] = &bone(ha, *arms[side][2], {s * d.lowerArm, 0, 0});
    }
    Transform* legs[2][3];
    for (int side = 0; side < 2; ++side) {
        const float s = side == 0 ? -1.0f : 1.0f;
        HumanBone ul = side == 0 ? HumanBone::LeftUpperLeg : HumanBone::RightUpperLeg;
        HumanBone ll = side == 0 ? HumanBone::LeftLowerLeg : HumanBone::RightLowerLeg;
        HumanBone ft = side == 0 ? HumanBone::LeftFoot : HumanBone::RightFoot;
        legs[side][0] = &bone(ul, hips, {s * d.hipWidth, -hipDrop, 0});
        legs[side][1] = &bone(ll, *legs[side][0], {0, -d.upperLeg, 0});
        legs[side][2] = &bone(ft, *legs[side][1], {0, -d.lowerLeg, 0});
    }

    if (d.meshes) {
        // The materials fill the members of Parts by position and share one type, so a swapped
        // pair would still compile. Parts of the same kind share a material.
        Parts p{world,
                MakeMaterial(d.name + ".skin", d.skin),
                MakeMaterial(d.name + ".hair", d.hair),
                MakeMaterial(d.name + ".shirt", d.shirt),
                MakeMaterial(d.name + ".trousers", d.trousers),
                MakeMaterial(d.name + ".shoes", d.shoes),
                MakeMaterial(d.name + ".helmet", d.helmetColor)};
        const float g = d.girth;
        // By default the box is 0.20 high and centred 0.02 above the hips, so it spans -0.08 to
        // 0.12 and overlaps both the hip joints at -0.06 and the spine joint at 0.10.
        p.Add(hips, Mesh::Box({(d.hipWidth * 2 + 0.12f) * g, d.pelvisHeight + hipDrop + 0.04f, 0.2f * g}),
              p.trousers, {0, (d.pelvisHeight - hipDrop) * 0.5f, 0});
        p.Add(spine, Mesh::Box({(d.hipWidth * 2 + 0.10f) * g, d.spineLength + 0.02f, 0.19f * g}), p.shirt,
              {0, d.spineLength * 0.5f, 0});
        p.Add(chest, Mesh::Box({(d.shoulderWidth * 2 - 0.04f) * g, d.chestLength, 0.22f * g}), p.shirt,
              {0, d.chestLength * 0.5f, 0});
        p.Add(neck, Mesh::Cylinder({.radius = 0.05f * g, .height = d.neckLength + 0.04f, .segments = 10}),
              p.skin, {0, d.neckLength * 0.5f, 0});
        const float hr = d.headSize * 0.5f;
        p.Add(head, Mesh::Sphere(hr, 16, 12), p.skin, {0, hr, 0.01f});
        // The helmet takes the place of the hair. Either sphere is larger than the head and set
        // higher and further back, which leaves the face showing.
        if (d.helmet) {
            p.Add(head, Mesh::Sphere(hr * 1.15f, 16, 12), p.helmet, {0, hr * 1.25f, -0.01f});
        } else {
            p.Add(head, Mesh::Sphere(hr * 1.04f, 16, 12), p.hair, {0, hr * 1.15f, -0.02f});
        }
        for (int side = 0; side < 2; ++side) {
            const Vector3 out = side == 0 ? Vector3::left() : Vector3::right();
            p.Limb(*arms[side][1], out, d.upperArm, 0.05f * g, p.shirt);
            p.Limb(*arms[side][2], out, d.lowerArm, 0.04f * g, p.skin);
            p.Add(*arms[side][3], Mesh::Box({d.handLength, 0.03f, 0.08f}), p.skin,
                  out * (d.handLength * 0.5f));
            p.Limb(*legs[side][0], Vector3::down(), d.upperLeg, 0.075f * g, p.trousers);
            p.Limb(*legs[side][1], Vector3::down(), d.lowerLeg, 0.055f * g, p.trousers);
            // The box hangs from the ankle down to the ground. With a length of 0.25 its centre is
            // 0.075 ahead of the ankle, so the heel reaches 0.05 back and the toes 0.2 forward.
            p.Add(*legs[side][2], Mesh::Box({0.1f, d.ankleHeight, d.footLength}), p.shoes,
                  {0, -d.ankleHeight * 0.5f, d.footLength * 0.3f});
        }
    }
    Humanoid h;
    h.root = &root;
    h.avatar = Avatar::FromHierarchy(root.transform(), d.name);
    return h;
}

}  // namespace fw
