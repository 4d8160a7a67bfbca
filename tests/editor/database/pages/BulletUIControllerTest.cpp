/*
 * Checks the bullet page together with its live preview: values are typed into the sliders, the
 * scene is stepped until a volley flies, and the angles, positions and textures of the pooled
 * bullets are measured. Slider edits reach the shown record at once, while the other widgets are
 * written back when the row changes or the page is left. Several tests therefore compare the
 * in-memory record first and the saved file only after leaving. A volley fired before an edit may
 * still be in flight, so tests shorten the bullets' life and step a few frames before they take
 * the next volley.
 */
#include "editor/database/pages/BulletUIController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <vector>

#include "data/Config.h"
#include "data/DatabaseStores.h"
#include "data/EventConst.h"
#include "editor/database/pages/BulletPageFixture.h"
#include "editor/database/pages/FormTestSupport.h"
#include "editor/pickers/SelectListUIController.h"
#include "engine/Camera.h"
#include "frame/views/widgets/UI_textBGLBtn.h"
#include "mapengine/Cameras.h"
#include "runtime/effects/BulletPool.h"
#include "runtime/effects/BulletSolid.h"
#include "support/ExpectedWarnings.h"

namespace {

using namespace editortest;
using formtest::Type;
using Panel = EventEditor::UI_BulletPanel;

// Degrees in (-180, 180], as a whole number.
int Degrees(float rotation) {
    // The remainder keeps the sign of its input, so one correction by 360 is enough: 270 becomes
    // -90 and -190 becomes 170. Exactly -180 turns into 180, so both names of that direction
    // compare equal.
    float d = std::fmod(rotation, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return static_cast<int>(std::lround(d));
}

// How far a bullet stands from the ray out of the preview stage along its
// own direction.
float OffTheStagesRay(const BulletSolid& b) {
    // The length of the cross product of the offset and the unit direction is the distance from
    // the line. At rotation 0 it is just the difference in y, so the distance already flown does
    // not matter and a volley can be measured in any frame.
    const float radians = b.Object()->Rotation() * 3.14159265f / 180;
    const float dx = b.Object()->Position().x - Config::PreviewPos.x;
    const float dy = b.Object()->Position().y - Config::PreviewPos.y;
    return std::fabs(dx * std::sin(radians) - dy * std::cos(radians));
}

class BulletPageTest : public BulletPageFixture {
  protected:
    // The angles of a volley, largest first.
    static std::vector<int> Angles(const std::vector<BulletSolid*>& volley) {
        std::vector<int> angles;
        for (BulletSolid* b : volley) angles.push_back(Degrees(b->Object()->Rotation()));
        // Sorting through the reverse iterators puts the largest angle first, which makes the
        // result independent of the order of the bullets in the pool.
        std::sort(angles.rbegin(), angles.rend());
        return angles;
    }
};

TEST_F(BulletPageTest, AVolleyFansItsBulletsOverPlusToMinusTheSpread) {
    struct Case {
        const char* count;
        const char* spread;
        std::vector<int> angles;
    };
    // The first bullet flies at plus the spread and each further one a step lower. Four bullets at
    // 45 give a step of 90 / 3 = 30, hence 45, 15, -15, -45. At 10 the step of 6 leaves the last
    // bullet at -8, short of -10. A single bullet flies straight ahead whatever the spread.
    const Case cases[] = {
        {"4", "45", {45, 15, -15, -45}},
        // The step is an integer division: 20 / 3 = 6.
        {"4", "10", {10, 4, -2, -8}},
        {"1", "90", {0}},
        {"3", "0", {0, 0, 0}},
    };
    ASSERT_NE(Open(), nullptr);
    // One frame of life: a volley is gone before the next one.
    Type(View().m_time, "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " at " + c.spread);
        Type(View().m_count, c.count);
        Type(View().m_angle, c.spread);
        // Let the volley fired before the change fly out.
        app_.Step(3);
        const auto volley = NextVolley(Shown().id);
        EXPECT_EQ(Angles(volley), c.angles);
        for (BulletSolid* b : volley) {
            EXPECT_EQ(b->role, nullptr) << "fired without an owner";
            EXPECT_NEAR(OffTheStagesRay(*b), 0, 1e-4f) << "fired from the preview stage";
        }
        // The guide lines mark the full spread even where the bullets do not fill it: for one
        // bullet at 90 they stand at 90 and -90 while the bullet flies at 0.
        const int spread = std::atoi(c.spread);
        EXPECT_EQ(Degrees(page_->preview->line1->Rotation()), spread);
        EXPECT_EQ(Degrees(page_->preview->line2->Rotation()), -spread);
    }
}

TEST_F(BulletPageTest, TheSlidersReachTheRecordAtOnceClampedToTheirBounds) {
    struct Case {
        const char* what;
        // A pointer to member lets one loop drive four different sliders of whichever panel is
        // open.
        EventEditor::UI_SliderInput* Panel::*slider;
        const char* typed;
        int position;
        int stored;
    };
    // Each case pairs a typed text with its position in para. 12 is cut to the upper bound 10, 0
    // is raised to the lower bound 1, 7.8 loses its fraction, and 200 is cut to 180.
    const Case cases[] = {
        {"count", &Panel::m_count, "12", 1, 10},
        {"life", &Panel::m_time, "0", 2, 1},
        {"speed", &Panel::m_speed, "7.8", 3, 7},
        {"spread", &Panel::m_angle, "200", 5, 180},
    };
    ASSERT_NE(Open(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Type(View().*c.slider, c.typed);
        EXPECT_EQ(Shown().para[std::size_t(c.position)], c.stored);
    }
    // The other widgets wait for the row to change or the page to close.
    Press(View().m_through);
    // The button is pressed on screen, but position 7 of the record keeps its 0 until the
    // write-back.
    EXPECT_EQ(Shown().para[7], 0);
}

TEST_F(BulletPageTest, ALifeOfOneAtSpeedOneMovesOnceByAFiftiethOfAUnitThenStops) {
    ASSERT_NE(Open(), nullptr);
    Type(View().m_time, "1");
    Type(View().m_speed, "1");
    Type(View().m_count, "1");
    app_.Step(3);
    const auto volley = NextVolley(Shown().id);
    ASSERT_EQ(volley.size(), 1u);
    BulletSolid* shot = volley[0];
    int movedFrames = 0;
    float farthest = 0;
    // The position is read before each step and the loop ends once the bullet is inactive, so
    // movedFrames counts the frames in which it was seen away from the stage. A lone bullet has
    // rotation 0, so its whole move of 0.05 is along x and y must stay put.
    for (int frame = 0; frame < 5 && shot->Object()->ActiveSelf(); ++frame) {
        const float dx = shot->Object()->Position().x - Config::PreviewPos.x;
        if (dx > 1e-4f) ++movedFrames;
        farthest = std::max(farthest, dx);
        EXPECT_NEAR(shot->Object()->Position().y, Config::PreviewPos.y, 1e-4f);
        app_.Step(1);
    }
    EXPECT_NEAR(farthest, 0.05f, 1e-4f);
    EXPECT_EQ(movedFrames, 1) << "it stops on the frame after its one move";
    EXPECT_FALSE(shot->Object()->ActiveSelf());
}

TEST_F(BulletPageTest, ABulletWithoutAnImageFiresNothingButTheGuideLinesFollow) {
    (*SingleData::bullets)[0].path = "";
    ASSERT_NE(Open(), nullptr);
    Type(View().m_angle, "30");
    // Fifty frames are longer than the time NextVolley allows for two volleys, so an empty pool
    // means that nothing is fired, not that it is too early.
    app_.Step(50);
    EXPECT_EQ(page_->preview->Pool().Count(Shown().id), 0);
    EXPECT_EQ(Degrees(page_->preview->line1->Rotation()), 30);
    EXPECT_EQ(Degrees(page_->preview->line2->Rotation()), -30);
    EXPECT_TRUE(page_->preview->line1->ActiveSelf());
}

TEST_F(BulletPageTest, AnUnreadablePictureFliesInvisiblyAndIsTriedOncePerPooledBullet) {
    {
        // The inner scope closes the stream, so the text is on disk before the page tries to load
        // the picture.
        std::ofstream broken(Config::BulletLibFolder() + "Broken.png");
        broken << "not a picture";
    }
    BulletModel& stored = (*SingleData::bullets)[0];
    stored.path = "Broken.png";
    // Two bullets with a life of one frame: each volley is over before the next, so the same
    // pooled bullets fly again.
    stored.para[1] = 2;
    stored.para[2] = 1;
    ASSERT_NE(Open(), nullptr);
    // Four volleys fly on the same pooled objects. If the picture were tried again on each shot,
    // the number of warnings would grow past the six expected at the end.
    for (int volley = 0; volley < 4; ++volley) {
        const auto flying = NextVolley(stored.id);
        ASSERT_EQ(flying.size(), 2u) << "volley " << volley;
        for (BulletSolid* b : flying) EXPECT_EQ(b->sr->sprite.texture, nullptr);
        app_.Step(3);
    }
    // The pool's template and its two bullets, each tried once (the decoder
    // and the image pool log a line each).
    support::ExpectWarnings(3 * 2);
}

TEST_F(BulletPageTest, LeavingOrSwitchingThePageWritesTheBulletFile) {
    struct Case {
        const char* how;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"closed", [this] { ClosePage(); }},
        {"switched to the actors", [this] { SwitchTo(1); }},
    };
    // The count differs in each round, 2 and then 3, so the second round cannot pass on what the
    // first one wrote.
    int count = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_NE(Open(), nullptr);
        Type(View().m_count, std::to_string(count).c_str());
        Press(View().m_through);
        View().m_type->SetValue("1");
        // The hit animation's picker: its none row.
        Click(View().m_ani);
        auto* picker = dynamic_cast<SelectListUIController*>(page_->children().back());
        ASSERT_NE(picker, nullptr);
        app_.Step(3);
        EXPECT_EQ(picker->model().front().id, -1);
        EXPECT_EQ(picker->model().front().name, std::optional<std::string>(EventConst::NullStr));
        TapRow(picker->View()->m_imageList, 0);
        app_.Step(3);
        EXPECT_EQ(View().m_ani->Text(), EventConst::NullStr);
        c.leave();
        const auto saved = Saved();
        ASSERT_EQ(saved.size(), 1u);
        // Position 1 holds the typed count, 6 the -1 of the none row and 7 the pressed button. The
        // remaining positions show that the write-back leaves the other values as they should be.
        EXPECT_EQ(saved[0].para, (std::vector<int>{1, count, 30, 6, 0, 0, -1, 1, 4}));
        EXPECT_EQ(saved[0].path, std::optional<std::string>("Spark.png"));
        // Unpressed for the next opening, which shows the stored record.
        (*SingleData::bullets)[0].para[7] = 0;
        ++count;
    }
}

TEST_F(BulletPageTest, ThePreviewHasItsOwnPoolAndHoldsTheMiniCameraOnlyWhileEntered) {
    // The game's pool is fetched before the page opens, so a preview that fired through the shared
    // instance would leave bullets in it.
    BulletPool& game = BulletPool::Inst();
    ASSERT_NE(Open(), nullptr);
    engine::Camera* mini = Cameras::mini();
    ASSERT_NE(mini, nullptr);
    EXPECT_TRUE(mini->Enabled());
    EXPECT_FALSE(main_->Enabled());
    EXPECT_EQ(mini->orthographicSize, BulletPreview::kViewSize);
    EXPECT_EQ(mini->Object()->Position(), Config::PreviewPos);
    EXPECT_FALSE(NextVolley(Shown().id).empty());
    EXPECT_TRUE(game.pool.empty()) << "the game's pool is never touched";

    // A picker over the page leaves it entered: the preview goes on.
    Click(View().m_goods);
    app_.Step(3);
    EXPECT_TRUE(page_->preview->Claimed());
    EXPECT_TRUE(mini->Enabled());
    ASSERT_NE(dynamic_cast<SelectListUIController*>(page_->children().back()), nullptr);
    // Row 2 gives the value 1, which the file holds at position 8 once the page has closed.
    TapRow(dynamic_cast<SelectListUIController*>(page_->children().back())->View()->m_imageList, 2);
    app_.Step(3);
    EXPECT_EQ(View().m_goods->itmdata(), 1);

    const auto flying = Flying(Shown().id);
    ASSERT_FALSE(flying.empty());
    // The Ref tests false once its object is destroyed, which a plain pointer could not tell after
    // the page has gone.
    engine::Ref<engine::SceneObject> bullet = flying[0]->Object();
    ClosePage();
    app_.Step(1);
    EXPECT_FALSE(mini->Enabled());
    EXPECT_TRUE(main_->Enabled());
    EXPECT_EQ(mini->targetTexture, nullptr);
    EXPECT_FALSE(bullet) << "the preview's bullets go with the page";
    EXPECT_TRUE(game.pool.empty());
    EXPECT_EQ(Saved()[0].para[8], 1);
}

TEST_F(BulletPageTest, ValuesTheFormCannotShowAreShownSafelyAndWrittenBackOnlyWhenTheRowIsLeft) {
    BulletModel& stored = (*SingleData::bullets)[0];
    // Count 50 and spread 2000000000 exceed the sliders' bounds, and 7 and 99 are shown as none.
    // Showing the record leaves the 7 in place; leaving the row turns the four into 10, 180, -1
    // and -1.
    stored.para = {1, 50, 30, 6, 3, 2000000000, 7, 0, 99};
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(View().m_ani->Text(), EventConst::NullStr);
    EXPECT_EQ(View().m_goods->Text(), EventConst::NullStr);
    EXPECT_EQ(View().m_count->value, 10);
    EXPECT_EQ(stored.para[6], 7) << "shown as none, kept until written back";
    const auto volley = NextVolley(stored.id);
    EXPECT_EQ(volley.size(), 10u) << "a volley as large as the page allows";
    // Over the widest spread the page allows: 180 down to -180 (the same
    // direction) in steps of 40.
    EXPECT_EQ(Angles(volley), (std::vector<int>{180, 180, 140, 100, 60, 20, -20, -60, -100, -140}));
    EXPECT_EQ(Degrees(page_->preview->line1->Rotation()), 180);
    Click(View().m_addbtn);
    ASSERT_EQ(SingleData::bullets->size(), 2u);
    TapRow(View().m_list, 1);
    // The record is looked up again because adding one can move the list's elements, after which
    // the reference taken at the start may no longer be valid.
    const BulletModel& left = (*SingleData::bullets)[0];
    EXPECT_EQ(left.para, (std::vector<int>{1, 10, 30, 6, 3, 180, -1, 0, -1}));
    EXPECT_EQ(left.path, std::optional<std::string>("Spark.png"));
    // A new record shows its defaults.
    EXPECT_EQ(View().m_count->value, 1);
    EXPECT_EQ(View().m_time->value, 5);
    EXPECT_EQ(View().m_ani->Text(), EventConst::NullStr);
}

TEST_F(BulletPageTest, AShortParameterListIsLengthenedWhenShown) {
    (*SingleData::bullets)[0].para = {0, 3};
    ASSERT_NE(Open(), nullptr);
    // Only the missing positions are filled with defaults. The 0 and 3 that were there stay, and
    // position 5 then exists for the spread slider to write to.
    EXPECT_EQ(Shown().para, (std::vector<int>{0, 3, 5, 5, 0, 0, -1, 0, -1}));
    EXPECT_EQ(View().m_count->value, 3);
    Type(View().m_angle, "20");
    EXPECT_EQ(Shown().para[5], 20);
}

TEST_F(BulletPageTest, RecordsAddedWhileOneIsPreviewedLeaveThePreviewOnIt) {
    ASSERT_NE(Open(), nullptr);
    // Enough to move the list's records elsewhere in memory.
    for (int i = 0; i < 40; ++i) Click(View().m_addbtn);
    ASSERT_EQ(SingleData::bullets->size(), 41u);
    // Typed after the records have moved: the volley has two bullets only if both the slider and
    // the preview work on the record's new place.
    Type(View().m_count, "2");
    app_.Step(3);
    EXPECT_EQ(NextVolley(0).size(), 2u);
    // The last records go while the first is shown: the preview stays on it.
    Click(View().m_subbtn);
    // Only the first removal is answered in the dialog. With the 39 clicks after it, 40 records go
    // and the list shrinks from 41 to 1.
    Answer(true);
    for (int i = 0; i < 39; ++i) Click(View().m_subbtn);
    ASSERT_EQ(SingleData::bullets->size(), 1u);
    app_.Step(30);
    EXPECT_EQ(page_->lastIndex, 0);
    EXPECT_EQ(NextVolley(0).size(), 2u);
}

}  // namespace
