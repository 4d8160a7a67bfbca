/*
 * Exercises the animation canvas on a hidden window, comparing the stored cell numbers with the
 * sprites and, in places, with the rendered pixels. Show hands the canvas a record, sets the frame
 * and starts the preview, which borrows the mini camera and turns the main one off. Edits then go
 * through the canvas, FrameAt reads its record and Shown lists the sprites visible on a player.
 * Time moves only when Step is called, so playback does not depend on the real clock. The scene
 * and main camera must exist before the canvas is built.
 */
#include "editor/database/EffectManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "data/Config.h"
#include "data/ProcessState.h"
#include "data/SingleData.h"
#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/SceneRenderer.h"
#include "mapengine/Cameras.h"
#include "services/images/GM.h"
#include "support/ExpectedWarnings.h"
#include "support/HiddenWindowTest.h"
#include "support/ScratchFiles.h"

namespace {

using Cell = std::vector<int>;
using Frame = std::vector<Cell>;

// Packed with alpha in the top byte and red in the lowest.
constexpr std::uint32_t kRed = 0xff0000ffu;

// A canvas on a scene with a main camera, over a scratch project whose
// animation folder holds "strike.png" (5 x 2 red cells) and whose character
// folder holds "hero.png".
class EffectManagerTest : public testsupport::HiddenWindowTest<64, 64> {
  protected:
    engine::Scene scene{nullptr};
    double now = 10;

    void SetUp() override {
        // Drops shared data an earlier test may have left behind; TearDown does the same for the
        // next one.
        SingleData::Reset();
        Config::isGame = false;
        // The pixel checks read edges against a clear, black background.
        Config::Camerabg = {0, 0, 0, 0};
        // Set before the folder paths are asked for, so the files land in the scratch directory.
        Config::ProjectPath = testsupport::ScratchDir().string();
        std::filesystem::create_directories(Config::AnimationLibFolder());
        std::filesystem::create_directories(Config::CharacterLibFolder());
        // 960 x 384 pixels makes five by two cells of 192 pixels, numbered 0 to 9. At 100 pixels a
        // unit a cell is 1.92 units wide.
        ASSERT_TRUE(
            engine::Image(960, 384, kRed).SavePNG(Config::AnimationLibFolder() + "strike.png"));
        ASSERT_TRUE(engine::Image(128, 192, 0xff00ff00u)
                        .SavePNG(Config::CharacterLibFolder() + "hero.png"));
        scene.SetManualTime(now);
        auto* eye = engine::SceneObject::Create("Main Camera");
        main_ = eye->AddComponent<engine::Camera>();
        main_->isMain = true;
        canvas = std::make_unique<EffectManager>();
    }
    void TearDown() override {
        // The canvas goes first, while the textures and the scene it uses are still there.
        canvas.reset();
        GM::TextureDispose();
        SingleData::Reset();
        Config::isGame = true;
    }
    // Frames hold cells, and a cell is six numbers: sheet cell, x and y in hundredths of a unit, x
    // and y scale in percent, and rotation in degrees.
    static AnimationModel Strike(std::vector<Frame> frames) {
        AnimationModel record;
        record.id = 0;
        record.image = "strike.png";
        record.frames = std::move(frames);
        return record;
    }
    // The canvas on `record`, frame `frame` shown as the page shows it.
    void Show(const AnimationModel& record, int frame = 0) {
        canvas->SetDate(record);
        canvas->frameindex = frame;
        canvas->StartPreview();
    }
    // Runs one whole frame: the clock is moved before the update reads it, and the end-of-frame
    // work runs last.
    void Step(double seconds = 1.0 / 60) {
        now += seconds;
        scene.SetManualTime(now);
        scene.Update();
        scene.EndOfFrame();
    }
    // A world point of the canvas given in cell hundredths.
    static engine::Vec3 At(float x, float y) {
        // At(150, -100), for example, is 1.5 units right of the preview centre and 1 unit below
        // it.
        return {Config::PreviewPos.x + x / 100, Config::PreviewPos.y + y / 100,
                Config::PreviewPos.z};
    }
    static std::vector<engine::SpriteRenderer*> Shown(const AnimationCtrl* player) {
        std::vector<engine::SpriteRenderer*> shown;
        if (!player) return shown;
        // A player's list can hold renderers that are not in use, so both the component and its
        // object have to be on. A null player gives an empty list.
        for (engine::SpriteRenderer* r : player->spriteRenderer)
            if (r->Component::Enabled() && r->Object()->ActiveInHierarchy()) shown.push_back(r);
        return shown;
    }
    const Frame& FrameAt(int i) const {
        return canvas->model().frames[static_cast<std::size_t>(i)];
    }

    engine::Camera* main_ = nullptr;
    std::unique_ptr<EffectManager> canvas;
};

TEST_F(EffectManagerTest, ACellSitsWhereItsHundredthsSayOnTheCanvasTexture) {
    // x 150, y -100 at scale 100: 1.5 units right of and 1 unit below the
    // centre, 1.92 units square.
    Show(Strike({{{0, 150, -100, 100, 100, 0}}}));
    const auto shown = Shown(canvas->effectani());
    ASSERT_EQ(shown.size(), 1u);
    const engine::Rect box = shown[0]->WorldBounds();
    EXPECT_NEAR(box.x + box.width / 2, Config::PreviewPos.x + 1.5f, 1e-4f);
    EXPECT_NEAR(box.y + box.height / 2, Config::PreviewPos.y - 1.0f, 1e-4f);
    EXPECT_NEAR(box.width, 1.92f, 1e-4f);

    // Drawn through the mini camera into the 720 x 750 texture (125 pixels a
    // unit): centred at (547.5, 250) from the bottom-left, 240 pixels wide.
    ASSERT_TRUE(canvas->rt());
    engine::Camera* mini = Cameras::mini();
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(mini->targetTexture, canvas->rt());
    engine::SceneRenderer renderer;
    renderer.Render(*mini);
    auto texture = canvas->rt()->ColorTexture();
    // The drawing happened on the graphics side; the pixels must be copied back before the image
    // is read.
    texture->ReadBack();
    const engine::Image& image = texture->GetImage();
    EXPECT_EQ(image.Pixel(547, 250), kRed);
    // The cell reaches 120 pixels from its centre, so 110 is just inside and the 130 used below is
    // just outside.
    EXPECT_EQ(image.Pixel(547 + 110, 250 + 110), kRed) << "inside the cell's corner";
    EXPECT_NE(image.Pixel(547 + 130, 250), kRed) << "right of the cell";
    EXPECT_NE(image.Pixel(547, 250 + 130), kRed) << "above the cell";
    EXPECT_NE(image.Pixel(360, 375), kRed) << "the canvas centre is empty";
}

TEST_F(EffectManagerTest, AnInsertedCellTakesTheCanvasPointInHundredthsAndIsSelected) {
    struct Case {
        float vx, vy;
        Cell cell;
    };
    // The canvas is 5.76 by 6 units around its centre, so 0.75 across gives 0.25 * 576 = 144 and
    // 0.25 up gives -0.25 * 600 = -150.
    const Case cases[] = {
        {0.5f, 0.5f, {3, 0, 0, 100, 100, 0}},
        {0.0f, 0.0f, {3, -288, -300, 100, 100, 0}},
        {1.0f, 1.0f, {3, 288, 300, 100, 100, 0}},
        {0.75f, 0.25f, {3, 144, -150, 100, 100, 0}},
    };
    // One frame with no cells. The inserted cells pile up in it, which is why each case looks at
    // the last one.
    Show(Strike({{}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vx << "," << c.vy);
        canvas->InsertSprite(3, EffectManager::ViewportToWorld(c.vx, c.vy));
        ASSERT_FALSE(FrameAt(0).empty());
        EXPECT_EQ(FrameAt(0).back(), c.cell);
        EXPECT_EQ(canvas->SelectIndex(), static_cast<int>(FrameAt(0).size()) - 1);
        EXPECT_FALSE(canvas->CheckIsNotSelect());
        EXPECT_TRUE(canvas->HasPicked()) << "the number widgets move the new cell";
    }
    EXPECT_EQ(Shown(canvas->effectani()).size(), std::size(cases));
}

TEST_F(EffectManagerTest, ATouchPicksTheTopmostCellUnderItAndADragKeepsTheGrip) {
    // Cells 0 and 1 overlap around x 50; cell 2 names no sheet cell and draws
    // nothing, so it cannot be picked.
    Show(Strike({{{0, 0, 0, 100, 100, 0}, {1, 100, 0, 100, 100, 0}, {40, 300, 0, 100, 100, 0}}}));
    // Cell 0 spans x -96 to 96 and cell 1 spans 4 to 196, so 50 lies in both and -60 in cell 0
    // alone.
    canvas->SelectImage(At(50, 0));
    EXPECT_EQ(canvas->SelectIndex(), 1) << "the later cell wins";
    canvas->SelectImage(At(-60, 0));
    EXPECT_EQ(canvas->SelectIndex(), 0);
    EXPECT_EQ(canvas->lastselect, 1);
    canvas->SelectImage(At(300, 0));
    EXPECT_EQ(canvas->SelectIndex(), -1) << "nothing drawn there";
    EXPECT_EQ(canvas->lastselect, 0) << "the cell selected before the touch";
    EXPECT_TRUE(canvas->CheckIsNotSelect());

    // Grabbed 60 hundredths left of its centre, moved by (+40, -25).
    canvas->SelectImage(At(-60, 10));
    ASSERT_EQ(canvas->SelectIndex(), 0);
    // Only the distance from the grip counts: from (-60, 10) to (-20, -15) is (+40, -25), added to
    // a cell that stood at 0, 0. Using the touch point as the new centre would make the cell jump.
    canvas->MoveImage(At(-20, -15));
    EXPECT_EQ(FrameAt(0)[0], (Cell{0, 40, -25, 100, 100, 0}));
    const engine::Rect box = Shown(canvas->effectani())[0]->WorldBounds();
    EXPECT_NEAR(box.x + box.width / 2, Config::PreviewPos.x + 0.4f, 1e-4f);

    // The move survives a redraw of the frame (the player's copy has it too).
    canvas->SetFrameIndex(0);
    // Stopping hides the sprites and starting builds them again, so an offset kept in the old
    // sprite alone would be lost.
    canvas->StopPreview();
    canvas->StartPreview();
    const engine::Rect again = Shown(canvas->effectani())[0]->WorldBounds();
    EXPECT_NEAR(again.y + again.height / 2, Config::PreviewPos.y - 0.25f, 1e-4f);
}

TEST_F(EffectManagerTest, TheNumberWidgetsSetThePickedCellAndItsSpriteTruncated) {
    Show(Strike({{{0, 0, 0, 100, 100, 0}, {1, 10, 20, 100, 100, 0}}}));
    // Without a pick nothing changes.
    canvas->MoveImageX(70);
    canvas->ChangeNo(4);
    EXPECT_EQ(FrameAt(0)[0], (Cell{0, 0, 0, 100, 100, 0}));
    EXPECT_EQ(FrameAt(0)[1], (Cell{1, 10, 20, 100, 100, 0}));

    // The selection moved by the arrows (no touch) still moves its own cell.
    canvas->SetSelectIndex(1);
    canvas->MoveImageX(-120.7f);
    canvas->MoveImageY(33.9f);
    canvas->ScaleImageX(-50.5f);
    canvas->ScaleImageY(200);
    canvas->RotateImage(45.8f);
    // Stored numbers are cut towards zero: -120.7 becomes -120 and -50.5 becomes -50, where
    // rounding down would give -121 and -51.
    EXPECT_EQ(FrameAt(0)[1], (Cell{1, -120, 33, -50, 200, 45}));
    EXPECT_EQ(FrameAt(0)[0], (Cell{0, 0, 0, 100, 100, 0}));
    engine::SceneObject* sprite = Shown(canvas->effectani())[1]->Object();
    // The sprite takes the value before it is cut, so it stands at -120.7 / 100 = -1.207 until the
    // frame is drawn from the record again.
    EXPECT_NEAR(sprite->LocalPosition().x, -1.207f, 1e-4f);
    EXPECT_NEAR(sprite->LocalScale().x, -0.505f, 1e-4f);
    EXPECT_NEAR(sprite->LocalRotation(), 45.8f, 1e-4f);

    canvas->ChangeNo(7);
    EXPECT_EQ(FrameAt(0)[1][0], 7);
    // The player works on its own copy of the record, which must change along with the canvas's.
    EXPECT_EQ(canvas->effectani()->Model()->frames[0][1][0], 7) << "the player redraws it";
}

TEST_F(EffectManagerTest, RemovingACellKeepsTheOthersAndTheirSprites) {
    Show(Strike({{{0, 0, 0, 100, 100, 0},
                  {1, 10, 0, 100, 100, 0},
                  {2, 20, 0, 100, 100, 0},
                  {3, 30, 0, 100, 100, 0},
                  {4, 40, 0, 100, 100, 0}}}));
    canvas->SetSelectIndex(3);
    canvas->RemoveSprite();
    ASSERT_EQ(FrameAt(0).size(), 4u);
    // Cell 4 moves down into the freed index 3.
    EXPECT_EQ(FrameAt(0)[3][0], 4);
    EXPECT_EQ(Shown(canvas->effectani()).size(), 4u);
    // The frame editor then selects the cell before; the widgets move it.
    canvas->SetSelectIndex(2);
    // Checks that cells and sprites still pair up after the removal: the edit must land on the
    // cell at index 2.
    canvas->MoveImageX(-5);
    EXPECT_EQ(FrameAt(0)[2], (Cell{2, -5, 0, 100, 100, 0}));

    canvas->SetSelectIndex(-1);
    canvas->RemoveSprite();
    EXPECT_EQ(FrameAt(0).size(), 4u) << "no selection removes nothing";
}

TEST_F(EffectManagerTest, ASelectionIsValidOnlyInsideTheShownFrame) {
    Show(Strike({{{0, 0, 0, 100, 100, 0}, {1, 0, 0, 100, 100, 0}}, {}}));
    struct Case {
        int frame, select;
        bool notSelected;
    };
    // Frame 0 has two cells and frame 1 has none. The cases step just past each end: cell 2 equals
    // the count, -1 is no cell, and frames -1 and 2 do not exist.
    for (const Case c : {Case{0, 1, false}, Case{0, 2, true}, Case{0, -1, true}, Case{1, 0, true},
                         Case{-1, 0, true}, Case{2, 0, true}}) {
        canvas->SetFrameIndex(c.frame);
        canvas->SetSelectIndex(c.select);
        EXPECT_EQ(canvas->CheckIsNotSelect(), c.notSelected)
            << "frame " << c.frame << " cell " << c.select;
        // The cell's data is null in exactly the cases where the selection does not hold.
        EXPECT_EQ(canvas->SelectImageData() == nullptr, c.notSelected);
    }
}

TEST_F(EffectManagerTest, TheGhostDrawsTheFrameBeforeAsItIsNow) {
    Show(Strike({{{0, 0, 0, 100, 100, 0}},
                 {{1, 0, 0, 100, 100, 0}, {2, 50, 0, 100, 100, 0}},
                 {{3, 0, 0, 100, 100, 0}}}));
    // The ghost is switched on before the frame is chosen, and is checked after each later change
    // of frame.
    canvas->ShowDummy(true);
    canvas->SetFrameIndex(0);
    EXPECT_TRUE(Shown(canvas->dummyani()).empty()) << "nothing before the first frame";
    canvas->SetFrameIndex(1);
    ASSERT_EQ(Shown(canvas->dummyani()).size(), 1u);
    EXPECT_LT(Shown(canvas->dummyani())[0]->color.a, 0.5f) << "faint";
    EXPECT_LT(Shown(canvas->dummyani())[0]->sortingOrder,
              Shown(canvas->effectani())[0]->sortingOrder)
        << "behind the edited cells";

    // Frame 1 gets a third cell; frame 2's ghost shows all three.
    canvas->InsertSprite(0, At(-100, 0));
    canvas->SetFrameIndex(2);
    // The ghost is taken from the edited record, so the inserted cell counts: two cells from the
    // start plus one.
    EXPECT_EQ(Shown(canvas->dummyani()).size(), 3u);
    EXPECT_EQ(Shown(canvas->effectani()).size(), 1u);

    canvas->ShowDummy(false);
    EXPECT_TRUE(Shown(canvas->dummyani()).empty());
}

TEST_F(EffectManagerTest, PlayingShowsEveryFrameAtFifteenASecondAndEndsOnTheEditedFrame) {
    Show(Strike({{{0, 0, 0, 100, 100, 0}},
                 {{1, 0, 0, 100, 100, 0}},
                 {{2, 0, 0, 100, 100, 0}, {3, 0, 0, 100, 100, 0}}}),
         2);
    canvas->ShowDummy(true);
    canvas->ShowOutline(true);
    canvas->PreviewEffect();
    // The edited frame is 2, so playback has to start at frame 0 by itself and return to 2 at the
    // end.
    EXPECT_TRUE(canvas->Playing());
    EXPECT_FALSE(canvas->outline()->Enabled());
    EXPECT_TRUE(Shown(canvas->dummyani()).empty()) << "no ghost while playing";
    std::vector<int> seen;
    // Three frames at fifteen a second last 0.2 seconds, about 12 steps. The limit of 120 keeps
    // the test from hanging if playback does not end.
    for (int i = 0; i < 120 && canvas->Playing(); ++i) {
        // Records a frame number when it changes, so the list shows the order of frames and not
        // how long each stayed.
        if (seen.empty() || seen.back() != canvas->FrameIndex())
            seen.push_back(canvas->FrameIndex());
        Step();
    }
    EXPECT_FALSE(canvas->Playing());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(canvas->FrameIndex(), 2);
    EXPECT_EQ(Shown(canvas->effectani()).size(), 2u) << "the edited frame again";
    // The outline and the ghost were on before playing and must both come back without being asked
    // for again.
    EXPECT_TRUE(canvas->outline()->Enabled());
    EXPECT_EQ(Shown(canvas->dummyani()).size(), 1u);
}

TEST_F(EffectManagerTest, ThePreviewBorrowsTheMiniCameraAndGivesItBack) {
    engine::Camera* mini = Cameras::mini();
    ASSERT_NE(mini, nullptr);
    // Read before the preview starts, because starting overwrites the camera's size and position.
    const float size = mini->orthographicSize;
    const engine::Vec3 pos = mini->Object()->Position();
    Show(Strike({{{0, 0, 0, 100, 100, 0}}}));
    EXPECT_TRUE(mini->Enabled());
    EXPECT_FALSE(main_->Enabled());
    EXPECT_FLOAT_EQ(mini->orthographicSize, EffectManager::kCameraSize);
    // Starting again (a second entry) keeps what the camera was before.
    canvas->StartPreview();
    // One stop must undo both starts. Had the second start saved the camera again, the preview's
    // own settings would be restored here.
    canvas->StopPreview();
    EXPECT_FALSE(mini->Enabled());
    EXPECT_TRUE(main_->Enabled());
    EXPECT_EQ(mini->targetTexture, nullptr);
    EXPECT_FLOAT_EQ(mini->orthographicSize, size);
    EXPECT_FLOAT_EQ(mini->Object()->Position().x, pos.x);
    EXPECT_TRUE(Shown(canvas->effectani()).empty()) << "cells hidden";
}

TEST_F(EffectManagerTest, TheOutlineFramesEveryShownCellAndMarksTheSelectedOne) {
    Show(Strike({{{0, 0, 0, 100, 100, 0}, {1, 100, 0, 50, 50, 0}}}));
    canvas->ShowOutline(true);
    canvas->SetSelectIndex(1);
    std::vector<ShowBoxCollider::Box> boxes;
    canvas->outline()->CollectBoxes(boxes);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(boxes[0].selected);
    EXPECT_TRUE(boxes[1].selected);
    // Half of the 1.92 unit cell, since its scale is 50.
    EXPECT_NEAR(boxes[1].bounds.width, 0.96f, 1e-4f);

    // Drawn over the cells into the canvas: the selected box's left edge
    // (x 0.52 units, 425 pixels) bright white on the red cell 0, the other
    // box's edge (x -0.96 units, 240 pixels) only tinted.
    engine::SceneRenderer renderer;
    renderer.Render(*Cameras::mini());
    auto texture = canvas->rt()->ColorTexture();
    texture->ReadBack();
    // Takes the strongest green along the canvas's middle row. The red cell has no green of its
    // own, so what is found comes from the outline, and the five-pixel span allows for rounding of
    // the edge.
    auto brightest = [&](int from, int to) {
        float best = 0;
        for (int x = from; x <= to; ++x) best = std::max(best, texture->GetPixel(x, 375).g);
        return best;
    };
    EXPECT_GT(brightest(423, 427), 0.9f) << "the selected cell's box";
    const float faint = brightest(238, 242);
    EXPECT_GT(faint, 0.05f) << "the other cell's box";
    EXPECT_LT(faint, 0.5f);
    canvas->ShowOutline(false);
    // The texture keeps the last picture drawn, so the canvas must be rendered and read again
    // before the outline can be seen to be gone.
    renderer.Render(*Cameras::mini());
    texture->ReadBack();
    EXPECT_LT(brightest(423, 427), 0.05f) << "no outline once it is off";
}

TEST_F(EffectManagerTest, TheTargetFigureStandsBehindTheCellsAndIsNeverStored) {
    Show(Strike({{{0, 0, 0, 100, 100, 0}}}));
    canvas->SetTarget("hero.png", 0);
    engine::SpriteRenderer* figure = canvas->target();
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->sprite.texture);
    EXPECT_LT(figure->sortingOrder, Shown(canvas->effectani())[0]->sortingOrder);
    // A copy, so the later comparisons are with the first picture and not with whatever the figure
    // shows by then.
    const engine::Sprite before = figure->sprite;
    // Announced before the call that causes it, so the warning counts as expected.
    support::ExpectWarnings(1);  // the unreadable sheet
    canvas->SetTarget("missing.png", 1);
    EXPECT_EQ(figure->sprite.texture, before.texture) << "an unreadable sheet changes nothing";
    // The requested name is kept even though its sheet could not be loaded and the old picture
    // stays.
    EXPECT_EQ(canvas->tarpath, "missing.png");
    canvas->SetTarget("../../strike.png", 0);
    EXPECT_EQ(figure->sprite.texture, before.texture) << "a name leaving the folder";
    canvas->SetTarget("", 0);
    EXPECT_FALSE(figure->sprite.texture) << "none takes the figure away";

    canvas->SetTarget("hero.png", 2);
    // The figure belongs to the canvas and not to the record, so loading a record with an empty
    // frame leaves it standing.
    canvas->SetDate(Strike({{}}));
    EXPECT_TRUE(figure->sprite.texture) << "another record keeps the figure";
}

TEST_F(EffectManagerTest, DisposingTakesTheSceneObjectsAway) {
    Show(Strike({{{0, 0, 0, 100, 100, 0}}}));
    canvas->Dispose();
    // The objects are looked up after a full frame has run, which gives their removal time to take
    // effect.
    Step();
    EXPECT_EQ(engine::SceneObject::Find("effectctr"), nullptr);
    EXPECT_EQ(engine::SceneObject::Find("eff"), nullptr);
    EXPECT_EQ(engine::SceneObject::Find("tar"), nullptr);
    EXPECT_TRUE(main_->Enabled()) << "the mini camera is given back";
    // What callers may still do on a disposed canvas is harmless.
    canvas->SetFrameIndex(0);
    canvas->InsertSprite(0, At(0, 0));
    canvas->PreviewEffect();
}

}  // namespace
