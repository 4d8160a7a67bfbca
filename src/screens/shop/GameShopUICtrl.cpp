/*
 * Runs the shop screen: a buy list, a sell list filtered by the current tab, and one pop-up that
 * is reused for each quantity question. The pair lastlist and lastindex is the cursor shared by
 * taps, keys and row drawing, and ChangeSelect is where it moves. ShowPop turns the row under the
 * cursor into a question, hides that list and gives up the keys; PopClosed takes them back and
 * redraws from the changed record. The rules are built anew from model on each call, so model has
 * to be set before the buy list is filled.
 */
#include "screens/shop/GameShopUICtrl.h"

#include "data/JsonWriter.h"
#include "data/SaveModels.h"
#include "data/SingleData.h"
#include "engine/Log.h"
#include "runtime/launch/GameLaunch.h"
#include "screens/ScreenCommon.h"
#include "screens/shop/GameBPopUICtrl.h"
#include "screens/views/RunUIViews.h"
#include "services/images/SpriteExtend.h"
#include "ui/Timers.h"

namespace {
constexpr int kTitleTerm = 3;
constexpr int kCurrencyTerm = 4;
// The tab captions are consecutive terms: tabs 0, 1 and 2 use terms 5, 6 and 7.
constexpr int kFirstTabTerm = 5;
constexpr int kBuyTerm = 24;
constexpr int kSellTerm = 25;
constexpr int kHeldTerm = 29;
constexpr int kUnitPriceTerm = 30;
constexpr int kTabCount = 3;
constexpr int kEquipmentSwitch = 2;

int Gold() {
    return SingleData::archve ? SingleData::archve->gold : 0;
}

std::string NameOf(const std::shared_ptr<const ItemModel>& record) {
    return record && record->name ? *record->name : std::string();
}
}  // namespace

// The tab number doubles as the item type when the inventory is read. Without a view it is 0.
int GameShopUICtrl::tab() const {
    return view ? view->m_c1->SelectedIndex() : 0;
}

bool GameShopUICtrl::TagShown() const {
    return view && view->m_tag->Visible();
}

void GameShopUICtrl::OnInit() {
    view = RunUI::UI_ShopPanel::CreateInstance();
    mview = view;
    GameBaseUICtrl::OnInit();
    if (view) {
        using Renderer = ui::Delegate<int, ui::Object*>;
        view->m_buylist->itemRenderer = Renderer::Method(this, &GameShopUICtrl::RenderBuy);
        view->m_buylist->SetVirtual();
        view->m_buylist->AddListener(
            ui::Events::kClickItem,
            ui::EventCallback::Method(this, &GameShopUICtrl::ClickItem));
        view->m_selllist->itemRenderer = Renderer::Method(this, &GameShopUICtrl::RenderSell);
        view->m_selllist->SetVirtual();
        view->m_selllist->AddListener(
            ui::Events::kClickItem,
            ui::EventCallback::Method(this, &GameShopUICtrl::ClickItem));
        view->m_tag->itemRenderer = Renderer::Method(this, &GameShopUICtrl::RenderTag);
        view->m_tag->SetNumItems(kTabCount);
        view->m_tag->AddListener(ui::Events::kClickItem,
                                 ui::EventCallback::Method(this, &GameShopUICtrl::ClickTag));
        // Hiding the tabs also takes them out of the cursor's way between the lists, since
        // MoveInput asks TagShown.
        if (!screens::MenuSwitchOn(kEquipmentSwitch)) view->m_tag->SetVisible(false);
        // Every tab change arrives here, whether a tap or a key set the index, so ClickTag and
        // MoveInput only set it and leave the rest to ChangeTag.
        view->m_c1->AddListener(
            ui::Events::kChanged,
            ui::EventCallback::Keyed(this, 2, [this](ui::EventContext&) { ChangeTag(); }));
        view->m_title->SetText(screens::Term(kTitleTerm));
    }
    // Made once and kept. The callback goes through a reference that it checks first, so a result
    // that finds no shop is dropped.
    countpop = CreateK<GameBPopUICtrl>(
        {}, [ref = engine::Ref<GameShopUICtrl>(this)](const ScreenData& result) {
            if (GameShopUICtrl* self = ref.Get()) self->PopClosed(result);
        });
}

void GameShopUICtrl::OnEnter() {
    // A question open when another screen covered the shop was closed by that
    // cover (it settled, and the shop took its keys and lists back); kept as a
    // child it would enter again without its question and bind the keys twice.
    if (countpop && countpop->GetParent() == this && !countpop->isRunning())
        RemoveChild(countpop, false);
    if (const ShopModel* given = data.Get<ShopModel>("GameShopUICtrl")) {
        // The shop works on its own copy. It is in place before the row count is set, because the
        // count and RenderBuy both go through rules().
        model = std::make_shared<ShopModel>(*given);
        engine::Log::Info(ToPlainJson(*model));
        if (view) view->m_buylist->SetNumItems(rules().LineCount());
        RefreshGold();
        ChangeTag();
    }
    GameBaseUICtrl::OnEnter();
    screens::ShiftForController(mview.get());
}

void GameShopUICtrl::OnDispose() {
    // ShowPop may have queued this call for the next frame; left in place it would run on a
    // disposed shop.
    ui::Timers::Inst().Remove(ui::TimerCallback::Method(this, &GameShopUICtrl::StartForwarding));
    if (countpop) {
        // The pop-up closes without being released, so its owner has to release it here.
        countpop->Release();
        countpop = nullptr;
    }
    GameBaseUICtrl::OnDispose();
    view.reset();
}

void GameShopUICtrl::RefreshGold() {
    if (view)
        view->m_count->SetText(std::to_string(Gold()) + " " + screens::Term(kCurrencyTerm));
}

void GameShopUICtrl::RenderTag(int index, ui::Object* row) {
    row->SetText(screens::Term(kFirstTabTerm + index));
    row->data = index;
    screens::SetFocusMark(row, lastlist == view->m_tag && lastindex == index);
}

void GameShopUICtrl::RenderBuy(int index, ui::Object* row) {
    auto* item = dynamic_cast<RunUI::UI_ShopItem*>(row);
    if (!item) return;
    const auto line = rules().LineAt(index);
    const auto record = line ? SingleData::GetItemInfo(line->type, line->id) : nullptr;
    const auto price = rules().BuyUnitPrice(index);
    IconSelect::SetIcon(*item->m_icon, record ? record->icon : -1);
    item->m_icon->data = record ? record->icon : -1;
    item->m_prince->SetText(price ? std::to_string(*price) : "");
    item->m_n27->SetText(screens::Term(kBuyTerm));
    item->m_title->SetText(NameOf(record));
    // Grey is more than a look: ShowPop refuses a grey row, so this decides whether the question
    // can be asked.
    item->SetGrayed(rules().BuyGreyed(index, Gold()));
    // Set to true or false on every draw, because a virtual list can reuse the row object for
    // another index.
    screens::SetFocusMark(item, lastlist == view->m_buylist && lastindex == index);
    item->data = index;
}

void GameShopUICtrl::RenderSell(int index, ui::Object* row) {
    auto* item = dynamic_cast<RunUI::UI_StuffItem*>(row);
    if (!item || !SingleData::archve) return;
    // The row is a position in the current tab's list, not an item id. With no entry there the row
    // is drawn blank and grey.
    const GoodsSaveInfo* entry = SingleData::archve->GetSaveItemAt(tab(), index);
    const auto record = entry ? SingleData::GetItemInfo(tab(), entry->id) : nullptr;
    item->m_count->SetText(entry ? std::to_string(entry->count) : "");
    IconSelect::SetIcon(*item->m_icon, record ? record->icon : -1);
    item->m_icon->data = record ? record->icon : -1;
    item->m_title->SetText(NameOf(record));
    item->m_n28->SetText(screens::Term(kSellTerm));
    item->SetGrayed(!entry || rules().SellGreyed(tab(), entry->id, Gold()));
    screens::SetFocusMark(item, lastlist == view->m_selllist && lastindex == index);
    item->data = index;
}

void GameShopUICtrl::ChangeTag() {
    engine::Log::Info("change tag");
    if (!view) return;
    // Moves the cursor onto the tabs, so a selection in the old tab's sell list does not carry
    // over to different goods.
    ChangeSelect(view->m_tag, tab());
    view->m_tag->SetSelectedIndex(tab());
    view->m_icount->SetText("");
    view->m_descript->SetText("");
    RefreshSellList();
}

void GameShopUICtrl::RefreshSellList() {
    if (!view) return;
    const auto* list = SingleData::archve ? SingleData::archve->ListOf(tab()) : nullptr;
    view->m_selllist->SetNumItems(list ? static_cast<int>(list->size()) : 0);
    // Setting the count is not enough: two tabs with 3 entries each have the same count but
    // different rows.
    view->m_selllist->RefreshVirtualList();
}

void GameShopUICtrl::ChangeSelect(ui::List* list, int index) {
    if (lastlist) {
        // The old row may have no object at the moment, for instance when it is scrolled out of
        // view; then there is no mark to take off.
        if (ui::Object* old = screens::RowAt(lastlist, lastindex)) {
            engine::Log::Info("recovery select");
            screens::SetFocusMark(old, false);
        }
    }
    lastlist = list;
    lastindex = index;
    screens::SetFocusMark(screens::RowAt(list, index), true);
}

void GameShopUICtrl::ClickItem(ui::EventContext& ctx) {
    ui::Object* row = screens::ClickedRow(ctx);
    const int index = screens::RowIndex(row);
    // Both goods lists share this handler, so the row's parent tells which one was tapped.
    auto* list = row ? dynamic_cast<ui::List*>(row->Parent()) : nullptr;
    if (!list || index < 0) return;
    // The first tap on a row selects it and shows its description; a second tap on the same row
    // opens the question.
    if (list == lastlist && index == lastindex)
        ShowPop(row);
    else
        SelectItem(list, index);
}

void GameShopUICtrl::ClickTag(ui::EventContext& ctx) {
    const int index = screens::RowIndex(screens::ClickedRow(ctx));
    if (index >= 0 && view) view->m_c1->SetSelectedIndex(index);
}

void GameShopUICtrl::SelectItem(ui::List* list, int index) {
    if (!list || !view) return;
    // The stored index can be past the end after a sale: with the cursor on 3 and three entries
    // left, the last valid index is 2.
    index = screens::ClampRow(index, list->NumItems());
    ChangeSelect(list, index);
    std::string held, description;
    if (list == view->m_selllist && SingleData::archve) {
        const GoodsSaveInfo* entry = SingleData::archve->GetSaveItemAt(tab(), index);
        const auto record = entry ? SingleData::GetItemInfo(tab(), entry->id) : nullptr;
        if (entry && record) {
            held = screens::Term(kHeldTerm) + std::to_string(entry->count);
            description = record->describe.value_or("");
        }
    } else if (list == view->m_buylist) {
        const auto line = rules().LineAt(index);
        const auto record = line ? SingleData::GetItemInfo(line->type, line->id) : nullptr;
        const auto price = rules().BuyUnitPrice(index);
        // Both texts stay empty unless the item and its price are found, which clears what the
        // previous selection showed.
        if (record && price) {
            held = screens::Term(kUnitPriceTerm) + std::to_string(*price);
            description = record->describe.value_or("");
        }
    }
    view->m_icount->SetText(held);
    view->m_descript->SetText(description);
}

void GameShopUICtrl::ShowPop(ui::Object* row) {
    if (!row || !view || !countpop) return;
    // Taps and the fire key both come through here, so neither can open a question on a grey row.
    if (row->Grayed()) {
        screens::Toast(shop::kRefused);
        return;
    }
    auto* list = dynamic_cast<ui::List*>(row->Parent());
    if (!list) return;
    const int index = screens::RowIndex(row);
    GameBPopUICtrl::Info question;
    // The list's position is relative to the panel, so the panel's own is added: a list at 40 in a
    // panel at 100 gives 140.
    question.x = list->X() + view->X();
    question.y = list->Y() + view->Y();
    if (list == view->m_selllist) {
        engine::Log::Info("sell");
        const GoodsSaveInfo* entry =
            SingleData::archve ? SingleData::archve->GetSaveItemAt(tab(), index) : nullptr;
        if (!entry) return;
        question.type = tab();
        question.id = entry->id;
        // 2 marks a sale and 1 a purchase; the pop-up tests for 1 to choose its button text.
        question.buy = 2;
        question.prince = GetPrince(tab(), entry->id);
    } else {
        engine::Log::Info("buy");
        const auto line = rules().LineAt(index);
        if (!line) return;
        question.type = line->type;
        question.id = line->id;
        question.buy = 1;
        question.prince = line->price;
    }
    // The question must be set before the pop-up is added, since it reads it on entering. The
    // early returns above come before any change, so they leave the list visible and the keys
    // bound.
    countpop->SetData(question);
    list->SetVisible(false);
    // While the question is up the shop must not answer the same keys; PopClosed binds them again.
    UnbindKeyEvent();
    AddChild(countpop);
    // From the next frame: the tap that asked must not close the question.
    ui::Timers::Inst().CallLater(ui::TimerCallback::Method(this, &GameShopUICtrl::StartForwarding));
}

void GameShopUICtrl::StartForwarding(const std::any&) {
    // The question may already be closed again by the time this frame comes, and then taps must
    // not be forwarded.
    if (countpop && countpop->isRunning()) ForwardTaps(true);
}

void GameShopUICtrl::PanelTapped(ui::EventContext&) {
    if (countpop) countpop->HidePanel();
}

void GameShopUICtrl::ForwardTaps(bool on) {
    // The panel keeps one copy of a handler: let go of the old connection
    // before making a new one, or its release would take the copy off.
    taps_.Release();
    if (on)
        taps_ =
            ui::Connection::Listen(view.get(), ui::Events::kClick,
                                   ui::EventCallback::Method(this, &GameShopUICtrl::PanelTapped));
}

void GameShopUICtrl::PopClosed(const ScreenData& result) {
    engine::Log::Info("call back");
    ForwardTaps(false);
    // Done before the view check, so the keys taken in ShowPop come back even when there is
    // nothing to redraw.
    BindKeyEvent();
    if (!view) return;
    // Only one list was hidden, but showing both saves remembering which.
    view->m_buylist->SetVisible(true);
    view->m_selllist->SetVisible(true);
    if (!result.has_value()) return;
    view->m_buylist->SetNumItems(rules().LineCount());
    view->m_buylist->RefreshVirtualList();
    RefreshSellList();
    RefreshGold();
    // Selecting the same row again renews its texts: after selling 2 of 5 the held count reads 3.
    // The tabs are left out because they have no such texts.
    if (lastlist && lastlist != view->m_tag) SelectItem(lastlist, lastindex);
}

void GameShopUICtrl::FireClick() {
    GameLaunch::PlayConfirm();
    // The index is checked against the present count, as the list may have shrunk since the row
    // was chosen. Unlike a tap, one press on the selected row opens the question.
    if (view && lastlist && lastlist != view->m_tag && lastindex >= 0 &&
        lastindex < lastlist->NumItems()) {
        ShowPop(screens::RowAt(lastlist, lastindex));
        return;
    }
    screens::Toast(shop::kChooseFirst);
}

void GameShopUICtrl::MenuClick() {
    GameLaunch::PlayCancel();
    RemoveFromParent(true);
}

// StepInList decides whether the cursor stays, moves within its list or leaves it. On leaving, the
// areas are ordered buy list, tabs, sell list from top to bottom, with the tabs skipped when
// hidden; leaving upwards from the buy list or downwards from the sell list does nothing.
void GameShopUICtrl::MoveInput(InputType dir) {
    GameLaunch::PlayCursor();
    if (!view) return;
    ui::List* buy = view->m_buylist;
    ui::List* sell = view->m_selllist;
    ui::List* tags = view->m_tag;
    ui::List* current = lastlist ? lastlist : buy;
    if (!current) return;
    engine::Log::Info("index：" + std::to_string(lastindex));
    // With nothing selected yet the step starts from -1 in the buy list.
    const int a = lastlist ? lastindex : -1;
    const int n = current == tags ? 1 : screens::LinesOf(current);
    const screens::NavStep step = screens::StepInList(a, n, current->NumItems(), dir);
    ui::List* next = current;
    int index = step.index;
    using Kind = screens::NavStep::Kind;
    if (step.kind == Kind::Stay) return;
    if (step.kind == Kind::LeaveUp) {
        if (current == sell && TagShown()) {
            next = tags;
            index = tab();
        } else if (current == sell && buy) {
            next = buy;
            index = a + n - 1;
        } else if (current == tags && buy) {
            next = buy;
            // Enters the buy list at the end of its first line: with 3 to a line, index 2.
            index = screens::LinesOf(buy) - 1;
        } else {
            return;
        }
    } else if (step.kind == Kind::LeaveDown) {
        if (current == buy && TagShown()) {
            next = tags;
            index = tab();
        } else if (current == buy && sell) {
            // Start is the first index of the current line: a = 7 with n = 3 gives 6. A sell list
            // of 7 or more takes 6, one of 6 takes 3 * (6 / 3 - 1) = 3, and one of 2 gives -3,
            // which is left to ClampRow below.
            const int start = a - (a % n);
            index = start < sell->NumItems() ? start : n * (sell->NumItems() / n - 1);
            next = sell;
        } else if (current == tags && sell) {
            next = sell;
            index = 0;
        } else {
            return;
        }
    }
    if (!next) return;
    engine::Log::Info("next index：" + std::to_string(index));
    index = screens::ClampRow(index, next->NumItems());
    if (next == tags) {
        // Coming from a goods list, index is the current tab, so no tab change would follow to
        // move the mark; ChangeSelect does it directly.
        if (lastlist == tags)
            view->m_c1->SetSelectedIndex(index);  // the tab's change moves the mark
        else
            ChangeSelect(tags, index);
        return;
    }
    // Scrolled first, so that the target row has an object when SelectItem puts the mark on it.
    next->ScrollToView(index);
    SelectItem(next, index);
}
