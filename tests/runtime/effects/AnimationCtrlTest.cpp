/*
 * Plays small animation records and checks which sprites appear, where, and for how long. A record
 * is a list of frames, a frame a list of cells of six numbers, and its image names a sheet that
 * the set-up writes into a scratch project folder. Records reach a player directly, through the
 * animation pool, through a bullet's hit or through the port the running map uses. Time is set by
 * hand, so a player advances when a test steps the scene, and the result is read back from the
 * enabled sprite renderers. The pools, the database and the configuration are global, so teardown
 * puts them back for the next test.
 */
#include "runtime/effects/AnimationCtrl.h"

#include <cmath>

#include "data/Config.h"
#include "data/SingleData.h"
#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/SceneRenderer.h"
#include "engine/Texture.h"
#include "runtime/effects/AnimationPool.h"
#include "runtime/effects/BulletPool.h"
#include "runtime/effects/PooledEffects.h"
#include "services/images/GM.h"
#include "support/HiddenWindowTest.h"
#include "support/ScratchFiles.h"

namespace {

// A 960 x 384 sheet (5 x 2 cells) in the project's animation folder, named "strike".
class AnimationCtrlTest : public testsupport::HiddenWindowTest<64, 64> {
  protected:
    engine::Scene scene{nullptr};
    double now = 10;

    void SetUp() override {
        SingleData::Reset();
        // Sheets come from the project folder, as in the editor.
        Config::isGame = false;
        Config::ProjectPath = testsupport::ScratchDir().string();
        const std::string folder = Config::AnimationLibFolder();
        // The folder's name must already end in a separator, because file names are appended to it
        // directly. The path follows ProjectPath, so that is set first.
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(engine::Image(960, 384, 0xff0000ffu).SavePNG(folder + "strike.png"));
        scene.SetManualTime(now);
    }
    void TearDown() override {
        // Bullets are disposed before the textures, and the database is reset after both.
        BulletPool::DisposeInst();
        GM::TextureDispose();
        SingleData::Reset();
        Config::isGame = true;
    }
    // The nesting is frames, then the cells of a frame, then the numbers of a cell: sheet index, x
    // and y offset in hundredths of a unit, x and y scale in percent, and the turn in degrees.
    static AnimationModel Strike(std::vector<std::vector<std::vector<int>>> frames) {
        AnimationModel record;
        record.id = 1;
        record.image = "strike.png";
        record.frames = std::move(frames);
        return record;
    }
    // One frame, later by seconds.
    void Step(double seconds = 1.0 / 60) {
        // The clock moves before the update, so players see the new time within this step.
        now += seconds;
        scene.SetManualTime(now);
        scene.Update();
        scene.EndOfFrame();
    }
    static std::vector<engine::SpriteRenderer*> Shown(const AnimationCtrl& player) {
        std::vector<engine::SpriteRenderer*> shown;
        // Renderers that are switched off stay in the player's list, so the list's size says
        // nothing about what is visible. The qualified call reads the component's own flag.
        for (engine::SpriteRenderer* r : player.spriteRenderer)
            if (r->Component::Enabled()) shown.push_back(r);
        return shown;
    }
    AnimationCtrl* NewPlayer() {
        auto* player = engine::SceneObject::Create("player")->AddComponent<AnimationCtrl>();
        // A disabled player counts as free, which is the state a player is in before it has
        // something to play.
        player->SetEnabled(false);
        return player;
    }
};

TEST_F(AnimationCtrlTest, ASheetIsCutIntoWholeCellsRowByRowFromTheTop) {
    struct Case {
        int width, height;
        int cells;
    };
    // Cells are 192 pixels square and remainders are dropped: 960 x 384 gives 5 x 2, a width of
    // 191 gives no column at all, and 400 x 200 gives two cells with 16 columns and 8 rows of
    // pixels left over.
    for (const Case c : {Case{960, 384, 10}, Case{191, 384, 0}, Case{400, 200, 2}}) {
        auto sheet = engine::Texture::FromImage(engine::Image(c.width, c.height, 0xffffffffu));
        EXPECT_EQ(AnimationCtrl::CutSheet(sheet).size(), static_cast<std::size_t>(c.cells))
            << c.width << " x " << c.height;
    }
    auto sheet = engine::Texture::FromImage(engine::Image(960, 384, 0xffffffffu));
    const auto cells = AnimationCtrl::CutSheet(sheet);
    // Texture rectangles count from the bottom-left: the top row lies at y 192.
    EXPECT_EQ(cells[0].rect, (core::Rect{0, 192, 192, 192}));
    EXPECT_EQ(cells[4].rect, (core::Rect{768, 192, 192, 192}));
    // Index 5 is the first cell after the five of the top row, so it starts again at x 0 in the
    // bottom row.
    EXPECT_EQ(cells[5].rect, (core::Rect{0, 0, 192, 192}));
    EXPECT_EQ(cells[9].rect, (core::Rect{768, 0, 192, 192}));
    // 192 pixels at 100 pixels a unit.
    EXPECT_FLOAT_EQ(cells[0].SizeInUnits().x, 1.92f);
}

TEST_F(AnimationCtrlTest, ThreeFramesAdvanceOnTheFirstStepThenEvery15thOfASecond) {
    AnimationCtrl* player = NewPlayer();
    const AnimationModel record =
        Strike({{{0, 0, 0, 100, 100, 0}}, {{1, 0, 0, 100, 100, 0}}, {{2, 0, 0, 100, 100, 0}}});
    int finished = 0;
    player->FinishEvent.Add([&finished] { ++finished; });
    player->SetDate(&record);
    ASSERT_EQ(player->CellCount(), 10);
    EXPECT_EQ(player->frameIndex(), -1);
    player->Play();
    // Play shows frame 0 at once, without waiting for a step.
    EXPECT_EQ(player->frameIndex(), 0);
    Step();
    EXPECT_EQ(player->frameIndex(), 1) << "the player stood idle: its first step advances";
    // A frame lasts about 0.0667 seconds. This step leaves the player at 0.06 since its last
    // advance, and the next brings it to 0.07, which is enough.
    Step(0.06);
    EXPECT_EQ(player->frameIndex(), 1) << "a 15th of a second has not passed";
    Step(0.01);
    EXPECT_EQ(player->frameIndex(), 2);
    ASSERT_EQ(Shown(*player).size(), 1u);
    EXPECT_EQ(Shown(*player)[0]->sprite.rect, player->frames[2].rect);
    // Another 0.07 seconds carry the player past its last frame: the index returns to -1, the
    // sprites are hidden, the finish event fires and the player disables itself.
    Step(0.07);
    EXPECT_EQ(player->frameIndex(), -1);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(Shown(*player).empty());
    EXPECT_FALSE(player->Enabled()) << "free again";
    // A finished player stays finished, so the event must not fire a second time.
    Step(0.2);
    EXPECT_EQ(finished, 1);
}

TEST_F(AnimationCtrlTest, ACellIsPlacedScaledAndTurnedAroundThePlayer) {
    AnimationCtrl* player = NewPlayer();
    // Cell 3 at offset (50, -100) lands at (0.5, -1.0), scales of 100 and 50 percent become 1.0
    // and 0.5, and the turn of 90 stays in degrees.
    const AnimationModel record = Strike({{{3, 50, -100, 100, 50, 90}}});
    player->SetDate(&record);
    player->Play();
    ASSERT_EQ(Shown(*player).size(), 1u);
    engine::SpriteRenderer* cell = Shown(*player)[0];
    EXPECT_EQ(cell->sprite.rect, player->frames[3].rect);
    const engine::SceneObject* object = cell->Object();
    EXPECT_FLOAT_EQ(object->LocalPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(object->LocalPosition().y, -1.0f);
    EXPECT_FLOAT_EQ(object->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(object->LocalScale().y, 0.5f);
    EXPECT_FLOAT_EQ(object->LocalRotation(), 90.0f);
    EXPECT_EQ(cell->sortingOrder, 1);
}

TEST_F(AnimationCtrlTest, CellsThatNameNoCellOfTheSheetShowNothingAndTheOthersStill) {
    AnimationCtrl* player = NewPlayer();
    // The sheet has cells 0 to 9, so 12 and -1 name none, and the second entry has three numbers
    // instead of six.
    const AnimationModel record = Strike(
        {{{12, 0, 0, 100, 100, 0}, {1, 2, 3}, {-1, 0, 0, 100, 100, 0}, {4, 0, 0, 100, 100, 0}}});
    player->SetDate(&record);
    player->Play();
    // A bad index still takes a renderer but leaves it without a texture, so three renderers are
    // enabled and one of them draws.
    int drawn = 0;
    for (engine::SpriteRenderer* r : Shown(*player)) drawn += r->sprite.texture ? 1 : 0;
    EXPECT_EQ(drawn, 1) << "only cell 4 draws; a cell short of six numbers takes no renderer";
    EXPECT_EQ(Shown(*player).size(), 3u);
}

TEST_F(AnimationCtrlTest, AStrikeFacingRightIsTheLeftOneMirroredOffsetsIncluded) {
    const AnimationModel record = Strike({{{0, 50, 0, 100, 100, 0}}, {{0, 50, 0, 100, 100, 0}}});
    AnimationPool* pool = AnimationPool::Inst();
    ASSERT_NE(pool, nullptr);
    // Direction -1 mirrors the whole player, offsets included. The cell's offset of 0.5 is
    // subtracted from x 3 to give 2.5, while direction 1 adds it to give 3.5.
    pool->PlayAnimation(&record, {3, -2, 0}, -1);
    pool->PlayAnimation(&record, {3, -2, 0}, 1);
    ASSERT_EQ(pool->anipool.size(), 2u);
    ASSERT_EQ(Shown(*pool->anipool[0]).size(), 1u);
    ASSERT_EQ(Shown(*pool->anipool[1]).size(), 1u);
    const engine::SceneObject* right = Shown(*pool->anipool[0])[0]->Object();
    const engine::SceneObject* left = Shown(*pool->anipool[1])[0]->Object();
    EXPECT_FLOAT_EQ(right->Position().x, 2.5f);
    EXPECT_FLOAT_EQ(left->Position().x, 3.5f);
    // The negative scale comes from above the cell, which is why the world scale is checked and
    // not the local one.
    EXPECT_LT(right->LossyScale().x, 0);
    EXPECT_FLOAT_EQ(pool->anipool[0]->Object()->Position().z,
                    Config::YZscale * -2 + Config::EventPosOffset.z)
        << "the depth of actors on that row";
}

TEST_F(AnimationCtrlTest, PlayersAreHandedOutWhileBusyAndReusedOnceFree) {
    const AnimationModel record = Strike({{{0, 0, 0, 100, 100, 0}}});
    AnimationPool* pool = AnimationPool::Inst();
    pool->PlayAnimation(&record, {0, 0, 0}, 1);
    // No step has run since the first call, so that player is still busy and the pool has to make
    // a second.
    pool->PlayAnimation(&record, {1, 0, 0}, 1);
    ASSERT_EQ(pool->anipool.size(), 2u);
    EXPECT_EQ(pool->anipool[1]->Object()->Name(), "ani_1");
    // A null record is turned away before a player is taken, so the pool does not grow.
    pool->PlayAnimation(nullptr, {0, 0, 0}, 1);
    EXPECT_EQ(pool->anipool.size(), 2u) << "no record, no player";
    Step();
    Step(0.1);
    EXPECT_FALSE(pool->anipool[0]->Enabled());
    // Both players are free by now, and the pool hands out the earlier one instead of adding a
    // third.
    AnimationCtrl* third = pool->GetAnimation();
    EXPECT_EQ(third, pool->anipool[0]);
    EXPECT_EQ(pool->anipool.size(), 2u);
}

TEST_F(AnimationCtrlTest, ABulletsHitPlaysItsAnimationJustAheadOfIt) {
    SingleData::animations =
        std::make_shared<RecordList<AnimationModel>>(1, Strike({{{0, 0, 0, 100, 100, 0}}}));
    // The lookup goes by id and not by position: the list's single record is given the id that the
    // bullet names.
    SingleData::animations->back().id = 4;
    BulletModel record;
    record.id = 1;
    // The seventh number, 4, is the id of the animation to play on a hit; the third and fourth are
    // lifetime and speed.
    record.para = {0, 1, 100, 10, 0, 0, 4, 0, -1};
    BulletSolid* bullet = BulletPool::Inst().GetBullet(record);
    bullet->Object()->SetPosition({2, -3, 0});
    bullet->Object()->SetRotation(180);
    bullet->Fire(nullptr);
    bullet->AttackHit();
    AnimationPool* pool = AnimationPool::Inst();
    ASSERT_EQ(pool->anipool.size(), 1u);
    EXPECT_TRUE(pool->anipool[0]->Enabled());
    // Turned by 180 degrees the bullet flies left, so 0.2 units ahead of x 2 is 1.8.
    EXPECT_NEAR(pool->anipool[0]->Object()->Position().x, 1.8f, 1e-5);
    EXPECT_NEAR(pool->anipool[0]->Object()->Position().y, -3.0f, 1e-5);
}

TEST_F(AnimationCtrlTest, TheRunningMapPlaysDatabaseAnimationsById) {
    SingleData::animations =
        std::make_shared<RecordList<AnimationModel>>(1, Strike({{{0, 0, 0, 100, 100, 0}}}));
    SingleData::animations->back().id = 9;
    PooledEffects effects;
    // Calls go through the interface type, the way the event manager reaches its animation port.
    AnimationPlayer& port = effects;
    port.PlayAnimation(5, {1, -1, 0}, 1);
    AnimationPool* pool = AnimationPool::Inst();
    EXPECT_TRUE(pool->anipool.empty()) << "no animation 5";
    port.PlayAnimation(9, {1, -1, 0}, 1);
    ASSERT_EQ(pool->anipool.size(), 1u);
    EXPECT_TRUE(pool->anipool[0]->Enabled());
    EXPECT_FLOAT_EQ(pool->anipool[0]->Object()->Position().x, 1.0f);
}

TEST_F(AnimationCtrlTest, AMirroredStrikeIsDrawnMirrored) {
    // Cell 0 (the sheet's top-left) red on its left half, blue on its right.
    engine::Image sheet(960, 384, 0xff000000u);
    // Colours hold alpha, blue, green and red from the high byte to the low one, so 0xff0000ff is
    // opaque red. Rows count from the bottom here, which puts the top row of cells at y 192 to
    // 383.
    for (int y = 192; y < 384; ++y)
        for (int x = 0; x < 192; ++x) sheet.SetPixel(x, y, x < 96 ? 0xff0000ffu : 0xffff0000u);
    ASSERT_TRUE(sheet.SavePNG(Config::AnimationLibFolder() + "halves.png"));
    AnimationModel record = Strike({{{0, 0, 0, 100, 100, 0}}});
    record.image = "halves.png";
    auto* eye = engine::SceneObject::Create("camera");
    eye->SetLocalPosition({0, 0, -10});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->orthographicSize = 2;  // four units from the bottom of the view to its top
    // The near plane lies behind the eye: from z -10 the range -10 to 30 covers z -20 to 20, so
    // the strike is in view whatever small depth its row gives it.
    camera->nearClip = -10;
    camera->farClip = 30;
    engine::SceneRenderer renderer;
    struct Case {
        int dir;
        std::uint32_t left, right;
        const char* shot;
    };
    for (const Case c : {Case{1, 0xff0000ffu, 0xffff0000u, "animation-strike-left.png"},
                         Case{-1, 0xffff0000u, 0xff0000ffu, "animation-strike-right.png"}}) {
        AnimationPool::Inst()->PlayAnimation(&record, {0, 0, 0}, c.dir);
        window_->ClearAll();
        renderer.RenderAll();
        const engine::Image frame = window_->ReadFrame();
        frame.SavePNG(std::string(VELLOMAR_TEST_OUTPUT_DIR) + "/" + c.shot);
        // Half a unit either side of the animation's centre, the middle of the view.
        const int cx = frame.Width() / 2, cy = frame.Height() / 2;
        // The view is four units high, so a frame of 64 pixels has 16 to a unit and is sampled at
        // x 24 and 40. The cell reaches 0.96 units to either side, so both samples fall well
        // inside its halves.
        const int unit = frame.Height() / 4;
        EXPECT_EQ(frame.Pixel(cx - unit / 2, cy), c.left) << "dir " << c.dir;
        EXPECT_EQ(frame.Pixel(cx + unit / 2, cy), c.right) << "dir " << c.dir;
        // The strike is still playing when its picture has been taken; unless it is hidden here it
        // would show up in the second case's picture as well.
        for (AnimationCtrl* player : AnimationPool::Inst()->anipool) {
            player->HideSpriteRender();
            player->Pause();
        }
    }
}

}  // namespace
