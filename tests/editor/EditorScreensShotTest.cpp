// Draws the map-event editor (its list, its page panel, a pop-up and a tile
// graphic), the variable picker, the character picker and the common-event
// page headless into the test-output folder for a person to look at, with a
// few pixel probes.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "data/EventConst.h"
#include "data/MapStores.h"
#include "editor/EditorTestSupport.h"
#include "editor/database/pages/ComEventUIController.h"
#include "editor/events/EventEditorUIController.h"
#include "editor/pickers/SelectCharUIController.h"
#include "editor/pickers/ValueUIController.h"
#include "engine/Image.h"
#include "engine/Window.h"
#include "services/images/TextureLoader.h"
#include "services/images/TilesetImages.h"
#include "ui/Loader.h"

namespace {

using namespace editortest;

// Takes y counted down from the top edge and flips it, because PixelColor counts rows from the
// bottom: in an image 1280 high, a yFromTop of 40 reads row 1239. yFromTop must stay below the
// image's height.
engine::Color At(const engine::Image& img, int x, int yFromTop) {
    return img.PixelColor(x, img.Height() - 1 - yFromTop);
}

class EditorScreensShot : public EditorScreenTest {
  protected:
    // Also runs after the test has skipped itself; the window is null then and reset does nothing.
    void TearDown() override {
        // The tileset images were the window's: later tests have none.
        TilesetsModel::SetImages(nullptr);
        // The base class takes down the screens, packages and loaders while the window they drew
        // with still exists, so the window goes last.
        EditorScreenTest::TearDown();
        window.reset();
    }
    std::unique_ptr<engine::Window> window;
};

TEST_F(EditorScreensShot, BothEditorsAndThePickers) {
#if defined(__SANITIZE_ADDRESS__)
    // Leak checking ignores what this thread allocates while the object lives. It is declared
    // before the window opens and lasts to the end of the test, so it covers the graphics driver's
    // allocations throughout.
    __lsan::ScopedDisabler driverAllocations;
#endif
    engine::WindowOptions o;
    // The same 720 x 1280 as the UI root from SetUp, so a probe position can be read as a layout
    // position.
    o.width = 720;
    o.height = 1280;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    window = engine::Window::Open(o, &error);
    // A machine that can't open a GL window skips the test instead of failing it.
    if (!window) GTEST_SKIP() << "no GL window: " << error;
    window->AttachTo(app_);
    TextureLoader::Register();
    TilesetImages::Install();
    const auto project = OpenTemplateProject();
    EventDataServer map;
    // Reads the map from the scratch copy, so the project has to be opened first. The tile graphic
    // checked below is cut from this map's tileset.
    map.InitData(std::any((project / "data" / "map1.json").string()));
    ASSERT_TRUE(map.Data);
    SingleData::mapdata = map.Data;
    Host();

    const std::string dir = VELLOMAR_TEST_OUTPUT_DIR;
    // Lets the screen settle (12 frames of 0.05 s make 0.6 s), then asks for a picture and steps
    // once more, since the picture is taken during a frame. Callers must check the returned image
    // before reading pixels from it.
    auto shoot = [&](const std::string& name, int settle = 12) {
        app_.Step(settle);
        const std::string path = dir + "/" + name;
        // A picture left by an earlier run would otherwise load as if this run had drawn it.
        std::filesystem::remove(path);
        window->RequestScreenshot(path);
        app_.Step(1);
        EXPECT_TRUE(window->ScreenshotTaken()) << window->ScreenshotError();
        return engine::Image::Load(path);
    };

    // The template event with a few more lines and a second page showing a tile.
    MapElementModel slime = (*SingleData::stuffs)[0];
    EventPageModel tilePage;
    tilePage.HeadPath = "[地图元件]";
    tilePage.HeadIndex = 9;
    slime.PageList->push_back(tilePage);
    auto* editor = EventEditorUIController::Inst(slime, {}, true);
    StateManager::Instance()->Push(editor);
    app_.Step(4);
    auto engine = editor->commandData();
    ASSERT_TRUE(engine);
    // Placing a command takes two calls: OperateItem sets the layer and position, and the next
    // call supplies the command that goes there.
    engine->OperateItem(0, 0, false, -1);
    DecideModel branch;
    branch.parm = {0, 2, 3, 10, 0, 1};
    engine->OperateLogicItem(branch);
    // The size is read again because the branch has added lines; the loop goes before the last
    // one.
    engine->OperateItem(0, int(engine->GetData().size()) - 1, false, -1);
    engine->OperateLoopItem(LoopModel{});
    // The lines were placed straight into the command data, not by taps, so the list has to be
    // told to redraw.
    editor->listView.Redraw();
    auto eventShot = shoot("editor-event.png");
    ASSERT_TRUE(eventShot);
    EXPECT_GT(At(*eventShot, 360, 40).b, 0.6f) << "the blue title bar";

    editor->view->m_c1->SetSelectedIndex(EventPagePops::kPages);
    ASSERT_TRUE(shoot("editor-event-pages.png"));
    // Row 1 is the tile page added above only while the template event has a single page of its
    // own.
    editor->ClickPageRow(1);
    editor->view->m_c1->SetSelectedIndex(EventPagePops::kAppear);
    ASSERT_TRUE(shoot("editor-event-appear.png"));
    editor->view->m_c1->SetSelectedIndex(EventPagePops::kPlain);
    auto tileShot = shoot("editor-event-tile.png");
    ASSERT_TRUE(tileShot);
    const ui::TextureRegion& tile = editor->view->m_roleimg->m_icon->GetTexture();
    ASSERT_TRUE(tile) << "the tile of the map's tileset is shown";
    // Tiles are 32 pixels square and numbered row by row, so a sheet 256 wide has 8 columns and
    // tile 9 starts at x 32, y 32. The count is checked before it is used as a divisor.
    const int columns = tile.texture->Width() / 32;
    ASSERT_GT(columns, 0);
    EXPECT_EQ(tile.rect.x, float((9 % columns) * 32));
    EXPECT_EQ(tile.rect.y, float((9 / columns) * 32));
    EXPECT_EQ(tile.rect.width, 32.f);
    EXPECT_EQ(tile.rect.height, 32.f);

    // The character picker over the project's sheets and the map's tiles.
    Click(editor->view->m_roleimg);
    // The newest child is the screen the click opened; the cast gives null if it is of another
    // kind.
    auto* chars = dynamic_cast<SelectCharUIController*>(editor->children().back());
    ASSERT_NE(chars, nullptr);
    ASSERT_TRUE(shoot("editor-character-picker.png"));
    Click(chars->View()->m_top->m_back_btn);

    // The variable picker from the appearance pop-up.
    editor->view->m_c1->SetSelectedIndex(EventPagePops::kAppear);
    Click(editor->view->m_appearOption->m_valueID);
    auto* picker = dynamic_cast<ValueUIController*>(editor->children().back());
    ASSERT_NE(picker, nullptr);
    TapRow(picker->View()->m_valueList, 2);
    auto pickerShot = shoot("editor-variable-picker.png");
    ASSERT_TRUE(pickerShot);
    Click(picker->View()->m_top->m_back_btn);
    Click(editor->view->m_top->m_back_btn);
    Click(editor->view->m_top->m_back_btn);
    app_.Step(6);

    auto* page = BaseController::CreateK<ComEventUIController>();
    page->Preload();
    page->setTitle(EventConst::titlestring[8]);  // as the database page switcher titles it
    StateManager::Instance()->Push(page);
    auto comShot = shoot("editor-common-events.png");
    ASSERT_TRUE(comShot);
    EXPECT_GT(At(*comShot, 360, 40).b, 0.6f) << "the blue title bar";
}

}  // namespace
