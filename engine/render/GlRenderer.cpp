// The GL ES 3.0 renderer: a shadow pass for the sun, the opaque scene, the sky behind it, blended decals,
// then the 2D layer. Mesh copies are drawn instanced (model matrix and colour per copy), so a batch of the
// submission is one draw call.

#include "engine/render/Gl.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace fw {

namespace {

// Where the distance field of a glyph crosses its outline (the atlas's on-edge value).
constexpr float kGlyphEdge = 180.0f / 255.0f;

// The sky is drawn as a screen-wide grid of this many cells (see glsl::kSkyVs).
constexpr int kSkyColumns = 8, kSkyRows = 24;

// The lit program's variants (see glsl::kLitFs): each bit puts one thing in that a batch needs.
enum LitBits : unsigned {
    kLitSpecular = 1,
    kLitTextured = 2,
    kLitSurfaces = 4,
    kLitShadow4 = 8,
    kLitVariants = 16,
};

// The shadow map made when the renderer starts, to see that the driver can draw one (texels a side).
constexpr int kProbeShadowSize = 256;

// Returns 0 on failure, with the compiler's log in error and the shader object already deleted;
// otherwise the caller owns the shader.
GLuint CompileShader(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// A linked program with its uniform locations, looked up once per name. A name the program does
// not use caches -1, which the glUniform calls silently ignore. The cache holds only for the id it
// was filled from.
struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;
    GLint U(const char* name) {
        auto it = uniforms.find(name);
        if (it != uniforms.end()) return it->second;
        GLint loc = glGetUniformLocation(id, name);
        uniforms.emplace(name, loc);
        return loc;
    }
};

// The 2D layer's fragment shader for one kind of quad (PLAIN, PICTURE or GLYPH).
std::string Ui(const char* kind) {
    return std::string("#version 300 es\n#define ") + kind + " 1\n" + glsl::k2dFs;
}

// Logs the reason and returns false on failure. After a failed link p.id keeps the program object,
// and the renderer's destructor deletes it.
bool BuildProgram(Program& p, const char* name, const char* vs, const char* fs) {
    std::string error;
    GLuint v = CompileShader(GL_VERTEX_SHADER, vs, error);
    GLuint f = v ? CompileShader(GL_FRAGMENT_SHADER, fs, error) : 0;
    if (!v || !f) {
        Log::Error(std::string("Shader '") + name + "' failed to compile: " + error);
        if (v) glDeleteShader(v);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // Deleting an attached shader only marks it; GL frees it together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        Log::Error(std::string("Shader '") + name + "' failed to link: " + log);
        return false;
    }
    return true;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint64_t version = 0;
    bool surfaceMarked = false;  // some vertex carries a map surface's picture (kSurfaceMark)
};

struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
};

// 36 bytes: position at 0, normal at 12, uv at 24 and colour at 32. MeshFor gives GL these offsets
// as plain numbers, so a change here must be repeated there.
struct PackedVertex {
    float pos[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};

void SetVec3(GLint loc, Vector3 v) {
    glUniform3f(loc, v.x, v.y, v.z);
}
void SetRgb(GLint loc, Color c, float k = 1.0f) {
    glUniform3f(loc, c.r * k, c.g * k, c.b * k);
}
// Passed without transposing, so m.m has to hold the matrix column by column. The instance data
// relies on the same layout when the shader rebuilds the model matrix from four columns.
void SetMat(GLint loc, const Matrix4x4& m) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, &m.m[0][0]);
}

// Which faces a batch draws, set only when it changes from the batch before: both sides for sheets,
// clockwise fronts for ordinary meshes, counter-clockwise for mirrored copies (their winding turns over).
class FaceCulling {
public:
    void For(const DrawBatch& b) {
        const Mode want = b.doubleSided ? Mode::BothSides : (b.mirrored ? Mode::Mirrored : Mode::Fronts);
        if (want == current_) return;
        if (want == Mode::BothSides)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        glFrontFace(want == Mode::Mirrored ? GL_CCW : GL_CW);
        current_ = want;
    }

private:
    enum class Mode { Unset, BothSides, Fronts, Mirrored };
    Mode current_ = Mode::Unset;
};

class GlRenderer final : public Renderer {
public:
    // Paired with the -1 in the destructor, so the count is balanced even when Init fails and the
    // object is dropped at once.
    GlRenderer() { TrackGpuCopies(+1); }

    bool Init() {
        // The plain lit program is built now; the other variants when a batch first needs one (Warm, before
        // the second frame, meets those the game uses).
        if (!Lit(0) || !BuildProgram(depth_, "shadow", glsl::kDepthVs, glsl::kDepthFs) ||
            !BuildProgram(sky_, "sky", glsl::kSkyVs, glsl::kSkyFs) ||
            !BuildProgram(upscale_, "upscale", glsl::kUpscaleVs, glsl::kUpscaleFs) ||
            !BuildProgram(ui_[0], "2d plain", glsl::k2dVs, Ui("PLAIN").c_str()) ||
            !BuildProgram(ui_[1], "2d picture", glsl::k2dVs, Ui("PICTURE").c_str()) ||
            !BuildProgram(ui_[2], "2d glyph", glsl::k2dVs, Ui("GLYPH").c_str()))
            return false;
        // Every program is built: the compiler's own tables (the driver keeps its built-in functions parsed,
        // megabytes of them) can go.
        glReleaseShaderCompiler();
        glGenBuffers(1, &instanceVbo_);
        glGenVertexArrays(1, &emptyVao_);
        glGenVertexArrays(1, &uiVao_);
        glGenBuffers(1, &uiVbo_);
        glGenBuffers(1, &uiIbo_);
        glBindVertexArray(uiVao_);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
        glBindVertexArray(0);

        // A window without a depth buffer (the page's canvas asks for none: the browser would clear one at
        // full size every frame for nothing) has the scene drawn into the off-screen buffers at every scale.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GLint depthType = GL_NONE;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                              &depthType);
        windowDepth_ = glGetError() != GL_NO_ERROR || depthType != GL_NONE;

        glGenTextures(1, &shadowTex_);
        glGenFramebuffers(1, &shadowFbo_);
        // A small map shows whether the driver can draw one; the first frame sizes it as its quality asks.
        if (!MakeShadowMap(kProbeShadowSize)) {
            Log::Error("The shadow map's framebuffer is incomplete; drawing without shadows");
            shadowsUsable_ = false;
        }
        return true;
    }

    // The software driver compiles each program again for every combination of state it meets (blending,
    // depth, the formats of its pictures and targets) at the first draw that needs it, which made a ride's
    // first frame wait tens of milliseconds. A small frame of every kind of batch at the picture quality in
    // use compiles them all before the second frame: after the first (the splash) is on screen, and long
    // before a ride's; again in the frame the quality changes (in the settings). Only that quality's: each
    // compiled program holds about a megabyte, and the other levels' would be kept for nothing.
    void Warm(const RenderQuality& quality) {
        // Sampled as the maps' surface set and clouds are (one mipmap level a read), so the driver compiles
        // those programs.
        auto layered = [](int layers) {
            return Texture::FromPixels(4, 4 * layers,
                                       std::vector<uint8_t>(static_cast<std::size_t>(64 * layers), 128),
                                       TextureDesc{.blendLevels = false, .layers = layers});
        };
        const auto picture = Texture::FromPixels(4, 4, std::vector<uint8_t>(64, 200));
        const auto mesh = Mesh::Box({1, 1, 1});
        auto marked = std::make_shared<Mesh>(*mesh);
        for (Vector2& uv : marked->uvs) uv = {1.0f, kSurfaceMark};
        marked->MarkChanged();
        RenderList list;
        list.hasCamera = true;
        list.cameraPosition = {0, 1, -4};
        list.farClip = 50;
        list.skyTopColor = list.skyHorizonColor = list.skyGroundColor = Color::white();
        list.hasSun = list.sunShadows = true;
        list.sunDirection = Vector3{0.3f, -0.8f, 0.5f}.normalized();
        list.sunColor = Color::white();
        list.shadowDistance = 20;
        list.settings.surfaces = layered(2);
        list.settings.clouds =
            Texture::FromPixels(4, 4, std::vector<uint8_t>(64, 200), {.blendLevels = false});
        const DrawInstance at{Matrix4x4{}, Color::white()};
        auto add = [&](auto&& setUp) {
            DrawBatch b;
            b.mesh = mesh;
            b.instances = {at};
            b.shadowInstances = {at};
            setUp(b);
            list.batches.push_back(std::move(b));
        };
        add([](DrawBatch&) {});
        add([&](DrawBatch& b) { b.texture = picture; });
        add([](DrawBatch& b) { b.specular = 0.5f; });
        add([](DrawBatch& b) { b.doubleSided = true; });
        add([](DrawBatch& b) { b.unlit = true; });
        add([&](DrawBatch& b) {
            b.alphaBlend = true;
            b.shadowInstances.clear();
        });
        add([&](DrawBatch& b) { b.mesh = marked; });
        add([&](DrawBatch& b) {
            b.mesh = marked;
            b.texture = picture;
        });
        add([&](DrawBatch& b) {
            b.mesh = marked;
            b.specular = 0.5f;
        });
        Quad2D plain, sprite, glyph;
        plain.rect = sprite.rect = glyph.rect = {1, 1, 8, 8};
        sprite.texture = picture;
        glyph.glyph = true;
        list.overlay.quads = {plain, sprite, glyph};
        // The frame draws into a small scene buffer of its own: the real frames' buffers stay as they are,
        // since freeing and remaking them at a large window would leave tens of megabytes of holes in the heap.
        const GLuint keepFbo = sceneFbo_, keepColor = sceneColor_, keepDepth = sceneDepth_;
        const int keepW = sceneW_, keepH = sceneH_;
        sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
        sceneW_ = sceneH_ = 0;
        list.quality = quality;
        Render(list, 64, 36);
        FreeSceneTarget();
        sceneFbo_ = keepFbo;
        sceneColor_ = keepColor;
        sceneDepth_ = keepDepth;
        sceneW_ = keepW;
        sceneH_ = keepH;
        glFinish();
        hasFrame_ = false;
        shadowValid_ = false;  // the map holds the warm-up's box: the next frame draws its own
        stats_ = {};
    }

    // It owns GL objects (programs, buffers, textures): a copy would delete them twice.
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;
    ~GlRenderer() override {
        if (contextGone_) return;  // nothing of ours is left to delete, and no context to delete it with
        for (auto& [id, m] : meshes_) FreeMesh(m);
        for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
        glDeleteBuffers(1, &instanceVbo_);
        glDeleteBuffers(1, &uiVbo_);
        glDeleteBuffers(1, &uiIbo_);
        glDeleteVertexArrays(1, &emptyVao_);
        glDeleteVertexArrays(1, &uiVao_);
        glDeleteTextures(1, &shadowTex_);
        glDeleteFramebuffers(1, &shadowFbo_);
        FreeSceneTarget();
        for (const Program& p : lit_) glDeleteProgram(p.id);
        for (const Program& p : ui_) glDeleteProgram(p.id);
        for (GLuint p : {depth_.id, sky_.id, upscale_.id}) glDeleteProgram(p);
        TrackGpuCopies(-1);
    }

    void Render(const RenderList& list, int width, int height) override {
        if (hasFrame_ && !(warmed_ && list.quality == warmedQuality_)) {
            warmed_ = true;
            warmedQuality_ = list.quality;
            Warm(list.quality);
        }
        stats_ = {};
        width_ = width;
        height_ = height;
        if (timing_) {
            glFinish();
            markTime_ = std::chrono::steady_clock::now();
        }
        ReleaseDead();
        for (const auto& t : list.preload) TextureFor(t.get());
        UploadInstances(list);

        const RenderQuality& q = list.quality;
        const bool shadows =
            shadowsUsable_ && list.hasCamera && list.hasSun && list.sunShadows && q.shadowMapSize > 0;
        if (shadows) {
            const int size = std::clamp(q.shadowMapSize, 256, 4096);
            const bool resized = size != shadowSize_;
            if (resized && !MakeShadowMap(size)) {
                Log::Error("A shadow map of " + std::to_string(size) +
                           " texels could not be made; drawing without shadows");
                shadowsUsable_ = false;
            }
            // Redrawn every shadowInterval frames; in between the last map (and the sphere it covers) stands.
            if (shadowsUsable_ &&
                (!shadowValid_ || resized || ++shadowAge_ >= std::max(1, q.shadowInterval))) {
                ShadowPass(list, lightVp_, texelWorld_);
                list.ShadowSphere(shadowCentre_, shadowRadius_);
                shadowAge_ = 0;
                shadowValid_ = true;
            }
        } else {
            shadowValid_ = false;
        }
        const bool shadowsOn = shadows && shadowValid_;
        Mark(RenderPass::Shadow);

        // The 3D scene at a fraction of the window's size, scaled up before the 2D layer goes on top. On a
        // high-density screen it is drawn at no more than maxScenePixelRatio pixels per point first.
        const float density = std::clamp(q.maxScenePixelRatio, 1.0f, 4.0f) / std::max(1.0f, list.pixelRatio);
        const float scale = std::clamp(q.renderScale, 0.5f, 1.0f) * std::min(1.0f, density);
        int sceneW = width, sceneH = height;
        bool offscreen = false;
        if (list.hasCamera && (scale < 0.999f || !windowDepth_) && scaleUsable_) {
            sceneW = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
            sceneH = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
            offscreen = MakeSceneTarget(sceneW, sceneH);
            if (!offscreen) {
                sceneW = width;
                sceneH = height;
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? sceneFbo_ : 0);
        glViewport(0, 0, sceneW, sceneH);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // Under a sky, the clear colour is the sky's own colour below the horizon, which the sky does not
        // draw.
        Color bg = list.hasCamera && list.clearFlags == CameraClear::SolidColor ? list.backgroundColor
                   : list.hasCamera                                             ? list.skyGroundColor
                                                                                : Color::black();
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        if (list.hasCamera) {
            const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
            Matrix4x4 vp = PerspectiveMatrix(list.fieldOfView, aspect, list.nearClip, list.farClip) *
                           MirroredViewMatrix(list.cameraPosition, list.cameraRotation);
            ScenePass(list, vp, shadowsOn, false);
            Mark(RenderPass::Main);
            if (list.clearFlags == CameraClear::Sky) SkyPass(list, aspect);
            Mark(RenderPass::Sky);
            ScenePass(list, vp, shadowsOn, true);
            Mark(RenderPass::Decals);
        }
        if (offscreen) {
            // At full size, or exactly half size where every pixel is doubled, a plain copy is as sharp and
            // the cheapest.
            if ((sceneW == width && sceneH == height) || (sceneW * 2 == width && sceneH * 2 == height)) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
                glBlitFramebuffer(0, 0, sceneW, sceneH, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                glViewport(0, 0, width, height);
            } else {
                UpscalePass(sceneW, sceneH, width, height);
            }
        }
        Mark(RenderPass::Upscale);
        OverlayPass(list.overlay);
        glBindVertexArray(0);
        Mark(RenderPass::Ui);
        hasFrame_ = true;
        // The arrays of merged meshes given back this frame lie in the heap between blocks still in use:
        // their pages go back to the system too.
        if (releasedBytes_ >= static_cast<std::size_t>(kLargeBlockBytes)) {
            ReturnFreeMemory();
            releasedBytes_ = 0;
        }
    }

    void SetPassTiming(bool on) override { timing_ = on; }

    const RenderStats& stats() const override { return stats_; }

    // Returns false, leaving the outputs alone, until a frame with a positive size was rendered.
    // Rows come bottom first, as GL delivers them. The size is the one given to the last Render.
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) override {
        if (!hasFrame_ || width_ <= 0 || height_ <= 0) return false;
        width = width_;
        height = height_;
        rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // Blending leaves the framebuffer's alpha below 1 in places; a screenshot is opaque.
        for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        // GL keeps an error until it is asked for, so one raised by an earlier call also makes
        // this false.
        return glGetError() == GL_NO_ERROR;
    }

    bool drawsPixels() const override { return true; }

    void ForgetGpuObjects() override {
        if (contextGone_) return;
        contextGone_ = true;
        meshes_.clear();
        textures_.clear();
        TrackGpuCopies(-1);
    }

private:
    void Mark(RenderPass pass) {
        if (!timing_) return;
        glFinish();
        const auto now = std::chrono::steady_clock::now();
        stats_.passMs[static_cast<int>(pass)] =
            std::chrono::duration<float, std::milli>(now - markTime_).count();
        markTime_ = now;
    }

    bool MakeShadowMap(int size) {
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        // 16 bits of depth: over the few hundred metres the map spans that is a step of millimetres, far
        // under the bias, and half the memory of 24 (which the driver keeps in 32).
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        shadowSize_ = size;
        shadowValid_ = false;
        return complete;
    }

    // The off-screen colour and depth buffers the scaled-down scene is drawn into.
    bool MakeSceneTarget(int w, int h) {
        if (sceneFbo_ && w == sceneW_ && h == sceneH_) return true;
        FreeSceneTarget();
        glGenFramebuffers(1, &sceneFbo_);
        glGenTextures(1, &sceneColor_);
        glGenRenderbuffers(1, &sceneDepth_);
        glBindTexture(GL_TEXTURE_2D, sceneColor_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            Log::Error("The off-screen scene buffer is incomplete; drawing the scene at full size");
            FreeSceneTarget();
            scaleUsable_ = false;
            return false;
        }
        sceneW_ = w;
        sceneH_ = h;
        return true;
    }

    void FreeSceneTarget() {
        if (!sceneFbo_) return;
        glDeleteFramebuffers(1, &sceneFbo_);
        glDeleteTextures(1, &sceneColor_);
        glDeleteRenderbuffers(1, &sceneDepth_);
        sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
        sceneW_ = sceneH_ = 0;
    }

    // The handles in m are not reset, so the caller must drop the entry or never use it again.
    void FreeMesh(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }

    // Each id is looked up in both maps, because it does not tell whether a mesh or a texture was
    // released. An id this renderer never drew is in neither and is passed over.
    void ReleaseDead() {
        for (uint64_t id : TakeReleasedGpuIds()) {
            if (auto it = meshes_.find(id); it != meshes_.end()) {
                FreeMesh(it->second);
                meshes_.erase(it);
            }
            if (auto it = textures_.find(id); it != textures_.end()) {
                glDeleteTextures(1, &it->second.id);
                textures_.erase(it);
            }
        }
    }

    // The driver's copy of a mesh, made or refreshed as needed; nullptr for a mesh whose arrays were given
    // back before this renderer had its copy (the render system makes it again).
    GpuMesh* MeshFor(Mesh& mesh) {
        if (auto it = meshes_.find(mesh.id());
            it != meshes_.end() && it->second.vao && it->second.version == mesh.version())
            return &it->second;
        if (mesh.arraysReleased()) return nullptr;
        GpuMesh& g = meshes_[mesh.id()];
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            const GLsizei stride = sizeof(PackedVertex);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(32));
            for (GLuint a = 4; a <= 8; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        } else {
            glBindVertexArray(g.vao);
        }
        std::vector<PackedVertex> verts(mesh.positions.size());
        g.surfaceMarked = false;
        for (std::size_t i = 0; i < verts.size(); ++i) {
            PackedVertex& v = verts[i];
            Vector3 p = mesh.positions[i];
            Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::up();
            Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2{};
            const Color32 c = i < mesh.colors.size() ? mesh.colors[i] : Color32{};
            g.surfaceMarked = g.surfaceMarked || uv.y < kSurfaceMark * 0.5f;
            v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}};
        }
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(PackedVertex)),
                     verts.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        g.indexCount = static_cast<GLsizei>(mesh.indices.size());
        g.version = mesh.version();
        if (mesh.gpuOnly) {
            releasedBytes_ += verts.size() * (sizeof(Vector3) * 2 + sizeof(Color32) + sizeof(Vector2)) +
                              mesh.indices.size() * sizeof(uint32_t);
            mesh.ReleaseArrays();
        }
        return &g;
    }

    GLuint TextureFor(const Texture* t) {
        if (!t) t = Texture::White().get();
        GpuTexture& g = textures_[t->id()];
        if (g.id && g.version == t->version()) return g.id;
        if (!g.id) glGenTextures(1, &g.id);
        const TextureDesc& d = t->desc();
        // Square pictures stacked one above the other are one layered texture: each layer wraps and takes
        // its whole mipmap chain on its own, so neither seams nor a neighbouring layer show at its edges.
        const bool layered = d.layers > 1;
        const GLenum target = layered ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
        glBindTexture(target, g.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (layered)
            glTexImage3D(target, 0, GL_RGBA8, t->width(), t->height() / d.layers, d.layers, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, t->pixels().data());
        else if (d.alphaOnly)  // one byte a texel, read as (0, 0, 0, a)
            glTexImage2D(target, 0, GL_ALPHA, t->width(), t->height(), 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                         t->pixels().data());
        else
            glTexImage2D(target, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t->pixels().data());
        GLint mag = d.linear ? GL_LINEAR : GL_NEAREST;
        const GLint mipLinear = d.blendLevels ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
        GLint min = d.mipmaps ? (d.linear ? mipLinear : GL_NEAREST_MIPMAP_NEAREST) : mag;
        if (d.mipmaps) glGenerateMipmap(target);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
        GLint wrap = d.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
        if (layered) glBindTexture(target, 0);
        g.version = t->version();
        return g.id;
    }

    // Every instance of the frame goes into one buffer; draws point at their slice.
    void UploadInstances(const RenderList& list) {
        instanceData_.clear();
        // Both offset lists run parallel to list.batches and hold bytes, ready for
        // glVertexAttribPointer.
        viewOffset_.assign(list.batches.size(), 0);
        shadowOffset_.assign(list.batches.size(), 0);
        // Appends 20 floats (80 bytes) per copy and returns the byte where the slice begins. If
        // batch 0 has 3 view copies and 2 shadow copies, its slices start at 0 and 240, and batch
        // 1 starts at 400.
        auto put = [&](const std::vector<DrawInstance>& v) {
            std::size_t start = instanceData_.size() * sizeof(float);
            for (const DrawInstance& d : v) {
                const float* m = &d.model.m[0][0];
                instanceData_.insert(instanceData_.end(), m, m + 16);
                instanceData_.insert(instanceData_.end(), {d.color.r, d.color.g, d.color.b, d.color.a});
            }
            return start;
        };
        for (std::size_t i = 0; i < list.batches.size(); ++i) {
            viewOffset_[i] = put(list.batches[i].instances);
            shadowOffset_[i] = put(list.batches[i].shadowInstances);
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // Replacing the whole store each frame lets the driver supply fresh memory instead of
        // waiting for draws that still read the old data.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)),
                     instanceData_.empty() ? nullptr : instanceData_.data(), GL_STREAM_DRAW);
    }

    void DrawInstanced(Mesh& mesh, std::size_t offset, std::size_t count) {
        GpuMesh* gpu = MeshFor(mesh);
        if (!gpu) return;
        const GpuMesh& g = *gpu;
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const GLsizei stride = 20 * sizeof(float);
        for (GLuint c = 0; c < 5; ++c)
            glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offset + c * 4 * sizeof(float)));
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
        ++stats_.drawCalls;
        stats_.triangles += g.indexCount / 3 * static_cast<int>(count);
    }

    void ShadowPass(const RenderList& list, Matrix4x4& lightVp, float& texelWorld) {
        Vector3 centre;
        float radius = 0;
        list.ShadowSphere(centre, radius);
        const Quaternion rot = list.ShadowRotation();
        // Snap the centre to whole texels in the light's frame so shadows do not crawl as the camera moves.
        texelWorld = 2.0f * radius / static_cast<float>(shadowSize_);
        Vector3 local = Quaternion::Inverse(rot) * centre;
        local.x = std::floor(local.x / texelWorld) * texelWorld;
        local.y = std::floor(local.y / texelWorld) * texelWorld;
        lightVp = list.ShadowViewProj(rot * local, radius);

        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, shadowSize_, shadowSize_);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_BLEND);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.1f, 2.0f * list.shadowBias);
        glUseProgram(depth_.id);
        SetMat(depth_.U("uLightViewProj"), lightVp);
        // Only the faces turned away from the sun go into the map: a closed shape casts the same shadow, and
        // the ground, which faces the sun and casts on nothing, costs nothing here. Double-sided surfaces
        // (sheets with no back) draw both sides.
        glCullFace(GL_FRONT);
        FaceCulling culling;
        for (std::size_t i = 0; i < list.batches.size(); ++i) {
            const DrawBatch& b = list.batches[i];
            if (b.shadowInstances.empty()) continue;
            culling.For(b);
            DrawInstanced(*b.mesh, shadowOffset_[i], b.shadowInstances.size());
        }
        glCullFace(GL_BACK);
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // The lit program for a batch that needs `bits`, built on first use; null when it cannot be built.
    Program* Lit(unsigned bits) {
        Program& p = lit_[bits];
        if (p.id) return &p;
        if (litFailed_[bits]) return nullptr;
        std::string defines = "#version 300 es\n";
        if (bits & kLitSpecular) defines += "#define SPECULAR 1\n";
        if (bits & kLitTextured) defines += "#define TEXTURED 1\n";
        if (bits & kLitSurfaces) defines += "#define SURFACES 1\n";
        if (bits & kLitShadow4) defines += "#define SHADOW4 1\n";
        const std::string vs = defines + glsl::kLitVs, fs = defines + glsl::kLitFs;
        if (!BuildProgram(p, ("lit " + std::to_string(bits)).c_str(), vs.c_str(), fs.c_str())) {
            if (p.id) glDeleteProgram(p.id);
            p = {};
            litFailed_[bits] = true;
            return nullptr;
        }
        return &p;
    }

    void ScenePass(const RenderList& list, const Matrix4x4& vp, bool shadows, bool blended) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glFrontFace(GL_CW);  // front faces wind clockwise in the game's frame (see Mesh.h)
        if (blended) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.0f, -4.0f);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        const RenderSettings& s = list.settings;
        Vector3 sunDir = list.hasSun ? list.sunDirection : Vector3::down();
        // The maps' surface pictures (one layered texture on unit 2), unless the quality leaves them out.
        const bool surfaces =
            s.surfacesOn && list.quality.surfacePictures && s.surfaces && s.surfaces->desc().layers > 1;
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D_ARRAY, surfaces ? TextureFor(s.surfaces.get()) : 0);
        glActiveTexture(GL_TEXTURE0);
        // What every variant takes from the frame, set when this pass first uses it.
        ++litPass_;
        auto frameUniforms = [&](Program& lit) {
            SetMat(lit.U("uViewProj"), vp);
            SetMat(lit.U("uLightViewProj"), lightVp_);
            glUniform1f(lit.U("uNormalOffset"), texelWorld_ * list.shadowBias);
            SetVec3(lit.U("uSunDir"), sunDir);
            SetRgb(lit.U("uSunColor"), list.hasSun ? list.sunColor : Color::black(), list.sunIntensity);
            SetRgb(lit.U("uAmbSky"), s.ambientSky, s.ambientIntensity);
            SetRgb(lit.U("uAmbGround"), s.ambientGround, s.ambientIntensity);
            SetVec3(lit.U("uCamPos"), list.cameraPosition);
            SetRgb(lit.U("uFogColor"),
                   s.fogUsesSkyColor
                       ? (list.clearFlags == CameraClear::Sky ? list.skyHorizonColor : list.backgroundColor)
                       : s.fogColor);
            if (s.fog)
                glUniform2f(lit.U("uFog"), list.farClip * s.fogStartFraction,
                            list.farClip * s.fogEndFraction);
            else
                glUniform2f(lit.U("uFog"), 0.0f, 0.0f);
            // The sphere the shadow map was drawn for (an earlier frame's when it is not redrawn every
            // frame).
            const Vector3 sphere = shadowCentre_ - list.cameraPosition;
            glUniform4f(lit.U("uShadowSphere"), sphere.x, sphere.y, sphere.z, std::max(shadowRadius_, 1e-3f));
            glUniform1f(lit.U("uShadowStrength"), list.shadowStrength);
            glUniform1f(lit.U("uShadowTexel"), 1.0f / static_cast<float>(shadowSize_));
            glUniform1i(lit.U("uTex"), 0);
            glUniform1i(lit.U("uShadowMap"), 1);
            glUniform1i(lit.U("uSurfaces"), 2);
            glUniform1f(lit.U("uSurfaceMetres"), std::max(s.surfaceMetres, 0.01f));
        };
        Program* current = nullptr;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glActiveTexture(GL_TEXTURE0);

        FaceCulling culling;
        for (std::size_t i = 0; i < list.batches.size(); ++i) {
            const DrawBatch& b = list.batches[i];
            if (b.alphaBlend != blended || b.instances.empty()) continue;
            culling.For(b);
            const bool shadowed = shadows && b.receiveShadows;
            unsigned bits = 0;
            if (b.specular > 0.0f && !b.unlit) bits |= kLitSpecular;
            if (b.texture) bits |= kLitTextured;
            if (surfaces) {
                const GpuMesh* gpu = MeshFor(*b.mesh);
                if (gpu && gpu->surfaceMarked) bits |= kLitSurfaces;
            }
            if (shadowed && !b.unlit && list.quality.shadowSamples > 1) bits |= kLitShadow4;
            Program* want = Lit(bits);
            if (!want) want = Lit(0);
            if (want != current) {
                glUseProgram(want->id);
                current = want;
                if (litStamp_[bits] != litPass_) {
                    frameUniforms(*want);
                    litStamp_[bits] = litPass_;
                }
            }
            Program& lit = *current;
            glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture.get()));
            glUniform2f(lit.U("uTexScale"), b.textureScale.x, b.textureScale.y);
            glUniform1f(lit.U("uUnlit"), b.unlit ? 1.0f : 0.0f);
            if (bits & kLitSpecular) glUniform1f(lit.U("uSpecular"), b.specular);
            glUniform1f(lit.U("uShadowOn"), shadowed ? 1.0f : 0.0f);
            DrawInstanced(*b.mesh, viewOffset_[i], b.instances.size());
            stats_.instances += static_cast<int>(b.instances.size());
        }
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
    }

    // The scaled-down scene onto the window (see glsl::kUpscaleFs).
    void UpscalePass(int sceneW, int sceneH, int width, int height) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glUseProgram(upscale_.id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, sceneColor_);
        glUniform1i(upscale_.U("uScene"), 0);
        glUniform2f(upscale_.U("uSize"), static_cast<float>(sceneW), static_cast<float>(sceneH));
        glUniform2f(upscale_.U("uTexel"), 1.0f / static_cast<float>(sceneW),
                    1.0f / static_cast<float>(sceneH));
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);  // a copy, as the window's present is: not counted as a draw
        glDepthMask(GL_TRUE);
    }

    void SkyPass(const RenderList& list, float aspect) {
        // Drawn after the opaque scene at the far plane: only pixels nothing covered are shaded.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glUseProgram(sky_.id);
        const float ty = std::tan(list.fieldOfView * kDeg2Rad * 0.5f);
        SetVec3(sky_.U("uForward"), list.cameraRotation * Vector3::forward());
        SetVec3(sky_.U("uRight"), list.cameraRotation * Vector3::right() * (ty * aspect));
        SetVec3(sky_.U("uUp"), list.cameraRotation * Vector3::up() * ty);
        SetRgb(sky_.U("uTop"), list.skyTopColor);
        SetRgb(sky_.U("uHorizon"), list.skyHorizonColor);
        SetRgb(sky_.U("uGround"), list.skyGroundColor);
        SetVec3(sky_.U("uSunDir"), list.hasSun ? list.sunDirection : Vector3::down());
        SetRgb(sky_.U("uSunColor"), list.hasSun ? list.sunColor : Color::black(), list.sunIntensity);
        // The halo fades as the 8th power of the cosine: 60 degrees outside the view's corners it adds less
        // than 0.1 % of the sun's colour; the disc (the 900th power) is gone 7 degrees from the sun's centre.
        const float corner = std::atan(ty * std::sqrt(1.0f + aspect * aspect)) * kRad2Deg;
        const float offAxis = Vector3::Angle(list.cameraRotation * Vector3::forward(), -list.sunDirection);
        glUniform1f(sky_.U("uGlowOn"), list.hasSun && offAxis < corner + 60.0f ? 1.0f : 0.0f);
        glUniform1f(sky_.U("uDiscOn"), list.hasSun && offAxis < corner + 7.0f ? 1.0f : 0.0f);
        glUniform2i(sky_.U("uGrid"), kSkyColumns, kSkyRows);
        const Texture* clouds = list.quality.surfacePictures ? list.settings.clouds.get() : nullptr;
        glUniform1f(sky_.U("uCloudsOn"), clouds ? 1.0f : 0.0f);
        glUniform1i(sky_.U("uClouds"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(clouds));
        // The drift follows the run's real time, so a paused ride keeps a living sky.
        const double drift = Time::unscaledTime * list.settings.cloudDrift;
        glUniform2f(sky_.U("uCloudShift"), static_cast<float>(drift - std::floor(drift)),
                    static_cast<float>(drift * 0.37 - std::floor(drift * 0.37)));
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, kSkyColumns * kSkyRows * 6);
        ++stats_.drawCalls;
        glDepthMask(GL_TRUE);
    }

    void OverlayPass(const Draw2DList& overlay) {
        if (overlay.quads.empty()) return;
        // The vertices go in run order, so each run is one stretch of the buffer.
        const std::vector<Draw2DRun> runs = overlay.Runs();
        // Vertices: x, y, u, v, r, g, b, a.
        uiData_.clear();
        uiData_.reserve(overlay.quads.size() * 32);
        for (const Draw2DRun& run : runs)
            for (uint32_t index : run.quads) {
                const Quad2D& q = overlay.quads[index];
                const Rect2D& r = q.rect;
                const Rect2D& t = q.uv;
                const Vector2* c = q.corners;
                const float xs[4] = {q.shaped ? c[0].x : r.x, q.shaped ? c[1].x : r.xMax(),
                                     q.shaped ? c[2].x : r.xMax(), q.shaped ? c[3].x : r.x};
                const float ys[4] = {q.shaped ? c[0].y : r.y, q.shaped ? c[1].y : r.y,
                                     q.shaped ? c[2].y : r.yMax(), q.shaped ? c[3].y : r.yMax()};
                const float us[4] = {t.x, t.xMax(), t.xMax(), t.x};
                const float vs[4] = {t.y, t.y, t.yMax(), t.yMax()};
                for (int k = 0; k < 4; ++k)
                    uiData_.insert(uiData_.end(),
                                   {xs[k], ys[k], us[k], vs[k], q.color.r, q.color.g, q.color.b, q.color.a});
            }
        glBindVertexArray(uiVao_);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiData_.size() * sizeof(float)), uiData_.data(),
                     GL_STREAM_DRAW);
        const std::size_t quads = overlay.quads.size();
        if (quads > uiIndexQuads_) {
            std::vector<uint32_t> idx;
            idx.reserve(quads * 6);
            for (uint32_t i = 0; i < quads; ++i)
                idx.insert(idx.end(), {i * 4, i * 4 + 1, i * 4 + 2, i * 4, i * 4 + 2, i * 4 + 3});
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                         idx.data(), GL_STATIC_DRAW);
            uiIndexQuads_ = quads;
        }
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        for (Program& p : ui_) {
            glUseProgram(p.id);
            glUniform2f(p.U("uScreen"), static_cast<float>(width_), static_cast<float>(height_));
            glUniform1i(p.U("uTex"), 0);
            glUniform1f(p.U("uEdge"), kGlyphEdge);
        }

        std::shared_ptr<Texture> atlas;
        std::size_t start = 0;
        for (const Draw2DRun& run : runs) {
            if (run.clip >= 0) {
                const Rect2D& c = overlay.clips[static_cast<std::size_t>(run.clip)];
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(std::floor(c.x)), static_cast<GLint>(std::floor(c.y)),
                          static_cast<GLsizei>(std::ceil(c.width)),
                          static_cast<GLsizei>(std::ceil(c.height)));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glUseProgram(ui_[static_cast<int>(run.kind)].id);
            if (run.kind == Quad2DKind::Glyph && !atlas) atlas = Draw2D::FontAtlas();
            if (run.kind != Quad2DKind::Plain)
                glBindTexture(GL_TEXTURE_2D,
                              TextureFor(run.kind == Quad2DKind::Glyph ? atlas.get() : run.texture));
            const std::size_t n = run.quads.size();
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(start * 6 * sizeof(uint32_t)));
            start += n;
            ++stats_.drawCalls;
            stats_.triangles += static_cast<int>(n * 2);
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
    }

    // The lit program's variants, indexed by LitBits; a variant that failed to build is not tried again.
    std::array<Program, kLitVariants> lit_;
    std::array<bool, kLitVariants> litFailed_ = {};
    std::array<unsigned, kLitVariants> litStamp_ = {};
    unsigned litPass_ = 0;
    Program depth_, sky_, upscale_;
    std::array<Program, 3> ui_;  // the 2D layer's programs, by Quad2DKind
    GLuint instanceVbo_ = 0, emptyVao_ = 0, uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    GLuint shadowTex_ = 0, shadowFbo_ = 0;
    bool shadowsUsable_ = true;
    int shadowSize_ = 0;
    // The shadow map last drawn: its light matrix, texel size in metres and the sphere it covers.
    bool shadowValid_ = false;
    int shadowAge_ = 0;
    Matrix4x4 lightVp_;
    float texelWorld_ = 0;
    Vector3 shadowCentre_;
    float shadowRadius_ = 1;
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    int sceneW_ = 0, sceneH_ = 0;
    bool scaleUsable_ = true;
    bool windowDepth_ = true;  // the window's framebuffer has a depth buffer
    bool timing_ = false;
    std::chrono::steady_clock::time_point markTime_;
    std::size_t uiIndexQuads_ = 0;
    bool contextGone_ = false;  // ForgetGpuObjects: the GL names held here belong to a context that is gone
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    std::vector<float> instanceData_;
    std::vector<std::size_t> viewOffset_, shadowOffset_;
    std::vector<float> uiData_;
    RenderStats stats_;
    int width_ = 0, height_ = 0;
    bool hasFrame_ = false;
    bool warmed_ = false;
    RenderQuality warmedQuality_;    // the quality the last warm-up frame was drawn at
    std::size_t releasedBytes_ = 0;  // of meshes' arrays given back since the heap was last trimmed
};

}  // namespace

std::unique_ptr<Renderer> MakeGlRenderer() {
    if (gl::Version() < 30) {
        Log::Error("The GL context is too old for the renderer (needs OpenGL ES 3.0)");
        return nullptr;
    }
    auto r = std::make_unique<GlRenderer>();
    if (!r->Init()) return nullptr;
    return r;
}

}  // namespace fw
