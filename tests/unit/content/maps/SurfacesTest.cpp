// The maps' surface pictures: the set loads as one layered texture of every surface, with the clouds and the
// lake's loop of water frames; map meshes mark their vertices with the surfaces they are made of, and the
// lake's picture moves with real time, also while the game's time stands still.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "content/maps/CityEnvironment.h"
#include "content/maps/MeshKit.h"
#include "content/maps/StuntEnvironment.h"
#include "content/maps/Surfaces.h"
#include "content/maps/VillageEnvironment.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Paths.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/scenery/MapAtmosphere.h"

using namespace content::maps;

namespace {

class SurfacesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::SetAssetsDir(FW_SOURCE_ASSETS);
        fw::Time::Reset();
        world.MakeCurrent();
    }
    void TearDown() override { fw::SetAssetsDir(""); }

    // The surface layers the map's tiles carry (-1 for unmarked vertices).
    static std::set<int> LayersOf(fw::GameObject& root) {
        std::set<int> layers;
        for (fw::MeshRenderer* r : root.GetComponentsInChildren<fw::MeshRenderer>(true)) {
            const fw::Mesh& m = *r->mesh;
            if (m.uvs.empty()) continue;
            EXPECT_EQ(m.uvs.size(), m.positions.size()) << r->gameObject().name;
            for (const fw::Vector2& uv : m.uvs)
                layers.insert(uv.y == fw::kSurfaceMark ? static_cast<int>(std::floor(uv.x - 1.0f + 1e-3f))
                                                       : -1);
        }
        return layers;
    }

    fw::World world;
};

}  // namespace

TEST_F(SurfacesTest, TheSetCloudsAndWaterLoad) {
    const auto set = SurfaceSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->desc().layers, static_cast<int>(Surface::Count));
    EXPECT_EQ(set->height(), set->width() * set->desc().layers);
    EXPECT_TRUE(set->desc().mipmaps);
    // Detail pictures sit round mid-grey, so they keep each surface's own colour on average.
    for (int layer = 0; layer < set->desc().layers; ++layer) {
        double sum = 0;
        const std::size_t n = static_cast<std::size_t>(set->width()) * static_cast<std::size_t>(set->width());
        for (std::size_t i = 0; i < n; ++i)
            sum += set->pixels()[(static_cast<std::size_t>(layer) * n + i) * 4];
        EXPECT_NEAR(sum / static_cast<double>(n) / 255.0, 0.5, 0.06) << "layer " << layer;
    }
    ASSERT_NE(CloudPicture(), nullptr);
    EXPECT_EQ(WaterFrames().size(), 16u);
}

TEST_F(SurfacesTest, MeshKitMarksTheVerticesThatFollow) {
    fw::Mesh m;
    MeshKit kit(m);
    kit.Vertex({0, 0, 0}, fw::Vector3::up(), fw::Color::white());
    EXPECT_TRUE(m.uvs.empty()) << "an unmarked mesh carries no uvs";
    kit.SetSurface(Layer(Surface::Brick));
    kit.Box(Frame{}, {0, 1, 0}, {1, 1, 1}, fw::Color::white());
    kit.SetSurface(Layer(Surface::None));
    kit.Vertex({0, 0, 0}, fw::Vector3::up(), fw::Color::white());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    EXPECT_EQ(m.uvs.front().y, 0.0f);
    EXPECT_EQ(m.uvs.back().y, 0.0f);
    for (std::size_t i = 1; i + 1 < m.uvs.size(); ++i) {
        EXPECT_EQ(m.uvs[i].y, fw::kSurfaceMark);
        EXPECT_EQ(m.uvs[i].x, Layer(Surface::Brick) + 1.0f);
    }
}

// Each map is made of its surfaces: the village of grass, dirt, rock, wood, brick and walls; the city of
// asphalt, pavement, grass, brick and walls; the stunt park of asphalt, grass and rock. The atmosphere hands
// the renderer the set and the clouds.
TEST_F(SurfacesTest, EachMapCarriesItsSurfaces) {
    struct Case {
        fw::GameObject& (*build)(fw::World&);
        std::set<Surface> wanted;
    } cases[] = {
        {VillageEnvironment,
         {Surface::Grass, Surface::Dirt, Surface::Rock, Surface::Wood, Surface::Brick, Surface::Wall}},
        {CityEnvironment,
         {Surface::Asphalt, Surface::Pavement, Surface::Grass, Surface::Brick, Surface::Wall}},
        {StuntEnvironment, {Surface::Asphalt, Surface::Grass, Surface::Rock}},
    };
    for (const Case& c : cases) {
        fw::GameObject& root = c.build(world);
        SCOPED_TRACE(root.name);
        const std::set<int> layers = LayersOf(root);
        for (Surface s : c.wanted) EXPECT_TRUE(layers.count(static_cast<int>(s))) << static_cast<int>(s);
        for (int l : layers) EXPECT_LT(l, static_cast<int>(Surface::Count));
        root.SetActive(true);
        const fw::RenderSettings& rs = world.GetSystem<fw::RenderSystem>().settings;
        EXPECT_EQ(rs.surfaces, SurfaceSet());
        EXPECT_EQ(rs.clouds, CloudPicture());
        root.SetActive(false);
    }
}

TEST_F(SurfacesTest, TheLakeMovesOnRealTime) {
    fw::GameObject& root = VillageEnvironment(world);
    root.SetActive(true);
    fw::GameObject* water = world.FindWithTag("Water");
    ASSERT_NE(water, nullptr);
    auto* surface = water->GetComponent<fw::MeshRenderer>();
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->mesh->uvs.size(), surface->mesh->positions.size());
    fw::Time::timeScale = 0;  // a paused ride
    std::set<const fw::Texture*> seen;
    for (int i = 0; i < 120; ++i) {
        world.Step(1 / 60.0f);
        seen.insert(surface->sharedMaterial->mainTexture.get());
    }
    fw::Time::timeScale = 1;
    EXPECT_GE(seen.size(), 16u) << "two seconds at ten frames a second go round the whole loop";
    EXPECT_FALSE(seen.count(nullptr));
}

// A surface picture of another size than the others leaves the set out, and the line names that picture,
// wherever it stands in the list (the first one too), and its size.
TEST_F(SurfacesTest, ThePictureOfAnotherSizeIsTheOneNamed) {
    namespace fs = std::filesystem;
    const char* names[] = {"grass", "dirt", "rock", "asphalt", "pavement", "wood", "brick", "wall"};
    const struct {
        const char* odd;
        int width, height;
    } cases[] = {{"grass", 32, 32}, {"rock", 8, 8}, {"wall", 16, 8}, {"grass", 16, 32}};
    std::string pattern = (fs::temp_directory_path() / "fw-surfaces-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    fs::create_directories(dir / "textures");
    fw::SetAssetsDir(dir.string());
    fw::Log::SetQuiet(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.odd);
        for (const char* n : names) {
            const bool odd = std::string(n) == c.odd;
            const int w = odd ? c.width : 16, h = odd ? c.height : 16;
            ASSERT_TRUE(fw::WritePng((dir / "textures" / (std::string(n) + ".png")).string(), w, h,
                                     std::vector<uint8_t>(static_cast<std::size_t>(w * h * 4), 128)));
        }
        const std::size_t from = fw::Log::LineCount();
        EXPECT_EQ(LoadSurfaceSet(), nullptr);
        const std::vector<std::string> lines = fw::Log::LinesSince(from);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(std::string(c.odd) + ".png is " + std::to_string(c.width) + " x " +
                                std::to_string(c.height) + " pixels, not 16 x 16"),
                  std::string::npos)
            << lines[0];
    }
    fw::Log::SetQuiet(false);
    fs::remove_all(dir);
}
