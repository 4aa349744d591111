#pragma once
// Loads glTF 2.0 models (.gltf with its .bin files or data URIs, and .glb): the node tree, the meshes as
// engine meshes, the skins with their joints and inverse bind matrices, the base colours of the materials and
// the animations as clips with named tracks.
//
// The file's right-handed frame (+y up, +z the model's front) becomes the game's left-handed one by mirroring
// x: positions and translations (x -> -x), rotations (x, y, z, w) -> (x, -y, -z, w), and triangle winding is
// reversed so front faces stay front faces. Texture v runs up (v -> 1 - v).
//
// Every file is checked before it is used: indices, accessor and buffer ranges, types, counts, finite
// numbers, the node tree (no cycles, one parent per node), the asset version and the required extensions
// (none is supported). A bad file, or one that uses sparse accessors, gives an error naming the file and what
// is wrong; parts the game cannot use (points and lines, morph targets, scale and morph-weight channels) are
// left out with a warning. External files are read only from the model's own folder.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/Color.h"
#include "engine/render/Mesh.h"

namespace fw {

/// One node of the file's tree.
struct GltfNode {
    /// Node name, made unique within the file ("node<i>" for unnamed nodes, ".<i>" appended to repeats).
    std::string name;
    /// Index of the parent node, -1 for a root.
    int parent = -1;
    std::vector<int> children;
    /// Local pose (game frame): metres, rotation, scale.
    Vector3 translation;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    /// Index into GltfModel::meshes, or -1.
    int mesh = -1;
    /// Index into GltfModel::skins, or -1.
    int skin = -1;
};

/// One drawable part of a mesh.
struct GltfPrimitive {
    std::shared_ptr<Mesh> mesh;
    /// Index into GltfModel::materials, or -1.
    int material = -1;
    /// Per vertex: four joint indices into the skin's joint list, and their weights (empty when not skinned).
    std::vector<std::array<uint16_t, 4>> joints;
    std::vector<std::array<float, 4>> weights;
};

struct GltfMesh {
    std::string name;
    std::vector<GltfPrimitive> primitives;
};

struct GltfSkin {
    std::string name;
    /// Node indices of the joints.
    std::vector<int> joints;
    /// One per joint (identity when the file gives none), game frame.
    std::vector<Matrix4x4> inverseBindMatrices;
    /// Node index of the skeleton root, or -1.
    int skeleton = -1;
};

struct GltfMaterial {
    std::string name;
    Color baseColor = Color::white();
};

/// Everything loaded from one file.
struct GltfModel {
    std::vector<GltfNode> nodes;
    /// The nodes of the default scene (or of every parentless node when the file names no scene).
    std::vector<int> roots;
    std::vector<GltfMesh> meshes;
    std::vector<GltfSkin> skins;
    std::vector<GltfMaterial> materials;
    /// One clip per animation; tracks are named after their nodes.
    std::vector<std::shared_ptr<AnimationClip>> clips;
    /// Parts left out, one line each.
    std::vector<std::string> warnings;

    /// Joints of all skins together.
    int jointCount() const;
};

/// A loaded model, or an error naming the file and the cause.
struct GltfLoad {
    std::shared_ptr<GltfModel> model;
    std::string error;
    bool ok() const { return model != nullptr; }
};

/// Loads a .gltf or .glb file; never throws.
GltfLoad LoadGltf(const std::string& path);
/// Loads a model from the bytes of a .gltf or .glb file that needs no other file (embedded or no buffers);
/// `name` names it in the error. A buffer or picture that names a file is an error.
GltfLoad LoadGltfFromMemory(std::string_view bytes, const std::string& name);

/// Makes the model's default scene as objects under a new object named rootName (under parent): one object
/// per node with its local pose and a MeshRenderer per primitive (skinned meshes drawn rigidly in their bind
/// pose). Returns the new root.
GameObject& InstantiateGltf(World& world, const GltfModel& model, const std::string& rootName,
                            Transform* parent = nullptr);

}  // namespace fw
