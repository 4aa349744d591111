/*
 * Reads a glTF 2.x model, as JSON text or as a binary container, and turns it into the engine's
 * own meshes, nodes, skins and clips. LoadGltf and LoadGltfFromMemory both end in LoadFromBytes,
 * which lets tinygltf parse the bytes and then runs a Converter over the parsed model. The
 * Converter fetches its numbers through a Reader, which checks an accessor's bounds before values
 * are read, and it mirrors the x axis of geometry, nodes and animation alike. Serious faults are
 * thrown as Fail and become the result's error text, while lesser ones are collected as warnings
 * and the load goes on. InstantiateGltf is a separate later step that builds scene objects from a
 * loaded model.
 */
#include "engine/anim/GltfLoader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/platform/File.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

// The library is header-only: this file holds its implementation. Pictures are not decoded here (the game's
// riders are untextured), so no image library is pulled in.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

namespace fw {
namespace {

namespace fs = std::filesystem;
namespace tg = tinygltf;

/// Biggest file (model or buffer) read, bytes.
constexpr std::size_t kMaxGltfBytes = 256u * 1024u * 1024u;

// ---------------- file access: only inside the model's folder ----------------

struct Folder {
    fs::path root;        // the model file's folder, lexically normal
    bool closed = false;  // a model read from memory reaches no file at all
};

// Resolves `path` without following anything on disk (a package or a browser's file system has no real
// paths): ".." that leaves the model's folder, or a path elsewhere, is refused.
bool InsideFolder(const Folder& f, const std::string& path, std::string* resolved) {
    if (f.closed) return false;
    const fs::path p = fs::path(path).lexically_normal();
    // After normalisation a ".." is left only where the path climbs above its start: "m/../b.bin"
    // becomes "b.bin" and passes this test, while "m/../../b.bin" becomes "../b.bin" and is
    // refused.
    for (const auto& part : p)
        if (part == "..") return false;
    // An empty root means the model's path had no folder part. The loop below would then compare
    // nothing and accept an absolute path, so it is refused here.
    if (f.root.empty() && p.is_absolute()) return false;
    auto rootIt = f.root.begin();
    auto pIt = p.begin();
    // Comparing whole path components keeps a neighbour with a similar name out: for the root
    // "models", the path "models2/a.bin" fails at the first component, although it begins with the
    // same letters.
    for (; rootIt != f.root.end(); ++rootIt, ++pIt) {
        if (rootIt->empty()) continue;  // the trailing "" of a folder written with a slash
        if (pIt == p.end() || *pIt != *rootIt) return false;
    }
    if (resolved) *resolved = p.string();
    return true;
}

// Error text is appended, since the library passes one string through several calls. It names the
// file without its folder and ends in a newline, which the callers trim later.
bool ReadFileCapped(const std::string& p, std::vector<unsigned char>* out, std::string* err) {
    FileBytes file = ReadFile(p, kMaxGltfBytes);
    if (!file.ok()) {
        if (err) *err += "'" + fs::path(p).filename().string() + "' " + file.error + "\n";
        return false;
    }
    out->assign(file.bytes.begin(), file.bytes.end());
    return true;
}

// Says whether the file is there; reading it is where files outside the folder are refused, with a clear
// error.
bool FsExists(const std::string& path, void*) {
    return FileExists(path);
}

// The path is handed back unchanged, so "~" and environment variables are not expanded and
// InsideFolder judges the path exactly as it was given.
std::string FsExpand(const std::string& path, void*) {
    return path;
}

bool FsRead(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    std::string p;
    // The user pointer is the Folder that LoadFromBytes registers with the callbacks. The file is
    // then read by the normalised path that was checked, not by the raw one.
    if (!InsideFolder(*static_cast<Folder*>(user), path, &p)) {
        if (err) *err += "'" + path + "' lies outside the model's folder\n";
        return false;
    }
    return ReadFileCapped(p, out, err);
}

bool FsWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not allowed\n";
    return false;
}

// Returning true tells the library that the picture was dealt with. With false the whole load
// would fail because of a picture that is not needed.
bool SkipImage(tg::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
    return true;
}

// ---------------- accessors ----------------

struct Fail {
    // Text that LoadFromBytes puts after the model's name. The type does not derive from
    // std::exception, so it needs a catch clause of its own there.
    std::string message;
};

// A window onto an accessor's elements inside a buffer of the parsed model. It owns nothing, so it
// must not outlive that model, and data stays null when count is 0.
struct View {
    const unsigned char* data = nullptr;
    std::size_t stride = 0;
    std::size_t count = 0;
    int components = 0;
    int componentType = 0;
    bool normalized = false;
};

// Bytes per component. The 0 for an unknown type makes Reader::Get fail, so it does not reach the
// stride arithmetic.
int ComponentSize(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// Numbers per element; 0 marks an unknown type, which Reader::Get rejects.
int ComponentCount(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        case TINYGLTF_TYPE_MAT2:
            return 4;
        case TINYGLTF_TYPE_MAT3:
            return 9;
        case TINYGLTF_TYPE_MAT4:
            return 16;
        default:
            return 0;
    }
}

// Typed access to the model's buffers. Get does the checking once per accessor, and At and Index
// then read without bounds checks, so they must be given a view from Get and an element number
// below its count. The model must outlive the reader.
class Reader {
public:
    explicit Reader(const tg::Model& m) : m_(m) {}

    // Checks accessor `index` for `what` and returns a view of its elements. `components` lists the element
    // sizes allowed, `types` the component types allowed.
    View Get(int index, const std::string& what, std::initializer_list<int> components,
             std::initializer_list<int> types) const {
        const std::string ctx = what + " (accessor " + std::to_string(index) + ")";
        if (index < 0 || static_cast<std::size_t>(index) >= m_.accessors.size())
            throw Fail{ctx + ": accessor index out of range"};
        const tg::Accessor& a = m_.accessors[static_cast<std::size_t>(index)];
        // A sparse accessor keeps part of its values in a separate list of replacements, so
        // reading the plain buffer view would give wrong numbers.
        if (a.sparse.isSparse) throw Fail{ctx + ": sparse accessors are not supported"};
        View v;
        v.components = ComponentCount(a.type);
        v.componentType = a.componentType;
        v.normalized = a.normalized;
        v.count = a.count;
        const int csize = ComponentSize(a.componentType);
        if (v.components == 0 || csize == 0) throw Fail{ctx + ": unknown element or component type"};
        if (std::find(components.begin(), components.end(), v.components) == components.end())
            throw Fail{ctx + ": has " + std::to_string(v.components) +
                       " components per element, which does not fit"};
        if (std::find(types.begin(), types.end(), a.componentType) == types.end())
            throw Fail{ctx + ": component type " + std::to_string(a.componentType) + " does not fit"};
        // The index is -1 when an accessor names no buffer view, and that fails here as well.
        if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m_.bufferViews.size())
            throw Fail{ctx + ": buffer view index out of range"};
        const tg::BufferView& bv = m_.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (bv.buffer < 0 || static_cast<std::size_t>(bv.buffer) >= m_.buffers.size())
            throw Fail{ctx + ": buffer index out of range"};
        const tg::Buffer& buf = m_.buffers[static_cast<std::size_t>(bv.buffer)];
        // The length is compared with what remains after the offset. Adding offset and length
        // instead could wrap around for huge values and let a bad view pass.
        if (bv.byteOffset > buf.data.size() || bv.byteLength > buf.data.size() - bv.byteOffset)
            throw Fail{ctx + ": buffer view " + std::to_string(a.bufferView) +
                       " reaches past the end of buffer " + std::to_string(bv.buffer) + " (" +
                       std::to_string(buf.data.size()) + " bytes)"};
        const std::size_t elem = static_cast<std::size_t>(csize) * static_cast<std::size_t>(v.components);
        // A stride of 0 means tightly packed elements: a vector of three floats then advances by 3
        // * 4 = 12 bytes. Interleaved data gives a larger stride.
        v.stride = bv.byteStride > 0 ? bv.byteStride : elem;
        if (v.stride < elem) throw Fail{ctx + ": byte stride smaller than an element"};
        if (v.count > 0) {
            // The division comes first so that the product after it cannot overflow. The last
            // element needs its own size, not a full stride: 2 elements of 12 bytes at stride 32
            // need 32 + 12 = 44 bytes, so a view of 44 passes and one of 43 fails.
            if (a.byteOffset > bv.byteLength || (v.count - 1) > (bv.byteLength - a.byteOffset) / v.stride ||
                a.byteOffset + (v.count - 1) * v.stride + elem > bv.byteLength)
                throw Fail{ctx + ": " + std::to_string(v.count) +
                           " elements reach past the end of buffer view " + std::to_string(a.bufferView)};
            v.data = buf.data.data() + bv.byteOffset + a.byteOffset;
        }
        return v;
    }

    // Element i, component c as a float (normalised integers mapped to 0..1 or -1..1).
    static float At(const View& v, std::size_t i, int c) {
        // Values wider than a byte are copied out with memcpy, because offset and stride come from
        // the file and the address need not be aligned for the type.
        const unsigned char* p =
            v.data + i * v.stride + static_cast<std::size_t>(c) * ComponentSize(v.componentType);
        switch (v.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                std::memcpy(&f, p, 4);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return v.normalized ? p[0] / 255.0f : p[0];
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                auto s = static_cast<int8_t>(p[0]);
                // A signed byte reaches down to -128, and -128 / 127 is about -1.008, so the
                // result is held at -1. The 16-bit case below does the same for -32768.
                return v.normalized ? std::max(s / 127.0f, -1.0f) : s;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, p, 2);
                return v.normalized ? s / 65535.0f : s;
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                int16_t s;
                std::memcpy(&s, p, 2);
                return v.normalized ? std::max(s / 32767.0f, -1.0f) : s;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t s;
                std::memcpy(&s, p, 4);
                // A float holds whole numbers exactly only up to 2^24, which is why vertex indices
                // are read through Index instead.
                return static_cast<float>(s);
            }
        }
        return 0.0f;
    }

    // Reads element i as an exact whole number. It expects a view limited to kIndexTypes, since
    // whatever is not an unsigned byte or unsigned short is read as four bytes.
    static uint32_t Index(const View& v, std::size_t i) {
        const unsigned char* p = v.data + i * v.stride;
        switch (v.componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return p[0];
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, p, 2);
                return s;
            }
            default: {
                uint32_t s;
                std::memcpy(&s, p, 4);
                return s;
            }
        }
    }

    // Reads every float of a float accessor, failing on a value that is not finite.
    std::vector<float> Floats(const View& v, const std::string& what) const {
        // The result is flat, with the components of one element side by side: for three
        // components, element 1 component 2 is at 1 * 3 + 2 = 5. An empty view gives an empty list
        // and its null data is not touched.
        std::vector<float> out(v.count * static_cast<std::size_t>(v.components));
        for (std::size_t i = 0; i < v.count; ++i)
            for (int c = 0; c < v.components; ++c) {
                float f = At(v, i, c);
                // One NaN or infinity would spread through bounds, poses and blends, so the load
                // stops here, where the accessor's purpose is still known for the message.
                if (!std::isfinite(f))
                    throw Fail{what + ": element " + std::to_string(i) + " holds a value that is not finite"};
                out[i * static_cast<std::size_t>(v.components) + static_cast<std::size_t>(c)] = f;
            }
        return out;
    }

private:
    const tg::Model& m_;
};

const std::initializer_list<int> kFloat = {TINYGLTF_COMPONENT_TYPE_FLOAT};
// Integer types are allowed beside floats; At scales them when the accessor is marked as
// normalised.
const std::initializer_list<int> kFloatOrNorm = {
    TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
    TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_COMPONENT_TYPE_BYTE, TINYGLTF_COMPONENT_TYPE_SHORT};
const std::initializer_list<int> kIndexTypes = {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                                TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                                TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT};

// ---------------- frame conversion (mirror x) ----------------

Vector3 Mirror(Vector3 v) {
    // Negating x turns glTF's right-handed frame into a left-handed one. Doing it twice restores
    // the input, so a value must be mirrored exactly once.
    return {-v.x, v.y, v.z};
}
Quaternion Mirror(Quaternion q) {
    // Mirroring x keeps turns about the x axis and reverses those about y and z. A quarter turn
    // about y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707). It only changes signs, so it
    // also suits the tangents of rotation curves, which are not unit length.
    return {q.x, -q.y, -q.z, q.w};
}

// The same as multiplying by the x mirror on both sides. An entry changes sign when exactly one of
// its row and column is 0; m[0][0] would flip twice and so stays. The x translation in m[3][0]
// flips, in agreement with the vector version.
Matrix4x4 Mirror(const Matrix4x4& m) {
    Matrix4x4 o = m;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if ((c == 0) != (r == 0)) o.m[c][r] = -m.m[c][r];
    return o;
}

// An empty list counts as finite, so callers check the number of values as well.
bool Finite(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
}

// Splits a column-major 4x4 (no shear) into translation, rotation and scale.
void Decompose(const std::vector<double>& m, Vector3& t, Quaternion& r, Vector3& s) {
    // Column c starts at m[c * 4], so the translation, column 3, is read from elements 12 to 14.
    auto col = [&](int c) {
        return Vector3(static_cast<float>(m[c * 4 + 0]), static_cast<float>(m[c * 4 + 1]),
                       static_cast<float>(m[c * 4 + 2]));
    };
    Vector3 x = col(0), y = col(1), z = col(2);
    t = col(3);
    s = {x.magnitude(), y.magnitude(), z.magnitude()};
    // A negative determinant means the matrix mirrors, which a rotation cannot express, so the
    // sign goes into the x scale. A matrix scaling by (1, -1, 1) comes out as scale (-1, 1, 1)
    // with a half turn about z, which multiplies back to the same matrix.
    if (Vector3::Dot(Vector3::Cross(x, y), z) < 0) s.x = -s.x;
    // A zero scale leaves no direction to recover, so a fixed unit axis stands in and a division
    // by zero is avoided.
    Vector3 xn = s.x != 0 ? x / s.x : Vector3::right();
    Vector3 zn = s.z != 0 ? z / s.z : Vector3::forward();
    Vector3 yn = s.y != 0 ? y / s.y : Vector3::up();
    // Quaternion from the orthonormal basis (columns xn, yn, zn).
    float tr = xn.x + yn.y + zn.z;
    // The four branches give the same rotation; the choice keeps the divisor k well away from
    // zero. The identity has trace 3, so k = sqrt(4) * 2 = 4 and w = 1. A half turn about x has
    // trace -1 and goes to the second branch, where k = 4 and x = 1.
    if (tr > 0) {
        float k = std::sqrt(tr + 1.0f) * 2;
        r = {(yn.z - zn.y) / k, (zn.x - xn.z) / k, (xn.y - yn.x) / k, 0.25f * k};
    } else if (xn.x > yn.y && xn.x > zn.z) {
        float k = std::sqrt(1.0f + xn.x - yn.y - zn.z) * 2;
        r = {0.25f * k, (yn.x + xn.y) / k, (zn.x + xn.z) / k, (yn.z - zn.y) / k};
    } else if (yn.y > zn.z) {
        float k = std::sqrt(1.0f + yn.y - xn.x - zn.z) * 2;
        r = {(yn.x + xn.y) / k, 0.25f * k, (zn.y + yn.z) / k, (zn.x - xn.z) / k};
    } else {
        float k = std::sqrt(1.0f + zn.z - xn.x - yn.y) * 2;
        r = {(zn.x + xn.z) / k, (zn.y + yn.z) / k, 0.25f * k, (xn.y - yn.x) / k};
    }
    // Removes the rounding error left by the float arithmetic above.
    r = r.normalized();
}

// ---------------- conversion ----------------

class Converter {
public:
    // Keeps references to both models, so they must outlive the converter. The output is filled in
    // place and may be half filled when Run throws.
    Converter(const tg::Model& m, GltfModel& out) : m_(m), out_(out), rd_(m) {}

    // Nodes must run before Animations, which takes its track names from the converted nodes. The
    // other steps check indices against the parsed model and do not depend on one another.
    void Run() {
        // The search at position 0 is a prefix test: "2.0" and "2.1" pass, "1.0" and "20" do not.
        if (m_.asset.version.rfind("2.", 0) != 0)
            throw Fail{"asset version '" + m_.asset.version + "' is not glTF 2.x"};
        // The first entry already ends the load. Extensions that the file merely uses without
        // requiring them do not stop it.
        for (const auto& ext : m_.extensionsRequired)
            throw Fail{"requires the extension '" + ext + "', which is not supported"};
        Materials();
        Meshes();
        Nodes();
        Skins();
        Animations();
    }

private:
    // For content that can be left out or replaced; what cannot be repaired is thrown as Fail
    // instead.
    void Warn(std::string line) { out_.warnings.push_back(std::move(line)); }

    // False for negative numbers too, so callers for whom -1 means "none" must test for that
    // first.
    template <class T>
    static bool InRange(int i, const std::vector<T>& v) {
        return i >= 0 && static_cast<std::size_t>(i) < v.size();
    }

    void Materials() {
        // A material is added even when its colour is bad, so the output keeps the file's
        // numbering and the primitives' material indices still fit.
        for (std::size_t i = 0; i < m_.materials.size(); ++i) {
            const tg::Material& mat = m_.materials[i];
            GltfMaterial g;
            g.name = mat.name;
            const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
            if (f.size() == 4 && Finite(f)) {
                g.baseColor = Color(static_cast<float>(std::clamp(f[0], 0.0, 1.0)),
                                    static_cast<float>(std::clamp(f[1], 0.0, 1.0)),
                                    static_cast<float>(std::clamp(f[2], 0.0, 1.0)),
                                    static_cast<float>(std::clamp(f[3], 0.0, 1.0)));
            } else {
                Warn("material " + std::to_string(i) +
                     ": base colour is not four finite numbers; white used");
            }
            out_.materials.push_back(g);
        }
    }

    void Meshes() {
        for (std::size_t mi = 0; mi < m_.meshes.size(); ++mi) {
            const tg::Mesh& mesh = m_.meshes[mi];
            GltfMesh gm;
            gm.name = mesh.name;
            for (std::size_t pi = 0; pi < mesh.primitives.size(); ++pi) {
                const std::string ctx = "mesh " + std::to_string(mi) + " primitive " + std::to_string(pi);
                std::optional<GltfPrimitive> p = Primitive(mesh.primitives[pi], ctx);
                // Left-out primitives shorten this mesh's list, but the mesh itself is added even
                // when it ends up empty, because nodes refer to meshes by position.
                if (p) gm.primitives.push_back(std::move(*p));
            }
            out_.meshes.push_back(std::move(gm));
        }
    }

    // Builds one mesh from one primitive: positions first, since their count sets the size for the
    // other attributes, then the optional attributes, then the triangles. Returns nothing for
    // points and lines, and throws on data that contradicts itself.
    std::optional<GltfPrimitive> Primitive(const tg::Primitive& prim, const std::string& ctx) {
        // A negative mode means the file gave none, for which glTF prescribes triangles.
        const int mode = prim.mode < 0 ? TINYGLTF_MODE_TRIANGLES : prim.mode;
        if (mode == TINYGLTF_MODE_POINTS || mode == TINYGLTF_MODE_LINE || mode == TINYGLTF_MODE_LINE_LOOP ||
            mode == TINYGLTF_MODE_LINE_STRIP) {
            Warn(ctx + ": draws points or lines, left out");
            return std::nullopt;
        }
        if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
            mode != TINYGLTF_MODE_TRIANGLE_FAN)
            throw Fail{ctx + ": unknown primitive mode " + std::to_string(mode)};
        if (!prim.targets.empty()) Warn(ctx + ": morph targets left out");
        // Gives the accessor index of an attribute, or -1 when the primitive lacks it.
        auto attr = [&](const char* name) -> int {
            auto it = prim.attributes.find(name);
            return it == prim.attributes.end() ? -1 : it->second;
        };
        const int posIndex = attr("POSITION");
        if (posIndex < 0) throw Fail{ctx + ": has no POSITION attribute"};
        const View pos = rd_.Get(posIndex, ctx + " POSITION", {3}, kFloat);
        const std::vector<float> p = rd_.Floats(pos, ctx + " POSITION");
        const std::size_t n = pos.count;
        // A vertex is one index into all the attribute arrays, so an array of another length would
        // be read past its end or leave vertices without a value.
        auto sameCount = [&](const View& v, const char* name) {
            if (v.count != n)
                throw Fail{ctx + " " + name + ": has " + std::to_string(v.count) +
                           " elements, POSITION has " + std::to_string(n)};
        };
        auto out = std::make_shared<Mesh>();
        out->positions.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            out->positions[i] = Mirror(Vector3(p[i * 3], p[i * 3 + 1], p[i * 3 + 2]));

        if (int ni = attr("NORMAL"); ni >= 0) {
            View v = rd_.Get(ni, ctx + " NORMAL", {3}, kFloat);
            sameCount(v, "NORMAL");
            std::vector<float> f = rd_.Floats(v, ctx + " NORMAL");
            out->normals.resize(n);
            bool bad = false;
            for (std::size_t i = 0; i < n && !bad; ++i) {
                Vector3 nv = Mirror(Vector3(f[i * 3], f[i * 3 + 1], f[i * 3 + 2]));
                // The limit is on the squared length, so normals shorter than about 1e-6 count as
                // zero. One such normal ends the loop and empties the whole list below, so no mix
                // of good and unusable normals remains.
                if (nv.sqrMagnitude() < 1e-12f) bad = true;
                out->normals[i] = nv.normalized();
            }
            if (bad) {
                Warn(ctx + " NORMAL: zero-length normals; normals recomputed from the triangles");
                out->normals.clear();
            }
        }
        if (int ti = attr("TEXCOORD_0"); ti >= 0) {
            View v = rd_.Get(ti, ctx + " TEXCOORD_0", {2}, kFloatOrNorm);
            sameCount(v, "TEXCOORD_0");
            std::vector<float> f = rd_.Floats(v, ctx + " TEXCOORD_0");
            out->uvs.resize(n);
            // glTF counts v from the top of the picture; here it is counted from the other edge,
            // so 0.25 becomes 0.75.
            for (std::size_t i = 0; i < n; ++i) out->uvs[i] = Vector2(f[i * 2], 1.0f - f[i * 2 + 1]);
        }
        if (int ci = attr("COLOR_0"); ci >= 0) {
            View v = rd_.Get(ci, ctx + " COLOR_0", {3, 4}, kFloatOrNorm);
            sameCount(v, "COLOR_0");
            std::vector<float> f = rd_.Floats(v, ctx + " COLOR_0");
            // Colours come with three or four components. k is the step from one vertex to the
            // next in the flat list, and alpha is 1 when the file has none.
            const std::size_t k = static_cast<std::size_t>(v.components);
            out->colors.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                out->colors[i] = Color(f[i * k], f[i * k + 1], f[i * k + 2], k == 4 ? f[i * k + 3] : 1.0f);
        }
        GltfPrimitive gp;
        gp.material = prim.material;
        // Negative means no material and is kept without a warning. A number past the end costs
        // only the material, not the geometry.
        if (gp.material >= 0 && !InRange(gp.material, m_.materials)) {
            Warn(ctx + ": material index out of range; none used");
            gp.material = -1;
        }
        const int ji = attr("JOINTS_0"), wi = attr("WEIGHTS_0");
        // Joints without weights, or weights without joints, cannot describe a skinned vertex.
        if ((ji >= 0) != (wi >= 0)) throw Fail{ctx + ": JOINTS_0 and WEIGHTS_0 must come together"};
        if (ji >= 0) {
            View j = rd_.Get(ji, ctx + " JOINTS_0", {4},
                             {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT});
            View w = rd_.Get(wi, ctx + " WEIGHTS_0", {4}, kFloatOrNorm);
            sameCount(j, "JOINTS_0");
            sameCount(w, "WEIGHTS_0");
            std::vector<float> wf = rd_.Floats(w, ctx + " WEIGHTS_0");
            gp.joints.resize(n);
            gp.weights.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < 4; ++c) {
                    // A joint number is a position in the skin's joint list, not a node index. A
                    // 16-bit whole number fits a float exactly, so the way through At loses
                    // nothing.
                    gp.joints[i][static_cast<std::size_t>(c)] = static_cast<uint16_t>(Reader::At(j, i, c));
                    gp.weights[i][static_cast<std::size_t>(c)] = wf[i * 4 + static_cast<std::size_t>(c)];
                }
        }

        std::vector<uint32_t> idx;
        if (prim.indices >= 0) {
            View v = rd_.Get(prim.indices, ctx + " indices", {1}, kIndexTypes);
            idx.resize(v.count);
            for (std::size_t i = 0; i < v.count; ++i) {
                idx[i] = Reader::Index(v, i);
                // The triangles built below copy these numbers unchecked, so this is where an
                // index past the last vertex is stopped.
                if (idx[i] >= n)
                    throw Fail{ctx + " indices (accessor " + std::to_string(prim.indices) + "): index " +
                               std::to_string(idx[i]) + " at " + std::to_string(i) + " is out of range (" +
                               std::to_string(n) + " vertices)"};
            }
        } else {
            // Without an index list the vertices are used in file order, as if the indices were 0,
            // 1, 2 and so on, and the triangle code below needs no second form.
            idx.resize(n);
            for (std::size_t i = 0; i < n; ++i) idx[i] = static_cast<uint32_t>(i);
        }
        // Triangles, with the winding reversed for the mirrored frame.
        std::vector<uint32_t>& tri = out->indices;
        if (mode == TINYGLTF_MODE_TRIANGLES) {
            // Checked for plain lists only: strips and fans share vertices, so their count need
            // not be a multiple of three.
            if (idx.size() % 3 != 0)
                throw Fail{ctx + ": a triangle list of " + std::to_string(idx.size()) +
                           " vertices is not whole triangles"};
            // Mirroring turns a front face into a back face; swapping the last two corners undoes
            // that, so 0, 1, 2 is stored as 0, 2, 1.
            for (std::size_t i = 0; i + 2 < idx.size(); i += 3)
                tri.insert(tri.end(), {idx[i], idx[i + 2], idx[i + 1]});
        } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
            // In a strip every second triangle already runs the other way round, so the swap is
            // needed for even i only. Indices 0, 1, 2, 3 give (0, 2, 1) and (1, 2, 3). Fewer than
            // three indices give no triangle.
            for (std::size_t i = 0; i + 2 < idx.size(); ++i) {
                if (i % 2 == 0)
                    tri.insert(tri.end(), {idx[i], idx[i + 2], idx[i + 1]});
                else
                    tri.insert(tri.end(), {idx[i], idx[i + 1], idx[i + 2]});
            }
        } else {
            // Triangles of a fan share the first vertex: 0, 1, 2, 3 gives (0, 2, 1) and (0, 3, 2),
            // again with the winding reversed.
            for (std::size_t i = 1; i + 1 < idx.size(); ++i)
                tri.insert(tri.end(), {idx[0], idx[i + 1], idx[i]});
        }
        out->MarkChanged();
        gp.mesh = std::move(out);
        return gp;
    }

    // Works in passes: first the nodes' own values, then the parent and child links, then the
    // cycle check, and last the choice of roots, which relies on the finished parent links.
    void Nodes() {
        const std::size_t count = m_.nodes.size();
        out_.nodes.resize(count);
        std::set<std::string> used;
        for (std::size_t i = 0; i < count; ++i) {
            const tg::Node& n = m_.nodes[i];
            GltfNode& g = out_.nodes[i];
            const std::string ctx = "node " + std::to_string(i);
            std::string name = n.name.empty() ? "node" + std::to_string(i) : n.name;
            // Animation tracks find their nodes by name, so a repeated name gets the node's index:
            // a second "hip" at node 5 becomes "hip.5".
            if (used.count(name)) name += "." + std::to_string(i);
            used.insert(name);
            g.name = name;
            // When a matrix is given, the separate translation, rotation and scale are not looked
            // at. Parts that the file leaves out keep the defaults of GltfNode.
            if (!n.matrix.empty()) {
                if (n.matrix.size() != 16 || !Finite(n.matrix))
                    throw Fail{ctx + ": matrix is not 16 finite numbers"};
                Decompose(n.matrix, g.translation, g.rotation, g.scale);
            } else {
                if (!n.translation.empty()) {
                    if (n.translation.size() != 3 || !Finite(n.translation))
                        throw Fail{ctx + ": translation is not 3 finite numbers"};
                    g.translation =
                        Vector3(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                                static_cast<float>(n.translation[2]));
                }
                if (!n.rotation.empty()) {
                    if (n.rotation.size() != 4 || !Finite(n.rotation))
                        throw Fail{ctx + ": rotation is not 4 finite numbers"};
                    // The file's order is x, y, z, w. Normalising makes up for rounded numbers in
                    // the file.
                    g.rotation =
                        Quaternion(static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                                   static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3]))
                            .normalized();
                }
                if (!n.scale.empty()) {
                    if (n.scale.size() != 3 || !Finite(n.scale))
                        throw Fail{ctx + ": scale is not 3 finite numbers"};
                    g.scale = Vector3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                                      static_cast<float>(n.scale[2]));
                }
            }
            // Done once for both forms of input. The scale needs no change, because mirroring a
            // plain scale along the axes on both sides gives the same scale.
            g.translation = Mirror(g.translation);
            g.rotation = Mirror(g.rotation);
            // Negative means that the node has no mesh or no skin, and it is kept as such.
            if (n.mesh >= 0 && !InRange(n.mesh, m_.meshes)) throw Fail{ctx + ": mesh index out of range"};
            if (n.skin >= 0 && !InRange(n.skin, m_.skins)) throw Fail{ctx + ": skin index out of range"};
            g.mesh = n.mesh;
            g.skin = n.skin;
        }
        for (std::size_t i = 0; i < count; ++i) {
            for (int c : m_.nodes[i].children) {
                if (!InRange(c, m_.nodes))
                    throw Fail{"node " + std::to_string(i) + ": child index out of range"};
                GltfNode& child = out_.nodes[static_cast<std::size_t>(c)];
                // Relies on parent being negative until it is set, so a second claim on the same
                // child is noticed. A node listing itself as a child is refused here too.
                if (child.parent >= 0 || static_cast<std::size_t>(c) == i)
                    throw Fail{"node " + std::to_string(c) + " has more than one parent"};
                child.parent = static_cast<int>(i);
                out_.nodes[i].children.push_back(c);
            }
        }
        // Every node must reach a root: a chain that comes back to itself is a cycle.
        for (std::size_t i = 0; i < count; ++i) {
            // Without a cycle a chain of parents has fewer steps than there are nodes, so a step
            // count above count proves a loop. For 3 nodes the longest proper chain is 2 steps,
            // and the fourth step throws.
            std::size_t steps = 0;
            for (int p = out_.nodes[i].parent; p >= 0; p = out_.nodes[static_cast<std::size_t>(p)].parent)
                if (++steps > count)
                    throw Fail{"the node tree has a cycle (through node " + std::to_string(i) + ")"};
        }
        // The file's default scene is preferred, then the first scene; -1 means that there are no
        // scenes. The range check follows before the number is used as an index.
        int scene = m_.defaultScene >= 0 ? m_.defaultScene : (m_.scenes.empty() ? -1 : 0);
        if (m_.defaultScene >= 0 && !InRange(m_.defaultScene, m_.scenes))
            throw Fail{"default scene index out of range"};
        if (scene >= 0) {
            for (int r : m_.scenes[static_cast<std::size_t>(scene)].nodes) {
                if (!InRange(r, m_.nodes))
                    throw Fail{"scene " + std::to_string(scene) + ": node index out of range"};
                // A listed node that also has a parent could be created twice by InstantiateGltf,
                // once as a root and once below its parent.
                if (out_.nodes[static_cast<std::size_t>(r)].parent >= 0)
                    throw Fail{"scene " + std::to_string(scene) + ": node " + std::to_string(r) +
                               " is not a root"};
                out_.roots.push_back(r);
            }
        } else {
            // Without scenes, the nodes that have no parent become the roots.
            for (std::size_t i = 0; i < count; ++i)
                if (out_.nodes[i].parent < 0) out_.roots.push_back(static_cast<int>(i));
        }
    }

    void Skins() {
        for (std::size_t si = 0; si < m_.skins.size(); ++si) {
            const tg::Skin& s = m_.skins[si];
            const std::string ctx = "skin " + std::to_string(si);
            GltfSkin g;
            g.name = s.name;
            // The order is kept, because the vertices' joint numbers and the inverse bind matrices
            // both refer to positions in this list.
            for (int j : s.joints) {
                if (!InRange(j, m_.nodes))
                    throw Fail{ctx + ": joint index " + std::to_string(j) + " out of range"};
                g.joints.push_back(j);
            }
            if (s.skeleton >= 0 && !InRange(s.skeleton, m_.nodes))
                throw Fail{ctx + ": skeleton index out of range"};
            g.skeleton = s.skeleton;
            // Filled with default matrices first, so the list matches the joints in length even
            // when the file gives no matrices.
            g.inverseBindMatrices.assign(g.joints.size(), Matrix4x4{});
            if (s.inverseBindMatrices >= 0) {
                View v = rd_.Get(s.inverseBindMatrices, ctx + " inverseBindMatrices", {16}, kFloat);
                // Too few matrices would leave joints without one and are refused; surplus ones
                // are ignored.
                if (v.count < g.joints.size())
                    throw Fail{ctx + ": " + std::to_string(v.count) + " inverse bind matrices for " +
                               std::to_string(g.joints.size()) + " joints"};
                std::vector<float> f = rd_.Floats(v, ctx + " inverseBindMatrices");
                for (std::size_t j = 0; j < g.joints.size(); ++j) {
                    Matrix4x4 m;
                    // The file stores matrices column by column, 16 numbers per joint: for joint
                    // 1, column 3, row 0 is number 16 + 12 + 0 = 28.
                    for (int c = 0; c < 4; ++c)
                        for (int r = 0; r < 4; ++r)
                            m.m[c][r] = f[j * 16 + static_cast<std::size_t>(c * 4 + r)];
                    // Vertices and nodes are mirrored, so the matrices that link them must be
                    // mirrored as well, or skinned meshes would be torn out of shape.
                    g.inverseBindMatrices[j] = Mirror(m);
                }
            }
            out_.skins.push_back(std::move(g));
        }
    }

    void Animations() {
        for (std::size_t ai = 0; ai < m_.animations.size(); ++ai) {
            const tg::Animation& a = m_.animations[ai];
            const std::string ctx = "animation " + std::to_string(ai);
            auto clip = std::make_shared<AnimationClip>(
                a.name.empty() ? "animation" + std::to_string(ai) : a.name, true);
            // Collects the latest key time of the channels that are kept, and becomes the clip's
            // length. It stays 0 when no channel has a key.
            float end = 0.0f;
            for (std::size_t ci = 0; ci < a.channels.size(); ++ci) {
                const tg::AnimationChannel& ch = a.channels[ci];
                const std::string cctx = ctx + " channel " + std::to_string(ci);
                if (!InRange(ch.sampler, a.samplers)) throw Fail{cctx + ": sampler index out of range"};
                // A missing target costs one channel and a warning, whereas a target number past
                // the end, tested below, fails the load.
                if (ch.target_node < 0) {
                    Warn(cctx + ": no target node, left out");
                    continue;
                }
                if (!InRange(ch.target_node, m_.nodes)) throw Fail{cctx + ": target node out of range"};
                // Only rotation and translation have curves here; channels for scale or morph
                // weights are dropped with a warning.
                const bool rot = ch.target_path == "rotation", pos = ch.target_path == "translation";
                if (!rot && !pos) {
                    Warn(cctx + ": '" + ch.target_path + "' channels are left out");
                    continue;
                }
                const tg::AnimationSampler& s = a.samplers[static_cast<std::size_t>(ch.sampler)];
                View in = rd_.Get(s.input, cctx + " input", {1}, kFloat);
                std::vector<float> times = rd_.Floats(in, cctx + " input");
                // Equal neighbouring times pass; only a step backwards is refused. Later code
                // relies on this order when it takes the last key as the channel's end.
                for (std::size_t i = 1; i < times.size(); ++i)
                    if (times[i] < times[i - 1])
                        throw Fail{cctx + ": key times go backwards at key " + std::to_string(i)};
                const bool cubic = s.interpolation == "CUBICSPLINE";
                const bool step = s.interpolation == "STEP";
                // An empty interpolation is treated as linear, glTF's default.
                if (!cubic && !step && s.interpolation != "LINEAR" && !s.interpolation.empty())
                    throw Fail{cctx + ": unknown interpolation '" + s.interpolation + "'"};
                const int comps = rot ? 4 : 3;
                View outv = rd_.Get(s.output, cctx + " output", {comps}, rot ? kFloatOrNorm : kFloat);
                const std::size_t keys = times.size();
                // A cubic key stores three values, in-tangent, value and out-tangent, so 4 cubic
                // keys need 12 output values and 4 linear keys need 4.
                if (outv.count != keys * (cubic ? 3 : 1))
                    throw Fail{cctx + ": " + std::to_string(outv.count) + " output values for " +
                               std::to_string(keys) + " keys"};
                std::vector<float> vals = rd_.Floats(outv, cctx + " output");
                BoneTrack& track = clip->Track(out_.nodes[static_cast<std::size_t>(ch.target_node)].name);
                AnimationCurve* curves = rot ? track.rotation.data() : track.position.data();
                // Cleared so that a later channel for the same node and path replaces the earlier
                // keys and does not append to them.
                for (int c = 0; c < comps; ++c) curves[c].keys().clear();
                // Reads one mirrored output value. For cubic data, key 2 with part 2 is element 2
                // * 3 + 2 = 8; otherwise part is ignored and the element is k. Positions leave the
                // fourth number at 0.
                auto value = [&](std::size_t k,
                                 std::size_t part) {  // part: 0 in-tangent, 1 value, 2 out-tangent
                    std::size_t e = cubic ? k * 3 + part : k;
                    const float* v = &vals[e * static_cast<std::size_t>(comps)];
                    if (rot) {
                        Quaternion q = Mirror(Quaternion(v[0], v[1], v[2], v[3]));
                        return std::array<float, 4>{q.x, q.y, q.z, q.w};
                    }
                    Vector3 p = Mirror(Vector3(v[0], v[1], v[2]));
                    return std::array<float, 4>{p.x, p.y, p.z, 0.0f};
                };
                std::array<float, 4> prev{};
                for (std::size_t k = 0; k < keys; ++k) {
                    std::array<float, 4> v = value(k, 1);
                    std::array<float, 4> tin{}, tout{};
                    if (cubic) {
                        tin = value(k, 0);
                        tout = value(k, 2);
                    }
                    // Keep neighbouring rotation keys in one hemisphere so the curves take the short way.
                    float sign = 1.0f;
                    // q and -q are the same rotation, but curves blend component by component and
                    // would swing the long way between them. After (0, 0, 0, 1), a key of (0, 0,
                    // 0, -1) has dot product -1 and is negated. Its tangents take the same sign,
                    // or the slopes would point the wrong way.
                    if (rot && k > 0 && v[0] * prev[0] + v[1] * prev[1] + v[2] * prev[2] + v[3] * prev[3] < 0)
                        sign = -1.0f;
                    for (int c = 0; c < comps; ++c) {
                        const std::size_t cc = static_cast<std::size_t>(c);
                        Keyframe kf{times[k], v[cc] * sign, tin[cc] * sign, tout[cc] * sign};
                        // STEP holds a value until the next key, which no finite slope can
                        // express.
                        if (step) kf.outTangent = std::numeric_limits<float>::infinity();
                        curves[c].keys().push_back(kf);
                        // Stores the value after the sign change, so the next key is compared with
                        // what was really written.
                        prev[cc] = v[cc] * sign;
                    }
                }
                // Runs once the keys are complete, since a linear slope depends on the
                // neighbouring keys. Cubic and step keys already have their tangents and must keep
                // them.
                if (!cubic && !step)
                    for (int c = 0; c < comps; ++c) curves[c].LinearTangents();
                if (!times.empty()) end = std::max(end, times.back());
            }
            clip->length = end;
            out_.clips.push_back(std::move(clip));
        }
    }

    const tg::Model& m_;
    GltfModel& out_;
    Reader rd_;
};

}  // namespace

// Adds up the joint lists of the skins, so a node used by two skins counts twice.
int GltfModel::jointCount() const {
    int n = 0;
    for (const auto& s : skins) n += static_cast<int>(s.joints.size());
    return n;
}

namespace {

// Loads a model from its file's bytes; buffers it names are read from `folder` only.
GltfLoad LoadFromBytes(const std::vector<unsigned char>& bytes, const std::string& name, Folder& folder) {
    GltfLoad result;
    // Builds the failed result: dropping the model means the caller finds an error text without a
    // model beside it. Messages from file reading end in a newline, which is trimmed here.
    auto fail = [&](const std::string& why) {
        result.model.reset();
        result.error = "glTF '" + name + "': " + why;
        while (!result.error.empty() && (result.error.back() == '\n' || result.error.back() == ' '))
            result.error.pop_back();
        return result;
    };
    try {
        // Files from disk were limited when read; this also covers bytes given in memory. It keeps
        // the size small enough for the unsigned int casts below.
        if (bytes.size() > kMaxGltfBytes) return fail("larger than 256 MB");
        tg::TinyGLTF loader;
        loader.SetImageLoader(&SkipImage, nullptr);
        // The library gets the folder's address and passes it back to FsRead, so the caller's
        // Folder must stay alive while the model is parsed.
        loader.SetFsCallbacks({&FsExists, &FsExpand, &FsRead, &FsWrite, &folder});
        tg::Model model;
        std::string err, warn;
        // A binary container starts with the four letters "glTF"; whatever else arrives is parsed
        // as JSON. The size test comes first so that short input is not read past its end.
        const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
        const std::string base = folder.root.string();
        bool ok = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                                       static_cast<unsigned int>(bytes.size()), base)
                         : loader.LoadASCIIFromString(&model, &err, &warn,
                                                      reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<unsigned int>(bytes.size()), base);
        if (!ok) return fail(err.empty() ? "not a glTF 2.0 file" : err);
        auto out = std::make_shared<GltfModel>();
        // Converts into a local model that goes into the result only after Run returns. When Run
        // throws, the half-filled model is discarded.
        Converter(model, *out).Run();
        if (!warn.empty()) out->warnings.push_back(warn);
        result.model = std::move(out);
        return result;
    } catch (const Fail& f) {
        return fail(f.message);
    } catch (const std::exception& e) {
        // Exceptions of the standard library, such as running out of memory, are reported as a
        // failed load too.
        return fail(std::string("cannot be read: ") + e.what());
    } catch (...) {
        return fail("cannot be read");
    }
}

}  // namespace

GltfLoad LoadGltf(const std::string& path) {
    const fs::path full = fs::path(path).lexically_normal();
    // The folder is the path without its last part: for "models/a/rider.gltf" the buffers may come
    // from "models/a" and below.
    Folder folder{full.parent_path()};
    std::vector<unsigned char> bytes;
    std::string readErr;
    // The existence test runs first, and when it fails readErr stays empty, which selects the
    // "file not found" text.
    if (!FileExists(full.string()) || !ReadFileCapped(full.string(), &bytes, &readErr)) {
        GltfLoad result;
        result.error = "glTF '" + path + "': " + (readErr.empty() ? "file not found" : readErr);
        while (!result.error.empty() && (result.error.back() == '\n' || result.error.back() == ' '))
            result.error.pop_back();
        return result;
    }
    return LoadFromBytes(bytes, path, folder);
}

GltfLoad LoadGltfFromMemory(std::string_view bytes, const std::string& name) {
    // A closed folder makes InsideFolder refuse every path, so the model must carry its buffers
    // within its own bytes.
    Folder folder{{}, /*closed=*/true};
    return LoadFromBytes(std::vector<unsigned char>(bytes.begin(), bytes.end()), name, folder);
}

// Creates a root object and below it one object per node reached from the model's roots. Meshes
// are shared between copies of the model, while the materials are made anew on each call, so
// recolouring one copy leaves the others alone. Skins, vertex weights and clips are not used here.
GameObject& InstantiateGltf(World& world, const GltfModel& model, const std::string& rootName,
                            Transform* parent) {
    GameObject& root = world.CreateObject(rootName, parent);
    std::vector<std::shared_ptr<Material>> materials;
    // One material per entry in the same order, so a primitive's material index can be used
    // directly.
    for (const auto& m : model.materials) {
        auto mat = std::make_shared<Material>();
        mat->name = m.name;
        mat->color = m.baseColor;
        materials.push_back(std::move(mat));
    }
    // A std::function, because the lambda calls itself by name for the children. The recursion is
    // as deep as the node tree.
    std::function<void(int, Transform&)> make = [&](int index, Transform& under) {
        const GltfNode& n = model.nodes[static_cast<std::size_t>(index)];
        GameObject& g = world.CreateObject(n.name, &under);
        g.transform().SetLocalPosition(n.translation);
        g.transform().SetLocalRotation(n.rotation);
        g.transform().SetLocalScale(n.scale);
        if (n.mesh >= 0) {
            const GltfMesh& mesh = model.meshes[static_cast<std::size_t>(n.mesh)];
            for (std::size_t i = 0; i < mesh.primitives.size(); ++i) {
                // A renderer takes one mesh and one material. A single primitive is drawn by the
                // node's own object; with two, a node "body" gets the children "body_part0" and
                // "body_part1".
                GameObject& holder =
                    mesh.primitives.size() == 1
                        ? g
                        : world.CreateObject(n.name + "_part" + std::to_string(i), &g.transform());
                auto& r = holder.AddComponent<MeshRenderer>();
                r.mesh = mesh.primitives[i].mesh;
                int mi = mesh.primitives[i].material;
                // With no material the renderer keeps what it was created with.
                if (mi >= 0 && static_cast<std::size_t>(mi) < materials.size())
                    r.sharedMaterial = materials[static_cast<std::size_t>(mi)];
            }
        }
        // Children are created below the finished object, since their translations, rotations and
        // scales are relative to it.
        for (int c : n.children) make(c, g.transform());
    };
    for (int r : model.roots) make(r, root.transform());
    return root;
}

}  // namespace fw
