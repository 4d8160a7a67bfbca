#include "mapengine/SceneMapDraw.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/MapStores.h"
#include "data/SingleData.h"
#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/RenderTarget.h"
#include "engine/Scene.h"
#include "engine/SceneRenderer.h"
#include "engine/SpriteRenderer.h"
#include "engine/Window.h"
#include "services/images/GM.h"
#include "services/images/TilesetImages.h"
#include "support/ExpectedWarnings.h"
#include "support/HiddenWindowTest.h"

namespace {

using engine::Color;
using engine::Image;
using engine::SceneObject;
using engine::Vec3;

constexpr std::uint32_t kGreen = 0xff30a030u;   // ground (ABGR in memory order r, g, b, a)
constexpr std::uint32_t kRed = 0xff2020d0u;     // a second ground tile
constexpr std::uint32_t kBrown = 0xff205080u;   // a wall, sorted by row
constexpr std::uint32_t kYellow = 0xff20e0f0u;  // an over-layer tile with a clear border
constexpr std::uint32_t kSky = 0xffd09050u;     // the backdrop
constexpr std::uint32_t kWhite = 0xffffffffu;   // actors

// Tile numbers of the fixture tileset (4 tiles a row, 2 rows).
enum : int { kGround = 0, kWall = 1, kOver = 2, kRedGround = 3 };

Vec3 Centre(int x, int y) {
    return {x + 0.5f, -y - 0.5f, 0};
}

class SceneMapDrawTest : public testsupport::HiddenWindowTest<64, 64> {
  protected:
    static void TearDownTestSuite() {
        GM::TextureDispose();
        HiddenWindowTest::TearDownTestSuite();
    }

    void SetUp() override {
        ASSERT_NE(window_, nullptr);
        root_ = std::filesystem::path(VELLOMAR_TEST_OUTPUT_DIR) / "mapview" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(root_);
        Config::Reset();
        DataManager::Reset();
        SingleData::Reset();
        Config::isGame = false;
        Config::ProjectPath = (root_ / "project").string();
        std::filesystem::create_directories(Config::TilesetLibFolder());
        std::filesystem::create_directories(Config::ParallaxLibFolder());
        std::filesystem::create_directories(Config::DataLibFolder());
        GM::TextureDispose();
        WriteTileset();
        WriteBackdrop();
        SingleData::tilesets = std::make_shared<RecordList<TilesetsModel>>();
        TilesetsModel t;
        t.id = 4;
        t.path = "fixture.png";
        t.width = 4;
        t.height = 2;
        t.collider = {0, 15, 0, 0, 0, 0, 0, 0};
        t.cengji = {0, 1, 2, 0, 0, 0, 0, 0};
        SingleData::tilesets->push_back(t);
    }
    void TearDown() override {
        GM::TextureDispose();
        SingleData::Reset();
        DataManager::Reset();
        Config::Reset();
    }

    // 128 x 64: ground, wall, over-layer tile (clear 8-pixel border), red ground.
    static void WriteTileset() {
        Image img(128, 64, 0);
        auto fill = [&](int tile, std::uint32_t c, int inset) {
            const int tx = (tile % 4) * 32, ty = (tile / 4) * 32;  // from the top
            for (int y = inset; y < 32 - inset; ++y)
                for (int x = inset; x < 32 - inset; ++x)
                    img.SetPixel(tx + x, img.Height() - 1 - (ty + y), c);
        };
        fill(kGround, kGreen, 0);
        fill(kWall, kBrown, 0);
        fill(kOver, kYellow, 8);
        fill(kRedGround, kRed, 0);
        ASSERT_TRUE(img.SavePNG(Config::TilesetLibFolder() + "fixture.png"));
    }
    static void WriteBackdrop() {
        Image img(16, 16, kSky);
        ASSERT_TRUE(img.SavePNG(Config::ParallaxLibFolder() + "sky.png"));
    }

    // A 12 x 10 map: ground on columns 0..7 (red at (1, 1)), nothing on 8..11 so the
    // backdrop shows; a wall along row 4 and at (9, 4); over-layer tiles on the wall
    // at (3, 4) and over the backdrop at (10, 2).
    static std::shared_ptr<MapInfoModel> FixtureMap(std::string farImg = "sky.png") {
        auto map = std::make_shared<MapInfoModel>(12, 10, 4, 7, std::move(farImg), "");
        auto& layers = *map->MapTileList;
        auto set = [&](int l, int x, int y, int t) {
            layers[l][static_cast<std::size_t>(y * 12 + x)] = t;
        };
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 8; ++x) set(0, x, y, kGround);
        set(0, 1, 1, kRedGround);
        for (int x = 1; x < 7; ++x) set(1, x, 4, kWall);
        set(1, 9, 4, kWall);
        set(2, 3, 4, kOver);
        set(2, 10, 2, kOver);
        return map;
    }

    // Draws the scene through a camera that shows the 12 x 10 map at 32 pixels a cell.
    Image Render(const std::string& shotName) {
        auto target = engine::RenderTarget::Create(384, 320);
        EXPECT_NE(target, nullptr);
        auto* camObject = SceneObject::Create("Main Camera");
        camObject->SetPosition({6, -5, -20});
        auto* cam = camObject->AddComponent<engine::Camera>();
        cam->orthographicSize = 5;
        cam->nearClip = 0;
        cam->farClip = 40;
        cam->backgroundColor = Color{1, 0, 1, 1};
        cam->targetTexture = target;
        engine::SceneRenderer renderer;
        renderer.Render(*cam);
        const std::string dir = VELLOMAR_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(target->SavePNG(dir + "/" + shotName));
        return target->ReadPixels();
    }
    // The pixel at (px, py) inside cell (x, y), measured from the cell's top-left.
    static std::uint32_t At(const Image& img, int x, int y, int px = 16, int py = 16) {
        return img.Pixel(x * 32 + px, img.Height() - 1 - (y * 32 + py)) | 0xff000000u;
    }
    // An actor-like sprite: 1 x 2 units, its centre at world point p, at the actor
    // depth of its row.
    static void Actor(Vec3 p) {
        auto* o = SceneObject::Create("actor");
        o->SetPosition({p.x, p.y, 0.1f * p.y - 0.9f});
        auto* r = o->AddComponent<engine::SpriteRenderer>();
        r->sprite = engine::Sprite::Of(engine::Texture::FromImage(Image(32, 64, kWhite)), 32);
    }

    engine::Scene scene_{nullptr};
    std::filesystem::path root_;
};

TEST_F(SceneMapDrawTest, DrawsThreeLayersOverTheBackdropInDepthOrder) {
    SceneMapDraw* view = SceneMapDraw::GenerateMap(FixtureMap());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Backdrop(), nullptr);
    EXPECT_NE(view->Object()->FindChild("TilemapData"), nullptr);
    EXPECT_EQ(view->Tileset()->id, 4);
    // Every chunk of every layer draws with the tileset's one material.
    const auto shared = TilesetImages::MaterialOf(*view->Tileset());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetShader()->Name(), "Unlit/Transparent");
    EXPECT_EQ(shared->MainTexture(), GM::Texture(Config::TilesetLibFolder() + "fixture.png"));
    ASSERT_EQ(view->TileChunkView()->TileChunkLayers.size(), 3u);
    for (const auto& layer : view->TileChunkView()->TileChunkLayers)
        for (const TileChunk* chunk : layer.TileChunks)
            EXPECT_EQ(chunk->Object()->GetComponent<engine::MeshRenderer>()->material, shared);
    // One actor behind the wall (standing on row 3), one in front (on row 5).
    Actor({2.5f, -3.5f, 0});
    Actor({4.5f, -5.5f, 0});

    const Image img = Render("mapengine-scene.png");
    EXPECT_EQ(At(img, 0, 0), kGreen);
    EXPECT_EQ(At(img, 1, 1), kRed);
    EXPECT_EQ(At(img, 10, 0), kSky);         // backdrop where no tile is
    EXPECT_EQ(At(img, 9, 4), kBrown);        // a wall over the backdrop
    EXPECT_EQ(At(img, 1, 4), kBrown);        // the wall over the ground
    EXPECT_EQ(At(img, 3, 4), kYellow);       // the over-layer tile over the wall
    EXPECT_EQ(At(img, 3, 4, 2, 2), kBrown);  // ... through its clear border
    EXPECT_EQ(At(img, 10, 2), kYellow);
    EXPECT_EQ(At(img, 10, 2, 2, 2), kSky);
    // Row-sorted tiles interleave with actors.
    EXPECT_EQ(At(img, 2, 4, 16, 6), kBrown);   // the actor above the wall is behind it
    EXPECT_EQ(At(img, 2, 3), kWhite);          // ... and in front of the ground
    EXPECT_EQ(At(img, 4, 4, 16, 26), kWhite);  // the actor below the wall is in front
    EXPECT_EQ(At(img, 4, 4, 16, 6), kBrown);   // (it reaches only half a cell up)
}

TEST_F(SceneMapDrawTest, APoolOverTheRecordsDrawsWithTheTilesetImageWithoutAMapView) {
    // The editor's view builds its own pool over the records; no run-time view, which
    // would have hooked the tileset records to the image cache, came first.
    TilesetsModel::SetImages(nullptr);
    auto map = FixtureMap("");
    auto tileset = SingleData::GetTile(4);
    auto* pool = SceneObject::Create("TilemapData")->AddComponent<TileChunkPool>();
    pool->Initialize(*map, *tileset);
    pool->LoadMap();
    const auto* renderer = pool->ChunkAt(0, 0, 0)->Object()->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer->material, nullptr);
    EXPECT_EQ(renderer->material->MainTexture(),
              GM::Texture(Config::TilesetLibFolder() + "fixture.png"));
    EXPECT_EQ(tileset->width, 4);  // the record kept its own size: its image was found
    const Image img = Render("mapengine-pool-only.png");
    EXPECT_EQ(At(img, 1, 1), kRed);
}

TEST_F(SceneMapDrawTest, WithoutABackdropImageThereIsNoBackdrop) {
    support::ExpectWarnings(1);
    for (const char* far : {"", "missing.png", "../sky.png"}) {
        SceneMapDraw* view = SceneMapDraw::GenerateMap(FixtureMap(far));
        EXPECT_EQ(view->Backdrop(), nullptr) << far;
        SceneObject::DestroyImmediate(view->Object());
    }
    SceneMapDraw::GenerateMap(FixtureMap(""));
    const Image img = Render("mapengine-no-backdrop.png");
    EXPECT_EQ(At(img, 10, 0), 0xffff00ffu);  // the camera's background
    EXPECT_EQ(At(img, 0, 0), kGreen);
}

TEST_F(SceneMapDrawTest, InitializedAgainItShowsOnlyTheNewMap) {
    SceneMapDraw* view = SceneMapDraw::GenerateMap(FixtureMap());
    auto second = std::make_shared<MapInfoModel>(12, 10, 4, 8, "", "");
    for (auto& cell : (*second->MapTileList)[0]) cell = kRedGround;
    view->Initialize(SingleData::GetTile(4), second);
    EXPECT_EQ(view->Object()->ChildCount(), 1);  // one "TilemapData", no backdrop
    EXPECT_EQ(view->Backdrop(), nullptr);
    const Image img = Render("mapengine-second-map.png");
    EXPECT_EQ(At(img, 10, 0), kRed);
    EXPECT_EQ(At(img, 3, 4), kRed);
}

TEST_F(SceneMapDrawTest, AMissingTilesetDrawsWithTheEmptyTileset) {
    auto map = FixtureMap("");
    map->TileID = 99;
    SceneMapDraw* view = SceneMapDraw::GenerateMap(map);
    ASSERT_NE(view->Tileset(), nullptr);
    EXPECT_EQ(view->Tileset()->width, 8);  // the built-in image is 256 pixels wide
    EXPECT_EQ(view->Tileset()->collider.size(), 64u);
}

TEST_F(SceneMapDrawTest, PassabilityAndPathsOverTheMapRecords) {
    support::ExpectWarnings(2);
    SceneMapDraw* view = SceneMapDraw::GenerateMap(FixtureMap(""));
    const Vec3 up{0, 1, 0}, down{0, -1, 0}, right{1, 0, 0};
    EXPECT_TRUE(view->GetCollisionAt(Centre(2, 3), down));    // into the wall
    EXPECT_FALSE(view->GetCollisionAt(Centre(2, 3), right));  // along the ground
    EXPECT_TRUE(view->GetCollisionAt(Centre(7, 0), right));   // no tile at column 8
    EXPECT_TRUE(view->CurCollision(Centre(2, 4), up));        // the wall itself
    EXPECT_TRUE(view->IsCollider(Centre(9, 0), 0));
    EXPECT_EQ(SceneMapDraw::offset[5], 0);

    // Around the wall: from above it to below it.
    const auto codes = view->FindPath(Centre(3, 3), Centre(3, 5));
    EXPECT_EQ(codes.size(), 8u);
    // A solid event on the goal.
    view->SetSolidEventTest(
        [](Vec3 p) { return static_cast<int>(p.x) == 3 && static_cast<int>(-p.y) == 5; });
    EXPECT_TRUE(view->FindPath(Centre(3, 3), Centre(3, 5)).empty());
    // Editing the record shows at once: a gap in the wall.
    (*view->MapData()->MapTileList)[1][4 * 12 + 3] = -1;
    view->SetSolidEventTest({});
    EXPECT_EQ(view->FindPath(Centre(3, 3), Centre(3, 5)), (std::vector<int>{0, 0}));
    // The event test stays when the view is built again for another map.
    view->SetSolidEventTest(
        [](Vec3 p) { return static_cast<int>(p.x) == 3 && static_cast<int>(-p.y) == 5; });
    view->Initialize(SingleData::GetTile(4), FixtureMap(""));
    EXPECT_TRUE(view->FindPath(Centre(3, 3), Centre(3, 5)).empty());
    EXPECT_EQ(view->FindPath(Centre(3, 3), Centre(2, 5)).size(), 7u);
}

TEST_F(SceneMapDrawTest, MapRecordsById) {
    EXPECT_EQ(SceneMapDraw::GetMapInfoByID(3), nullptr);  // not in the map list
    auto list = DataManager::Get<MapInfoDataServer>(Config::DataLibFolder() + "mapinfos.json");
    MapListItemModel entry;
    entry.MapID = 3;
    entry.MapName = "three";
    entry.MapPath = entry.FileName();
    ASSERT_TRUE(list->AddItem(entry));
    auto store = EventDataServer::NewDataServer(Config::DataLibFolder() + entry.FileName());
    store->Data = FixtureMap();
    store->Data->MapID = 0;
    ASSERT_TRUE(store->SaveData().ok());
    auto map = SceneMapDraw::GetMapInfoByID(3);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->MapID, 3);
    EXPECT_EQ(map->Width, 12);
    EXPECT_EQ((*map->MapTileList)[1][4 * 12 + 1], kWall);
    EXPECT_EQ(SceneMapDraw::GetMapInfoByID(4), nullptr);
}

}  // namespace
