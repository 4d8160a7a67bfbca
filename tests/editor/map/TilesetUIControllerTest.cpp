/*
 * Tests the page that edits, for each tile of a tileset, which sides are closed and which layer
 * class it has. The first two tests check the pure rules: the side a tap falls on, the byte it
 * changes and the icon that shows it. The page tests then send real touches through the input to
 * the built items, compare the model's bytes with the icons, and read the file again after
 * closing. They need a GL window and are skipped without one.
 */
#include "editor/map/TilesetUIController.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "data/Config.h"
#include "data/EventConst.h"
#include "editor/database/DatabasePageTestSupport.h"
#include "editor/pickers/SelectImgUIController.h"
#include "engine/Image.h"
#include "engine/Window.h"
#include "services/images/GM.h"
#include "services/images/TilesetImages.h"
#include "ui/List.h"
#include "ui/Loader.h"

namespace {

using editortest::DatabasePageTest;
using Page = TilesetUIController;

// The sides are bits: 1 top, 2 right, 4 left, 8 bottom. Points on a diagonal have to go to one
// side: (20, 20) to the left, (70, 20) to the right, and the lower halves and the centre to the
// bottom. Changing a comparison in SideAt() from strict to non-strict would move these.
TEST(TilesetPassability, TheSideOfATapIsTheTriangleBetweenTheDiagonals) {
    struct Case {
        float x, y;
        int side;
        const char* where;
    } cases[] = {
        {45, 5, 1, "near the top edge's middle"},
        {85, 45, 2, "near the right edge"},
        {5, 45, 4, "near the left edge"},
        {45, 85, 8, "near the bottom edge"},
        {20, 20, 4, "the top-left to bottom-right diagonal, upper half"},
        {70, 70, 8, "the same diagonal, lower half"},
        {70, 20, 2, "the other diagonal, upper half"},
        {20, 70, 8, "the other diagonal, lower half"},
        {45, 45, 8, "the centre"},
    };
    for (const Case& c : cases) EXPECT_EQ(Page::SideAt(c.x, c.y, 90), c.side) << c.where;
}

TEST(TilesetPassability, TapsAndIconsByMode) {
    // 5 is top plus left, a tile closed in part. In pass mode it shows the same icon 17 as an open
    // one, as only 15 counts as blocked.
    std::uint8_t pass = 5, layer = 0;
    EXPECT_EQ(Page::IconOf(Page::kPass, pass, layer), 17);
    // In pass mode a tap on a partly closed tile closes it fully, 5 to 15, and the next tap opens
    // it, 15 to 0. The side argument plays no part, hence the 0.
    Page::Tap(Page::kPass, 0, pass, layer);
    EXPECT_EQ(pass, 15);
    EXPECT_EQ(Page::IconOf(Page::kPass, pass, layer), 16);
    Page::Tap(Page::kPass, 0, pass, layer);
    EXPECT_EQ(pass, 0);

    for (int side : {1, 2, 4, 8}) Page::Tap(Page::kFourSides, side, pass, layer);
    EXPECT_EQ(pass, 15) << "four sides closed is blocked";
    EXPECT_EQ(Page::IconOf(Page::kPass, pass, layer), 16);
    // A tap flips the bit of its side: 15 without 2 leaves 13. In this mode the icon number is the
    // byte itself.
    Page::Tap(Page::kFourSides, 2, pass, layer);
    EXPECT_EQ(pass, 13);
    EXPECT_EQ(Page::IconOf(Page::kFourSides, pass, layer), 13);

    // The class goes 0, 1, 2 and back to 0, with the icons 18, 19 and 17 after the three taps.
    for (int tap = 1; tap <= 3; ++tap) {
        Page::Tap(Page::kLayer, 0, pass, layer);
        EXPECT_EQ(layer, tap % 3);
        EXPECT_EQ(Page::IconOf(Page::kLayer, pass, layer), 17 + tap % 3);
    }
    EXPECT_EQ(pass, 13) << "the layer class leaves the passability alone";
}

class TilesetPageTest : public DatabasePageTest {
  protected:
    void SetUp() override {
        DatabasePageTest::SetUp();
#if defined(__SANITIZE_ADDRESS__)
        // Paired with the enable in TearDown(), which also runs when SetUp() skips the test, so
        // the two calls stay balanced.
        __lsan_disable();
#endif
        engine::WindowOptions o;
        o.width = 720;
        o.height = 1280;
        o.hidden = true;
        o.vsync = false;
        std::string error;
        window_ = engine::Window::Open(o, &error);
        if (!window_) GTEST_SKIP() << "no GL window: " << error;
        window_->AttachTo(app_);
        // The same size as the window, so that touch coordinates match what is drawn.
        app_.GetInput().SetWindowSize(720, 1280);
        TilesetImages::Install();
    }
    void TearDown() override {
        // The window closes last, because freeing textures needs its GL context.
        DatabasePageTest::TearDown();
        GM::TextureDispose();
        window_.reset();
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    Page* Open() {
        auto* page = dynamic_cast<Page*>(OpenPage(4));
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value. The caller has to test for null.
        EXPECT_NE(page, nullptr);
        return page;
    }
    ui::List& Grid(Page* page) {
        return *page->view->m_pass_layer_list;
    }
    // The grid's built item of a tile.
    ui::Object* Item(Page* page, int tile) {
        ui::List& grid = Grid(page);
        // The index is negative for a tile that has no item at the moment, for instance one
        // scrolled out of view; the result is then null.
        const int child = grid.ItemIndexToChildIndex(tile);
        return child >= 0 ? grid.GetChildAt(child) : nullptr;
    }
    // A finger's tap at a point of a tile's item (its own coordinates).
    void TapItem(Page* page, int tile, float x, float y) {
        ui::Object* item = Item(page, tile);
        ASSERT_NE(item, nullptr) << "tile " << tile << " is not built";
        const ui::Vec2 at = item->LocalToGlobal({x, y});
        input_.TouchDown(1, at.x, at.y);
        app_.Step(1);
        input_.TouchUp(1, at.x, at.y);
        app_.Step(2);
    }
    // The mode constants serve as page numbers of the view's controller, so setting the page is
    // what a tap on the mode button would lead to.
    void SetMode(Page* page, int mode) {
        page->view->m_c1->SetSelectedIndex(mode);
        app_.Step(1);
    }
    std::string Icon(Page* page, int tile) {
        ui::Object* item = Item(page, tile);
        return item ? item->Icon() : "";
    }
    std::unique_ptr<engine::Window> window_;
};

TEST_F(TilesetPageTest, TapsInTheThreeModesEditTheBytesAndClosingWritesThem) {
    Page* page = Open();
    ASSERT_TRUE(page && page->currentModel());
    TilesetsModel& tileset = *page->currentModel();
    ASSERT_GT(tileset.width, 0);
    EXPECT_EQ(Grid(page).NumItems(), tileset.width * tileset.height);
    EXPECT_EQ(page->view->m_selectBtn->Text(), tileset.path.value_or(""));
    tileset.collider[0] = 5;
    tileset.collider[1] = 0;
    tileset.cengji[2] = 1;
    SetMode(page, Page::kPass);
    // The bytes were changed behind the page's back. Setting the same count again makes the grid
    // draw its items anew, even if the mode was already the right one.
    Grid(page).SetNumItems(Grid(page).NumItems());
    EXPECT_EQ(Icon(page, 0), page->passiconurl[17]);

    TapItem(page, 0, 45, 45);
    EXPECT_EQ(tileset.collider[0], 15);
    EXPECT_EQ(Icon(page, 0), page->passiconurl[16]) << "the tapped item shows it at once";
    TapItem(page, 0, 45, 45);
    EXPECT_EQ(tileset.collider[0], 0);

    SetMode(page, Page::kFourSides);
    // The height serves for both directions. A point 4 from an edge and halfway along it lies
    // clearly inside that edge's triangle.
    const float h = Item(page, 1)->Height();
    TapItem(page, 1, h / 2, 4);      // top
    TapItem(page, 1, h - 4, h / 2);  // right
    TapItem(page, 1, 4, h / 2);      // left
    EXPECT_EQ(tileset.collider[1], 1 | 2 | 4);
    TapItem(page, 1, h / 2, h - 4);  // bottom
    EXPECT_EQ(tileset.collider[1], 15);
    EXPECT_EQ(Icon(page, 1), page->passiconurl[15]);
    SetMode(page, Page::kPass);
    EXPECT_EQ(Icon(page, 1), page->passiconurl[16]) << "a mode change redraws: now blocked";

    SetMode(page, Page::kLayer);
    // The class starts at 1 and goes to 2, 0 and 1.
    for (int tap = 0; tap < 3; ++tap) TapItem(page, 2, 45, 45);
    EXPECT_EQ(tileset.cengji[2], 1) << "three taps bring the class back";
    TapItem(page, 2, 45, 45);
    EXPECT_EQ(tileset.cengji[2], 2);

    // Copied before closing, because tileset refers to the page's own model, which must not be
    // used afterwards.
    const std::vector<std::uint8_t> collider = tileset.collider, cengji = tileset.cengji;
    ClosePage();
    auto store = Reread<TilesetDataServer>(Config::ProjectPath + "/data/tilesets.json");
    ASSERT_TRUE(store.model && !store.model->tilesetList.empty());
    const TilesetsModel& saved = store.model->tilesetList[0];
    EXPECT_EQ(saved.collider, collider);
    EXPECT_EQ(saved.cengji, cengji);
}

TEST_F(TilesetPageTest, AWiderImageKeepsTheBytesByTileNumberAndTheEmptyRowClearsIt) {
    Page* page = Open();
    ASSERT_TRUE(page && page->currentModel());
    TilesetsModel& tileset = *page->currentModel();
    const int oldWidth = tileset.width;
    ASSERT_GT(oldWidth, 0);
    // Values from 1 to 15, none of them 0, so a byte that was lost and reset to 0 would be
    // noticed.
    for (int i = 0; i < oldWidth; ++i) tileset.collider[static_cast<std::size_t>(i)] = 1 + i % 15;
    const std::vector<std::uint8_t> firstRow(tileset.collider.begin(),
                                             tileset.collider.begin() + oldWidth);
    // Tiles are 32 pixels wide and high. With an old width of 8 the image is 512 pixels wide,
    // which gives 16 tiles across, and its height of 64 gives 2 rows.
    const int wide = oldWidth * 2 * 32;
    ASSERT_TRUE(
        engine::Image(wide, 64, 0xff3c8c3cu).SavePNG(Config::TilesetLibFolder() + "Wide.png"));

    // Picks an image the way a user does: opens the picker, taps the row and confirms. The row is
    // found by file name, so the order in the folder doesn't matter, and the picker is the page's
    // newest child.
    const auto pick = [&](const std::string& file) {
        Click(page->view->m_selectBtn);
        auto* picker = dynamic_cast<SelectImgUIController*>(page->children().back());
        ASSERT_NE(picker, nullptr);
        app_.Step(4);
        EXPECT_EQ(picker->Folder(), Config::TilesetLibFolder());
        int row = -1;
        for (std::size_t i = 0; i < picker->Rows().size(); ++i)
            if (picker->Rows()[i].file == file) row = static_cast<int>(i);
        ASSERT_GE(row, 0) << file;
        TapRow(picker->View()->m_imageList, row);
        Click(picker->View()->m_top->m_com_btn);
        app_.Step(2);
    };
    pick("Wide.png");
    EXPECT_EQ(tileset.path.value_or(""), "Wide.png");
    EXPECT_EQ(tileset.width, oldWidth * 2);
    EXPECT_EQ(tileset.height, 2);
    ASSERT_EQ(tileset.collider.size(), static_cast<std::size_t>(oldWidth * 2 * 2));
    // Bytes stay with their tile number, not their row and column. With 8 old columns, tile 8 used
    // to begin the second row and now sits in the middle of the first.
    EXPECT_TRUE(std::equal(firstRow.begin(), firstRow.end(), tileset.collider.begin()))
        << "the old first row fills the first half of the new one";
    EXPECT_EQ(Grid(page).NumItems(), oldWidth * 2 * 2);
    EXPECT_EQ(page->view->m_selectBtn->Text(), "Wide.png");

    pick("");  // the none row
    EXPECT_EQ(tileset.path.value_or(""), "");
    EXPECT_EQ(page->view->m_selectBtn->Text(), EventConst::SelectImage);
    EXPECT_GT(tileset.width, 0) << "the built-in empty image";
}

TEST_F(TilesetPageTest, Screenshot) {
    Page* page = Open();
    ASSERT_NE(page, nullptr);
    SetMode(page, Page::kFourSides);
    app_.Step(4);
    const std::string dir = std::string(VELLOMAR_TEST_OUTPUT_DIR) + "/editor-database";
    std::filesystem::create_directories(dir);
    for (const auto& [mode, name] : {std::pair{Page::kPass, "tileset-pass.png"},
                                     std::pair{Page::kFourSides, "tileset-four.png"},
                                     std::pair{Page::kLayer, "tileset-layer.png"}}) {
        // Two frames let the mode change settle; the third draws the picture that was requested.
        SetMode(page, mode);
        app_.Step(2);
        window_->RequestScreenshot(dir + "/" + name);
        app_.Step(1);
        EXPECT_TRUE(window_->ScreenshotTaken()) << window_->ScreenshotError();
    }
}

}  // namespace
