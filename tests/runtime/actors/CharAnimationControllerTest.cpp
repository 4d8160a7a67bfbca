/*
 * Checks how a character sheet is cut into frames and how the shown frame moves on with time, on
 * an actor that is never drawn. Some tests run whole app frames, so the actor drives its
 * animation, while others call UpdateAnim with a chosen time. Comparing sprite addresses proves
 * that the shown sprite is an element of the cut frame list.
 */
#include "runtime/actors/CharAnimationController.h"

#include <gtest/gtest.h>

#include "ActorFixture.h"

namespace actors {
namespace {

class CharAnimationTest : public ActorTest {
  protected:
    // Looked up on each call because UseFrameRate replaces the actor; a reference kept across it
    // would dangle.
    CharAnimationController& Anim() { return *actor_->manimCtrl; }
};

TEST_F(CharAnimationTest, ASheetIsCutIntoFourRowsOfFourFramesFromTheTop) {
    Anim().SetSpriteCharSet(Sheet(128, 192));
    const auto& frames = Anim().GetSpriteFrames();
    ASSERT_EQ(frames.size(), 16u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const engine::Sprite& f = frames[i];
        // 128 / 4 and 192 / 4. The rows' y values therefore run 144, 96, 48, 0.
        EXPECT_EQ(f.rect.width, 32);
        EXPECT_EQ(f.rect.height, 48);
        EXPECT_EQ(f.rect.x, 32.0f * static_cast<float>(i % 4)) << i;
        // Row 0 (facing down) is the top row; y counts up from the bottom edge.
        EXPECT_EQ(f.rect.y, 192.0f - 48.0f * static_cast<float>(i / 4 + 1)) << i;
        EXPECT_FLOAT_EQ(f.pivot.x, 0.5f);
        EXPECT_FLOAT_EQ(f.pivot.y, 0.2f);
        // One map cell wide, one and a half high.
        EXPECT_FLOAT_EQ(f.SizeInUnits().x, 1);
        EXPECT_FLOAT_EQ(f.SizeInUnits().y, 1.5f);
    }
    Anim().SetCurrentDir(eDir::RIGHT);
    // Facing right uses the third row, which starts at index 8.
    EXPECT_EQ(Anim().GetCurrentSprite(eDir::RIGHT), &frames[8 + Anim().InternalFrame()]);
}

TEST_F(CharAnimationTest, SheetsTooSmallToCutGiveNoFrames) {
    // Each size has a side under 4 pixels, so a quarter of it is less than one pixel.
    const std::pair<float, float> sizes[] = {{3, 192}, {128, 3}, {0, 0}, {2, 2}};
    for (auto [w, h] : sizes) {
        Anim().SetSpriteCharSet(Sheet(w, h));
        EXPECT_TRUE(Anim().GetSpriteFrames().empty()) << w << " x " << h;
        Anim().UpdateAnim(0.5f);  // nothing to cycle, and no division by zero
        EXPECT_EQ(Anim().GetCurrentSprite(eDir::UP), nullptr);
    }
    // Just large enough: cells of one pixel.
    Anim().SetSpriteCharSet(Sheet(4, 4));
    EXPECT_EQ(Anim().GetSpriteFrames().size(), 16u);
}

TEST_F(CharAnimationTest, FramesAdvanceTwiceTheSpeedEachSecondAtAnyFrameRate) {
    for (int fps : {60, 30}) {
        UseFrameRate(fps);
        // Set again in each round, since the new frame rate brings a new actor.
        actor_->idleani = true;  // the standing actor keeps its walking frames on
        Anim().AnimSpeed = 3;
        const int start = Anim().InternalFrame();
        app_->Step(fps);  // one second: 6 advances, 2 more than a whole cycle
        EXPECT_EQ(Anim().InternalFrame(), (start + 2) % 4) << fps;
    }
}

TEST_F(CharAnimationTest, FramesCycleWhileTheWorldIsFrozen) {
    rt::FakeHud hud;
    hud.runState = 1;
    actor_->hud = &hud;
    Anim().AnimSpeed = 1;
    Anim().IsAnimated = true;
    std::set<int> shown;
    // 75 frames at 60 a second are 1.25 s. Advances fall at 0.5 s and 1.0 s, and the next would
    // come at 1.5 s.
    for (int f = 0; f < 75; ++f) {
        app_->Frame();
        shown.insert(Anim().InternalFrame());
    }
    EXPECT_EQ(shown.size(), 3u) << "two advances a second: three frames in 1.25 s";
}

TEST_F(CharAnimationTest, StoppingShowsTheStandingFrameAtOnce) {
    Anim().AnimSpeed = 5;
    Anim().DefaultFrame = 2;
    app_->Step(7);
    Anim().IsAnimated = false;
    // No time passes in this call, so the standing frame cannot depend on the next advance.
    Anim().UpdateAnim(0);
    EXPECT_EQ(Anim().InternalFrame(), 2);
    EXPECT_EQ(Anim().SpriteSet(), &Anim().GetSpriteFrames()[2]);
}

TEST_F(CharAnimationTest, AFixedImageAfterASheetRemovesTheFrames) {
    engine::Sprite image = Sheet(32, 32);
    // Marks the image, so the later check can tell that neither turning nor ten frames replaced
    // it.
    image.rect.x = 64;
    Anim().SetSpriteSet(image);
    EXPECT_TRUE(Anim().GetSpriteFrames().empty());
    EXPECT_TRUE(Anim().HasGraphic());
    Anim().SetCurrentDir(eDir::UP);
    app_->Step(10);
    ASSERT_NE(Anim().SpriteSet(), nullptr);
    EXPECT_EQ(Anim().SpriteSet()->rect.x, 64);
    Anim().SetSpriteSet(std::nullopt);
    EXPECT_FALSE(Anim().HasGraphic());
    EXPECT_EQ(Anim().SpriteSet(), nullptr);
}

TEST_F(CharAnimationTest, AHugeSpeedCountsItsFramesAtOnce) {
    Anim().AnimSpeed = 1'000'000'000;
    // About 200 million advances in one call; the frame index must still wrap into 0 to 3.
    Anim().UpdateAnim(0.1f);
    EXPECT_GE(Anim().InternalFrame(), 0);
    EXPECT_LT(Anim().InternalFrame(), 4);
}

}  // namespace
}  // namespace actors
