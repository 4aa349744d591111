/*
 * Loads glTF files and checks the resulting models, error texts and animation playback. Two
 * parameterised tables run over sample models installed with assimp, one for files with known
 * counts and one for faulty files, while a fixture writes small files into a temporary folder for
 * the remaining cases. The loader mirrors x on the way into the game's frame, so expected x values
 * and the tested rotation angles have the opposite sign to those in the file. A load yields either
 * a model or an error, so tests that look into the model assert ok() first.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/GltfLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

using fw::GltfLoad;
using fw::Quaternion;
using fw::Vector3;

namespace {

// File names are appended directly, so the trailing slash is needed. Where these samples are not
// installed, the tests that use them fail; they are not skipped.
const std::string kModels = "/usr/share/assimp/models/glTF2/";

// Counts worked out from each file's JSON: nodes, meshes, joints of all skins, animations.
struct GoodCase {
    const char* file;
    std::size_t nodes, meshes;
    int joints;
    std::size_t clips;
    std::size_t primitives;  // triangle primitives kept (points and lines are left out)
};

// Carries no state of its own; it ties the table of GoodCase rows to the test body.
class GoodFiles : public ::testing::TestWithParam<GoodCase> {};

// Besides the totals, walks through each kept primitive to check that its buffers fit together:
// one normal per vertex, indices inside the vertex array, finite positions.
TEST_P(GoodFiles, LoadWithTheRightCounts) {
    const GoodCase& c = GetParam();
    GltfLoad r = fw::LoadGltf(kModels + c.file);
    // Fatal on purpose, because the model is dereferenced next.
    ASSERT_TRUE(r.ok()) << r.error;
    const fw::GltfModel& m = *r.model;
    EXPECT_EQ(m.nodes.size(), c.nodes);
    EXPECT_EQ(m.meshes.size(), c.meshes);
    EXPECT_EQ(m.jointCount(), c.joints);
    EXPECT_EQ(m.clips.size(), c.clips);
    // Primitives are summed over all meshes since one mesh may hold several: the 2CylinderEngine
    // row has 29 meshes but 34 primitives.
    std::size_t prims = 0;
    for (const auto& mesh : m.meshes) {
        prims += mesh.primitives.size();
        for (const auto& p : mesh.primitives) {
            ASSERT_TRUE(p.mesh);
            EXPECT_EQ(p.mesh->normals.size(), p.mesh->positions.size());
            // Indices are unsigned, so the upper bound is the only one to check. ASSERT stops at
            // the first bad index instead of printing a failure for each one.
            for (uint32_t i : p.mesh->indices) ASSERT_LT(i, p.mesh->positions.size());
            for (Vector3 v : p.mesh->positions) ASSERT_TRUE(v.finite());
        }
    }
    EXPECT_EQ(prims, c.primitives);
}

// BoxTextured appears in three packagings that must give identical counts. The
// Mesh_PrimitiveMode_01 row keeps its mesh but expects 0 primitives, since points and lines are
// dropped. Tests are named by row number because gtest names cannot hold the slashes and dots of a
// path; rows count from 0, so case4 is the 2CylinderEngine row.
INSTANTIATE_TEST_SUITE_P(
    Samples, GoodFiles,
    ::testing::Values(
        GoodCase{"simple_skin/simple_skin.gltf", 3, 1, 2, 1, 1},
        GoodCase{"BoxTextured-glTF/BoxTextured.gltf", 2, 1, 0, 0, 1},
        GoodCase{"BoxTextured-glTF-Binary/BoxTextured.glb", 2, 1, 0, 0, 1},
        GoodCase{"BoxTextured-glTF-Embedded/BoxTextured.gltf", 2, 1, 0, 0, 1},
        GoodCase{"2CylinderEngine-glTF-Binary/2CylinderEngine.glb", 82, 29, 0, 0, 34},
        GoodCase{"ClearCoat-glTF/ClearCoatTest.gltf", 33, 27, 0, 0, 27},
        GoodCase{"glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf", 1, 1, 0, 1, 1},
        GoodCase{"glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_04.gltf", 1, 1, 0, 0, 1},
        GoodCase{"glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_05.gltf", 1, 1, 0, 0, 1},
        GoodCase{"glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_01.gltf", 1, 1, 0, 0, 0},
        GoodCase{"issue_3269/texcoord_crash.gltf", 5, 5, 0, 0, 5},
        GoodCase{"TestNoRootNode/SceneWithoutNodes.gltf", 0, 0, 0, 0, 0}),
    [](const auto& tc) { return "case" + std::to_string(tc.index); });

// Broken files: a clear error naming the fault, or a load that leaves the bad part out with a warning.
struct BadCase {
    const char* file;
    const char* error;    // expected in the error; nullptr: the file loads
    const char* warning;  // expected among the warnings of a load (nullptr: none asked for)
};

// Ties the BadCase rows to one test body; which pointers are null in a row decides what is
// checked.
class BrokenFiles : public ::testing::TestWithParam<BadCase> {};

// A row with an error text expects the load to fail. Without one the load must succeed, and a
// warning is looked for only if the row names one, so a row with two null pointers asserts nothing
// beyond success.
TEST_P(BrokenFiles, GiveAClearErrorOrLeaveTheBadPartOut) {
    const BadCase& c = GetParam();
    GltfLoad r = fw::LoadGltf(kModels + c.file);
    if (c.error) {
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error.find(c.file), std::string::npos) << r.error;  // names the file
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    } else {
        ASSERT_TRUE(r.ok()) << r.error;
        if (c.warning) {
            bool found = false;
            // A load may give several warnings in any order, so a match in one of them is enough.
            for (const auto& w : r.model->warnings) found |= w.find(c.warning) != std::string::npos;
            EXPECT_TRUE(found) << c.warning;
        }
    }
}

// Messages are matched by fragment, including the numbers that locate the fault: with 24 vertices
// the valid indices are 0 to 23, so 255 is refused, and 35 vertices make 11 triangles with 2 left
// over. AnimatedMorphCube is in both tables: it loads with its one clip, but its 'weights'
// channels bring a warning.
INSTANTIATE_TEST_SUITE_P(
    Samples, BrokenFiles,
    ::testing::Values(
        BadCase{"BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb",
                "POSITION: element 0 holds a value that is not finite", nullptr},
        BadCase{"IndexOutOfRange/IndexOutOfRange.gltf", "index 255 at 0 is out of range (24 vertices)",
                nullptr},
        BadCase{"IndexOutOfRange/AllIndicesOutOfRange.gltf", "is out of range", nullptr},
        BadCase{"IncorrectVertexArrays/Cube.gltf", "a triangle list of 35 vertices is not whole triangles",
                nullptr},
        BadCase{"RecursiveNodes/RecursiveNodes.gltf", "the node tree has a cycle", nullptr},
        BadCase{"MissingBin/BoxTextured.gltf", "BoxTextured0.bin", nullptr},
        BadCase{"SchemaFailures/sceneWrongType.gltf", "BoxTextured0.bin", nullptr},
        BadCase{"TestNoRootNode/NoScene.gltf", "default scene index out of range", nullptr},
        BadCase{"BoxTextured-glTF-techniqueWebGL/BoxTextured.gltf",
                "requires the extension 'KHR_technique_webgl'", nullptr},
        BadCase{"draco/2CylinderEngine.gltf", "bufferView", nullptr},
        BadCase{"BoxBadNormals-glTF-Binary/BoxBadNormals.glb", nullptr, "normals recomputed"},
        BadCase{"glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_00.gltf", nullptr,
                "points or lines"},
        BadCase{"glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf", nullptr,
                "'weights' channels"},
        // Wrong JSON types in parts the game does not use (materials, names): the value is dropped.
        BadCase{"wrongTypes/badArray.gltf", nullptr, nullptr},
        BadCase{"wrongTypes/badExtension.gltf", nullptr, nullptr},
        BadCase{"wrongTypes/badNumber.gltf", nullptr, nullptr},
        BadCase{"wrongTypes/badObject.gltf", nullptr, nullptr},
        BadCase{"wrongTypes/badString.gltf", nullptr, nullptr},
        BadCase{"wrongTypes/badUint.gltf", nullptr, nullptr}),
    [](const auto& tc) { return "case" + std::to_string(tc.index); });

TEST(Gltf, SkinAndClipComeOverInTheGameFrame) {
    GltfLoad r = fw::LoadGltf(kModels + "simple_skin/simple_skin.gltf");
    ASSERT_TRUE(r.ok()) << r.error;
    const fw::GltfModel& m = *r.model;
    ASSERT_EQ(m.skins.size(), 1u);
    // Joints are node indices, so this skin is driven by nodes 1 and 2.
    EXPECT_EQ(m.skins[0].joints, (std::vector<int>{1, 2}));
    // Inverse bind translation (-0.5, -1, 0) in the file, x mirrored here.
    EXPECT_FLOAT_EQ(m.skins[0].inverseBindMatrices[0].m[3][0], 0.5f);
    // Only x changes sign; y keeps the file's value.
    EXPECT_FLOAT_EQ(m.skins[0].inverseBindMatrices[0].m[3][1], -1.0f);
    EXPECT_EQ(m.nodes[1].parent, 0);
    EXPECT_EQ(m.nodes[1].translation, Vector3(0, 1, 0));
    // Names matter beyond display: clip tracks carry them as paths, and FindDeep looks objects up
    // by them.
    EXPECT_EQ(m.nodes[0].name, "node0");
    ASSERT_EQ(m.meshes[0].primitives[0].joints.size(), 10u);
    // Vertex joint numbers in glTF point into the skin's joint list and are not node indices. The
    // 1 in the first vertex's second slot therefore means joints[1], which is node 2.
    EXPECT_EQ(m.meshes[0].primitives[0].joints[0][1], 1);

    // The clip turns node 2 about z: +45 degrees at 0.5 s in the file's frame is -45 in ours.
    const fw::AnimationClip& clip = *m.clips[0];
    EXPECT_FLOAT_EQ(clip.duration(), 5.5f);
    ASSERT_EQ(clip.tracks.size(), 1u);
    EXPECT_EQ(clip.tracks[0].path, "node2");
    EXPECT_LT(Quaternion::Angle(clip.tracks[0].SampleRotation(0.5f),
                                Quaternion::AngleAxis(-45, Vector3::forward())),
              0.1f);
    EXPECT_LT(Quaternion::Angle(clip.tracks[0].SampleRotation(1.25f),
                                Quaternion::AngleAxis(-90, Vector3::forward())),
              0.1f);
    // A turn the other way from the earlier samples, so a conversion that lost the sign could not
    // pass all three checks.
    EXPECT_LT(
        Quaternion::Angle(clip.tracks[0].SampleRotation(4.0f), Quaternion::AngleAxis(90, Vector3::forward())),
        0.1f);
}

// Mirroring one axis reverses the winding of each triangle, so the loader has to swap the vertex
// order back. This test fails if it mirrors positions without doing so.
TEST(Gltf, MirroredTrianglesStillFaceOutward) {
    GltfLoad r = fw::LoadGltf(kModels + "BoxTextured-glTF/BoxTextured.gltf");
    ASSERT_TRUE(r.ok()) << r.error;
    const fw::Mesh& box = *r.model->meshes[0].primitives[0].mesh;
    ASSERT_EQ(box.triangleCount(), 12);
    for (std::size_t t = 0; t < box.indices.size(); t += 3) {
        Vector3 a = box.positions[box.indices[t]], b = box.positions[box.indices[t + 1]],
                c = box.positions[box.indices[t + 2]];
        // The cross product's direction depends on the order of the corners, so its sign shows the
        // winding.
        Vector3 n = Vector3::Cross(b - a, c - a);
        // The box surrounds the origin, so a triangle's centroid serves as its outward direction.
        // On a face at x = 0.5, a normal along +x gives a positive product and a flipped one a
        // negative product.
        EXPECT_GT(Vector3::Dot(n, (a + b + c) / 3.0f), 0.0f) << "triangle " << t / 3;
        // The stored normals have to agree with the winding as well; otherwise lighting and face
        // culling would disagree about the front side.
        EXPECT_GT(Vector3::Dot(n, box.normals[box.indices[t]]), 0.0f);
    }
}

// Follows a clip the whole way: load, instantiate, put it in a controller state, step the world,
// then read the node's rotation from the scene.
TEST(Gltf, LoadedClipDrivesTheInstantiatedModel) {
    fw::Time::Reset();
    fw::Log::SetQuiet(true);
    GltfLoad r = fw::LoadGltf(kModels + "simple_skin/simple_skin.gltf");
    ASSERT_TRUE(r.ok()) << r.error;
    fw::World world;
    world.MakeCurrent();
    fw::GameObject& root = fw::InstantiateGltf(world, *r.model, "skin");
    // Checked here because the end of the test dereferences the same lookup.
    ASSERT_NE(root.transform().FindDeep("node2"), nullptr);
    // The mesh on node0 has one kept primitive, which becomes one renderer.
    EXPECT_EQ(root.transform().FindDeep("node0")->gameObject().GetComponents<fw::MeshRenderer>().size(), 1u);
    auto controller = std::make_shared<fw::AnimatorController>();
    fw::AnimatorStateDesc play;
    play.name = "Play";
    play.clip = r.model->clips[0];
    // The layer's only state, so it plays without a transition or parameter. It is added before
    // the controller is handed to the animator.
    controller->AddLayer("Base").states.push_back(play);
    auto& animator = root.AddComponent<fw::Animator>();
    animator.SetController(controller);
    for (int i = 0; i < 50; ++i) world.Step(0.025f);  // 1.25 s
    // The same -90 degrees that sampling the clip directly at 1.25 s gives, so a difference here
    // points to the animator or the instantiation and not to the loader.
    EXPECT_LT(Quaternion::Angle(root.transform().FindDeep("node2")->localRotation(),
                                Quaternion::AngleAxis(-90, Vector3::forward())),
              0.1f);
    world.Clear();
}

// Small files written here for the cases the samples do not cover.
class WrittenFiles : public ::testing::Test {
protected:
    // The process id keeps test programs that run at the same time out of each other's files.
    // Models go into the "model" subfolder so that the folder above it counts as outside.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("fw_gltf_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "model");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Replaces an existing file of that name, but its folder must already exist. Binary mode keeps
    // the bytes unchanged, and the temporary stream closes at the end of its statement, so the
    // file is complete before it is loaded.
    std::string Write(const std::string& name, const std::string& text) {
        std::filesystem::path p = dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    std::filesystem::path dir;
};

TEST_F(WrittenFiles, NeverReadsOutsideTheModelsFolder) {
    // The file exists and has exactly the 12 bytes the buffer asks for, so a load cannot fail
    // merely because it is missing or too short.
    Write("secret.bin", std::string(12, 'x'));
    std::string path = Write("model/escape.gltf", R"({"asset":{"version":"2.0"},
        "buffers":[{"uri":"../secret.bin","byteLength":12}]})");
    GltfLoad r = fw::LoadGltf(path);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error.find("outside the model's folder"), std::string::npos) << r.error;
    // The same file again, now by its absolute path. Here only the failure is required, not a
    // particular message.
    std::string abs = Write("model/absolute.gltf", R"({"asset":{"version":"2.0"},
        "buffers":[{"uri":")" + (dir / "secret.bin").string() +
                                                       R"(","byteLength":12}]})");
    EXPECT_FALSE(fw::LoadGltf(abs).ok());
}

TEST_F(WrittenFiles, NotGltfAtAllGivesAnError) {
    // The second text is a binary glTF header cut off after 9 of its 12 bytes. The explicit length
    // is needed because a plain literal would end at the first zero byte, after 5 characters. The
    // last two are valid JSON, one without an asset entry and one with version 1.0.
    for (const std::string& text : {std::string("not json"), std::string("glTF\x02\0\0\0\x10", 9),
                                    std::string("{}"), std::string(R"({"asset":{"version":"1.0"}})")}) {
        GltfLoad r = fw::LoadGltf(Write("model/bad.gltf", text));
        EXPECT_FALSE(r.ok()) << text;
        EXPECT_FALSE(r.error.empty());
    }
    GltfLoad missing = fw::LoadGltf((dir / "model/none.gltf").string());
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error.find("file not found"), std::string::npos);
}

TEST_F(WrittenFiles, CubicAndStepKeysKeepTheirShape) {
    // One node; translation x keyed 0 -> 1 over 1 s with file tangents 0 (cubic) and a step channel on
    // rotation. Buffer (floats): times 0,1 | cubic out: [in0 v0 out0 in1 v1 out1] as VEC3 | step quats q0 q1.
    std::vector<float> f = {0, 1,  // times
                            0, 0, 0, 0, 0, 0,          3, 0,         0,
                            0, 0, 0, 1, 0, 0,          0, 0,         0,  // in, value, out per key
                            0, 0, 0, 1, 0, 0.7071068f, 0, 0.7071068f};   // two rotation keys
    // 28 floats of 4 bytes are 112 bytes, which the three buffer views below divide as 8 + 72 +
    // 32, starting at offsets 0, 8 and 80.
    std::string bytes(reinterpret_cast<const char*>(f.data()), f.size() * 4);
    Write("model/keys.bin", bytes);
    // The cubic output accessor counts 6 vectors for 2 keys, because each key stores an in
    // tangent, a value and an out tangent. Both samplers share the time accessor.
    std::string path = Write("model/keys.gltf", R"({"asset":{"version":"2.0"},
        "nodes":[{"name":"slider"}], "scenes":[{"nodes":[0]}], "scene":0,
        "buffers":[{"uri":"keys.bin","byteLength":)" +
                                                    std::to_string(bytes.size()) + R"(}],
        "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":8},{"buffer":0,"byteOffset":8,"byteLength":72},
                       {"buffer":0,"byteOffset":80,"byteLength":32}],
        "accessors":[{"bufferView":0,"componentType":5126,"count":2,"type":"SCALAR"},
                     {"bufferView":1,"componentType":5126,"count":6,"type":"VEC3"},
                     {"bufferView":2,"componentType":5126,"count":2,"type":"VEC4"}],
        "animations":[{"name":"slide","samplers":[{"input":0,"output":1,"interpolation":"CUBICSPLINE"},
                                                   {"input":0,"output":2,"interpolation":"STEP"}],
                       "channels":[{"sampler":0,"target":{"node":0,"path":"translation"}},
                                   {"sampler":1,"target":{"node":0,"path":"rotation"}}]}]})");
    GltfLoad r = fw::LoadGltf(path);
    ASSERT_TRUE(r.ok()) << r.error;
    // Both channels target node 0, so translation and rotation end up in the same track.
    const fw::BoneTrack& t = r.model->clips[0]->tracks[0];
    // x is mirrored: value 0 -> -1, out tangent of key 0 = 3 -> -3 per second. Hermite at s = 0.5:
    // h10 * 3 + h01 * 1 = 0.125 * 3 + 0.5 = 0.875, mirrored -0.875.
    EXPECT_NEAR(t.SamplePosition(0.5f).x, -0.875f, 1e-5f);
    // At the last key the curve meets its value exactly: 1 in the file, -1 after mirroring.
    EXPECT_NEAR(t.SamplePosition(1.0f).x, -1.0f, 1e-6f);
    // The step channel holds the first rotation until the second key.
    EXPECT_LT(Quaternion::Angle(t.SampleRotation(0.99f), Quaternion::identity()), 1e-3f);
    // The second key is +90 degrees about y in the file, and mirroring x reverses that turn. The
    // step takes effect at the key itself, not after it.
    EXPECT_LT(Quaternion::Angle(t.SampleRotation(1.0f), Quaternion::AngleAxis(-90, Vector3::up())), 0.01f);
}

}  // namespace
