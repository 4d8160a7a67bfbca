/*
 * Runs the shop in both orientations through buying, selling, refusals, taps and being covered by
 * another screen. A test first puts gold, and bag entries where it needs them, into the save, then
 * opens the shop with its goods lines and drives it by keys or taps. A deal goes through the
 * quantity pop-up, and its result is read back from the same save, from the greyed rows and from
 * the toasts.
 */
#include "screens/shop/GameShopUICtrl.h"

#include "GameScreensFixture.h"
#include "screens/shop/GameBPopUICtrl.h"
#include "screens/shop/ShopRules.h"
#include "screens/testplay/GameValueUICtrl.h"
#include "screens/views/RunUIViews.h"
#include "screens/views/widgets/UI_InputText.h"

namespace {

class ShopScreen : public GameScreens {
  protected:
    // A line holds three numbers. The first two are the pair that GetSave and AddCheck also take
    // to name an item, the third is the price. A price of -1 leaves the item at its own price: {0,
    // 1, -1} costs 50 in these tests, {0, 2, 100} costs 100.
    GameShopUICtrl* Open(int sele, std::vector<std::vector<int>> lines) {
        auto shop = std::make_shared<ShopModel>();
        shop->sele = sele;
        for (const auto& l : lines) shop->stuffs.emplace_back(ShopItemModel(l[0], l[1], l[2]));
        auto* screen = GameBaseUICtrl::CreateK<GameShopUICtrl>(shop);
        StateManager::Instance()->Push(screen);
        Step(3);
        return screen;
    }
    // A row that does not exist counts as not greyed, so only a true answer proves that there is a
    // row.
    bool Greyed(ui::List* list, int index) {
        ui::Object* row = screens::RowAt(list, index);
        return row && row->Grayed();
    }
    RunUI::UI_InputText* Field(GameShopUICtrl* shop) {
        return dynamic_cast<RunUI::UI_InputText*>(shop->countpop->view->m_input);
    }
};

TEST_P(ShopScreen, BuyingWithTheQuantityPopUpMovesGoldAndGreysWhatIsNowTooDear) {
    // The three lines cost 50, 100 and 300, so 180 gold pays for one of either of the first two
    // but not for the third.
    save->gold = 180;
    auto* shop = Open(0, {{0, 1, -1}, {0, 2, 100}, {1, 1, -1}});
    ui::List* buy = shop->view->m_buylist;
    EXPECT_FALSE(Greyed(buy, 0));
    EXPECT_FALSE(Greyed(buy, 1));
    EXPECT_TRUE(Greyed(buy, 2)) << "300 is more than 180";
    // The shop opens with the focus on the tab bar; up goes to the goods
    // lines' last row, and on up their first.
    EXPECT_EQ(shop->lastlist, shop->view->m_tag);
    Move(InputType::UP);
    ASSERT_EQ(shop->lastlist, buy);
    EXPECT_EQ(shop->lastindex, 2);
    Move(InputType::UP, 2);
    EXPECT_EQ(shop->lastindex, 0);
    Fire();
    ASSERT_TRUE(shop->countpop->isRunning());
    EXPECT_EQ(Field(shop)->maxValue, 3) << "180 / 50";
    // The quantity starts at 1, so two steps reach the bound of 3 and the other three must change
    // nothing.
    Move(InputType::UP, 5);
    EXPECT_EQ(Field(shop)->value, 3) << "stops at the bound";
    Shoot("ShopBuying");
    Fire();
    EXPECT_FALSE(shop->countpop->isRunning());
    // Three pieces at 50 leave 180 - 150 = 30, which is too little for any of the lines, so the
    // rows must be greyed anew after the deal.
    EXPECT_EQ(save->gold, 30);
    ASSERT_NE(save->GetSave(0, 1), nullptr);
    EXPECT_EQ(save->GetSave(0, 1)->count, 3);
    EXPECT_TRUE(Greyed(buy, 0)) << "30 is less than 50";
    EXPECT_TRUE(Greyed(buy, 1));
    Shoot("Shop");
    Menu();
    EXPECT_NE(Top(), shop);
}

TEST_P(ShopScreen, SellingAWholeStackRemovesItsRow) {
    save->gold = 10;
    save->AddCheck(0, 2, 4);
    save->AddCheck(0, 1, 1);
    // The shop's line also sets what it pays: item (0, 2) sells at 15 a piece.
    auto* shop = Open(0, {{0, 2, 15}});
    ui::List* sell = shop->view->m_selllist;
    ASSERT_EQ(sell->NumItems(), 2);
    shop->SelectItem(sell, 0);
    Fire();
    ASSERT_TRUE(shop->countpop->isRunning());
    EXPECT_EQ(Field(shop)->maxValue, 4);
    // From 1, three steps up give 4, the whole stack. The entry then has to leave the save as well
    // as the list.
    Move(InputType::UP, 3);
    Fire();
    EXPECT_EQ(save->gold, 10 + 4 * 15);
    EXPECT_EQ(save->GetSave(0, 2), nullptr);
    EXPECT_EQ(sell->NumItems(), 1);
    EXPECT_EQ(shop->lastindex, 0) << "the focus stays at the position, now the next row";
}

TEST_P(ShopScreen, RowsThatCannotBeDealtAreRefused) {
    // With this much gold, a refusal cannot come from a price that is too high.
    save->gold = 999999;
    save->AddCheck(1, 1, 1);
    // Goods 3 has no price and the line names none; goods 9 does not exist.
    auto* shop = Open(0, {{0, 3, -1}, {0, 9, 5}, {0, 1, -1}});
    ui::List* buy = shop->view->m_buylist;
    EXPECT_TRUE(Greyed(buy, 0));
    EXPECT_TRUE(Greyed(buy, 1));
    // The unknown item still gets a row, with an empty title, so the row numbers keep matching the
    // shop's lines.
    auto* missing = dynamic_cast<RunUI::UI_ShopItem*>(screens::RowAt(buy, 1));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->m_title->Text(), "");
    for (int line : {0, 1}) {
        // Cleared for each line, so that the last toast belongs to this attempt and not to the one
        // before.
        toasts.clear();
        shop->SelectItem(buy, line);
        Fire();
        EXPECT_FALSE(shop->countpop->isRunning()) << line;
        ASSERT_FALSE(toasts.empty()) << line;
        EXPECT_EQ(toasts.back(), "不可操作") << line;
    }
    EXPECT_EQ(save->gold, 999999);
    // A sale at the gold cap would be paid nothing: refused too.
    if (shop->view->m_c1) shop->view->m_c1->SetSelectedIndex(1);
    Step(2);
    EXPECT_TRUE(Greyed(shop->view->m_selllist, 0));
}

TEST_P(ShopScreen, ATapFocusesASecondAsksAndATapBesideThePopUpClosesIt) {
    save->gold = 100;
    auto* shop = Open(0, {{0, 1, -1}});
    ui::Object* row = screens::RowAt(shop->view->m_buylist, 0);
    ASSERT_NE(row, nullptr);
    // Taps take global coordinates, so a point inside the row is converted first. Both taps use
    // it: the first only moves the focus there, the second opens the pop-up.
    const ui::Vec2 at = row->LocalToGlobal({100, 40});
    Tap(at);
    Step(2);
    EXPECT_EQ(shop->lastlist, shop->view->m_buylist);
    EXPECT_FALSE(shop->countpop->isRunning());
    Tap(at);
    Step(3);
    EXPECT_TRUE(shop->countpop->isRunning()) << "the tap that asked does not close the question";
    Tap(shop->view->m_title->LocalToGlobal({60, 50}));  // clear of the controller
    Step(2);
    EXPECT_FALSE(shop->countpop->isRunning());
    EXPECT_EQ(save->gold, 100);
    EXPECT_TRUE(save->items.empty()) << "nothing bought, no empty entry left";
}

// The value screen (test play) covers the shop while its question is open:
// the question closes with the cover, and the shop comes back alone with its
// keys, buying as before.
TEST_P(ShopScreen, AScreenOverTheOpenQuestionClosesItAndTheShopComesBackWhole) {
    // The value screen opens only in this mode; otherwise Show would return false and nothing
    // would cover the shop.
    Config::isDebug = true;
    save->gold = 180;
    auto* shop = Open(0, {{0, 1, -1}});
    Move(InputType::UP);
    Fire();
    ASSERT_TRUE(shop->countpop->isRunning());
    ASSERT_TRUE(GameValueUICtrl::Show());
    Step(2);
    ASSERT_NE(Top(), shop);
    EXPECT_TRUE(GameValueUICtrl::Show());  // the same button closes it
    Step(3);
    ASSERT_EQ(Top(), shop);
    EXPECT_FALSE(shop->countpop->isRunning()) << "the question went with the cover";
    EXPECT_TRUE(shop->view->m_buylist->Visible());
    EXPECT_EQ(save->gold, 180);
    Fire();  // the shop has the keys: fire asks again, with the right data
    ASSERT_TRUE(shop->countpop->isRunning());
    EXPECT_EQ(Field(shop)->maxValue, 3) << "180 / 50";
    // Confirms without changing the quantity, so one piece is bought: 180 - 50 = 130.
    Fire();
    EXPECT_FALSE(shop->countpop->isRunning());
    EXPECT_EQ(save->gold, 130);
    // The whole list is searched, since a refusal could be hidden behind a later toast.
    EXPECT_TRUE(std::find(toasts.begin(), toasts.end(), shop::kRefused) == toasts.end());
}

INSTANTIATE_TEST_SUITE_P(Orientations, ShopScreen, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Land" : "Portrait"; });

}  // namespace
