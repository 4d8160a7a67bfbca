/*
 * Drives the menu, save, bag and equipment screens by stick and buttons, once in portrait and once
 * in landscape. Each test prepares switches or bag entries, pushes a screen, sends input and then
 * checks the widgets as well as the save behind them. Refusals are read from the recorded toasts.
 * The pictures taken on the way are only written out, not compared.
 */
#include "GameScreensFixture.h"
#include "screens/equipment/GameEquiUICtrl.h"
#include "screens/items/GameGoodsUICtrl.h"
#include "screens/menu/GameMenuUICtrl.h"
#include "screens/save/GameSaveUICtrl.h"
#include "screens/title/GameOverUICtrl.h"
#include "screens/views/RunUIViews.h"
#include "screens/views/widgets/UI_MenuPanel.h"
#include "screens/views/widgets/UI_SavePanel.h"

namespace {

class MenuAndBag : public GameScreens {
  protected:
    // Returns the screen with its own type, so a test can reach its view. The name hides the
    // fixture's Push for stick directions, but Move still uses that one, as it is resolved in the
    // base class.
    template <class T>
    T* Push(T* screen) {
        StateManager::Instance()->Push(screen);
        Step(3);
        return screen;
    }
};

TEST_P(MenuAndBag, MenuEntriesFollowTheSwitchesAndKeysChooseThem) {
    SingleData::system->menuSwitch = {false, false, false, true, true, false, true};
    auto* menu = Push(UState::Create<GameMenuUICtrl>());
    ASSERT_EQ(menu->view->m_list->NumItems(), 1);
    EXPECT_FLOAT_EQ(menu->view->m_list->Height(), 70);
    // The background is 40 higher than the list: one row of 70 gives 110.
    EXPECT_FLOAT_EQ(menu->view->m_bg->Height(), 110);
    Menu();
    SingleData::system->menuSwitch = {true, true, true, true, true, false, true};
    menu = Push(UState::Create<GameMenuUICtrl>());
    ASSERT_EQ(menu->view->m_list->NumItems(), 5);
    Shoot("MenuScreen");
    // Two pushes lead from index 0 to 2, the third entry.
    Move(InputType::DOWN, 2);
    Fire();
    auto* saveScreen = dynamic_cast<GameSaveUICtrl*>(Top());
    ASSERT_NE(saveScreen, nullptr) << "the third entry is save";
    EXPECT_EQ(saveScreen->mode(), SaveMode::Save);
    // The menu button also backs out of the save screen, and the menu below is the same object
    // with its selection kept.
    Menu();
    EXPECT_EQ(Top(), menu);
    EXPECT_EQ(menu->view->m_list->SelectedIndex(), 2) << "the entry chosen before";
    // Five pushes from index 2 would reach 7; the cursor stops at 4, the last of five entries.
    Move(InputType::DOWN, 5);
    EXPECT_EQ(menu->view->m_list->SelectedIndex(), 4);
    Fire();
    ASSERT_NE(dynamic_cast<GameOverUICtrl*>(Top()), nullptr);
    Shoot("OverScreen");
}

TEST_P(MenuAndBag, TheBagRefusesGoodsWithoutARecordAndUsesTheRest) {
    save->AddCheck(0, 42, 1);  // goods the project no longer has
    save->AddCheck(0, 1, 2);
    // This is a weapon, so the goods list below has two rows, not three.
    save->AddCheck(1, 1, 1);
    // A plain state with the HUD's name lies under the bag, so the last check can recognise it
    // without a running HUD.
    StateManager::Instance()->Push(UState::Create("GameRunUICtrl"));
    Step(2);
    auto* bag = Push(UState::Create<GameGoodsUICtrl>());
    ui::List* list = bag->view->m_list;
    ASSERT_EQ(list->NumItems(), 2);
    auto* missing = dynamic_cast<RunUI::UI_UseItem*>(screens::RowAt(list, 0));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->m_title->Text(), "");
    Fire();
    EXPECT_EQ(toasts.back(), "请选择") << "nothing focused yet";
    bag->SelectItem(0);
    Fire();
    EXPECT_EQ(toasts.back(), "不可用");
    // A refused use must not consume the entry.
    EXPECT_EQ(save->GetSave(0, 42)->count, 1);
    bag->SelectItem(1);
    Step(1);
    Shoot("BagScreen");
    Input().TriaClick();
    Step(1);
    EXPECT_EQ(save->btnsc[0].id, 1) << "bound to the first shortcut";
    // The count falls from 2 to 1, and a successful use closes the bag.
    Fire();
    EXPECT_EQ(save->GetSave(0, 1)->count, 1);
    EXPECT_EQ(Top()->Object()->Name(), "GameRunUICtrl") << "back to the HUD after a use";
}

TEST_P(MenuAndBag, EquippingRefusesMissingAndForbiddenPieces) {
    AddWeapon(2, "木棍", 5, "");
    auto role = std::make_shared<RoleModel>();
    role->name = "勇者";
    role->equips = std::vector<SEquiModel>(5);
    auto career = std::make_shared<CareerModel>();
    career->equis = {{0, 1}};
    save->actors.push_back(ActorModel{});
    // Points at the actor inside the save and shares ownership of the save, so the screen changes
    // that very actor and not a copy.
    auto actor = std::shared_ptr<ActorModel>(save, &save->actors.back());
    actor->equis = {-1, -1, -1, -1, -1};
    actor->plus = {0, 0, 0, 0, 0};
    SingleData::role = role;
    SingleData::career = career;
    SingleData::actor = actor;
    save->AddCheck(1, 2, 1);   // not allowed
    save->AddCheck(1, 77, 1);  // no record
    save->AddCheck(1, 1, 1);   // allowed
    auto* equi = Push(GameBaseUICtrl::CreateK<GameEquiUICtrl>());
    ui::List* stuff = equi->view->m_stuff;
    ASSERT_EQ(stuff->NumItems(), 3);
    EXPECT_TRUE(screens::RowAt(stuff, 0)->Grayed());
    EXPECT_TRUE(screens::RowAt(stuff, 1)->Grayed());
    EXPECT_FALSE(screens::RowAt(stuff, 2)->Grayed());
    // Greyed rows can still be selected; the refusal comes only when fire is pressed.
    for (int i : {0, 1}) {
        equi->SelectItem(stuff, i);
        Fire();
        EXPECT_EQ(toasts.back(), "不能装备") << i;
    }
    EXPECT_EQ(actor->equis[0], -1);
    equi->SelectItem(stuff, 2);
    Step(1);
    Shoot("EquipmentScreen");
    Fire();
    EXPECT_EQ(actor->equis[0], 1);
    // Its only copy is now worn, and slot 0 was empty, so nothing came back to the bag.
    EXPECT_EQ(save->GetSave(1, 1), nullptr);
}

// The value reaches SetUp through GetParam; the lambda only names the test variants.
INSTANTIATE_TEST_SUITE_P(Orientations, MenuAndBag, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Land" : "Portrait"; });

}  // namespace
