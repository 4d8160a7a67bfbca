/*
 * Checks how WeaponForm moves a weapon between its record and the widgets, without a page or a
 * file. Show() fills the panel from a WeaponModel and Read() writes the panel back into it, and
 * the bounds have to be set before either. The record's numbers sit in parm, where position 5 is
 * the type: 0 is close combat, other values count as ranged. The type decides whether positions 6
 * to 8 are three animations, or a bullet and an aim flag with position 8 left alone.
 */
#include "editor/database/pages/WeaponForm.h"

#include <gtest/gtest.h>

#include "editor/EditorTestSupport.h"
#include "editor/database/pages/FormTestSupport.h"
#include "frame/views/widgets/UI_textBGLBtn.h"

namespace {

using namespace editortest;
using formtest::Type;

class WeaponFormTest : public EditorScreenTest {
  protected:
    void SetUp() override {
        EditorScreenTest::SetUp();
        // Only the ids 0 to 3 for animations and 0 to 2 for bullets exist. The tests pick ids
        // inside or outside these ranges on purpose.
        SingleData::animations = formtest::Named<AnimationModel>("Anim", 4);
        SingleData::bullets = formtest::Named<BulletModel>("Bullet", 3);
        view_ = EventEditor::UI_WeaponPanel::CreateInstance();
        // A fatal failure in SetUp() keeps the test body from running, so the tests may use view_
        // unchecked.
        ASSERT_TRUE(view_);
        WeaponForm::SetBounds(*view_);
    }
    void TearDown() override {
        // The panel is released before the base class takes down what it was created in.
        view_.reset();
        EditorScreenTest::TearDown();
    }
    static WeaponModel Close() {
        WeaponModel w;
        // Positions 6, 7 and 8 are the down, left and up animations, here 2, 1 and 3. Positions 9
        // to 12 are reach, variance, interval and width.
        w.parm = {10, 20, 30, 40, 50, 0, 2, 1, 3, 2, 10, 30, 3};
        w.fa = "";
        w.ea = "";
        return w;
    }
    static WeaponModel Ranged() {
        WeaponModel w;
        // The same numbers with type 1: position 6 is now bullet 2 and position 7 the aim flag,
        // set. The 3 in position 8 has no widget and must survive.
        w.parm = {10, 20, 30, 40, 50, 1, 2, 1, 3, 2, 10, 30, 3};
        w.fa = "shot";
        w.ea = "click";
        return w;
    }
    std::shared_ptr<EventEditor::UI_WeaponPanel> view_;
};

TEST_F(WeaponFormTest, TheTypeTheComboShowsDecidesWhichWidgetsAreWrittenBack) {
    struct Case {
        const char* what;
        WeaponModel weapon;
        const char* typeChosen;
        bool aimChecked;
        std::vector<int> parm;
        Text fa, ea;
    };
    // Traced for close made ranged: showing a close weapon leaves the bullet on none, so position
    // 6 becomes -1. Position 7 takes the box's 1 and position 8 keeps its 3.
    const Case cases[] = {
        {"close stays close",
         Close(),
         "0",
         false,
         {10, 20, 30, 40, 50, 0, 2, 1, 3, 2, 10, 30, 3},
         "",
         ""},
        {"ranged stays ranged",
         Ranged(),
         "1",
         true,
         {10, 20, 30, 40, 50, 1, 2, 1, 3, 2, 10, 30, 3},
         "shot",
         "click"},
        // No bullet picked, the aim flag as the box shows, no sounds; the up
        // animation stays in position 8.
        {"close made ranged",
         Close(),
         "1",
         true,
         {10, 20, 30, 40, 50, 1, -1, 1, 3, 2, 10, 30, 3},
         std::nullopt,
         std::nullopt},
        {"close made ranged, aim off",
         Close(),
         "1",
         false,
         {10, 20, 30, 40, 50, 1, -1, 0, 3, 2, 10, 30, 3},
         std::nullopt,
         std::nullopt},
        // The three animations are none and both sounds "".
        {"ranged made close",
         Ranged(),
         "0",
         true,
         {10, 20, 30, 40, 50, 0, -1, -1, -1, 2, 10, 30, 3},
         "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WeaponModel weapon = c.weapon;
        WeaponForm::Show(*view_, weapon);
        // The type is changed after Show(), so the widgets of the new type still hold what the old
        // type left in them.
        view_->m_type->SetValue(c.typeChosen);
        view_->m_focus->SetSelected(c.aimChecked);
        WeaponForm::Read(*view_, weapon);
        EXPECT_EQ(weapon.parm, c.parm);
        EXPECT_EQ(weapon.fa, c.fa);
        EXPECT_EQ(weapon.ea, c.ea);
    }
}

TEST_F(WeaponFormTest, AWeaponShowsItsOwnTypesWidgetsAndNoneOnTheOthers) {
    WeaponModel close = Close();
    WeaponForm::Show(*view_, close);
    EXPECT_EQ(view_->m_aniDown->Text(), "Anim2");
    EXPECT_EQ(view_->m_aniLeft->Text(), "Anim1");
    EXPECT_EQ(view_->m_aniUp->Text(), "Anim3");
    // The widgets of the other type are reset, so nothing from a weapon shown earlier can be
    // written back if the type is switched.
    for (auto* b : {view_->m_bullet, view_->m_firea, view_->m_empty}) EXPECT_EQ(b->Text(), "无");

    WeaponModel ranged = Ranged();
    WeaponForm::Show(*view_, ranged);
    EXPECT_EQ(view_->m_bullet->Text(), "Bullet2");
    EXPECT_TRUE(view_->m_focus->Selected());
    EXPECT_EQ(view_->m_firea->Text(), "shot");
    EXPECT_EQ(view_->m_empty->Text(), "click");
    for (auto* b : {view_->m_aniDown, view_->m_aniLeft, view_->m_aniUp}) EXPECT_EQ(b->Text(), "无");
}

TEST_F(WeaponFormTest, NumbersAreClampedToTheirBoundsAndStoredAsTheirIntegerPart) {
    struct Case {
        const char* what;
        // A pointer to member, because the table is built without reference to one panel; the loop
        // applies it to the current view.
        EventEditor::UI_SliderInput* EventEditor::UI_WeaponPanel::*input;
        const char* typed;  // null: a drag left the value 4.7
        const char* shown;
        int position;  // -1: the price
        int stored;
    };
    using P = EventEditor::UI_WeaponPanel;
    // Fractions are cut off towards zero: -3.9 becomes -3, not -4, and 4.7 becomes 4. Text beyond
    // a bound ends on the bound, so a reach of 0 becomes 1.
    const Case cases[] = {
        {"attack typed 1500", &P::m_attack, "1500", "999", 1, 999},
        {"attack dragged to 4.7", &P::m_attack, nullptr, "4", 1, 4},
        {"HP typed -1500", &P::m_life, "-1500", "-999", 0, -999},
        {"luck typed -3.9", &P::m_luck, "-3.9", "-3", 4, -3},
        {"reach typed 0", &P::m_distance, "0", "1", 9, 1},
        {"width typed 9", &P::m_width, "9", "5", 12, 5},
        {"variance typed 150", &P::m_variance, "150", "100", 10, 100},
        {"interval typed 1000", &P::m_interval, "1000", "999", 11, 999},
        {"price typed 0", &P::m_price, "0", "1", -1, 1},
        {"price typed 1234567", &P::m_price, "1234567", "999999", -1, 999999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WeaponModel weapon = Close();
        WeaponForm::Show(*view_, weapon);
        auto* input = (*view_).*c.input;
        if (c.typed)
            Type(input, c.typed);
        else
            input->SetValue(4.7f);
        EXPECT_EQ(input->text(), c.shown);
        WeaponForm::Read(*view_, weapon);
        // The price is a field of its own outside parm, and -1 marks it in the table.
        EXPECT_EQ(c.position < 0 ? weapon.prince : weapon.parm[std::size_t(c.position)], c.stored);
    }
}

TEST_F(WeaponFormTest, NewAndShortRecordsShowAndStoreTheirRepairedValues) {
    // A new weapon's thirteen zeros stay: shown clamped (reach, width, price
    // 1), and of type 0 it shows and stores the first animation three times.
    WeaponModel added;
    WeaponForm::Show(*view_, added);
    EXPECT_EQ(view_->m_distance->text(), "1");
    EXPECT_EQ(view_->m_price->text(), "1");
    EXPECT_EQ(view_->m_aniDown->Text(), "Anim0");
    WeaponForm::Read(*view_, added);
    // Merely showing and reading changes the record: reach and width, positions 9 and 12, rise
    // from 0 to their lower bound of 1, and so does the price.
    EXPECT_EQ(added.parm, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(added.prince, 1);

    WeaponModel shortOne;
    // One number short of the thirteen. The list is replaced rather than padded, so none of the
    // sevens is left after the round trip.
    shortOne.parm = std::vector<int>(12, 7);
    WeaponForm::Show(*view_, shortOne);
    WeaponForm::Read(*view_, shortOne);
    EXPECT_EQ(shortOne.parm, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1}));
}

TEST_F(WeaponFormTest, ReferencesToMissingRecordsShowNoneAndStoreMinusOne) {
    WeaponModel close = Close();
    close.parm[6] = 9;  // past the four animations
    WeaponForm::Show(*view_, close);
    EXPECT_EQ(view_->m_aniDown->Text(), "无");
    // The combo has no entry for animation 9, and its none entry is read back as -1, so the
    // dangling id is not kept.
    WeaponForm::Read(*view_, close);
    EXPECT_EQ(close.parm[6], -1);
    EXPECT_EQ(close.parm[7], 1) << "the others are untouched";
}

TEST_F(WeaponFormTest, ATypeTheComboDoesNotListIsKeptAsRanged) {
    WeaponModel odd = Ranged();
    odd.parm[5] = 2;  // ranged, but not a value of the combo
    WeaponForm::Show(*view_, odd);
    EXPECT_EQ(view_->m_bullet->Text(), "Bullet2");
    // The combo cannot show type 2, so the type has to come from the record. It still counts as
    // ranged, and the bullet and the sound are read back from the ranged widgets.
    WeaponForm::Read(*view_, odd);
    EXPECT_EQ(odd.parm[5], 2);
    EXPECT_EQ(odd.parm[6], 2);
    EXPECT_EQ(odd.fa, "shot");
}

}  // namespace
