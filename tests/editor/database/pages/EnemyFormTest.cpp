/*
 * Checks how an enemy record is shown in the panel's widgets and read back from them, without
 * opening the page around it. The fixture creates a bare panel, sets the input bounds and fills
 * the weapon combo, which Show and Read then rely on. Show turns ids into names and captions, Read
 * writes clamped numbers and choices into the record, and drops are stored apart through
 * StoreDrop.
 */
#include "editor/database/pages/EnemyForm.h"

#include <gtest/gtest.h>

#include "editor/EditorTestSupport.h"
#include "editor/database/pages/FormTestSupport.h"
#include "frame/views/widgets/UI_textBGLBtn.h"

namespace {

using namespace editortest;
using formtest::Type;

class EnemyFormTest : public EditorScreenTest {
  protected:
    void SetUp() override {
        EditorScreenTest::SetUp();
        SingleData::items = formtest::Named<GoodsModel>("Goods", 2);
        SingleData::weapons = formtest::Named<WeaponModel>("Weapon", 5);
        SingleData::armors = formtest::Named<ArmorModel>("Armor", 2);
        // The record lists are set before this point because the weapon combo is filled from them.
        view_ = EventEditor::UI_EnemyPanel::CreateInstance();
        ASSERT_TRUE(view_);
        EnemyForm::SetBounds(*view_);
        EnemyForm::FillWeapons(*view_);
    }
    void TearDown() override {
        // Drops the panel before the base tear-down; otherwise it would live on until the fixture
        // object is destroyed.
        view_.reset();
        EditorScreenTest::TearDown();
    }
    std::shared_ptr<EventEditor::UI_EnemyPanel> view_;
};

TEST_F(EnemyFormTest, ADropReadsAsTheRecordsNameAndItsChance) {
    struct Case {
        DropModel drop;
        const char* caption;
    };
    // The caption is the name followed directly by the chance, so "Weapon3" and "1/10" read as
    // "Weapon31/10". Kind 0 ignores id and chance, which is why {0, 3, 10} is plain "无".
    const Case cases[] = {
        {{0, -1, 1}, "无"},          {{0, 3, 10}, "无"},
        {{2, 3, 10}, "Weapon31/10"}, {{1, 1, 4}, "Goods11/4"},
        {{3, 1, 2}, "Armor11/2"},    {{1, 9, 4}, "1/4"},  // goods that no longer exist: no name
        {{2, 9, 4}, "无1/4"},  // a weapon or armor that no longer exists: "无"
        {{3, -1, 4}, "无1/4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnemyForm::DropName(c.drop), c.caption)
            << c.drop.kind << "," << c.drop.id << "," << c.drop.denominator;
}

TEST_F(EnemyFormTest, ANewEnemyShowsTheFirstWeaponSideOneAndStatsOne) {
    EnemyModel added;
    EnemyForm::Show(*view_, added);
    EXPECT_EQ(view_->m_weapon->Text(), "Weapon0");
    EXPECT_EQ(view_->m_camp->Value(), "1");
    EXPECT_EQ(view_->m_life->text(), "1");
    EXPECT_EQ(view_->m_gold->text(), "0");
    EXPECT_EQ(view_->m_drop1->Text(), "无");
    EXPECT_EQ(view_->m_drop2->Text(), "无");
    EXPECT_EQ(view_->m_behave->NumItems(), 0);
    // Reading back an untouched form has to store what it showed: five stats of 1, the first
    // weapon and side 1.
    EnemyForm::Read(*view_, added);
    EXPECT_EQ(added.parm, (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(added.weaponid, 0);
    EXPECT_EQ(added.camp, 1);
    EXPECT_EQ(added.dropItems.size(), 2u) << "the repair of a shown record";
}

TEST_F(EnemyFormTest, NumbersAreClampedAndAMissingWeaponIsStoredAsNone) {
    EnemyModel enemy;
    enemy.parm = {50, 5, 5, 5, 5};
    // Beyond the five weapons, so Show falls back to "无" and Read replaces 12 with -1.
    enemy.weaponid = 12;
    enemy.camp = 2;
    EnemyForm::Show(*view_, enemy);
    EXPECT_EQ(view_->m_weapon->Text(), "无");
    // Two values lie outside the stat range of 1 to 9999, 1000000 is one above the limit for exp,
    // and 12.5 loses its fraction. The stats left alone keep their 5.
    Type(view_->m_life, "20000");
    Type(view_->m_attack, "0");
    Type(view_->m_exp, "1000000");
    Type(view_->m_gold, "12.5");
    EnemyForm::Read(*view_, enemy);
    EXPECT_EQ(enemy.parm, (std::vector<int>{9999, 1, 5, 5, 5}));
    EXPECT_EQ(enemy.exp, 999999);
    EXPECT_EQ(enemy.gold, 12);
    EXPECT_EQ(enemy.weaponid, -1);
    EXPECT_EQ(enemy.camp, 2);
}

TEST_F(EnemyFormTest, AnEnemyWithOneDropIsShownSafelyAndKeepsItsList) {
    EnemyModel enemy;
    enemy.parm = {50, 5, 5, 5, 5};
    // One drop where the panel has two buttons: the second must read as none without reaching past
    // the end of the list.
    enemy.dropItems = {{2, 3, 10}};
    EnemyForm::Show(*view_, enemy);
    EXPECT_EQ(view_->m_drop1->Text(), "Weapon31/10");
    EXPECT_EQ(view_->m_drop2->Text(), "无");
    EnemyForm::Read(*view_, enemy);
    ASSERT_EQ(enemy.dropItems.size(), 1u) << "showing alone changes nothing";

    // Editing the second drop stores it beside the first.
    EnemyForm::StoreDrop(enemy, 1, DropModel{3, 1, 7});
    ASSERT_EQ(enemy.dropItems.size(), 2u);
    EXPECT_EQ(enemy.dropItems[0].id, 3);
    EXPECT_EQ(enemy.dropItems[1].kind, 3);
    EXPECT_EQ(enemy.dropItems[1].denominator, 7);
}

}  // namespace
