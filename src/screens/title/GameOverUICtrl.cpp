/*
 * Offers two rows, title and quit, and routes both taps and the fire key into Choose. The row
 * number is the link between the parts: it selects the caption in RenderItem and the action in
 * Choose.
 */
#include "screens/title/GameOverUICtrl.h"

#include "frame/StateManager.h"
#include "runtime/launch/GameLaunch.h"
#include "screens/ScreenCommon.h"
#include "screens/title/GameTittleUICtrl.h"
#include "screens/views/RunUIViews.h"

namespace {
// Rows 0 and 1 take their captions from terms 22 and 23.
constexpr int kFirstRowTerm = 22;
}

void GameOverUICtrl::OnInit() {
    view = RunUI::UI_OverPanel::CreateInstance();
    mview = view;
    GameBaseUICtrl::OnInit();
    if (!view) return;
    view->m_n16->itemRenderer =
        ui::Delegate<int, ui::Object*>::Method(this, &GameOverUICtrl::RenderItem);
    view->m_n16->AddListener(ui::Events::kClickItem,
                             ui::EventCallback::Method(this, &GameOverUICtrl::ClickItem));
    view->m_n16->SetNumItems(2);
    // A row is selected from the start, so fire works before the cursor has moved.
    view->m_n16->SetSelectedIndex(0);
}

void GameOverUICtrl::RenderItem(int index, ui::Object* row) {
    row->SetText(screens::Term(kFirstRowTerm + index));
    row->data = index;
}

void GameOverUICtrl::ClickItem(ui::EventContext& ctx) {
    const int index = screens::RowIndex(screens::ClickedRow(ctx));
    if (index >= 0) Choose(index);
}

// Any row other than 0 or 1, such as -1 for no selection, does nothing.
void GameOverUICtrl::Choose(int row) {
    if (row == 0)
        StateManager::Instance()->NavTo(GameTittleUICtrl::kObjectName);
    else if (row == 1)
        GameLaunch::Quit();
}

void GameOverUICtrl::FireClick() {
    // The confirm sound belongs to the key path; ClickItem reaches Choose without passing here.
    GameLaunch::PlayConfirm();
    if (view) Choose(view->m_n16->SelectedIndex());
}

void GameOverUICtrl::MoveInput(InputType dir) {
    ui::List* list = view ? view->m_n16 : nullptr;
    if (!list) return;
    screens::MoveCursor(*list, dir);
}

void GameOverUICtrl::MenuClick() {
    GameLaunch::PlayCancel();
    RemoveFromParent(true);
}
