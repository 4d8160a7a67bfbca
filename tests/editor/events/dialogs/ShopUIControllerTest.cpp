/*
 * Exercises the shop dialog, which edits a list of goods lines, and the pop-up that adds or
 * changes one line. A line holds a kind, an item id and a price, where -1 means the price of the
 * item's own record. The fixture fills the shared item lists before each test, and the tests tap
 * through list, line menu and pop-up, then compare the rows shown and the lines delivered. A shop
 * without goods is refused with a question and stays open.
 */
#include "editor/events/dialogs/ShopUIController.h"

#include "data/EventConst.h"
#include "editor/events/dialogs/EngineDialogFixture.h"
#include "editor/events/dialogs/ShopPopUIController.h"
#include "ui/List.h"

namespace {

using enginedialogtest::EngineDialogTest;

// Builds one shared item list. Names are the stem with the id, so a row text such as weapon9 tells
// which record was looked up.
template <class T>
SingleData::List<T> Records(std::vector<std::pair<int, int>> idAndPrice, const char* stem) {
    auto list = std::make_shared<RecordList<T>>();
    for (auto [id, price] : idAndPrice) {
        T r;
        r.id = id;
        r.name = stem + std::to_string(id);
        r.prince = price;
        list->push_back(r);
    }
    return list;
}

// Each inner list is stored as given, even when it is short or empty, which lets a test feed
// incomplete lines to the dialog.
ShopModel Shop(int sele, std::vector<std::vector<int>> lines) {
    ShopModel s;
    s.sele = sele;
    for (auto& p : lines) {
        ShopItemModel line;
        line.para = p;
        s.stuffs.emplace_back(line);
    }
    return s;
}

// An entry of another type gives an empty list in its place, so the number of lines still matches
// the shop's.
std::vector<std::vector<int>> GoodsLines(const ShopModel& shop) {
    std::vector<std::vector<int>> out;
    for (const auto& l : shop.stuffs)
        out.push_back(l.As<ShopItemModel>() ? l.As<ShopItemModel>()->para : std::vector<int>{});
    return out;
}

class ShopUIControllerTest : public EngineDialogTest {
  protected:
    void SetUp() override {
        EngineDialogTest::SetUp();
        SingleData::items = Records<GoodsModel>({{1, 50}, {2, 80}}, "goods");
        // The ids have gaps on purpose of the checks: the third weapon has index 2 but id 9, so
        // mixing up index and id gives a different result.
        SingleData::weapons = Records<WeaponModel>({{4, 300}, {5, 310}, {9, 900}}, "weapon");
        SingleData::armors = Records<ArmorModel>({{2, 220}}, "armor");
    }
    // Looks for the running pop-up from the newest child backwards. A pop-up that has closed may
    // still be among the children, so it is skipped, and null means that none is open.
    ShopPopUIController* Pop(ShopUIController* shop) {
        for (auto it = shop->children().rbegin(); it != shop->children().rend(); ++it)
            if (auto* p = dynamic_cast<ShopPopUIController*>(*it); p && p->isRunning()) return p;
        return nullptr;
    }
    // A tap on the goods row `index`, then on the line menu's row `option`.
    void LineMenu(ShopUIController* shop, int index, int option) {
        TapRow(shop->view->m_goodList, index);
        EXPECT_EQ(shop->view->m_c2->SelectedIndex(), 1) << "the line menu opens";
        // Row 0 of the menu opens the line in the pop-up and row 1 deletes it.
        TapRow(shop->view->m_optionpop, option);
        EXPECT_EQ(shop->view->m_c2->SelectedIndex(), 0);
        app_.Step(4);
    }
    void PopConfirm(ShopPopUIController* pop) {
        Click(pop->view->m_confirm);
        app_.Step(4);
    }
    std::string RowText(ShopUIController* shop, int index) {
        ui::List* list = shop->view->m_goodList;
        // A list item's index need not be its child index, so it is converted first. If that gives
        // no shop row, the cast yields null and the text is "none".
        auto* row = dynamic_cast<EventEditor::UI_ShopItem*>(
            list->GetChildAt(list->ItemIndexToChildIndex(index)));
        return row ? row->m_title->Text() + " " + row->m_value->Text() : "none";
    }
};

TEST_F(ShopUIControllerTest, ANewShopIsRefusedUntilItHasGoods) {
    auto* shop = Open<ShopUIController>(CommandRecord(ShopModel{}));
    EXPECT_EQ(shop->view->m_c1->SelectedIndex(), 0) << "buy and sell";
    EXPECT_EQ(shop->view->m_goodList->NumItems(), 0);
    Confirm(shop);
    EXPECT_TRUE(StillOpen(shop));
    ASSERT_NE(OpenQuestion(), nullptr);
    EXPECT_EQ(OpenQuestion()->view->m_title->Text(), EventConst::PleaseAddStuff);
    EXPECT_EQ(delivered_, 0);
}

TEST_F(ShopUIControllerTest, AddingTheThirdWeaponAtItsOwnPrice) {
    Engine("A/0 Add/0", 1);
    auto* shop = Open<ShopUIController>(CommandRecord(ShopModel{}), true);
    Click(shop->view->m_add);
    app_.Step(4);
    auto* pop = Pop(shop);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->view->m_list->SelectedIndex(), 0) << "a new line is a goods line";
    EXPECT_FALSE(pop->view->m_princecheck->Selected());
    TapRow(pop->view->m_list, 1);
    ASSERT_EQ(pop->KindList(1)->Items().size(), 3u);
    // Selects by index in the weapon list; the line is stored with that record's id, 9.
    pop->KindList(1)->SetSelectedIndex(2);
    PopConfirm(pop);
    EXPECT_EQ(Pop(shop), nullptr);
    EXPECT_TRUE(StillOpen(shop));
    ASSERT_EQ(shop->view->m_goodList->NumItems(), 1);
    EXPECT_EQ(RowText(shop, 0), "weapon9 900");
    Press(shop->view->m_n6);  // only sell
    Confirm(shop);
    const auto* out = Result<ShopModel>();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->sele, 2);
    // The row shows 900, but the line keeps -1, so the price still comes from the weapon's record.
    EXPECT_EQ(GoodsLines(*out), (std::vector<std::vector<int>>{{1, 9, -1}}));
    EXPECT_EQ(Lines(), "A/0 Shop/0 Goods/1 Add/0")
        << "the engine puts the goods lines under the command";
}

TEST_F(ShopUIControllerTest, ANewLineOffersTheFirstRecordOfTheChosenKind) {
    auto* shop = Open<ShopUIController>(CommandRecord(ShopModel{}));
    // No item is picked in either round, so each line takes the first record of its kind: armor 2
    // for kind 2, then goods 1 for kind 0.
    for (int kind : {2, 0}) {
        Click(shop->view->m_add);
        app_.Step(4);
        auto* pop = Pop(shop);
        ASSERT_NE(pop, nullptr);
        TapRow(pop->view->m_list, kind);
        PopConfirm(pop);
    }
    Confirm(shop);
    const auto* out = Result<ShopModel>();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(GoodsLines(*out), (std::vector<std::vector<int>>{{2, 2, -1}, {0, 1, -1}}));
}

TEST_F(ShopUIControllerTest, EditingOnlyThePriceKeepsKindAndItemAndDeleteRemovesTheLine) {
    // The first line has no price of its own and shows the record's 220; the second overrides the
    // record's 50 with 7.
    auto* shop = Open<ShopUIController>(CommandRecord(Shop(2, {{2, 2, -1}, {0, 1, 7}})));
    EXPECT_EQ(shop->view->m_c1->SelectedIndex(), 2) << "a stored sell shop reopens on sell";
    EXPECT_EQ(RowText(shop, 0), "armor2 220");
    EXPECT_EQ(RowText(shop, 1), "goods1 7");
    LineMenu(shop, 0, 0);
    auto* pop = Pop(shop);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->view->m_list->SelectedIndex(), 2);
    EXPECT_EQ(pop->KindList(2)->SelectedId(), 2);
    Press(pop->view->m_princecheck);
    // The 5000000 ends up as 999999, both in the row and in the delivered line.
    pop->view->m_prince->SetValue(5000000);  // past the largest price
    PopConfirm(pop);
    EXPECT_EQ(RowText(shop, 0), "armor2 999999");
    LineMenu(shop, 1, 1);  // delete
    EXPECT_EQ(Pop(shop), nullptr);
    Confirm(shop);
    const auto* out = Result<ShopModel>();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(GoodsLines(*out), (std::vector<std::vector<int>>{{2, 2, 999999}}));
}

TEST_F(ShopUIControllerTest, DeletingTheOnlyLineIsThenRefused) {
    auto* shop = Open<ShopUIController>(CommandRecord(Shop(0, {{0, 1, -1}})));
    // Deleting the last line leaves the shop as empty as a new one, so the same refusal applies.
    LineMenu(shop, 0, 1);
    EXPECT_EQ(shop->view->m_goodList->NumItems(), 0);
    Confirm(shop);
    EXPECT_TRUE(StillOpen(shop));
    EXPECT_NE(OpenQuestion(), nullptr);
}

TEST_F(ShopUIControllerTest, AnEmptyListForTheChosenKindClosesThePopUpWithoutALine) {
    // The list exists but has no records, so the pop-up has no id to put into a line.
    SingleData::armors = std::make_shared<RecordList<ArmorModel>>();
    auto* shop = Open<ShopUIController>(CommandRecord(Shop(0, {{0, 1, -1}})));
    Click(shop->view->m_add);
    app_.Step(4);
    auto* pop = Pop(shop);
    ASSERT_NE(pop, nullptr);
    TapRow(pop->view->m_list, 2);
    PopConfirm(pop);
    EXPECT_EQ(Pop(shop), nullptr);
    ASSERT_NE(OpenQuestion(), nullptr);
    EXPECT_EQ(OpenQuestion()->view->m_title->Text(), EventConst::SelectCantEmpty);
    EXPECT_EQ(shop->view->m_goodList->NumItems(), 1) << "no line naming nothing";
}

TEST_F(ShopUIControllerTest, AShortLineIsPaddedAsTheRunningShopReadsIt) {
    // Missing numbers are filled up as kind 0, id 0 and price -1: {1} becomes {1, 0, -1} and the
    // empty line {0, 0, -1}. The second row's name is blank because no goods record has id 0.
    auto* shop = Open<ShopUIController>(CommandRecord(Shop(0, {{1}, {}})));
    EXPECT_EQ(RowText(shop, 0), "无 0") << "weapon 0 is no weapon: its own price reads 0";
    EXPECT_EQ(RowText(shop, 1), " 0");
    LineMenu(shop, 0, 0);
    auto* pop = Pop(shop);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->view->m_list->SelectedIndex(), 1);
    EXPECT_FALSE(pop->view->m_princecheck->Selected()) << "the missing price is the item's own";
    // Back closes only the pop-up and changes nothing in the line. The delivered lines are padded
    // all the same, including the second, which was never opened.
    input_.Back();
    app_.Step(4);
    EXPECT_EQ(Pop(shop), nullptr);
    Confirm(shop);
    const auto* out = Result<ShopModel>();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(GoodsLines(*out), (std::vector<std::vector<int>>{{1, 0, -1}, {0, 0, -1}}));
}

}  // namespace
