/*
 * Checks the rules for binding goods to shortcut buttons and for choosing and using goods, called
 * directly on data without a screen. The tests fill the project's records and the save's entries,
 * which are kept by tab (0 goods, 1 weapons, 2 armors) and id. They then read the outcome from the
 * return value and from the save or binding that was changed.
 */
#include "screens/items/ItemRules.h"

#include <gtest/gtest.h>

#include "../ScreenRulesFixture.h"
#include "data/SystemModels.h"

namespace {

class ItemRulesTest : public ScreenRules {};

// Open means type 2 with a freeze other than 1; an id of -1, with nothing bound yet, makes no
// difference.
TEST_F(ItemRulesTest, OnlyGoodsBindingsThatAreNotFixedAreOpen) {
    struct Case {
        ButtonBind bind;
        bool open;
    };
    const Case cases[] = {
        {{2, 4, 0}, true},  {{2, -1, 0}, true}, {{2, 4, -1}, true}, {{2, 4, 1}, false},
        {{1, 4, 0}, false}, {{3, 4, 0}, false}, {{0, 4, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(items::IsOpenBinding(c.bind), c.open) << c.bind.type << "/" << c.bind.freeze;
}

// The index is a place in the tab's list, not an id: place 1 on tab 0 holds goods 42, which are
// refused for want of a record. A weapon is refused although its record exists.
TEST_F(ItemRulesTest, ChoosingARowRefusesWhatCannotBeUsed) {
    AddGoods(1, "Potion", 10);
    AddWeapon(1, "Sword", 10);
    save->AddCheck(0, 1, 2);
    save->AddCheck(0, 42, 1);  // goods the project no longer has
    save->AddCheck(1, 1, 1);
    struct Case {
        const char* what;
        int tab, index;
        std::string refusal;
        bool goods;
    };
    const Case cases[] = {
        {"goods", 0, 0, "", true},
        {"missing goods record", 0, 1, items::kUnavailable, false},
        {"no entry there", 0, 2, items::kChooseFirst, false},
        {"a weapon", 1, 0, items::kUnavailable, false},
        {"empty armors tab", 2, 0, items::kChooseFirst, false},
    };
    for (const Case& c : cases) {
        const items::Choice choice = items::ChooseRow(*save, c.tab, c.index);
        EXPECT_EQ(choice.refusal, c.refusal) << c.what;
        EXPECT_EQ(choice.goods != nullptr, c.goods) << c.what;
    }
}

// The id goes from -1 to 3, to 5 and back to -1. True means the goods are bound after the call.
TEST_F(ItemRulesTest, BindingTheBoundGoodsAgainUnbindsThem) {
    ButtonBind bind(2, -1, 0);
    EXPECT_TRUE(items::ToggleShortcut(bind, 3));
    EXPECT_EQ(bind.id, 3);
    EXPECT_TRUE(items::ToggleShortcut(bind, 5));
    EXPECT_EQ(bind.id, 5) << "other goods replace the binding";
    EXPECT_FALSE(items::ToggleShortcut(bind, 5));
    EXPECT_EQ(bind.id, -1);
    EXPECT_EQ(bind.type, 2);
}

// The last AddGoods argument makes goods consumable or not. ConsumeGood returns 1 when there was a
// piece to use, not the number taken: the charm gives 1 and keeps its count.
TEST_F(ItemRulesTest, UsingAConsumableTakesOnePieceAndTheLastRemovesItsEntry) {
    AddGoods(1, "Potion", 10, 1);
    AddGoods(2, "Charm", 10, 0);
    const GoodsModel& potion = *SingleData::GetGood(1);
    const GoodsModel& charm = *SingleData::GetGood(2);
    save->AddCheck(0, 1, 2);
    save->AddCheck(0, 2, 1);
    EXPECT_EQ(items::ConsumeGood(*save, potion), 1);
    EXPECT_EQ(save->GetSave(0, 1)->count, 1);
    EXPECT_EQ(items::ConsumeGood(*save, potion), 1);
    EXPECT_EQ(save->GetSave(0, 1), nullptr);
    EXPECT_EQ(items::ConsumeGood(*save, potion), 0) << "none left";
    EXPECT_EQ(items::ConsumeGood(*save, charm), 1);
    EXPECT_EQ(save->GetSave(0, 2)->count, 1) << "not consumable";
}

}  // namespace
