/*
 * Shows the in-game menu and opens the screen of the chosen entry on top of it. Entries are
 * rebuilt from the system record on each entering, and the list and background are sized to match.
 * Clicks and the fire button both end in Choose, which maps an entry's code to a screen and pushes
 * it.
 */
#include "screens/menu/GameMenuUICtrl.h"

#include "data/SingleData.h"
#include "frame/StateManager.h"
#include "runtime/launch/GameLaunch.h"
#include "screens/ScreenCommon.h"
#include "screens/equipment/GameEquiUICtrl.h"
#include "screens/items/GameGoodsUICtrl.h"
#include "screens/save/GameSaveUICtrl.h"
#include "screens/title/GameOverUICtrl.h"
#include "screens/views/RunUIViews.h"
#include "screens/views/widgets/UI_MenuPanel.h"

void GameMenuUICtrl::OnInit() {
    view = RunUI::UI_MenuPanel::CreateInstance();
    mview = view;
    GameBaseUICtrl::OnInit();
    if (!view) return;
    view->m_list->itemRenderer =
        ui::Delegate<int, ui::Object*>::Method(this, &GameMenuUICtrl::RenderItem);
    view->m_list->AddListener(ui::Events::kClickItem,
                              ui::EventCallback::Method(this, &GameMenuUICtrl::ClickItem));
}

void GameMenuUICtrl::OnEnter() {
    GameBaseUICtrl::OnEnter();
    // Must come before SetNumItems, since RenderItem takes its texts from `entries`.
    entries = MenuEntries::Build(SingleData::system.get());
    if (!view) return;
    ui::List* list = view->m_list;
    // Read before the item count is set, so that a change of the count cannot affect the
    // remembered row.
    const int kept = list->SelectedIndex();
    list->SetSize(list->Width(), MenuEntries::ListHeight(entries.size()));
    list->SetNumItems(static_cast<int>(entries.size()));
    view->m_bg->SetSize(view->m_bg->Width(), MenuEntries::BackgroundHeight(entries.size()));
    const int count = static_cast<int>(entries.size());
    // The first entering selects row 0; later ones keep the row, cut to the new length: a kept row
    // 4 with 3 entries becomes row 2.
    list->SetSelectedIndex(!entered_ || kept < 0 ? 0 : (kept < count ? kept : count - 1));
    entered_ = true;
}

void GameMenuUICtrl::RenderItem(int index, ui::Object* row) {
    row->SetText(index < static_cast<int>(entries.size()) ? entries[index].text : "");
    row->data = index;
}

void GameMenuUICtrl::ClickItem(ui::EventContext& ctx) {
    const int index = screens::RowIndex(screens::ClickedRow(ctx));
    if (index >= 0) Choose(index);
}

void GameMenuUICtrl::Choose(int entry) {
    // Also catches the -1 of a list without a selection, before the confirm sound plays.
    if (entry < 0 || entry >= static_cast<int>(entries.size())) return;
    GameLaunch::PlayConfirm();
    StateManager* nav = StateManager::Instance();
    switch (entries[entry].code) {
        case MenuEntry::Items:
            nav->Push(UState::Create<GameGoodsUICtrl>());
            break;
        case MenuEntry::Equipment:
            nav->Push(CreateK<GameEquiUICtrl>());
            break;
        case MenuEntry::Save:
            nav->Push(GameSaveUICtrl::CreateSave());
            break;
        case MenuEntry::Load:
            nav->Push(GameSaveUICtrl::CreateLoad());
            break;
        // Every code not named above opens the GameOverUICtrl screen.
        default:
            nav->Push(UState::Create<GameOverUICtrl>());
            break;
    }
}

void GameMenuUICtrl::FireClick() {
    if (view) Choose(view->m_list->SelectedIndex());
}

void GameMenuUICtrl::MoveInput(InputType dir) {
    ui::List* list = view ? view->m_list : nullptr;
    if (!list) return;
    screens::MoveCursor(*list, dir);
}

void GameMenuUICtrl::MenuClick() {
    GameLaunch::PlayCancel();
    RemoveFromParent(true);
}
