/*
 * Checks the shop's price and greying rules first, then the quantity deals that move gold and
 * stock. ShopRules only answers questions about a ShopModel, while Quantity works on the save:
 * Open turns a Question into a deal with a unit price and bounds, Apply carries it out, and Settle
 * drops an entry left with a count of zero. Throughout, a price of -1 means that none is named
 * there.
 */
#include "screens/shop/ShopRules.h"

#include <gtest/gtest.h>

#include "../ScreenRulesFixture.h"
#include "data/CommandModels.h"

namespace {

using shop::Quantity;
using shop::Question;
using shop::ShopRules;

class ShopRulesTest : public ScreenRules {
  protected:
    void SetUp() override {
        ScreenRules::SetUp();
        AddGoods(1, "Potion", 50);
        AddGoods(2, "Herb", 0);
        AddGoods(3, "Relic", -1);  // no price of its own
        AddWeapon(1, "Sword", 300);
    }
    // Each line holds type, id and price, in that order, and must have all three numbers. Type 0
    // is goods and type 1 a weapon. A sele of 0 buys and sells, 1 only lets the player buy and 2
    // only lets him sell.
    ShopModel Shop(int sele, std::vector<std::vector<int>> lines) {
        ShopModel shop;
        shop.sele = sele;
        for (const auto& l : lines) shop.stuffs.emplace_back(ShopItemModel(l[0], l[1], l[2]));
        return shop;
    }
};

TEST_F(ShopRulesTest, BuyRowsAreGreyedByGoldSeleMissingRecordsAndNegativePrices) {
    const ShopModel shop =
        Shop(0, {{0, 1, -1}, {0, 1, 80}, {1, 1, -1}, {0, 3, -1}, {0, 9, 5}, {0, 2, -1}, {0, 3, 7}});
    const ShopRules rules(&shop);
    struct Case {
        int line;
        int gold;
        bool greyed;
        std::optional<int> price;
    };
    const Case cases[] = {
        {0, 50, false, 50},
        {0, 49, true, 50},  // the record's own price
        {1, 79, true, 80},
        {1, 80, false, 80},               // the line's price
        {2, 299, true, 300},              // weapon at its own price
        {3, 999999, true, -1},            // both prices left open
        {4, 999999, true, std::nullopt},  // no such goods
        {5, 0, false, 0},                 // free
        {6, 7, false, 7},                 // open price, line names one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules.BuyGreyed(c.line, c.gold), c.greyed) << "line " << c.line;
        EXPECT_EQ(rules.BuyUnitPrice(c.line), c.price) << "line " << c.line;
    }
    const ShopModel sellOnly = Shop(2, {{0, 1, 1}});
    // The gold would be plenty, so it is the sell-only kind that greys the row.
    EXPECT_TRUE(ShopRules(&sellOnly).BuyGreyed(0, 999999));
}

TEST_F(ShopRulesTest, SellRowsFollowTheShopsKindAndItsListedPrices) {
    const ShopModel both = Shop(0, {{0, 1, 40}, {0, 3, -1}});
    const ShopModel buyOnly = Shop(1, {{0, 1, 40}});
    const ShopModel sellOnly = Shop(2, {{0, 1, 40}, {0, 2, -1}});
    struct Case {
        const char* what;
        const ShopModel* shop;
        int type, id;
        bool greyed;
        std::optional<int> price;
    };
    // A greyed row still reports its price, which is why the buy-only shop shows 40. In a
    // sell-only shop a row needs a line with a price: the Herb is listed with -1 and falls back to
    // its own 0, the Sword is not listed at all, and both are greyed.
    const Case cases[] = {
        {"listed with a price", &both, 0, 1, false, 40},
        {"not listed: the own price", &both, 1, 1, false, 300},
        {"no own price, listed without one", &both, 0, 3, true, -1},
        {"missing record", &both, 0, 9, true, std::nullopt},
        {"buy only sells nothing", &buyOnly, 0, 1, true, 40},
        {"sell only: listed with a price", &sellOnly, 0, 1, false, 40},
        {"sell only: listed without a price", &sellOnly, 0, 2, true, 0},
        {"sell only: not listed", &sellOnly, 1, 1, true, 300},
    };
    for (const Case& c : cases) {
        const ShopRules rules(c.shop);
        EXPECT_EQ(rules.SellGreyed(c.type, c.id, 0), c.greyed) << c.what;
        EXPECT_EQ(rules.SellUnitPrice(c.type, c.id), c.price) << c.what;
    }
    // Gold at its cap: a sale would be paid nothing.
    EXPECT_TRUE(ShopRules(&both).SellGreyed(0, 1, 999999));
    // 999959 + 40 lands exactly on 999999, and reaching the cap is still allowed.
    EXPECT_FALSE(ShopRules(&both).SellGreyed(0, 1, 999999 - 40));
}

TEST_F(ShopRulesTest, FirstMatchingLineGivesTheShopsPrice) {
    const ShopModel shop = Shop(0, {{0, 1, -1}, {0, 1, 30}, {1, 1, 20}});
    const ShopRules rules(&shop);
    // The search stops at the first line of that type and id, even though the later Potion line
    // names 30.
    EXPECT_EQ(rules.GetPrince(0, 1), -1);
    EXPECT_EQ(rules.GetPrince(1, 1), 20);
    // No line has type 2. The answer is the same -1 as for a line without a price, so callers
    // cannot tell the two apart by it.
    EXPECT_EQ(rules.GetPrince(2, 1), -1);
    EXPECT_EQ(ShopRules(nullptr).LineCount(), 0);
}

TEST_F(ShopRulesTest, NumberFieldStaysInsideItsBounds) {
    shop::NumberField field;
    // Init takes the lowest and highest value and starts at the lowest. Clicks and typed values
    // are both held between them.
    field.Init(1, 3);
    EXPECT_EQ(field.value, 1);
    field.SubClick();
    EXPECT_EQ(field.value, 1);
    field.AddClick();
    field.AddClick();
    field.AddClick();
    EXPECT_EQ(field.value, 3);
    field.SetValue(-5);
    EXPECT_EQ(field.value, 1);
    field.SetValue(99);
    EXPECT_EQ(field.value, 3);
}

TEST_F(ShopRulesTest, QuestionRangesAndTheirRefusals) {
    save->gold = 260;
    save->AddCheck(0, 1, 4);
    struct Case {
        const char* what;
        Question q;
        bool opens;
        int unit, max;
    };
    // A Question is type, id, mode and price, with mode 1 for buying and 2 for selling. The most
    // one can buy is the gold divided by the unit price, rounded down: 260 / 50 gives 5 and 260 /
    // 100 gives 2. A free item has no such limit and stops at 99, while a sale stops at the 4
    // Potions held. A missing record is refused even though the question brings a price.
    const Case cases[] = {
        {"buy at the own price", {0, 1, 1, -1}, true, 50, 5},
        {"buy at the shop's price", {0, 1, 1, 100}, true, 100, 2},
        {"buy for nothing", {0, 2, 1, -1}, true, 0, 99},
        {"buy what the gold cannot reach", {1, 1, 1, -1}, false, 0, 0},
        {"buy with both prices open", {0, 3, 1, -1}, false, 0, 0},
        {"buy a missing record", {0, 7, 1, 5}, false, 0, 0},
        {"sell the stack", {0, 1, 2, 30}, true, 30, 4},
        {"sell what is not held", {1, 1, 2, -1}, false, 0, 0},
    };
    for (const Case& c : cases) {
        auto deal = Quantity::Open(*save, c.q);
        ASSERT_EQ(deal.has_value(), c.opens) << c.what;
        if (!deal) continue;
        EXPECT_EQ(deal->unitPrice, c.unit) << c.what;
        EXPECT_EQ(deal->min, 1) << c.what;
        EXPECT_EQ(deal->max, c.max) << c.what;
    }
    EXPECT_EQ((Question{0, 1, 2, 30}).ToString(), "0:1:2:30");
}

TEST_F(ShopRulesTest, BuyingAndSellingMoveGoldAndStock) {
    save->gold = 260;
    auto buy = Quantity::Open(*save, {0, 1, 1, -1});
    ASSERT_TRUE(buy);
    // Three at 50 cost 150, which leaves 110 of the 260 gold.
    Quantity::Apply(*save, *buy, 3);
    EXPECT_EQ(save->gold, 110);
    EXPECT_EQ(save->GetSave(0, 1)->count, 3);
    auto sell = Quantity::Open(*save, {0, 1, 2, 20});
    ASSERT_TRUE(sell);
    Quantity::Apply(*save, *sell, 3);
    // The sale paid 3 x 20 and brought the count to zero. Settle is what removes the entry, so
    // that GetSave finds nothing.
    Quantity::Settle(*save, 0, 1);
    EXPECT_EQ(save->gold, 170);
    EXPECT_EQ(save->GetSave(0, 1), nullptr) << "the whole stack sold";
}

TEST_F(ShopRulesTest, AnUnconfirmedPurchaseLeavesNoEmptyEntry) {
    save->gold = 100;
    auto buy = Quantity::Open(*save, {0, 1, 1, -1});
    ASSERT_TRUE(buy);
    save->AddCheck(0, 1, 0);  // the pop-up holds the entry while it asks
    // Apply was never called, so the gold stays as it was and only the empty entry has to go.
    Quantity::Settle(*save, 0, 1);
    EXPECT_TRUE(save->items.empty());
    EXPECT_EQ(save->gold, 100);
}

TEST_F(ShopRulesTest, SellingNeverPassesTheGoldCapNorOverflows) {
    AddGoods(5, "Crown", 3000000);
    save->AddCheck(0, 5, 999);
    // 999 x 3,000,000 does not fit an int: the sale must not wrap to a loss.
    save->gold = 0;
    auto sell = Quantity::Open(*save, {0, 5, 2, -1});
    // One Crown pays 3,000,000, more than the whole cap of 999,999, so no deal opens even with no
    // gold in hand.
    EXPECT_FALSE(sell) << "not even one crown fits under the cap";
    save->gold = 100;
    save->AddCheck(0, 1, 50);
    sell = Quantity::Open(*save, {0, 1, 2, 20000});
    ASSERT_TRUE(sell);
    // There is room for 999,999 - 100 = 999,899 gold, and at 20,000 each that pays for 49 of the
    // 50 Potions.
    EXPECT_EQ(sell->max, 49) << "only what the cap can still pay for";
    // Asks for far more than the deal allows. Apply holds the count to the deal's max of 49, so
    // one Potion stays behind.
    Quantity::Apply(*save, *sell, 999);
    EXPECT_EQ(save->gold, 100 + 49 * 20000);
    EXPECT_LE(save->gold, ArchiveModel::kGoldMax);
    EXPECT_EQ(save->GetSave(0, 1)->count, 1);
}

}  // namespace
