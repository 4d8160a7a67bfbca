/*
 * Checks the rules for wearing, removing and previewing equipment directly on the models. A Hero
 * is three pointers to the fixture's actor, role and career, so Equip and TakeOff change
 * actor.equis and the bags in the save, and the tests read both back. Two numberings meet here:
 * AddCheck and GetSave use 1 for weapons and 2 for armour, while the tab passed to Equip is 0 for
 * weapons and 1 for armour.
 */
#include "screens/equipment/EquipmentRules.h"

#include <gtest/gtest.h>

#include "../ScreenRulesFixture.h"

namespace {

using equipment::Hero;

class EquipmentRulesTest : public ScreenRules {
  protected:
    void SetUp() override {
        ScreenRules::SetUp();
        AddWeapon(1, "Sword", 10, 5);
        AddWeapon(2, "Axe", 10, 9);
        AddArmor(1, "Helm", 1, 2);
        AddArmor(2, "Boots", 3, 1);
        // Pairs of tab and record id: both weapons and the helm are listed, {1, 2} is not.
        career.equis = {{0, 1}, {0, 2}, {1, 1}};  // boots not allowed
        role.equips = std::vector<SEquiModel>(5);
        // One record id per slot, -1 for an empty one. Slot 0 holds the weapon, so the hero starts
        // with the sword.
        actor.equis = {1, -1, -1, -1, -1};
        hero = {&actor, &role, &career};
    }
    ActorModel actor;
    RoleModel role;
    CareerModel career;
    Hero hero;
};

// The bag starts as axe 1, sword 2. Wearing the axe empties its entry and raises the swords to 3,
// so index 0 is now the sword; the second call wears that and puts the axe back at the end, as
// index 1.
TEST_F(EquipmentRulesTest, EquippingSwapsThePieceWithTheBag) {
    save->AddCheck(1, 2, 1);  // one axe
    save->AddCheck(1, 1, 2);  // and two more swords
    EXPECT_EQ(equipment::Equip(hero, *save, 0, 0), "");
    EXPECT_EQ(actor.equis[0], 2);
    EXPECT_EQ(save->GetSave(1, 2), nullptr) << "the last axe leaves the bag";
    EXPECT_EQ(save->GetSave(1, 1)->count, 3) << "the sword worn before goes back";
    EXPECT_EQ(equipment::Equip(hero, *save, 0, 0), "");
    EXPECT_EQ(actor.equis[0], 1);
    ASSERT_EQ(save->weapons.size(), 2u);
    EXPECT_EQ(save->weapons[1].id, 2) << "a piece not in the bag is appended";
}

TEST_F(EquipmentRulesTest, RefusalsChangeNothing) {
    save->AddCheck(2, 2, 1);   // boots: the career does not allow them
    save->AddCheck(1, 77, 1);  // a weapon the project no longer has
    save->AddCheck(2, 1, 1);   // a helm
    const std::vector<GoodsSaveInfo> weaponsBefore = {save->weapons.begin(), save->weapons.end()};
    struct Case {
        const char* what;
        Hero who;
        int tab, index;
    };
    // A copy of the role with only slot 1 frozen, the slot of the helm, whose part is 1.
    RoleModel fixedHead = role;
    fixedHead.equips[1].freeze = 1;
    const Case cases[] = {
        {"career forbids", hero, 1, 0},
        {"missing record", hero, 0, 0},
        {"no entry", hero, 0, 5},
        {"fixed slot", {&actor, &fixedHead, &career}, 1, 1},
        {"no role", {&actor, nullptr, &career}, 1, 1},
        {"no career", {&actor, &role, nullptr}, 1, 1},
        {"no actor", {nullptr, &role, &career}, 1, 1},
    };
    // The last four rows all try the helm at index 1, which the plain hero may wear, so only the
    // altered Hero can cause their refusal.
    for (const Case& c : cases) {
        EXPECT_EQ(equipment::Equip(c.who, *save, c.tab, c.index), equipment::kCannotEquip)
            << c.what;
        EXPECT_EQ(actor.equis, (std::vector<int>{1, -1, -1, -1, -1})) << c.what;
        EXPECT_EQ(save->armors.size(), 2u) << c.what;
    }
    EXPECT_TRUE(equipment::CandidateGreyed(hero, *save, 1, 0));
    EXPECT_TRUE(equipment::CandidateGreyed(hero, *save, 0, 0)) << "no record";
    EXPECT_FALSE(equipment::CandidateGreyed(hero, *save, 1, 1));
    // The same helm goes on with the unaltered hero.
    EXPECT_EQ(equipment::Equip(hero, *save, 1, 1), "");
    EXPECT_EQ(actor.equis[1], 1);
}

// The bags start empty, so each removal has to create an entry with a count of 1, in the bag that
// fits the slot.
TEST_F(EquipmentRulesTest, TakingOffPutsThePieceInItsBag) {
    actor.equis = {1, 1, -1, -1, -1};
    EXPECT_EQ(equipment::TakeOff(hero, *save, 1), "");
    EXPECT_EQ(actor.equis[1], -1);
    EXPECT_EQ(save->GetSave(2, 1)->count, 1);
    EXPECT_EQ(equipment::TakeOff(hero, *save, 0), "");
    EXPECT_EQ(save->GetSave(1, 1)->count, 1);
    EXPECT_EQ(equipment::TakeOff(hero, *save, 2), equipment::kCannotTakeOff) << "empty slot";
    actor.equis[3] = 2;
    role.equips[3].freeze = 1;
    EXPECT_EQ(equipment::TakeOff(hero, *save, 3), equipment::kCannotTakeOff) << "fixed slot";
    EXPECT_EQ(actor.equis[3], 2);
}

TEST_F(EquipmentRulesTest, WornRecordsAndSlots) {
    // 55 has no armour record, and slot 9 lies beyond the five slots; both must give null, just
    // like an empty slot.
    actor.equis = {1, 55, -1, 2, -1};
    EXPECT_EQ(equipment::WornRecord(&actor, 0)->id, 1);
    EXPECT_EQ(equipment::WornRecord(&actor, 1), nullptr) << "missing armour record";
    EXPECT_EQ(equipment::WornRecord(&actor, 2), nullptr);
    EXPECT_EQ(equipment::WornRecord(&actor, 3)->id, 2);
    EXPECT_EQ(equipment::WornRecord(&actor, 9), nullptr);
    // Armour goes to the slot named by its part, 3 for the boots; a weapon goes to slot 0, and no
    // record gives -1.
    EXPECT_EQ(equipment::SlotOf(1, SingleData::GetArmor(2).get()), 3);
    EXPECT_EQ(equipment::SlotOf(0, SingleData::GetWeapon(2).get()), 0);
    EXPECT_EQ(equipment::SlotOf(0, nullptr), -1);
}

// The first value is judged against the second: higher is green, lower is red, equal is white.
TEST_F(EquipmentRulesTest, PreviewColours) {
    EXPECT_EQ(equipment::DecideSize(5, 4), (core::Color{0, 1, 0, 1}));
    EXPECT_EQ(equipment::DecideSize(3, 4), (core::Color{1, 0, 0, 1}));
    EXPECT_EQ(equipment::DecideSize(4, 4), (core::Color{1, 1, 1, 1}));
}

}  // namespace
