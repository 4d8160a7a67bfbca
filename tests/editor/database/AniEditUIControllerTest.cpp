/*
 * Drives the animation frame editor with simulated touches in a hidden window and checks the
 * record that comes out. A test builds a record, Open() shows it on a canvas and pushes the editor
 * on it, and gestures given in canvas or palette coordinates are turned into root positions and
 * fed to the app step by step. Results are read back from the canvas's model and from the editor's
 * widgets. The helpers that reach the view or the edited frame need Open() first, because the
 * canvas and editor pointers are null until then.
 */
#include "editor/database/AniEditUIController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/Config.h"
#include "data/EventConst.h"
#include "editor/database/DatabasePageTestSupport.h"
#include "editor/database/EffectManager.h"
#include "editor/database/pages/AniPopUIController.h"
#include "engine/Camera.h"
#include "engine/Image.h"
#include "frame/views/widgets/UI_DropdownList.h"
#include "frame/views/widgets/UI_SliderInput.h"
#include "services/images/GM.h"
#include "support/SceneWindow.h"
#include "ui/List.h"
#include "ui/Loader.h"
#include "ui/ScrollPane.h"

namespace {

using namespace editortest;
using Cell = std::vector<int>;
using Frame = std::vector<Cell>;

// The editor on a canvas of its own, in a hidden window (the sheet and the
// canvas are GL textures), driven by a finger through the window's events.
class AniEditTest : public DatabasePageTest {
  protected:
    void SetUp() override {
        DatabasePageTest::SetUp();
        std::string error;
        scene_ = testsupport::SceneWindow::Open(app_, &error);
        if (!scene_) GTEST_SKIP() << "no GL window: " << error;
        // The canvas is drawn by the mini camera; the scene needs the window's main
        // one too, whose background start-up gives the canvas.
        const engine::Color bg = scene_->MainCamera()->backgroundColor;
        savedCamerabg_ = Config::Camerabg;
        Config::Camerabg = {bg.r, bg.g, bg.b, bg.a};
    }
    // Runs after a skipped SetUp as well, hence the null check on the editor. The order matters:
    // the editor leaves the state stack and gets two steps before its canvas goes, and the window
    // is closed last because the textures disposed before that are GL objects.
    void TearDown() override {
        if (editor_ && !editor_->isDispose()) StateManager::Instance()->Pop();
        app_.Step(2);
        canvas_.reset();
        GM::TextureDispose();
        DatabasePageTest::TearDown();
        Config::Camerabg = savedCamerabg_;
        scene_.reset();
    }

    // The template's sheet (five cells in one row) with the given frames.
    static AnimationModel Record(std::vector<Frame> frames, std::string image = "Slash.png") {
        AnimationModel m;
        m.id = 0;
        m.name = "Test";
        m.image = std::move(image);
        m.frames = std::move(frames);
        return m;
    }
    // Writes a 960 x 768 sheet of twenty cells into the project, each cell its own colour.
    std::string TallSheet() {
        engine::Image img(960, 768);
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 960; ++x) {
                // Image rows count from the bottom, so the row is flipped to number the cells from
                // the top left. For example x 400, y 500 gives column 2 and 3 - 2 = row 1, so n is
                // 2 + 5 * 1 = 7.
                const auto n = static_cast<std::uint32_t>(x / 192 + 5 * (3 - y / 192));
                // A dark line four pixels wide along the left and lower side of each cell.
                const bool edge = x % 192 < 4 || y % 192 < 4;
                // The highest byte grows by 12 per cell and the byte at bit 8 shrinks by as much.
                // The last cell reaches 19 * 12 = 228, so neither leaves its 8 bits.
                img.SetPixel(x, y,
                             edge ? 0x202020ffu : (n * 12) << 24 | (255 - n * 12) << 8 | 0xffu);
            }
        const auto path = std::filesystem::path(Config::AnimationLibFolder()) / "Tall.png";
        std::filesystem::create_directories(path.parent_path());
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not
        // compile in a function that returns a string.
        EXPECT_TRUE(img.SavePNG(path.string()));
        return "Tall.png";
    }

    // Pushes the editor on a canvas showing `record`, as the animation page does.
    void Open(const AnimationModel& record) {
        canvas_ = std::make_shared<EffectManager>();
        // The canvas gets its record before the editor is created on it.
        canvas_->SetDate(record);
        editor_ = BaseController::CreateK<AniEditUIController>(canvas_);
        StateManager::Instance()->Push(editor_);
        app_.Step(12);
        // A failure here ends Open() but not the calling test, which goes on to its next
        // statement.
        ASSERT_TRUE(editor_->isRunning());
    }
    EventEditor::UI_EditAniPanel& View() { return *editor_->View(); }
    // Looks the frame up by the current frameindex on each call, so it follows the frame strip.
    // at() throws if the index has run past the last frame.
    const Frame& EditedFrame() { return canvas_->model().frames.at(canvas_->frameindex); }

    // Root positions of a point of the canvas given in cell coordinates, and of
    // a point of the palette content.
    ui::Vec2 OnCanvas(float x, float y) {
        // Cell coordinates have their origin in the middle of a 576 x 600 area with y pointing up,
        // while UI y points down, hence the 1 - term. For example (150, -100) becomes 0.76 of the
        // width and 0.67 of the height from the top.
        ui::Object* c = View().m_contain;
        const float lx = (x / 576 + 0.5f) * c->Width();
        const float ly = (1 - (y / 600 + 0.5f)) * c->Height();
        return c->LocalToGlobal({lx, ly});
    }
    // The point is local to the sheet's picture and not to the panel around it.
    ui::Vec2 OnPalette(float x, float y) { return View().m_img->m_icon->LocalToGlobal({x, y}); }

    // A finger: down, moves in steps, up.
    void Drag(ui::Vec2 from, ui::Vec2 to, int steps = 6) {
        input_.TouchDown(1, from.x, from.y);
        app_.Step(1);
        // On the last turn t is exactly 1, so the finger has reached the target before it lifts.
        // Each event gets a step of its own, so the app handles the moves one by one.
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            input_.TouchMove(1, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
            app_.Step(1);
        }
        input_.TouchUp(1, to.x, to.y);
        app_.Step(2);
    }
    // A tap, optionally with a small shake of the finger before it lifts.
    void Tap(ui::Vec2 at, float jitter = 0) {
        input_.TouchDown(1, at.x, at.y);
        app_.Step(1);
        // Moves off sideways, then back in x and off in y, so the finger stays within jitter
        // pixels of where it went down, and it lifts at the starting point.
        if (jitter != 0) {
            input_.TouchMove(1, at.x + jitter, at.y);
            app_.Step(1);
            input_.TouchMove(1, at.x, at.y + jitter);
            app_.Step(1);
        }
        input_.TouchUp(1, at.x, at.y);
        app_.Step(2);
    }
    // Saves the next frame for a person to look at.
    void Shoot(const std::string& name) {
        const std::string path = std::string(VELLOMAR_TEST_OUTPUT_DIR) + "/" + name;
        scene_->Capture(path, 6);
    }
    bool CellMode() { return editor_->CellMode(); }
    // The same two buttons scroll the palette in palette mode and step through the cells in cell
    // mode, so what their visibility means depends on CellMode().
    bool UpShown() { return View().m_upbtn->Visible(); }
    bool DownShown() { return View().m_downbtn->Visible(); }

    std::unique_ptr<testsupport::SceneWindow> scene_;
    core::Color savedCamerabg_;
    std::shared_ptr<EffectManager> canvas_;
    // A plain pointer that the fixture never deletes; TearDown removes the editor by popping the
    // state.
    AniEditUIController* editor_ = nullptr;
};

TEST_F(AniEditTest, ADropAtTheMiddleAddsANaturalCellAndEdgeDropsStayOnTheCanvas) {
    // One frame without cells. The frame itself has to exist, since EditedFrame() looks up index
    // 0.
    Open(Record({{}}));
    // Palette cell 2 of the template sheet, dropped in the middle of the canvas.
    Drag(OnPalette(300, 70), OnCanvas(0, 0));
    ASSERT_EQ(EditedFrame().size(), 1u);
    EXPECT_EQ(EditedFrame()[0], (Cell{2, 0, 0, 100, 100, 0}));
    EXPECT_EQ(canvas_->SelectIndex(), 0);
    EXPECT_FALSE(CellMode()) << "a drop leaves the palette open";

    struct Case {
        const char* name;
        ui::Vec2 local;  // in the canvas element, UI pixels
        int signX, signY;
    };
    ui::Object* c = View().m_contain;
    const float w = c->Width(), h = c->Height();
    // Each drop point lies one pixel inside a corner. The signs are those of the expected cell
    // coordinates, so the top edge, where UI y is smallest, has a positive Y sign.
    const Case cases[] = {
        {"top-left", {1, 1}, -1, 1},
        {"top-right", {w - 1, 1}, 1, 1},
        {"bottom-left", {1, h - 1}, -1, -1},
        {"bottom-right", {w - 1, h - 1}, 1, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Drag(OnPalette(10, 10), c->LocalToGlobal(k.local));
        // The drops pile up in the same frame, so the newest cell is the last one. The reference
        // is taken anew after each drag because adding a cell may move the others in memory.
        const Cell& cell = EditedFrame().back();
        EXPECT_EQ(cell[0], 0);
        EXPECT_GE(cell[1], -288);
        EXPECT_LE(cell[1], 288);
        EXPECT_GE(cell[2], -300);
        EXPECT_LE(cell[2], 300);
        // Within a few hundredths of the corner.
        EXPECT_GT(cell[1] * k.signX, 280);
        // The sign folds the corners into one lower bound: a y of -299 at the bottom times -1 is
        // 299, which passes.
        EXPECT_GT(cell[2] * k.signY, 290);
    }
}

TEST_F(AniEditTest, ATallSheetOffersItsCellsAndAPaletteTouchDragsTheCellUnderIt) {
    const std::string sheet = TallSheet();
    Open(Record({{}}, sheet));
    ui::Loader* icon = View().m_img->m_icon;
    // The 960 x 768 sheet is shown at three quarters of its size, which makes a palette cell 144
    // pixels wide and high.
    EXPECT_FLOAT_EQ(icon->Width(), 720);
    EXPECT_FLOAT_EQ(icon->Height(), 576);
    const auto& items = View().m_no->Items();
    ASSERT_EQ(items.size(), 20u);
    EXPECT_EQ(items.front(), "0");
    EXPECT_EQ(items.back(), "19");
    // In the palette's view, only scrolling down is possible.
    EXPECT_FALSE(UpShown());
    EXPECT_TRUE(DownShown());

    // Past the threshold, the shared proxy shows the touched cell's picture.
    const ui::Vec2 from = OnPalette(300, 200);
    // The gesture is spelled out instead of calling Drag(), because the proxy has to be inspected
    // while the finger is still down.
    input_.TouchDown(1, from.x, from.y);
    app_.Step(1);
    input_.TouchMove(1, from.x, from.y - 20);
    app_.Step(1);
    ASSERT_TRUE(ui::Root::Inst().IsDragging(editor_->dummy));
    const ui::TextureRegion& shown = editor_->dummy->GetTexture();
    // The touch at (300, 200) is in column 300 / 144 = 2 and row 200 / 144 = 1, which is cell 2 +
    // 5 * 1 = 7. The region is in sheet pixels, so it starts at 2 * 192 = 384 and 1 * 192 = 192.
    EXPECT_FLOAT_EQ(shown.rect.x, 384);
    EXPECT_FLOAT_EQ(shown.rect.y, 192);
    EXPECT_FLOAT_EQ(shown.rect.width, 192);
    EXPECT_FLOAT_EQ(editor_->dummy->Width(), AniEditUIController::cellwidth);
    const ui::Vec2 to = OnCanvas(150, -100);
    input_.TouchMove(1, to.x, to.y);
    app_.Step(1);
    input_.TouchUp(1, to.x, to.y);
    app_.Step(2);
    ASSERT_EQ(EditedFrame().size(), 1u);
    EXPECT_EQ(EditedFrame()[0][0], 7);
    EXPECT_NEAR(EditedFrame()[0][1], 150, 1);
    EXPECT_NEAR(EditedFrame()[0][2], -100, 1);
}

TEST_F(AniEditTest, PaletteArrowsScrollThreeRowsAndStopAtTheSheetsEnds) {
    Open(Record({{}}, TallSheet()));
    ui::ScrollPane* pane = View().m_img->GetScrollPane();
    ASSERT_NE(pane, nullptr);
    TapOn(View().m_downbtn);
    // Three rows of 144 would be 432, more than there is left to scroll, so the position stops at
    // the content height less the view height. The way back up stops at 0 in the same manner.
    EXPECT_FLOAT_EQ(pane->PosY(), 576 - View().m_img->Height()) << "the sheet's bottom, not 432";
    EXPECT_TRUE(UpShown());
    EXPECT_FALSE(DownShown());
    TapOn(View().m_upbtn);
    EXPECT_FLOAT_EQ(pane->PosY(), 0);
    EXPECT_FALSE(UpShown());
    EXPECT_TRUE(DownShown());
}

TEST_F(AniEditTest, APaletteTouchBelowTheSheetDragsNothing) {
    Open(Record({{}}));
    // The template's sheet has a single row, so y 200, which hits the second row of the tall
    // sheet, lies beneath it.
    Drag(OnPalette(300, 200), OnCanvas(0, 0));
    EXPECT_TRUE(EditedFrame().empty());
}

TEST_F(AniEditTest, AFullFrameRefusesACellAndOtherFramesStillTakeOne) {
    Frame full(AniEditUIController::kMaxCells, Cell{0, 0, 0, 100, 100, 0});
    Open(Record({full, {}}));
    Drag(OnPalette(10, 10), OnCanvas(50, 50));
    EXPECT_EQ(EditedFrame().size(), 16u);
    ASSERT_FALSE(toasts_.empty());
    EXPECT_EQ(toasts_.back(), EventConst::FrameCountIsMax);
    // The second frame of the strip.
    TapRow(View().m_top->m_list, 1);
    app_.Step(2);
    // Must hold before the next drop, which would otherwise go to the full frame again.
    ASSERT_EQ(canvas_->frameindex, 1);
    // Toasts add up over the test, so the accepted drop is checked by the count staying the same.
    const std::size_t toasts = toasts_.size();
    Drag(OnPalette(10, 10), OnCanvas(50, 50));
    EXPECT_EQ(EditedFrame().size(), 1u);
    EXPECT_EQ(toasts_.size(), toasts);
    EXPECT_EQ(canvas_->model().frames[0].size(), 16u);
}

TEST_F(AniEditTest, TwoTapsOnACellEnterAndLeaveCellMode) {
    Open(Record({{{1, 100, 100, 100, 100, 0}, {2, -150, -150, 100, 100, 0}}}));
    Tap(OnCanvas(100, 100));
    EXPECT_TRUE(CellMode());
    EXPECT_EQ(canvas_->SelectIndex(), 0);
    // The list shows the cell's picture number, here 1, and not its position in the frame, which
    // is 0.
    EXPECT_EQ(View().m_no->Value(), "1");
    Tap(OnCanvas(100, 100));
    EXPECT_FALSE(CellMode());
    // Another cell, then empty canvas.
    Tap(OnCanvas(-150, -150));
    EXPECT_TRUE(CellMode());
    EXPECT_EQ(canvas_->SelectIndex(), 1);
    Tap(OnCanvas(200, -250));
    EXPECT_FALSE(CellMode());
}

TEST_F(AniEditTest, AShakyTapAfterADragStillSelects) {
    Open(Record({{{1, 100, 100, 100, 100, 0}, {2, -150, -150, 100, 100, 0}}}));
    // A drag moves the first cell and ends far from the second one.
    Drag(OnCanvas(100, 100), OnCanvas(200, 200));
    EXPECT_NEAR(EditedFrame()[0][1], 200, 2);
    EXPECT_NEAR(EditedFrame()[0][2], 200, 2);
    EXPECT_FALSE(CellMode()) << "a drag in palette mode stays there";
    // A tap on the second cell whose finger shakes by a pixel is a tap.
    Tap(OnCanvas(-150, -150), 1);
    // The shake has to be measured from this touch's own start. Measured from the end of the drag
    // at (200, 200), it would look like a move of 350 in both directions.
    EXPECT_TRUE(CellMode());
    EXPECT_EQ(canvas_->SelectIndex(), 1);
    EXPECT_EQ(EditedFrame()[1], (Cell{2, -150, -150, 100, 100, 0})) << "a tap moves nothing";
}

// While the animation plays the canvas shows another frame than the one
// edited: a touch stops the playback and moves nothing, so no cell the finger
// never touched changes.
TEST_F(AniEditTest, ATouchOnTheCanvasDuringPlaybackStopsItAndMovesNothing) {
    const Frame edited = {{1, 100, 100, 100, 100, 0}, {2, -150, -150, 100, 100, 0}};
    // The other frames have a cell at (-150, -150), where the edited frame has one too. The drag
    // below therefore starts on a cell whichever of the two frames is consulted, and a wrongly
    // applied move would show up in the comparison with edited.
    std::vector<Frame> frames(30, Frame{{3, -150, -150, 100, 100, 0}});
    frames[0] = edited;
    Open(Record(frames));
    View().m_top->m_prebtn->DispatchEvent(ui::Events::kClick);
    app_.Step(3);
    ASSERT_TRUE(canvas_->Playing());
    Drag(OnCanvas(-150, -150), OnCanvas(0, 250));
    EXPECT_FALSE(canvas_->Playing());
    EXPECT_EQ(canvas_->frameindex, 0);
    EXPECT_EQ(EditedFrame(), edited);
    EXPECT_FALSE(CellMode());
    // Once stopped, the canvas edits as before.
    Drag(OnCanvas(100, 100), OnCanvas(200, 200));
    EXPECT_NEAR(EditedFrame()[0][1], 200, 2);
}

TEST_F(AniEditTest, DraggingACellShowsTheFingersCanvasCoordinates) {
    Open(Record({{{1, 0, 0, 100, 100, 0}}}));
    ui::TextField* label = View().m_contain->m_text;
    const ui::Vec2 from = OnCanvas(0, 0), to = OnCanvas(120, -60);
    input_.TouchDown(1, from.x, from.y);
    app_.Step(1);
    EXPECT_FALSE(label->Visible());
    // The first move takes the finger clear of its starting point so that the drag is under way;
    // the next one goes to the target.
    input_.TouchMove(1, from.x + 30, from.y);
    app_.Step(1);
    input_.TouchMove(1, to.x, to.y);
    app_.Step(1);
    EXPECT_TRUE(label->Visible());
    const std::string text = label->Text();
    const auto comma = text.find(',');
    // Fatal, because npos + 1 wraps to 0 and the second number would then be read from the start
    // of the text.
    ASSERT_NE(comma, std::string::npos) << text;
    EXPECT_NEAR(std::stoi(text.substr(0, comma)), 120, 1) << text;
    EXPECT_NEAR(std::stoi(text.substr(comma + 1)), -60, 1) << text;
    input_.TouchUp(1, to.x, to.y);
    app_.Step(2);
    EXPECT_FALSE(label->Visible());
}

TEST_F(AniEditTest, CellArrowsStepThroughTheFrameAndHideAtItsEnds) {
    Open(Record({{{0, -200, 0, 100, 100, 0}, {1, 0, 0, 100, 100, 0}, {2, 200, 0, 100, 100, 0}},
                 {{3, 0, 0, 100, 100, 0}}}));
    Tap(OnCanvas(-200, 0));
    ASSERT_TRUE(CellMode());
    // Up goes to the next higher index and down to the lower one, so the first cell hides down and
    // the last cell hides up.
    EXPECT_TRUE(UpShown());
    EXPECT_FALSE(DownShown());
    TapOn(View().m_upbtn);
    EXPECT_EQ(canvas_->SelectIndex(), 1);
    EXPECT_TRUE(UpShown());
    EXPECT_TRUE(DownShown());
    TapOn(View().m_upbtn);
    EXPECT_EQ(canvas_->SelectIndex(), 2);
    EXPECT_FALSE(UpShown());
    EXPECT_TRUE(DownShown());
    EXPECT_EQ(View().m_no->Value(), "2");
    // The panel acts on the cell the arrows reached.
    View().m_rot->setText("45");
    // Setting the text does not stand for finished input; the focus-out event on the title field
    // is what the test uses to commit it.
    View().m_rot->m_title->DispatchEvent(ui::Events::kFocusOut);
    EXPECT_EQ(EditedFrame()[2][5], 45);
    EXPECT_EQ(EditedFrame()[0][5], 0);
    TapOn(View().m_downbtn);
    EXPECT_EQ(canvas_->SelectIndex(), 1);

    // A frame of one cell.
    TapOn(View().m_return);
    TapRow(View().m_top->m_list, 1);
    app_.Step(2);
    Tap(OnCanvas(0, 0));
    ASSERT_TRUE(CellMode());
    // A single cell is both the first and the last of its frame, so neither arrow has anywhere to
    // go.
    EXPECT_FALSE(UpShown());
    EXPECT_FALSE(DownShown());
}

TEST_F(AniEditTest, DeletingACellSelectsTheOneBeforeItOrReturnsToThePalette) {
    Frame five;
    // Puts the cells at x -240, -120, 0, 120 and 240, each with its own index as picture number,
    // so a cell can still be recognised after the others shift.
    for (int i = 0; i < 5; ++i) five.push_back({i, -240 + 120 * i, 0, 50, 50, 0});
    Open(Record({five, {{4, 0, 0, 100, 100, 0}}}));
    Tap(OnCanvas(five[3][1], 0));
    ASSERT_EQ(canvas_->SelectIndex(), 3);
    TapOn(View().m_trash);
    ASSERT_EQ(EditedFrame().size(), 4u);
    EXPECT_EQ(EditedFrame()[3][0], 4) << "the fifth cell moved up";
    EXPECT_EQ(canvas_->SelectIndex(), 2);
    EXPECT_TRUE(CellMode());
    EXPECT_EQ(View().m_no->Value(), "2");

    TapOn(View().m_return);
    EXPECT_FALSE(CellMode());
    TapRow(View().m_top->m_list, 1);
    app_.Step(2);
    Tap(OnCanvas(0, 0));
    ASSERT_TRUE(CellMode());
    TapOn(View().m_trash);
    // The deleted cell was the frame's only one, so nothing is left to select and the editor falls
    // back to the palette.
    EXPECT_TRUE(EditedFrame().empty());
    EXPECT_FALSE(CellMode());
}

TEST_F(AniEditTest, ThePanelShowsStoredValuesClampedAndTheRecordKeepsThemUntilChanged) {
    // The second cell lies off the canvas: the arrows reach it.
    Open(Record({{{0, 0, 0, 100, 100, 0}, {3, 700, -20, 100, 100, -400}}}));
    Tap(OnCanvas(0, 0));
    ASSERT_TRUE(CellMode());
    TapOn(View().m_upbtn);
    ASSERT_EQ(canvas_->SelectIndex(), 1);
    // The stored 700 is shown as 500 and the stored -400 as -360, while -20 is within range and
    // appears as it is.
    EXPECT_EQ(View().m_px->text(), "500");
    EXPECT_EQ(View().m_rot->text(), "-360");
    EXPECT_EQ(View().m_py->text(), "-20");
    EXPECT_EQ(EditedFrame()[1], (Cell{3, 700, -20, 100, 100, -400}));
    View().m_px->setText("120");
    View().m_px->m_title->DispatchEvent(ui::Events::kFocusOut);
    // Committing x writes that one value. The rotation stays at -400 although its field shows
    // -360, so clamped display values do not leak into the record.
    EXPECT_EQ(EditedFrame()[1], (Cell{3, 120, -20, 100, 100, -400}));
    EXPECT_EQ(EditedFrame()[0], (Cell{0, 0, 0, 100, 100, 0}));
}

TEST_F(AniEditTest, LoweringTheFrameCountBelowTheEditedFrameSelectsTheNewLastFrame) {
    Open(Record({{}, {}, {}, {}, {{0, 0, 0, 100, 100, 0}}}));
    ui::List* strip = View().m_top->m_list;
    TapRow(strip, 4);
    app_.Step(2);
    ASSERT_EQ(canvas_->frameindex, 4);
    TapOn(View().m_top->m_setbtn);
    app_.Step(8);
    auto* settings = CurrentAs<AniPopUIController>();
    ASSERT_NE(settings, nullptr);
    // Leaves frames 0 to 2, so the edited index 4 no longer exists and the selection has to move
    // to 2.
    settings->view->m_input->SetValue(3);
    Click(settings->view->m_top->m_com_btn);
    app_.Step(8);
    ASSERT_EQ(Current(), editor_);
    EXPECT_EQ(canvas_->model().frames.size(), 3u);
    EXPECT_EQ(strip->NumItems(), 3);
    EXPECT_EQ(strip->SelectedIndex(), 2);
    EXPECT_EQ(canvas_->frameindex, 2);
    EXPECT_FALSE(CellMode());

    // Cancelled, the settings change nothing.
    TapOn(View().m_top->m_setbtn);
    app_.Step(8);
    // Fetched again, as the earlier pointer belongs to the pop-up that was confirmed and closed.
    settings = CurrentAs<AniPopUIController>();
    ASSERT_NE(settings, nullptr);
    settings->view->m_input->SetValue(1);
    Click(settings->view->m_top->m_back_btn);
    app_.Step(8);
    ASSERT_EQ(Current(), editor_);
    EXPECT_EQ(canvas_->model().frames.size(), 3u);
    EXPECT_EQ(strip->NumItems(), 3);
}

TEST_F(AniEditTest, ScreenshotsOfPaletteAndCellMode) {
    const auto slash = SingleData::GetAnimation(0);
    ASSERT_NE(slash, nullptr);
    // A copy, so the changes below do not reach the project's own record. It needs at least two
    // frames, because operator[] does not check the index.
    AnimationModel record = *slash;
    record.frames[1] = {{1, -120, 60, 100, 100, 0}, {3, 110, -90, 80, 80, 30}};
    Open(record);
    TapRow(View().m_top->m_list, 1);
    Shoot("aniedit-palette.png");
    // Hits the second cell placed above, so the second picture shows the panel with values that
    // differ from a fresh drop: 80, 80 and 30.
    Tap(OnCanvas(110, -90));
    ASSERT_TRUE(CellMode());
    Shoot("aniedit-cell.png");
}

}  // namespace
