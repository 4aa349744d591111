// Fuzz targets for everything the game reads from files: one libFuzzer program, the target picked by the
// FW_FUZZ_TARGET setting (font, level, bicycle, links, scenario, gltf, png, wav, ghost). scripts/fuzz.sh runs each
// one on its seed corpus in tests/fuzz/corpus/<target>.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "content/bike/BikeSetup.h"
#include "content/maps/LevelData.h"
#include "content/menu/MenuLinks.h"
#include "engine/anim/GltfLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/FontFace.h"
#include "engine/render/Texture.h"
#include "engine/scenario/Scenario.h"
#include "game/session/GhostRecording.h"

namespace {

using Target = void (*)(std::string_view);

void Font(std::string_view bytes) {
    std::string error;
    auto face = fw::FontFace::Open(std::string(bytes), 40, error);
    if (!face) return;
    for (uint32_t cp = 32; cp < 256; ++cp) {
        const int g = face->GlyphIndex(cp);
        (void)face->Advance(g);
        (void)face->Kerning(g, face->GlyphIndex('e'));
        fw::GlyphBox box;
        (void)face->Box(g, box);
    }
    // Distance fields are slow: a few glyphs that exercise curves, holes and accents.
    for (uint32_t cp : {uint32_t{'?'}, uint32_t{'g'}, uint32_t{'@'}, uint32_t{0xE9}}) {
        fw::GlyphField field;
        face->RenderField(face->GlyphIndex(cp), 6, 180, field);
    }
}

void Level(std::string_view bytes) {
    (void)content::maps::ParseLevelSet(bytes, "fuzz.json");
}

void Bicycle(std::string_view bytes) {
    (void)content::ParseBikeSetup(std::string(bytes));
}

void Links(std::string_view bytes) {
    (void)content::ParseMenuLinks(std::string(bytes));
}

// Parses a scenario and runs it for a bounded number of frames in a world with one small scene, so the
// commands' own argument checks run too.
void ScenarioText(std::string_view bytes) {
    static bool ready = [] {
        fw::Scenario::RegisterCoreCommands();
        fw::World::RegisterScene("FuzzScene", [](fw::World& w) { w.CreateObject("thing"); });
        return true;
    }();
    (void)ready;
    auto s = fw::Scenario::Parse(std::string(bytes), "fuzz.scn");
    if (!s->ok()) return;
    auto store = fw::PrefsStore::Open(":memory:");
    fw::PlayerPrefs::SetStore(store.get());
    fw::Time::Reset();
    fw::Input::Reset();
    {
        fw::World world;
        world.MakeCurrent();
        world.LoadSceneNow("FuzzScene");
        fw::ScenarioContext ctx(world, 0.02f);
        for (int frame = 0; frame < 200 && s->BeforeFrame(ctx); ++frame) {
            fw::Input::BeginFrame(ctx.frameSeconds);
            world.Step(ctx.frameSeconds);
        }
        world.Clear();
    }
    fw::PlayerPrefs::SetStore(nullptr);
}

void Gltf(std::string_view bytes) {
    (void)fw::LoadGltfFromMemory(bytes, "fuzz.gltf");
}

void Png(std::string_view bytes) {
    (void)fw::Texture::Decode(bytes, "fuzz.png");
}

void Wav(std::string_view bytes) {
    (void)fw::AudioClip::DecodeWav(bytes, "fuzz.wav");
}

// A ghost recording kept with a record: decoded, then replayed at a few moments as the ghost rider would.
void Ghost(std::string_view bytes) {
    std::string error;
    const auto recording = GhostRecording::Decode(bytes, error);
    if (!recording) return;
    const float d = recording->duration();
    for (float t : {-1.0f, 0.0f, d * 0.37f, d, d + 5.0f}) (void)recording->PoseAt(t);
}

struct Entry {
    const char* name;
    Target run;
};
constexpr Entry kTargets[] = {
    {"font", Font}, {"level", Level}, {"bicycle", Bicycle}, {"links", Links}, {"scenario", ScenarioText},
    {"gltf", Gltf}, {"png", Png},     {"wav", Wav},         {"ghost", Ghost}};

Target Chosen() {
    static Target chosen = [] {
        const char* name = std::getenv("FW_FUZZ_TARGET");
        for (const Entry& e : kTargets)
            if (name && std::strcmp(name, e.name) == 0) return e.run;
        std::fprintf(stderr, "FW_FUZZ_TARGET must name one of:");
        for (const Entry& e : kTargets) std::fprintf(stderr, " %s", e.name);
        std::fprintf(stderr, "\n");
        std::exit(2);
        return Target{};
    }();
    return chosen;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fw::Log::SetQuiet(true);
    // Scenario parse errors go to standard output; thousands of them a second are noise here.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    Chosen();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Chosen()(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
