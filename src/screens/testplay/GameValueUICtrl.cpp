/*
 * Lists the save's switches or variables on two pages and lets a pop-up edit one of them in place.
 * The selected index of m_c1 is the page: it sets the row count, picks the texts and is passed on
 * as the pop-up's type. A tapped row goes to the pop-up as its Info, Confirm writes straight into
 * SingleData::archve, and the pop-up's return callback runs TagChange so the list shows the new
 * value. Both screens read that same save record, and both cope with its absence.
 */
#include "screens/testplay/GameValueUICtrl.h"

#include "data/CheckedAccess.h"
#include "data/SaveModels.h"
#include "data/SingleData.h"
#include "engine/Log.h"
#include "frame/StateManager.h"
#include "frame/UStateStack.h"
#include "runtime/events/EventManager.h"
#include "screens/ScreenCommon.h"
#include "screens/hud/GameSession.h"
#include "screens/testplay/ValueRows.h"
#include "screens/views/RunUIViews.h"

bool GameValueUICtrl::Show() {
    if (!testplay::ValueScreensAllowed()) {
        engine::Log::Info("the value screen opens only in test play");
        return false;
    }
    StateManager* nav = StateManager::Instance();
    if (UStateStack* stack = nav->stack()) {
        // Searches from the top of the stack down and returns right after the removal, so the loop
        // does not go on over a stack that has just changed.
        for (int i = stack->Count() - 1; i >= 0; --i) {
            UState* state = stack->At(i);
            if (state->Object()->Name() == kObjectName) {
                state->RemoveFromParent(true);
                return true;
            }
        }
    }
    nav->Push(CreateK<GameValueUICtrl>());
    return true;
}

void GameValueUICtrl::OnInit() {
    view = RunUI::UI_ValuePanel::CreateInstance();
    mview = view;
    GameBaseUICtrl::OnInit();
    if (!view) return;
    view->m_list->itemRenderer =
        ui::Delegate<int, ui::Object*>::Method(this, &GameValueUICtrl::RenderItem);
    view->m_list->SetVirtual();
    view->m_list->AddListener(ui::Events::kClickItem,
                              ui::EventCallback::Method(this, &GameValueUICtrl::ClickItem));
    view->m_c1->AddListener(
        ui::Events::kChanged,
        ui::EventCallback::Keyed(this, 1, [this](ui::EventContext&) { TagChange(); }));
    // Fills the list for the page selected at the start, since the listener above runs only on a
    // later change.
    TagChange();
}

void GameValueUICtrl::TagChange() {
    if (!view) return;
    const int page = view->m_c1->SelectedIndex();
    view->m_list->SetNumItems(testplay::RowCount(SingleData::archve.get(), page));
    // Needed besides the count: after an edit the number of rows is the same but a value differs.
    view->m_list->RefreshVirtualList();
}

void GameValueUICtrl::RenderItem(int index, ui::Object* row) {
    auto* item = dynamic_cast<RunUI::UI_VarBtn*>(row);
    if (!item) return;
    const int page = view->m_c1->SelectedIndex();
    item->m_title->SetText(testplay::RowTitle(page, index));
    item->m_value->SetText(testplay::RowValue(SingleData::archve.get(), page, index));
    item->data = index;
}

void GameValueUICtrl::ClickItem(ui::EventContext& ctx) {
    const int index = screens::RowIndex(screens::ClickedRow(ctx));
    // A negative index means the click gave no usable row, so no pop-up opens.
    if (index < 0) return;
    GameVPopUICtrl::Info info;
    info.index = index;
    info.type = view->m_c1->SelectedIndex();
    AddChild(CreateK<GameVPopUICtrl>(info,
                                     [ref = engine::Ref<GameValueUICtrl>(this)](const ScreenData&) {
                                         if (GameValueUICtrl* self = ref.Get()) self->TagChange();
                                     }));
}

void GameValueUICtrl::OnDispose() {
    GameBaseUICtrl::OnDispose();
    view.reset();
    // Edited switches and variables can change which events apply, so they are checked once the
    // list closes. Without a current session there is nothing to check.
    if (EventManager* events = GameSession::Current() ? GameSession::Current()->events : nullptr) {
        events->CheckEvent();
        events->CheckComEvent();
    }
}

void GameVPopUICtrl::OnInit() {
    uiType = UIType::Pop;
    view = RunUI::UI_ValuePop::CreateInstance();
    mview = view;
    GameBaseUICtrl::OnInit();
    if (view)
        view->m_confirm->AddListener(
            ui::Events::kClick,
            ui::EventCallback::Keyed(this, 1, [this](ui::EventContext&) { Confirm(); }));
}

void GameVPopUICtrl::OnEnter() {
    // Without an Info the model keeps its defaults, switch 0.
    if (const Info* info = data.Get<Info>("GameVPopUICtrl")) model = *info;
    if (view && SingleData::archve) {
        const bool variable = model.type != 0;
        // Shows the switch control on page 0 or the number text on page 1; only the matching one
        // is filled below.
        view->m_c1->SetSelectedIndex(variable ? 1 : 0);
        if (variable) {
            view->m_title->SetText(SingleData::VariableName(model.index));
            view->m_value->SetText(
                std::to_string(CheckedGet(SingleData::archve->variables, model.index, 0)));
        } else {
            view->m_title->SetText(SingleData::SwitchName(model.index));
            view->m_switch->SetSelected(
                CheckedGet(SingleData::archve->switches, model.index, 0) == 1);
        }
    }
    // Called last, so the base class enters with the fields already filled.
    GameBaseUICtrl::OnEnter();
}

// Writes the edited value and closes. Text that is not a valid number only raises a toast and
// leaves the pop-up open, with the save unchanged.
void GameVPopUICtrl::Confirm() {
    if (!SingleData::archve || !view) {
        RemoveFromParent(true);
        return;
    }
    auto& save = *SingleData::archve;
    if (model.type != 0) {
        const auto value = testplay::ParseValue(view->m_value->Text());
        if (!value) {
            screens::Toast(testplay::kBadNumber);
            return;
        }
        // An index outside the save's list writes nothing, yet the pop-up still closes.
        if (int* slot = CheckedAt(save.variables, model.index)) *slot = *value;
    } else if (int* slot = CheckedAt(save.switches, model.index)) {
        *slot = view->m_switch->Selected() ? 1 : 0;
    }
    RemoveFromParent(true);
}

void GameVPopUICtrl::BackClick() {
    RemoveFromParent(true);
}
