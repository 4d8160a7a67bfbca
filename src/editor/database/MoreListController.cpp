/*
 * Builds the database pages from a fixed table and swaps one for another through the drop-down
 * list on the title bar. SwitchOpen pushes the page named by the stored preference, and CheckView
 * makes that page, titles it and attaches a switcher to its list. A tapped row reaches ClickItem,
 * which stores the new index and goes through CheckView again to replace the page on top. One
 * index selects the table row, the title and the preference value, so the table and the title list
 * must keep the same order.
 */
#include "editor/database/MoreListController.h"

#include "data/CheckedAccess.h"
#include "data/EventConst.h"
#include "data/ProcessState.h"
#include "editor/database/DatabasePage.h"
#include "editor/database/pages/AniUIController.h"
#include "editor/database/pages/ArmorUIController.h"
#include "editor/database/pages/BulletUIController.h"
#include "editor/database/pages/CareerUIController.h"
#include "editor/database/pages/ComEventUIController.h"
#include "editor/database/pages/EnemyUIController.h"
#include "editor/database/pages/GoodsUIController.h"
#include "editor/database/pages/RoleUIController.h"
#include "editor/database/pages/SystemUIController.h"
#include "editor/database/pages/WeaponUIController.h"
#include "editor/map/TilesetUIController.h"
#include "engine/Log.h"
#include "frame/StateManager.h"
#include "frame/views/EventEditorViews.h"
#include "ui/Image.h"

namespace {

// A row of the table whose page is not part of the program yet: its title bar
// only, so the user can switch on or close it.
class PendingPage : public DatabasePageBase {
  protected:
    void OnInit() override {
        uiType = UIType::Normal;
        auto panel = std::make_shared<ui::Component>();
        panel->SetSize(720, 1280);
        auto back = std::make_shared<ui::Graph>();
        back->SetSize(720, 1280);
        back->DrawRect(720, 1280, 0, {0, 0, 0, 0}, {244, 246, 250, 255});
        panel->AddChild(back);
        if (auto bar = EventEditor::UI_MoreBar::CreateInstance()) {
            // CheckView finds the bar by this name. Without it the switcher would get no list, and
            // the user could not change pages from here.
            bar->name = "top";
            panel->AddChild(bar);
        }
        UsePanel(panel);
        BaseController::OnInit();
    }
    // There is no form or record behind this page, so saving has nothing to write and returns a
    // default Status.
    void SaveForm() override {}
    Status SaveTable() override { return {}; }
};

}  // namespace

// Built on the first call and shared afterwards. The rows hold factories only, so no page exists
// until CheckView calls one. A row left empty has no factory and leads to PendingPage.
const std::array<MoreListController::Page, MoreListController::kPageCount>&
MoreListController::types() {
    // One row per page, in the order of the title list; an empty row opens
    // the title bar only.
    static const std::array<Page, kPageCount> table = {
        // 0 system
        Page::Of<SystemUIController>(),
        // 1 actors
        Page::Of<RoleUIController>(),
        // 2 careers
        Page::Of<CareerUIController>(),
        // 3 enemies
        Page::Of<EnemyUIController>(),
        // 4 tilesets
        Page::Of<TilesetUIController>(),
        // 5 goods
        Page::Of<GoodsUIController>(),
        // 6 weapons
        Page::Of<WeaponUIController>(),
        // 7 armors
        Page::Of<ArmorUIController>(),
        // 8 common events
        Page::Of<ComEventUIController>(),
        // 9 animations
        Page::Of<AniUIController>(),
        // 10 bullets
        Page::Of<BulletUIController>(),
    };
    return table;
}

// Only 0..10 are accepted; a stored 11 or -1 falls back to page 0, as a missing entry does.
int MoreListController::Setting() {
    const int index = ConfigState::Preferences().GetInt(kSettingKey, 0);
    return index >= 0 && index < kPageCount ? index : 0;
}

// The navigator is checked before the page is built, so no page is made that nobody would show.
void MoreListController::SwitchOpen() {
    StateManager* nav = StateManager::Instance();
    if (!nav) return;
    nav->Push(CheckView(Setting()));
}

BaseController* MoreListController::CheckView(int index) {
    if (index < 0 || index >= kPageCount) index = 0;
    const Page& row = types()[static_cast<std::size_t>(index)];
    // An empty factory, or one that returns null, ends in the placeholder, so the code below has a
    // page to work on.
    DatabasePageBase* page = row.make ? row.make() : nullptr;
    if (!page) page = BaseController::CreateK<PendingPage>();
    // Has to run before the lookup below, which reads the page's mview to find the bar and its
    // list.
    page->Preload();
    page->setTitle(CheckedLabel(EventConst::titlestring, index));
    auto* top = page->mview ? dynamic_cast<ui::Component*>(page->mview->GetChild("top")) : nullptr;
    auto* list = top ? dynamic_cast<ui::List*>(top->GetChild("moreList")) : nullptr;
    // The page owns its switcher. A null list is accepted: the constructor then returns before
    // wiring anything. The row is selected afterwards because the constructor is what sets the
    // number of items.
    page->SetSwitcher(std::make_unique<MoreListController>(list, index, page));
    if (list) list->SetSelectedIndex(index);
    if (top)
        if (ui::Controller* open = top->GetControllerAt(0)) open->SetSelectedIndex(0);
    return page;
}

MoreListController::MoreListController(ui::List* list, int tag, DatabasePageBase* owner)
    : mlist(list), mindex(tag), owner_(owner) {
    if (!mlist) return;
    // Another owner may have set the renderer since: take off only ours.
    mlist->itemRenderer =
        ui::Delegate<int, ui::Object*>::Method(this, &MoreListController::ItemRender);
    // Undoes the renderer assignment when the wiring is released; otherwise a list that outlives
    // this switcher would keep a delegate to a destroyed object.
    wiring_.Add(ui::Connection::Guard(mlist->weak_from_this(), [list = mlist, this] {
        if (list->itemRenderer ==
            ui::Delegate<int, ui::Object*>::Method(this, &MoreListController::ItemRender))
            list->itemRenderer = {};
    }));
    wiring_.Listen(mlist, ui::Events::kClickItem,
                   ui::EventCallback::Method(this, &MoreListController::ClickItem));
    // Set after the renderer, so the rows can be filled with their titles. The count follows the
    // title list rather than kPageCount; a title beyond the table would be shown, but ClickItem
    // ignores a tap on it.
    mlist->SetNumItems(static_cast<int>(EventConst::titlestring.size()));
    // The bar's arrow opens the list and the mask behind it closes it.
    if (auto* bar = dynamic_cast<EventEditor::UI_MoreBar*>(mlist->Parent())) {
        wiring_.Listen(bar->m_n58, ui::Events::kClick,
                       ui::EventCallback::Method(this, &MoreListController::Open));
        wiring_.Listen(bar->m_n59, ui::Events::kClick,
                       ui::EventCallback::Method(this, &MoreListController::Close));
    }
}

MoreListController::~MoreListController() = default;

void MoreListController::ItemRender(int index, ui::Object* item) {
    if (!item) return;
    item->SetText(CheckedLabel(EventConst::titlestring, index));
}

std::string MoreListController::ToString() const {
    return CheckedLabel(EventConst::titlestring, mindex);
}

// Page 1 of the bar's controller is the open state and page 0 the closed one. The bar is looked up
// from the list on each call and nothing happens if the list sits elsewhere.
void MoreListController::Open() {
    if (auto* bar = mlist ? dynamic_cast<EventEditor::UI_MoreBar*>(mlist->Parent()) : nullptr)
        bar->m_c1->SetSelectedIndex(1);
}

void MoreListController::Close() {
    if (auto* bar = mlist ? dynamic_cast<EventEditor::UI_MoreBar*>(mlist->Parent()) : nullptr)
        bar->m_c1->SetSelectedIndex(0);
}

void MoreListController::ClickItem(ui::EventContext& context) {
    if (!mlist) return;
    auto* const* row = std::any_cast<ui::Object*>(&context.data);
    if (!row || !*row) return;
    // A child's position among the row objects need not be its item number, so it is converted
    // before it is compared with page numbers.
    const int index = mlist->ChildIndexToItemIndex(mlist->GetChildIndex(*row));
    Close();
    // On page 3, tapping row 3 only closes the list, while tapping row 5 goes on to store 5 and
    // open page 5.
    if (index == mindex || index < 0 || index >= kPageCount) return;
    DatabasePageBase* owner = owner_.Get();
    StateManager* nav = StateManager::Instance();
    // Only the page on top of the screens replaces itself.
    if (!owner || !nav || nav->CurState() != owner) return;
    ConfigState::Preferences().SetInt(kSettingKey, index);
    // The new page is complete before the old one is replaced. The old page owns this switcher, so
    // no member may be used after this call.
    nav->Replace(CheckView(index), true);
}
