#include "editor/map/MapEditorUIController.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "MapScreensTestSupport.h"
#include "data/EventConst.h"
#include "editor/events/EventEditorUIController.h"
#include "engine/Image.h"
#include "engine/InputInjector.h"
#include "mapengine/Cameras.h"
#include "mapengine/ResCreator.h"
#include "services/images/GM.h"
#include "services/images/TextureLoader.h"
#include "support/ExpectedWarnings.h"
#include "support/SceneWindow.h"
#include "ui/Input.h"

namespace {

using namespace maptest;

// The template's tileset (8 x 4 tiles) replaced by one whose tile (1, 0) is
// empty and whose tile (2, 0) holds a single opaque pixel that lies between
// the sampled points; every other tile is opaque.
void WriteTestTileset(const fs::path& file) {
    engine::Image image(256, 128, 0xff3c8c3cu);
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 96; ++x) image.SetPixel(x, 127 - y, 0);
    image.SetPixel(64 + 5, 127 - 5, 0xffffffffu);
    ASSERT_TRUE(image.SavePNG(file.string()));
}

// A screen pushed above the editor, as the event editor or a test play is.
class CoveringScreen : public BaseController {
  protected:
    void OnInit() override {
        mview = std::make_shared<ui::Component>();
        BaseController::OnInit();
    }
};

class MapEditorTest : public MapScreenTest {
  protected:
    void SetUp() override {
        MapScreenTest::SetUp();
        std::string error;
        scene_ = testsupport::SceneWindow::Open(app_, &error);
        ASSERT_NE(scene_, nullptr) << error;
        app_.GetInput().SetWindowSize(720, 1280);
        TextureLoader::Register();
        ResCreator::Load();
        inject_ = std::make_unique<engine::InputInjector>(app_);
        // The program's camera, which the editor's cameras take as their main one.
        engine::Camera* camera = scene_->MainCamera();
        camera->nearClip = -20;
        camera->farClip = 20;
        WriteTestTileset(Project() / "image" / "tileset" / "World.png");
        SingleData::Load();
        MapListUIController::Seams().createMapEditor =
            MapListUIController::DefaultSeams().createMapEditor;
    }
    void TearDown() override {
        StateManager::DestroyOnQuit();
        MapScreenTest::TearDown();
        ResCreator::Reset();
        GM::TextureDispose();
        inject_.reset();
        scene_.reset();
    }
    MapEditorUIController* Open(int mapId = 0) {
        UState* s = MapListUIController::Seams().createMapEditor(mapId);
        editor_ = dynamic_cast<MapEditorUIController*>(s);
        EXPECT_NE(editor_, nullptr);
        StateManager::Instance()->Push(s);
        app_.Step(12);  // the entry transition
        return editor_;
    }
    EventEditor::UI_EditorBar& Bar() { return *editor_->View()->m_top; }
    ui::Graph& Frame() { return *editor_->View()->m_tileset->m_selectbox; }
    // A touch on a palette cell, in window pixels (the palette starts at y 738).
    static engine::Vec2 PalettePoint(int column, int row) {
        return {column * 90.f + 45, 738 + row * 90.f + 45};
    }
    void Down(engine::Vec2 p) {
        inject_->MouseMove(p.x, p.y);
        inject_->MouseDown(engine::MouseButton::Left, p.x, p.y);
        app_.Step(1);
    }
    void Move(engine::Vec2 p) {
        inject_->MouseMove(p.x, p.y);
        app_.Step(1);
    }
    void Up(engine::Vec2 p) {
        inject_->MouseUp(engine::MouseButton::Left, p.x, p.y);
        app_.Step(1);
    }
    void Tap(engine::Vec2 p) {
        Down(p);
        Up(p);
    }
    // A map cell's centre in window pixels through the main camera.
    static engine::Vec2 CellPoint(int x, int y) {
        const engine::Vec3 s = Cameras::main()->WorldToScreenPoint({x + 0.5f, -y - 0.5f, 0});
        return {s.x, 1280.f - s.y};
    }
    void Stroke(int x, int y) {
        Down(CellPoint(x, y));
        Up(CellPoint(x, y));
    }
    const TileBrush::TileAction& Brush() { return *editor_->MapView()->Brush()->BrushAction; }
    std::vector<int> BrushTiles() {
        std::vector<int> tiles;
        for (const auto& t : Brush().aTileData) tiles.push_back(t.Tile_type);
        return tiles;
    }
    struct FrameRect {
        float x, y, w, h;
        bool operator==(const FrameRect&) const = default;
    };
    FrameRect FrameAt() { return {Frame().X(), Frame().Y(), Frame().Width(), Frame().Height()}; }
    int SavedTile(int x, int y, int layer = 0) {
        auto map = EventDataServer::GetMapInfo(DataFile("map0.json").string());
        return (*map->MapTileList)[static_cast<std::size_t>(layer)]
                                  [static_cast<std::size_t>(x + y * map->Width)];
    }

    std::unique_ptr<testsupport::SceneWindow> scene_;
    std::unique_ptr<engine::InputInjector> inject_;
    MapEditorUIController* editor_ = nullptr;
};

TEST_F(MapEditorTest, APaletteTapGivesOneTileAndADoubleTapDragSelectsARectangle) {
    Open();
    Tap(PalettePoint(2, 1));
    EXPECT_EQ(BrushTiles(), std::vector<int>{2 + 1 * 8});
    EXPECT_EQ(FrameAt(), (FrameRect{180, 90, 90, 90}));

    // Down-right from (3, 1) and up-left from the mirrored corner give one rectangle.
    for (const auto& [from, to] : std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>>{
             {{3, 0}, {6, 2}}, {{6, 2}, {3, 0}}}) {
        app_.Step(10);  // the double tap's window has passed
        Tap(PalettePoint(from.first, from.second));
        Down(PalettePoint(from.first, from.second));
        Move(PalettePoint(to.first, to.second));
        Up(PalettePoint(to.first, to.second));
        EXPECT_EQ(FrameAt(), (FrameRect{270, 0, 360, 270}));
        EXPECT_EQ(Brush().aTileData.size(), 12u);
    }
    // Taps on two different cells in quick succession are two single taps.
    app_.Step(10);
    Tap(PalettePoint(0, 3));
    Tap(PalettePoint(1, 3));
    Move(PalettePoint(3, 3));
    EXPECT_EQ(BrushTiles(), std::vector<int>{1 + 3 * 8});
}

TEST_F(MapEditorTest, ATransparentPaletteCellGivesTheClearingBrush) {
    Open();
    EXPECT_TRUE(editor_->GetAlpha(1, 0));
    EXPECT_TRUE(editor_->GetAlpha(2, 0)) << "its one opaque pixel lies between the samples";
    EXPECT_FALSE(editor_->GetAlpha(0, 0));
    Tap(PalettePoint(1, 0));
    EXPECT_EQ(BrushTiles(), std::vector<int>{-1});
}

TEST_F(MapEditorTest, TheEraserDisablesThePaletteAndThePenComesBackOnTileZero) {
    Open();
    Tap(PalettePoint(5, 2));
    Bar().m_c2->SetSelectedIndex(2);
    EXPECT_FALSE(Frame().Visible());
    EXPECT_FALSE(editor_->View()->m_tileset->Touchable());
    Bar().m_c2->SetSelectedIndex(0);
    EXPECT_TRUE(Frame().Visible());
    EXPECT_EQ(FrameAt(), (FrameRect{0, 0, 90, 90}));
    EXPECT_EQ(BrushTiles(), std::vector<int>{0});
    // Pen to rectangle keeps the brush.
    Tap(PalettePoint(5, 2));
    Bar().m_c2->SetSelectedIndex(1);
    EXPECT_EQ(BrushTiles(), std::vector<int>{5 + 2 * 8});
}

TEST_F(MapEditorTest, LayersToolPopAndTheEventLayer) {
    Open();
    EXPECT_FALSE(editor_->View()->m_elist->Visible()) << "no template list on a tile layer";
    Bar().m_1->DispatchEvent(ui::Events::kClick);
    EXPECT_TRUE(Bar().m_toolpop->Visible()) << "a tap on the current layer opens the tools";
    Bar().m_cancel->DispatchEvent(ui::Events::kClick);
    EXPECT_FALSE(Bar().m_toolpop->Visible());
    Bar().m_c1->SetSelectedIndex(1);
    Bar().m_2->DispatchEvent(ui::Events::kClick);
    EXPECT_FALSE(Bar().m_toolpop->Visible()) << "a tap on another layer only switches";
    EXPECT_EQ(editor_->MapView()->CurrentLayer(), 1);

    Bar().m_c1->SetSelectedIndex(3);
    EXPECT_TRUE(editor_->View()->m_elist->Visible());
    EXPECT_FALSE(Bar().m_title->Visible());
    EXPECT_FALSE(Bar().m_toolicon->Visible());
    EXPECT_EQ(editor_->View()->m_c1->SelectedIndex(), 1);
    Bar().m_c1->SetSelectedIndex(0);
    EXPECT_FALSE(editor_->View()->m_elist->Visible());
    EXPECT_TRUE(Bar().m_title->Visible());
    EXPECT_EQ(editor_->View()->m_c1->SelectedIndex(), 0);
}

TEST_F(MapEditorTest, SwipesOnTheBarLockAndFoldThePalette) {
    Open();
    auto swipe = [&](float dy) {
        Down({360, 100});
        Move({360, 100 + dy / 2});
        Move({360, 100 + dy});
        Up({360, 100 + dy});
    };
    swipe(100);  // down
    EXPECT_TRUE(editor_->BarsLocked());
    EXPECT_TRUE(Bar().m_lock->Visible());
    EXPECT_EQ(editor_->View()->m_c1->SelectedIndex(), 1);
    // Painting no longer folds or shows the palette.
    Stroke(2, 5);
    EXPECT_EQ(editor_->View()->m_c1->SelectedIndex(), 1);
    swipe(-100);  // up: the palette comes back, still locked
    EXPECT_EQ(editor_->View()->m_c1->SelectedIndex(), 0);
    EXPECT_TRUE(editor_->BarsLocked());
    swipe(-100);
    EXPECT_FALSE(editor_->BarsLocked());
    EXPECT_FALSE(Bar().m_lock->Visible());
    swipe(60);  // within 90: nothing
    EXPECT_FALSE(editor_->BarsLocked());
}

TEST_F(MapEditorTest, StrokesUndoAndTheMapFileWrittenOnLeaving) {
    Open();
    Tap(PalettePoint(4, 1));
    const int painted = 4 + 8;
    // Rows 4 and below lie between the bar and the palette.
    Stroke(1, 4);
    Stroke(2, 4);
    Stroke(3, 4);
    EXPECT_NE(SavedTile(1, 4), painted) << "nothing written while painting";
    // Ctrl+Shift+Z is redo elsewhere; this screen has none, so it changes nothing.
    for (SDL_Scancode shift : {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT}) {
        inject_->KeyDown(SDL_SCANCODE_LCTRL);
        inject_->KeyDown(shift);
        inject_->KeyDown(SDL_SCANCODE_Z);
        app_.Step(1);
        inject_->KeyUp(SDL_SCANCODE_Z);
        inject_->KeyUp(shift);
        inject_->KeyUp(SDL_SCANCODE_LCTRL);
        app_.Step(1);
    }
    inject_->KeyDown(SDL_SCANCODE_LCTRL);
    inject_->KeyDown(SDL_SCANCODE_Z);
    app_.Step(1);
    inject_->KeyUp(SDL_SCANCODE_Z);
    inject_->KeyUp(SDL_SCANCODE_LCTRL);
    app_.Step(1);
    const int before =
        EventDataServer::GetMapInfo(
            (fs::path(VELLOMAR_SHIPPED_ASSETS_DIR) / "NewProject/data/map0.json").string())
            ->MapTileList->at(0)[3 + 4 * 20];

    editor_->View()->m_c2->SetSelectedIndex(2);
    StateManager::Instance()->CurState()->GoBack();
    app_.Step(2);
    EXPECT_EQ(editor_->View()->m_c2->SelectedIndex(), 0) << "the first back closes the pop";
    StateManager::Instance()->CurState()->GoBack();
    app_.Step(6);
    EXPECT_EQ(SavedTile(1, 4), painted);
    EXPECT_EQ(SavedTile(2, 4), painted) << "Ctrl+Shift+Z undid nothing";
    EXPECT_EQ(SavedTile(3, 4), before) << "the undone stroke is not in the file";
}

// The strokes' history is the edit state's, which the map view paints into;
// each opening of the map starts with an empty one.
TEST_F(MapEditorTest, TheStrokesHistoryBelongsToTheOpenedMap) {
    Open();
    Tap(PalettePoint(4, 1));
    Stroke(1, 4);
    Stroke(2, 4);
    const std::shared_ptr<PaintHistory> history = editor_->EditState().History();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(&editor_->MapView()->Brush()->Paints(), history.get());
    EXPECT_EQ(history->Actions().size(), 2u);
    Bar().m_undoBtn->DispatchEvent(ui::Events::kClick);
    EXPECT_EQ(history->Index(), 0);
    StateManager::Instance()->CurState()->GoBack();
    app_.Step(6);
    EXPECT_EQ(history->Actions().size(), 2u) << "kept by whoever holds it after the view went";
    Open();
    EXPECT_NE(editor_->EditState().History(), history);
    EXPECT_TRUE(editor_->EditState().History()->Actions().empty());
}

// The tap on the map list's row that opens the editor ends over the map: it
// is not a touch of the map, so nothing is painted where it was lifted.
TEST_F(MapEditorTest, TheTapThatOpensTheEditorPaintsNothing) {
    {
        // A new, empty 10 x 10 map, so whatever is painted shows.
        auto store = EventDataServer::NewDataServer(DataFile("map2.json").string());
        store->Data->Width = store->Data->Height = 10;
        store->Data->MapTileList = std::vector<std::vector<int>>(3, std::vector<int>(100, -1));
        store->Data->MapEventList.clear();
        ASSERT_TRUE(store->SaveData());
    }
    auto* list = BaseController::CreateK<MapListUIController>(Entry(-1));
    StateManager::Instance()->Push(list);
    app_.Step(20);
    ui::List* rows = list->View()->m_mapList;
    ui::Object* row = rows->GetChildAt(rows->ItemIndexToChildIndex(2));
    ASSERT_NE(row, nullptr);
    const ui::Vec2 at = row->LocalToRoot({300, row->Height() / 2});
    ASSERT_GT(at.y, 300) << "the row lies over where the map will be";
    Tap({at.x, at.y});
    app_.Step(20);
    editor_ = dynamic_cast<MapEditorUIController*>(StateManager::Instance()->CurState());
    ASSERT_NE(editor_, nullptr);
    StateManager::Instance()->CurState()->GoBack();
    app_.Step(10);
    auto map = EventDataServer::GetMapInfo(DataFile("map2.json").string());
    for (const auto& layer : *map->MapTileList)
        EXPECT_EQ(std::count(layer.begin(), layer.end(), -1), static_cast<long>(layer.size()));
}

// Closing the window while painting releases the screens top-down, as
// leaving them would: the strokes are in the map file afterwards.
TEST_F(MapEditorTest, QuittingWhileEditingWritesTheMap) {
    Open();
    Tap(PalettePoint(4, 1));
    Stroke(1, 4);
    Stroke(2, 5);
    ASSERT_NE(SavedTile(1, 4), 4 + 8);
    // What the program does once its window has closed.
    app_.Quit();
    StateManager::DestroyOnQuit();
    EXPECT_EQ(SavedTile(1, 4), 4 + 8);
    EXPECT_EQ(SavedTile(2, 5), 4 + 8);
}

TEST_F(MapEditorTest, TheDatabasePagesGetTheMapWrittenAndTheCameraStaysWhereItWas) {
    Open();
    Tap(PalettePoint(4, 1));
    Stroke(5, 5);
    Bar().m_settingBtn->DispatchEvent(ui::Events::kClick);
    EXPECT_EQ(databaseOpened_, 1);
    EXPECT_EQ(SavedTile(5, 5), 4 + 8);

    engine::Camera* cam = Cameras::main();
    cam->orthographicSize = 7;
    cam->Object()->SetPosition({4, -3, cam->Object()->Position().z});
    const engine::Vec3 kept = cam->Object()->Position();
    // A screen above moves the camera; coming back puts it where it was.
    StateManager::Instance()->Push(BaseController::CreateK<CoveringScreen>());
    app_.Step(4);
    cam->orthographicSize = 12;
    cam->Object()->SetPosition({0, 0, kept.z});
    StateManager::Instance()->Pop();
    app_.Step(4);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 7);
    EXPECT_EQ(cam->Object()->Position(), kept);
}

// The map file as a file: which one is there (a write renames a new file
// over it) and what it holds.
struct FileMark {
    ino_t inode = 0;
    std::string bytes;
    bool operator==(const FileMark&) const = default;
};
FileMark MarkOf(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return {};
    std::ifstream in(file, std::ios::binary);
    return {st.st_ino, std::string(std::istreambuf_iterator<char>(in), {})};
}

// Opening a map and leaving it leaves its file alone, and the project's
// system and template files the editor saves as it goes, in every way of
// leaving and after a look at the database pages.
TEST_F(MapEditorTest, LeavingWithoutAChangeWritesNothing) {
    const std::vector<fs::path> files = {DataFile("map0.json"), DataFile("system.json"),
                                         fs::path(Config::StuffPath())};
    {
        // The files as this program writes them, so that unchanged ones are
        // the same byte for byte.
        Open();
        StateManager::Instance()->CurState()->GoBack();
        app_.Step(6);
    }
    auto marks = [&] {
        std::vector<FileMark> all;
        for (const fs::path& f : files) all.push_back(MarkOf(f));
        return all;
    };
    const std::vector<FileMark> before = marks();
    for (const FileMark& m : before) ASSERT_FALSE(m.bytes.empty());

    Open();
    Tap(PalettePoint(4, 1));  // a brush taken is no change of the map
    Bar().m_settingBtn->DispatchEvent(ui::Events::kClick);
    EXPECT_EQ(databaseOpened_, 1);
    EXPECT_EQ(marks(), before) << "the database pages opened on an unchanged map";
    StateManager::Instance()->CurState()->GoBack();
    app_.Step(6);
    EXPECT_EQ(marks(), before) << "left without a change";

    Open();
    app_.Quit();
    StateManager::DestroyOnQuit();
    EXPECT_EQ(marks(), before) << "quit without a change";
    EXPECT_TRUE(toasts_.empty());
}

// A map file that cannot be written is reported once for each time it is
// tried, and the map is still written once it can be.
TEST_F(MapEditorTest, AFailedSaveOfTheMapIsReportedOnce) {
    const fs::path map = DataFile("map0.json");
    Open();
    Tap(PalettePoint(4, 1));
    Stroke(1, 4);
    // A pipe in the map file's place: the writer refuses to replace it.
    fs::remove(map);
    ASSERT_EQ(::mkfifo(map.c_str(), 0644), 0);
    support::ExpectWarnings(1);
    Bar().m_settingBtn->DispatchEvent(ui::Events::kClick);
    EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::SaveFail});

    fs::remove(map);
    toasts_.clear();
    StateManager::Instance()->CurState()->GoBack();
    app_.Step(6);
    EXPECT_TRUE(toasts_.empty());
    EXPECT_EQ(SavedTile(1, 4), 4 + 8);
}

}  // namespace

namespace {

TEST_F(MapEditorTest, TheMapsTilesetOutlivesAGrowingTableAndItsOwnDeletion) {
    Open();
    auto* palette = editor_->View()->m_tileset;
    ASSERT_NE(palette, nullptr);
    auto coverAndReturn = [&] {
        StateManager::Instance()->Push(BaseController::CreateK<CoveringScreen>());
        app_.Step(4);
        StateManager::Instance()->Pop();
        app_.Step(4);
    };
    // The tileset page adds rows to the table the editor's map reads its tileset from.
    for (int i = 0; i < 200; ++i) SingleData::tilesets->emplace_back().id = 100 + i;
    coverAndReturn();
    EXPECT_NE(editor_->MapView()->TilesetTexture(), nullptr);
    // The map's own tileset deleted on that page: the editor keeps showing it.
    const int shown = SingleData::mapdata ? SingleData::mapdata->TileID : 0;
    SingleData::tilesets->EraseIf([shown](const TilesetsModel& t) { return t.id == shown; });
    coverAndReturn();
    EXPECT_NE(editor_->MapView()->TilesetTexture(), nullptr);
    Stroke(2, 2);
    EXPECT_TRUE(editor_->isRunning());
}

TEST_F(MapEditorTest, PaintingFoldsThePaletteAndATouchOnThePaletteNeverPaintsTheMap) {
    Open();
    const engine::Vec2 underPalette = PalettePoint(4, 1);
    auto mapCellUnder = [&](engine::Vec2 window) {
        const engine::Vec3 w =
            Cameras::main()->ScreenToWorldPoint({window.x, 1280.f - window.y, 0});
        return std::pair<int, int>{static_cast<int>(std::floor(w.x)),
                                   static_cast<int>(std::floor(-w.y))};
    };
    const auto [cx, cy] = mapCellUnder(underPalette);
    const int tileBelow = editor_->MapView()->GetTile(cx, cy, 0);
    Tap(underPalette);
    EXPECT_EQ(editor_->MapView()->GetTile(cx, cy, 0), tileBelow);

    Down(CellPoint(2, 5));
    EXPECT_EQ(editor_->View()->m_c1->SelectedIndex(), 1) << "folded while the finger paints";
    EXPECT_EQ(editor_->MapView()->GetTile(2, 5, 0), 4 + 8);
    Up(CellPoint(2, 5));
    EXPECT_EQ(editor_->View()->m_c1->SelectedIndex(), 0) << "back on release";
}

TEST_F(MapEditorTest, Screenshots) {
    // The template's own tileset, for a picture a person would meet.
    fs::copy_file(fs::path(VELLOMAR_SHIPPED_ASSETS_DIR) / "NewProject/image/tileset/World.png",
                  Project() / "image" / "tileset" / "World.png",
                  fs::copy_options::overwrite_existing);
    GM::TextureDispose();
    Open();
    const fs::path dir = fs::path(VELLOMAR_TEST_OUTPUT_DIR) / "map-editor";
    fs::create_directories(dir);
    auto shoot = [&](const std::string& name) {
        app_.Step(8);
        const fs::path path = dir / name;
        fs::remove(path);
        scene_->Window().RequestScreenshot(path.string());
        app_.Step(1);
        EXPECT_TRUE(scene_->Window().ScreenshotTaken()) << scene_->Window().ScreenshotError();
    };
    Tap(PalettePoint(4, 1));
    shoot("pen.png");
    Bar().m_1->DispatchEvent(ui::Events::kClick);
    shoot("tools.png");
    Bar().m_c2->SetSelectedIndex(2);
    shoot("eraser.png");
    Bar().m_c2->SetSelectedIndex(1);
    app_.Step(10);
    Tap(PalettePoint(1, 2));
    Down(PalettePoint(1, 2));
    Move(PalettePoint(3, 3));
    Up(PalettePoint(3, 3));
    shoot("rectangle-brush.png");
    Bar().m_c1->SetSelectedIndex(3);
    shoot("event-layer.png");
}

}  // namespace

namespace {

class MapEditorEventLayerTest : public MapEditorTest {
  protected:
    void SetUp() override {
        MapEditorTest::SetUp();
        MapEditorUIController::Seams() = MapEditorUIController::DefaultSeams();
        MapEditorUIController::Seams().openEventEditor =
            [this](const MapElementModel& event, BaseController::Callback done, int link) {
                edited_.push_back(event);
                links_.push_back(link);
                done_ = std::move(done);
                return static_cast<UState*>(BaseController::CreateK<CoveringScreen>());
            };
    }
    void TearDown() override {
        MapEditorUIController::Seams() = MapEditorUIController::DefaultSeams();
        Config::isDebug = false;
        MapEditorTest::TearDown();
    }
    // The editor pushed above closes with this result.
    void CloseEditor(ScreenData result) {
        StateManager::Instance()->Pop();
        app_.Step(4);
        done_(result);
    }
    void Pick(int k) {
        ui::List* pop = editor_->View()->m_optionpop;
        pop->DispatchEvent(ui::Events::kClickItem, pop->GetChildAt(k));
    }
    void LongPressLift(int cell) {
        editor_->ClickEventElement(2, cell);
        editor_->ClickEventElement(1, cell);
    }
    std::shared_ptr<MapElementModel> EventAt(int cell) {
        return DataManager::Get<EventDataServer>()->GetElementModel(cell);
    }
    int PopPage() { return editor_->View()->m_c2->SelectedIndex(); }

    RecordList<MapElementModel> edited_;
    std::vector<int> links_;
    BaseController::Callback done_;
};

TEST_F(MapEditorEventLayerTest, ATapOnAnEmptyCellEditsANewEventAddedOnlyOnConfirm) {
    Open();
    Bar().m_c1->SetSelectedIndex(3);
    editor_->ClickEventElement(1, 73);
    ASSERT_EQ(edited_.size(), 1u);
    EXPECT_EQ(edited_[0].Name, "Ev009");
    EXPECT_EQ(edited_[0].Id, 9);
    EXPECT_EQ(edited_[0].Pos, 73);
    EXPECT_EQ(edited_[0].PageList->size(), 1u);
    EXPECT_EQ(EventAt(73), nullptr) << "nothing before the editor confirms";
    CloseEditor(ScreenData());
    EXPECT_EQ(EventAt(73), nullptr) << "a cancelled editor adds nothing";

    editor_->ClickEventElement(1, 73);
    MapElementModel confirmed = edited_.back();
    confirmed.Name = "Guard";
    CloseEditor(confirmed);
    ASSERT_NE(EventAt(73), nullptr);
    EXPECT_EQ(EventAt(73)->Name, "Guard");

    // The hero's cell opens nothing; an existing event opens a copy of itself.
    editor_->ClickEventElement(1, 150);
    EXPECT_EQ(edited_.size(), 2u);
    editor_->ClickEventElement(1, 110);
    ASSERT_EQ(edited_.size(), 3u);
    EXPECT_EQ(edited_.back().Name, "Elder");
    EXPECT_EQ(links_.back(), 0);
}

// The event editor's result that comes back after the map editor closed
// finds no event layer: it is dropped, and no later opening of the map gets it.
TEST_F(MapEditorEventLayerTest, AResultAfterTheMapEditorClosedIsDropped) {
    Open();
    Bar().m_c1->SetSelectedIndex(3);
    editor_->ClickEventElement(1, 73);
    ASSERT_EQ(edited_.size(), 1u);
    MapElementModel confirmed = edited_.back();
    confirmed.Name = "Late";
    const BaseController::Callback late = done_;
    StateManager::Instance()->Pop();  // the event editor
    StateManager::Instance()->Pop();  // the map editor
    app_.Step(4);
    ASSERT_NE(StateManager::Instance()->CurState(), editor_);
    late(confirmed);
    Open();
    EXPECT_EQ(EventAt(73), nullptr);
    late(confirmed);
    EXPECT_EQ(EventAt(73), nullptr) << "the reopened map is not the one the editor was for";
    EXPECT_EQ(ReadFile(DataFile("map0.json")).find("Late"), std::string::npos);
}

TEST_F(MapEditorEventLayerTest, TheOptionPop) {
    Open();
    Bar().m_c1->SetSelectedIndex(3);
    LongPressLift(73);
    EXPECT_EQ(PopPage(), 2);
    EXPECT_EQ(editor_->View()->m_info->Text(), "13,03 73");

    struct Step {
        int cell;
        int item;
        std::vector<std::string> toasts;  // what it says
        int popAfter;
    };
    const std::vector<Step> steps = {
        {110, 0, {EventConst::CantSetStartPos}, 2},  // an event's cell keeps the pop open
        {73, 1, {EventConst::NoDataCopy}, 0},
        {73, 3, {EventConst::NoDataDele}, 0},
        {73, 4, {EventConst::NoDataShear}, 0},
        {73, 2, {EventConst::NoDataPaste}, 0},
        {110, 1, {}, 0},
        {73, 2, {}, 0},
        {110, 4, {}, 0},
        {74, 0, {}, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("cell " + std::to_string(s.cell) + " item " + std::to_string(s.item));
        toasts_.clear();
        LongPressLift(s.cell);
        Pick(s.item);
        EXPECT_EQ(toasts_, s.toasts);
        EXPECT_EQ(PopPage(), s.popAfter);
        editor_->View()->m_c2->SetSelectedIndex(0);
    }
    ASSERT_NE(EventAt(73), nullptr) << "pasted";
    EXPECT_EQ(EventAt(73)->Name, "Elder");
    EXPECT_NE(EventAt(73)->Id, 1) << "a pasted event gets an id of its own";
    EXPECT_EQ(EventAt(110), nullptr) << "cut";
    EXPECT_TRUE(SingleData::eventcopy);
    EXPECT_EQ(SingleData::system->StartPos, 74);
    EXPECT_TRUE(editor_->IsHeroPos(74));
}

TEST_F(MapEditorEventLayerTest, TestPlaySavesFirstAndPlaysThePortraitProjectUpright) {
    Open();
    Tap(PalettePoint(4, 1));
    Stroke(5, 5);
    UState* title = nullptr;
    MapEditorUIController::Seams().createTitleScreen = [&] {
        title = BaseController::CreateK<CoveringScreen>();
        return title;
    };
    SingleData::system->StartPos = 75;
    Bar().m_runBtn->DispatchEvent(ui::Events::kClick);
    app_.Step(4);
    EXPECT_TRUE(Config::isDebug);
    EXPECT_FALSE(Config::isLand) << "the template's portrait switch is on";
    EXPECT_EQ(StateManager::Instance()->CurState(), title);
    EXPECT_EQ(SavedTile(5, 5), 4 + 8) << "the map file is written before the run";
    EXPECT_EQ(nlohmann::json::parse(ReadFile(DataFile("system.json")))["StartPos"], 75);
}

}  // namespace

namespace {

class MapEditorTemplatesTest : public MapEditorEventLayerTest {
  protected:
    void OpenEventLayer() {
        Open();
        Bar().m_c1->SetSelectedIndex(3);
        app_.Step(8);
    }
    // A long press on the cell, the finger dragged to a window point, the lift.
    void HoldAndDrop(int cell, engine::Vec2 to, int liftCell) {
        const engine::Vec2 at = CellPoint(cell % 20, cell / 20);
        inject_->MouseMove(at.x, at.y);
        app_.Step(1);
        editor_->ClickEventElement(2, cell);
        inject_->MouseMove(to.x, to.y);
        app_.Step(2);
        EXPECT_EQ(editor_->FingerState(), 2) << "the hold became a drag";
        editor_->ClickEventElement(1, liftCell);
    }
    StuffDataServer& Templates() { return *DataManager::Get<StuffDataServer>(); }
    static constexpr engine::Vec2 kOverList{360, 1137};
};

TEST_F(MapEditorTemplatesTest, AnEventDroppedOnTheListBecomesATemplateOnce) {
    OpenEventLayer();
    const int before = Templates().Count();
    HoldAndDrop(110, kOverList, -1);
    ASSERT_EQ(Templates().Count(), before + 1);
    const MapElementModel* made = Templates().Get(before);
    auto elder = EventAt(110);
    ASSERT_TRUE(made && elder);
    EXPECT_EQ(elder->link, made->Id);
    EXPECT_FALSE(elder->PageList) << "its pages are the template's now";
    EXPECT_EQ(made->Name, "Elder");
    EXPECT_EQ(editor_->View()->m_elist->NumItems(), before + 1);
    toasts_.clear();
    HoldAndDrop(110, kOverList, -1);
    EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::CantAddRepeat});
    EXPECT_EQ(Templates().Count(), before + 1);
}

// Where a held event or the start point lands.
TEST_F(MapEditorTemplatesTest, DraggingEventsAndTheStartPoint) {
    OpenEventLayer();
    struct Case {
        int from;
        int to;    // the cell under the lift, -1 off the map
        int ends;  // where it stands afterwards
    };
    for (const Case& c : std::vector<Case>{{192, 73, 73},    // onto a free cell
                                           {73, 110, 73},    // onto an event: stays
                                           {73, -1, 73},     // off the map: stays
                                           {150, 74, 74},    // the start point
                                           {74, 84, 74}}) {  // the start onto an event
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        HoldAndDrop(c.from, CellPoint(2, 6), c.to);
        if (c.from == 150 || c.from == 74)
            EXPECT_EQ(SingleData::system->StartPos, c.ends);
        else
            EXPECT_NE(EventAt(c.ends), nullptr);
        EXPECT_EQ(editor_->FingerState(), 0);
    }
    EXPECT_EQ(EventAt(192), nullptr);
    EXPECT_EQ(EventAt(73)->Name, "Villager");
}

TEST_F(MapEditorTemplatesTest, ATemplateDraggedOntoTheMapPlacesALinkedEvent) {
    OpenEventLayer();
    ASSERT_GE(Templates().Count(), 1);
    const MapElementModel slime = *Templates().Get(0);
    const engine::Vec2 item{45, 1137};
    Down(item);
    Move({45, 1080});
    Move({45, 1030});  // up by more than 90: the drag begins
    Move(CellPoint(4, 6));
    Move(CellPoint(4, 6));
    Up(CellPoint(4, 6));
    const int cell = 4 + 6 * 20;
    ASSERT_NE(EventAt(cell), nullptr);
    EXPECT_EQ(EventAt(cell)->link, slime.Id);
    EXPECT_EQ(EventAt(cell)->Name, slime.Name);

    // A short move up that ends over the map, just above the list, places nothing.
    app_.Step(10);
    const int above = static_cast<int>(
        std::floor(-Cameras::main()->ScreenToWorldPoint({45, 1280.f - 1077, 0}).y));
    const int aboveCell = 0 + above * 20;
    const bool wasFree = EventAt(aboveCell) == nullptr;
    Down(item);
    Move({45, 1100});
    Move({45, 1077});
    Up({45, 1077});
    if (wasFree) {
        EXPECT_EQ(EventAt(aboveCell), nullptr);
    }
}

TEST_F(MapEditorTemplatesTest, ATemplateDroppedOnTheDeleteZoneGoesAfterTheQuestion) {
    OpenEventLayer();
    const int before = Templates().Count();
    ASSERT_GE(before, 1);
    const engine::Vec2 item{45, 1137};
    Down(item);
    Move({45, 1170});
    Move({45, 1230});  // down by more than 60, into the delete zone
    Up({45, 1230});
    auto* ask = OpenDialog(editor_);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->view->m_title->Text(), EventConst::DeleteTempTip);
    Click(ask->view->m_confirmBtn);
    app_.Step(4);
    EXPECT_EQ(Templates().Count(), before - 1);
}

// With every event id of the map in use, a tap and a template dropped on the
// map are each refused: no event ever gets id -1.
TEST_F(MapEditorTemplatesTest, NoFreeEventIdRefusesEveryWayOfAddingAnEvent) {
    OpenEventLayer();
    ASSERT_GE(Templates().Count(), 1);
    const auto store = DataManager::Get<EventDataServer>();
    const int cells = store->Data->Width * store->Data->Height;
    for (int id = 1; id < cells; ++id) {
        if (store->GetNewID() != id) continue;
        MapElementModel filler;
        filler.Id = id;
        filler.Pos = 0;
        filler.Name = std::string("F");
        store->Data->MapEventList.push_back(filler);
    }
    ASSERT_EQ(store->GetNewID(), -1);
    const std::size_t count = store->Data->MapEventList.size();

    toasts_.clear();
    editor_->ClickEventElement(1, 73);
    EXPECT_TRUE(edited_.empty()) << "no editor opens on an event it could not add";
    EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::MaxValue});

    toasts_.clear();
    const engine::Vec2 item{45, 1137};
    Down(item);
    Move({45, 1080});
    Move({45, 1030});
    Move(CellPoint(4, 6));
    Move(CellPoint(4, 6));
    Up(CellPoint(4, 6));
    EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::MaxValue});

    EXPECT_EQ(store->Data->MapEventList.size(), count);
    for (const MapElementModel& e : store->Data->MapEventList) EXPECT_GE(e.Id, 1);
}

}  // namespace

namespace {

// The map editor and the event editor together: a tap on a free cell opens
// the real event editor, whose confirmation puts the event on the map.
TEST_F(MapEditorTest, AConfirmedEventEditorPutsTheNewEventOnTheMap) {
    MapEditorUIController::Seams() = MapEditorUIController::DefaultSeams();
    Open();
    Bar().m_c1->SetSelectedIndex(3);
    editor_->ClickEventElement(1, 73);
    app_.Step(10);
    auto* events = dynamic_cast<EventEditorUIController*>(StateManager::Instance()->CurState());
    ASSERT_NE(events, nullptr);
    auto* panel = dynamic_cast<EventEditor::UI_EventPanel*>(events->mview.get());
    ASSERT_TRUE(panel && panel->m_top && panel->m_top->m_com_btn);
    Click(panel->m_top->m_com_btn);
    app_.Step(10);
    EXPECT_EQ(StateManager::Instance()->CurState(), editor_);
    const auto placed = DataManager::Get<EventDataServer>()->GetElementModel(73);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->Name, "Ev009");
}

}  // namespace
