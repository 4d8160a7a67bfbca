/*
 * Lists the save record's entries for the current tab and lets the player use goods or bind them
 * to two shortcuts. The panel's controller m_c1 holds the current tab; its change event runs
 * TagChange, which refills the list and moves the focus to the tabs. One focus, `lastlist` with
 * `lastindex`, is shared by the tab list and the item list, for clicks and keys alike. A first
 * choice of a row focuses and describes it, a second goes through SelectSecond, where
 * items::ChooseRow may refuse it.
 */
#include "screens/items/GameGoodsUICtrl.h"

#include "data/CheckedAccess.h"
#include "data/SaveModels.h"
#include "data/SingleData.h"
#include "engine/Log.h"
#include "frame/StateManager.h"
#include "runtime/launch/GameLaunch.h"
#include "screens/ScreenCommon.h"
#include "screens/hud/GameRunUICtrl.h"
#include "screens/items/ItemRules.h"
#include "screens/views/RunUIViews.h"
#include "services/images/SpriteExtend.h"

namespace {
// Tab n is labelled with term 5 + n, so the three tabs take terms 5, 6 and 7.
constexpr int kFirstTabTerm = 5;
constexpr int kTitleTerm = 8;
constexpr int kUseTerm = 28;
constexpr int kHeldTerm = 29;
constexpr int kTabCount = 3;
constexpr int kEquipmentSwitch = 2;
}  // namespace

int GameGoodsUICtrl::tab() const {
    return view ? view->m_c1->SelectedIndex() : 0;
}

bool GameGoodsUICtrl::TagShown() const {
    return view && view->m_tag->Visible();
}

// Points into the save record itself, so a write through it changes the saved binding. Null when
// no save is loaded, which callers have to check.
ButtonBind* GameGoodsUICtrl::Bind(int n) const {
    return SingleData::archve ? CheckedAt(SingleData::archve->btnsc, n) : nullptr;
}

void GameGoodsUICtrl::OnInit() {
    view = RunUI::UI_GoodsPanel::CreateInstance();
    mview = view;
    GameBaseUICtrl::OnInit();
    if (!view) return;
    using Renderer = ui::Delegate<int, ui::Object*>;
    view->m_list->itemRenderer = Renderer::Method(this, &GameGoodsUICtrl::RenderItem);
    view->m_list->SetVirtual();
    view->m_list->AddListener(ui::Events::kClickItem,
                              ui::EventCallback::Method(this, &GameGoodsUICtrl::ClickItem));
    view->m_c1->AddListener(
        ui::Events::kChanged,
        ui::EventCallback::Keyed(this, 1, [this](ui::EventContext&) { TagChange(); }));
    // With the tab list hidden, TagShown() is false and MoveInput does not let the focus leave the
    // item list upward.
    if (!screens::MenuSwitchOn(kEquipmentSwitch)) view->m_tag->SetVisible(false);
    TagChange();
    if (const ButtonBind* first = Bind(0)) ShowShortcut(*first, view->m_triBtn, 0);
    if (const ButtonBind* second = Bind(1)) ShowShortcut(*second, view->m_quaBtn, 1);
    view->m_tag->itemRenderer = Renderer::Method(this, &GameGoodsUICtrl::RenderTag);
    view->m_tag->SetNumItems(kTabCount);
    view->m_tag->AddListener(ui::Events::kClickItem,
                             ui::EventCallback::Method(this, &GameGoodsUICtrl::ClickTag));
    // TagChange above ran before the tab rows were filled, so the focus mark is set again now that
    // they are there.
    ChangeSelect(view->m_tag, tab());
    view->m_tag->SetSelectedIndex(tab());
    view->m_title->SetText(screens::Term(kTitleTerm));
}

void GameGoodsUICtrl::OnEnter() {
    GameBaseUICtrl::OnEnter();
    screens::ShiftForController(mview.get());
}

void GameGoodsUICtrl::ShowShortcut(const ButtonBind& bind, RunUI::UI_ShorCutButton* button, int n) {
    engine::Log::Info("shortcut type " + std::to_string(bind.type));
    if (!button) return;
    if (!items::IsOpenBinding(bind)) {
        button->SetVisible(false);
        return;
    }
    // An id of -1 means nothing is bound; the button then stays visible with icon -1.
    const auto goods = bind.id >= 0 ? SingleData::GetGood(bind.id) : nullptr;
    IconSelect::SetIcon(*button->m_equi, goods ? goods->icon : -1);
    button->AddListener(ui::Events::kClick,
                        ui::EventCallback::Keyed(
                            this, 10 + n, [this, n](ui::EventContext&) { ShortcutDropStart(n); }));
}

void GameGoodsUICtrl::TagChange() {
    if (!view) return;
    ChangeSelect(view->m_tag, tab());
    view->m_tag->SetSelectedIndex(tab());
    const bool goods = tab() == 0;
    const ButtonBind* first = Bind(0);
    const ButtonBind* second = Bind(1);
    // The shortcut buttons belong to tab 0, as ChooseRow refuses rows of the other tabs. Hiding
    // them also makes ShortcutKey answer that the shortcut is unavailable.
    view->m_triBtn->SetVisible(goods && first && items::IsOpenBinding(*first));
    view->m_quaBtn->SetVisible(goods && second && items::IsOpenBinding(*second));
    const auto* list = SingleData::archve ? SingleData::archve->ListOf(tab()) : nullptr;
    view->m_list->SetNumItems(list ? static_cast<int>(list->size()) : 0);
    // Rows read the tab when they are rendered, so they must be rendered again on a tab change
    // even if both tabs hold, say, 4 entries.
    view->m_list->RefreshVirtualList();
    view->m_descript->SetText("");
    view->m_icount->SetText("");
}

void GameGoodsUICtrl::RenderTag(int index, ui::Object* row) {
    row->SetText(screens::Term(kFirstTabTerm + index));
    row->data = index;
    screens::SetFocusMark(row, lastlist == view->m_tag && lastindex == index);
}

void GameGoodsUICtrl::RenderItem(int index, ui::Object* row) {
    auto* item = dynamic_cast<RunUI::UI_UseItem*>(row);
    if (!item || !SingleData::archve) return;
    const GoodsSaveInfo* entry = SingleData::archve->GetSaveItemAt(tab(), index);
    const auto record = entry ? SingleData::GetItemInfo(tab(), entry->id) : nullptr;
    // Set on every render, on or off, because a virtual list reuses row objects and a reused one
    // may still carry the mark of another index.
    screens::SetFocusMark(item, lastlist == view->m_list && lastindex == index);
    item->m_title->SetText(record && record->name ? *record->name : "");
    IconSelect::SetIcon(*item->m_icon, record ? record->icon : -1);
    item->m_count->SetText(entry ? std::to_string(entry->count) : "");
    item->m_n27->SetText(screens::Term(kUseTerm));
    item->data = index;
}

// Moves the single focus: the mark comes off the old row, which may be in the other list, before
// the new one gets it. An old row without an object at present is skipped.
void GameGoodsUICtrl::ChangeSelect(ui::List* list, int index) {
    if (lastlist) {
        if (ui::Object* old = screens::RowAt(lastlist, lastindex))
            screens::SetFocusMark(old, false);
    }
    lastlist = list;
    lastindex = index;
    screens::SetFocusMark(screens::RowAt(list, index), true);
}

void GameGoodsUICtrl::ClickItem(ui::EventContext& ctx) {
    const int index = screens::RowIndex(screens::ClickedRow(ctx));
    if (index < 0) return;
    // A click on row 2 focuses it, and another click on row 2 uses it; a click on row 3 in between
    // only moves the focus.
    if (lastlist == view->m_list && lastindex == index)
        SelectSecond(0, index);
    else
        SelectItem(index);
}

void GameGoodsUICtrl::ClickTag(ui::EventContext& ctx) {
    const int index = screens::RowIndex(screens::ClickedRow(ctx));
    // Only the controller is changed here; its change event brings TagChange, which does the rest.
    if (index >= 0) view->m_c1->SetSelectedIndex(index);
}

// Focuses the row and fills both texts. A missing entry or record gives empty texts, so nothing of
// the previous row stays.
void GameGoodsUICtrl::SelectItem(int index) {
    if (!view) return;
    ChangeSelect(view->m_list, index);
    const GoodsSaveInfo* entry =
        SingleData::archve ? SingleData::archve->GetSaveItemAt(tab(), index) : nullptr;
    const auto record = entry ? SingleData::GetItemInfo(tab(), entry->id) : nullptr;
    view->m_descript->SetText(record ? record->describe.value_or("") : "");
    view->m_icount->SetText(entry ? screens::Term(kHeldTerm) + std::to_string(entry->count)
                                  : "");
}

// Type 0 uses the goods, 1 binds them to the first shortcut and any other value to the second. An
// empty refusal guarantees that choice.goods is set, so it is dereferenced without a check.
void GameGoodsUICtrl::SelectSecond(int type, int index) {
    if (!SingleData::archve) return;
    const items::Choice choice = items::ChooseRow(*SingleData::archve, tab(), index);
    if (!choice.refusal.empty()) {
        screens::Toast(choice.refusal);
        return;
    }
    if (type == 0)
        ClickUse(*choice.goods);
    else if (type == 1)
        SetShortcut(view->m_triBtn, *choice.goods, 0);
    else
        SetShortcut(view->m_quaBtn, *choice.goods, 1);
}

void GameGoodsUICtrl::ClickUse(const GoodsModel& goods) {
    // The save is dereferenced unchecked because SelectSecond, the caller, has already returned if
    // there is none.
    const int used = useGood ? useGood(goods) : items::ConsumeGood(*SingleData::archve, goods);
    if (used == 1) {
        StateManager::Instance()->NavTo(screens::kHudName);
        return;
    }
    screens::Toast(items::kNotEnough);
}

void GameGoodsUICtrl::SetShortcut(RunUI::UI_ShorCutButton* button, const GoodsModel& goods, int n) {
    ButtonBind* bind = Bind(n);
    if (!bind) return;
    // Only binding n is changed, so the same goods may sit on both shortcuts. Choosing them again
    // for the same button unbinds them and clears its icon.
    const bool bound = items::ToggleShortcut(*bind, goods.id);
    if (button) IconSelect::SetIcon(*button->m_equi, bound ? goods.icon : -1);
}

// Clicking a shortcut button empties it: -1 is the unbound id that ShowShortcut also tests for.
void GameGoodsUICtrl::ShortcutDropStart(int n) {
    RunUI::UI_ShorCutButton* button = n == 0 ? view->m_triBtn : view->m_quaBtn;
    if (button) IconSelect::SetIcon(*button->m_equi, -1);
    if (ButtonBind* bind = Bind(n)) bind->id = -1;
}

void GameGoodsUICtrl::FireClick() {
    GameLaunch::PlayConfirm();
    // The focus must be on an existing item row; with the focus on the tabs, or at index 0 of an
    // empty list, the player is told to choose first.
    if (view && lastlist == view->m_list && lastindex >= 0 && lastindex < lastlist->NumItems()) {
        SelectSecond(0, lastindex);
        return;
    }
    screens::Toast(items::kChooseFirst);
}

void GameGoodsUICtrl::ShortcutKey(RunUI::UI_ShorCutButton* button, int type) {
    GameLaunch::PlayConfirm();
    if (!button || !button->Visible()) {
        screens::Toast(items::kUnavailable);
        return;
    }
    if (lastlist == view->m_list && lastindex >= 0 && lastindex < lastlist->NumItems()) {
        SelectSecond(type, lastindex);
        return;
    }
    screens::Toast(items::kChooseFirst);
}

void GameGoodsUICtrl::TriaClick() {
    if (view) ShortcutKey(view->m_triBtn, 1);
}

void GameGoodsUICtrl::QuadClick() {
    if (view) ShortcutKey(view->m_quaBtn, 2);
}

void GameGoodsUICtrl::MenuClick() {
    GameLaunch::PlayCancel();
    RemoveFromParent(true);
}

// StepInList works within one list and reports when the step leaves it; this method then decides
// whether the other list takes the focus. Up from the items goes to the current tab, down from the
// tabs goes to the first item, and other exits do nothing.
void GameGoodsUICtrl::MoveInput(InputType dir) {
    GameLaunch::PlayCursor();
    if (!view) return;
    ui::List* items = view->m_list;
    ui::List* tags = view->m_tag;
    ui::List* current = lastlist ? lastlist : items;
    const int a = lastlist ? lastindex : -1;
    // The tabs count as a single line, while the item list's line count comes from its layout.
    const int n = current == tags ? 1 : screens::LinesOf(items);
    const auto step = screens::StepInList(a, n, current->NumItems(), dir);
    using Kind = screens::NavStep::Kind;
    ui::List* next = current;
    int index = step.index;
    if (step.kind == Kind::Stay) return;
    if (step.kind == Kind::LeaveUp) {
        if (current != items || !TagShown()) return;
        next = tags;
        index = tab();
    } else if (step.kind == Kind::LeaveDown) {
        if (current != tags) return;
        next = items;
        index = 0;
    }
    index = screens::ClampRow(index, next->NumItems());
    if (next == tags) {
        // Moving along the tabs changes the controller, and TagChange then moves the focus. Coming
        // up from the items leaves the tab as it is, so the focus has to be moved directly.
        if (lastlist == tags)
            view->m_c1->SetSelectedIndex(index);
        else
            ChangeSelect(tags, index);
        return;
    }
    engine::Log::Info("index：" + std::to_string(index));
    // Scrolled first, so that the row is in view and has an object for SelectItem to mark.
    items->ScrollToView(index);
    SelectItem(index);
}
