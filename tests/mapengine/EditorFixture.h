#pragma once
// A headless editor scene for the map engine's tests: a hidden 360 x 640 window, an
// App at a fixed 1/60 s frame, a scene, an input injector, a project folder with a
// small tileset, and built-in resources pointed at a scratch folder that holds the
// real shaders beside small stand-in images ("mask", "evsprite", "selectbox",
// "rain", "snow").
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/SingleData.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/InputInjector.h"
#include "engine/RenderTarget.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneRenderer.h"
#include "mapengine/ResCreator.h"
#include "services/images/GM.h"
#include "support/HiddenWindowTest.h"

// Test programs that count the log's warnings fail a test whose count differs from
// what it declared; where that counter is not part of the build, declaring is a no-op.
#include "support/ExpectedWarnings.h"

namespace maptest {

constexpr int kWindowW = 360;
constexpr int kWindowH = 640;

// Memory order r, g, b, a.
constexpr std::uint32_t kGrass = 0xff40a040u;
constexpr std::uint32_t kStone = 0xff909090u;
constexpr std::uint32_t kWater = 0xffd08030u;
constexpr std::uint32_t kSand = 0xff60c0e0u;
constexpr std::uint32_t kPath = 0xff3060a0u;
constexpr std::uint32_t kSnow = 0xfff0f0f0u;
constexpr std::uint32_t kLava = 0xff2040f0u;
constexpr std::uint32_t kMoss = 0xff207050u;

class EditorFixture : public testsupport::HiddenWindowTest<kWindowW, kWindowH> {
  protected:
    static void TearDownTestSuite() {
        GM::TextureDispose();
        HiddenWindowTest::TearDownTestSuite();
    }

    void SetUp() override {
        ASSERT_NE(window_, nullptr);
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        root_ = std::filesystem::path(VELLOMAR_TEST_OUTPUT_DIR) / "mapeditor" / name;
        std::filesystem::remove_all(root_);
        MakeResources();
        app_ = std::make_unique<engine::App>();
        app_->GetClock().SetFixedFrameTime(1.0 / 60);
        app_->GetInput().SetWindowSize(kWindowW, kWindowH);
        scene_ = std::make_unique<engine::Scene>(app_.get());
        inject_ = std::make_unique<engine::InputInjector>(*app_);
        Config::Reset();
        DataManager::Reset();
        SingleData::Reset();
        Config::isGame = false;
        Config::ProjectPath = (root_ / "project").string();
        std::filesystem::create_directories(Config::TilesetLibFolder());
        std::filesystem::create_directories(Config::CharacterLibFolder());
        std::filesystem::create_directories(Config::DataLibFolder());
        GM::TextureDispose();
        WriteTileset();
        SingleData::tilesets = std::make_shared<RecordList<TilesetsModel>>();
        TilesetsModel t;
        t.id = 1;
        t.path = "ground.png";
        t.width = 4;
        t.height = 2;
        t.collider = std::vector<std::uint8_t>(8, 0);
        t.cengji = std::vector<std::uint8_t>(8, 0);
        SingleData::tilesets->push_back(t);
        ResCreator::Load();
    }

    void TearDown() override {
        ResCreator::Reset();
        inject_.reset();
        scene_.reset();
        app_.reset();
        GM::TextureDispose();
        SingleData::Reset();
        DataManager::Reset();
        Config::Reset();
        engine::Resources::SetFolder(std::nullopt);
    }

    // Eight 32 x 32 tiles, four a row: grass, stone, water, sand, then path, snow,
    // lava, moss. Tile t is column t % 4 and row t / 4 from the top.
    static constexpr std::uint32_t kTileColours[8] = {kGrass, kStone, kWater, kSand,
                                                      kPath,  kSnow,  kLava,  kMoss};
    static void WriteTileset() {
        engine::Image img(128, 64, 0);
        for (int t = 0; t < 8; ++t)
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    img.SetPixel((t % 4) * 32 + x, (1 - t / 4) * 32 + y, kTileColours[t]);
        ASSERT_TRUE(img.SavePNG(Config::TilesetLibFolder() + "ground.png"));
    }

    void MakeResources() {
        engine::Resources::SetFolder(std::nullopt);
        const std::filesystem::path real = engine::Resources::Folder();
        const std::filesystem::path fake = root_ / "assets";
        std::filesystem::create_directories(fake);
        std::filesystem::copy(real / "shaders", fake / "shaders",
                              std::filesystem::copy_options::recursive);
        for (const char* file : {"EmptyTileset.png", "click.wav"})
            if (std::filesystem::exists(real / file))
                std::filesystem::copy(real / file, fake / file);
        auto save = [&](const engine::Image& img, const char* name) {
            ASSERT_TRUE(img.SavePNG((fake / name).string()));
        };
        engine::Image mask(4, 4, 0xffffffffu);
        save(mask, "mask.png");
        // Four 128 x 128 cells: an empty frame, the hero (blue), a missing template
        // (red) and a character (green), each inside a white frame.
        engine::Image sheet(512, 128, 0);
        const std::uint32_t fills[4] = {0, 0xffd04020u, 0xff2020d0u, 0xff20b020u};
        for (int c = 0; c < 4; ++c)
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x) {
                    const bool edge = x < 8 || y < 8 || x >= 120 || y >= 120;
                    const bool frameOnly = c == 0;
                    if (frameOnly ? edge : !edge)
                        sheet.SetPixel(c * 128 + x, y, frameOnly ? 0xffffffffu : fills[c]);
                }
        save(sheet, "evsprite.png");
        engine::Image box(16, 16, 0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (x < 3 || y < 3 || x >= 13 || y >= 13) box.SetPixel(x, y, 0xffffffffu);
        save(box, "selectbox.png");
        // A thin streak down the middle, and a round flake.
        engine::Image rain(16, 16, 0);
        for (int y = 0; y < 16; ++y)
            rain.SetPixel(7, y, 0xffffffffu), rain.SetPixel(8, y, 0xffffffffu);
        save(rain, "rain.png");
        engine::Image snow(8, 8, 0);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if ((x - 3.5f) * (x - 3.5f) + (y - 3.5f) * (y - 3.5f) < 12)
                    snow.SetPixel(x, y, 0xffffffffu);
        save(snow, "snow.png");
        engine::Resources::SetFolder(fake);
    }

    // The window point that shows a world point through a camera drawing into the window.
    static engine::Vec2 WindowPointOf(const engine::Camera& cam, engine::Vec3 world) {
        const engine::Vec3 s = cam.WorldToScreenPoint(world);
        return {s.x, static_cast<float>(kWindowH) - s.y};
    }

    // A camera on "Main Camera" that draws into the window, centred on (x, y).
    engine::Camera* MakeMainCamera(float x, float y, float size) {
        auto* o = engine::SceneObject::Create("Main Camera");
        o->SetPosition({x, y, -20});
        auto* cam = o->AddComponent<engine::Camera>();
        cam->isMain = true;
        cam->orthographicSize = size;
        cam->nearClip = 0;
        cam->farClip = 40;
        return cam;
    }

    // Renders one camera into a target of its window size and saves it for a person.
    engine::Image Shoot(engine::Camera& cam, const std::string& file) {
        auto target = engine::RenderTarget::Create(kWindowW, kWindowH);
        EXPECT_NE(target, nullptr);
        cam.targetTexture = target;
        engine::SceneRenderer renderer;
        renderer.Render(cam);
        cam.targetTexture = nullptr;
        const std::string dir = VELLOMAR_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(target->SavePNG(dir + "/" + file));
        return target->ReadPixels();
    }

    std::filesystem::path root_;
    std::unique_ptr<engine::App> app_;
    std::unique_ptr<engine::Scene> scene_;
    std::unique_ptr<engine::InputInjector> inject_;
};

}  // namespace maptest
