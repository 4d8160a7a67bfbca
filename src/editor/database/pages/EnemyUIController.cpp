/*
 * Runs the enemy page, with the record from currentModel() as the target of its edits. Plain
 * fields pass through EnemyForm, while drops and behaviours arrive in pop-up callbacks that look
 * the record up again. lastselect links the behaviour steps: a row tap or AddClick sets it,
 * EditClick acts on it, and OnBehaviour uses it to choose between appending and replacing. The
 * option menu moves between the panel and the root, so the page holds a share of it until
 * disposal.
 */
#include "editor/database/pages/EnemyUIController.h"

#include "data/CheckedAccess.h"
#include "editor/database/pages/DropStuffUIController.h"
#include "editor/database/pages/EnemyForm.h"
#include "ui/Event.h"
#include "ui/List.h"
#include "ui/Root.h"

namespace {

constexpr int kEditOption = 0;

// The position of a tapped row in its list; -1 when it is none of its rows.
int RowOf(ui::List* list, const ui::EventContext& ctx) {
    // Casting the address of the data gives null instead of throwing when it holds another type,
    // so such an event ends as -1.
    auto* const* row = std::any_cast<ui::Object*>(&ctx.data);
    if (!list || !row || !*row) return -1;
    return list->ChildIndexToItemIndex(list->GetChildIndex(*row));
}

}  // namespace

void EnemyUIController::InitForm(EventEditor::UI_EnemyPanel& panel) {
    EnemyForm::SetBounds(panel);
    // Listed now too, so the record shown before the first entry shows its weapon.
    EnemyForm::FillWeapons(panel);
    wiring.Listen(panel.m_drop1, ui::Events::kClick,
                  ui::EventCallback::Method(this, &EnemyUIController::OnDrop));
    wiring.Listen(panel.m_drop2, ui::Events::kClick,
                  ui::EventCallback::Method(this, &EnemyUIController::OnDrop));
    wiring.Render(panel.m_behave,
                  ui::Delegate<int, ui::Object*>::Method(this, &EnemyUIController::renderItem));
    wiring.Listen(panel.m_behave, ui::Events::kClickItem,
                  ui::EventCallback::Method(this, &EnemyUIController::ClickEqui));
    wiring.Listen(panel.m_add, ui::Events::kClick,
                  ui::EventCallback::Method(this, &EnemyUIController::OnAdd));
    edit_ = panel.m_edit->shared_from_this();
    // The place is read while the menu is still a child of the panel; OnDispose needs it when the
    // menu may have no parent.
    editIndex_ = panel.GetChildIndex(panel.m_edit);
    wiring.Listen(panel.m_edit->m_optionPop, ui::Events::kClickItem,
                  ui::EventCallback::Method(this, &EnemyUIController::EditClick));
    // The callback holds a bare pointer to this page, which is why OnDispose releases the pop-up.
    behavePop = BehaveUIController::Create([this](const ScreenData& r) { OnBehaviour(r); });
}

void EnemyUIController::EnterForm(EventEditor::UI_EnemyPanel& panel) {
    // The weapons may have changed on their own page since.
    EnemyForm::FillWeapons(panel);
    // The refill replaced the combo's entries, so the record's weapon is selected again, or the
    // none entry if that weapon is gone.
    if (EnemyModel* enemy = currentModel()) EnemyForm::ShowWeapon(panel, enemy->weaponid);
}

void EnemyUIController::ShowRecord(EventEditor::UI_EnemyPanel& panel, EnemyModel& enemy) {
    EnemyForm::Show(panel, enemy);
}

void EnemyUIController::StoreRecord(EventEditor::UI_EnemyPanel& panel, EnemyModel& enemy) {
    EnemyForm::Read(panel, enemy);
}

void EnemyUIController::ClearForm(EventEditor::UI_EnemyPanel& panel) {
    EnemyForm::ShowNone(panel);
}

void EnemyUIController::OnDispose() {
    // Released before the menu is hidden, so that hiding it does not call HideList in the middle
    // of disposal.
    editHide_.Release();
    if (edit_) {
        // Hiding comes before the parent test: a menu that was showing is then without a parent
        // and is put back, while one still in the panel is not added twice.
        ui::Root::Inst().HidePopup(edit_.get());
        // Back into the cached panel, hidden, for the next opening.
        if (view && !edit_->Parent()) view->AddChildAt(edit_, std::max(editIndex_, 0));
        edit_->SetVisible(false);
    }
    // The menu is put back before this call because that step needs the view; the page's own share
    // is dropped only afterwards.
    DatabasePage::OnDispose();
    edit_.reset();
    if (behavePop) behavePop->Release();
    // AddClick and EditClick test this pointer, so a call after disposal opens nothing.
    behavePop = nullptr;
}

void EnemyUIController::OnDrop(ui::EventContext& ctx) {
    if (!view) return;
    // Both buttons share this handler; a sender other than the second button counts as drop 1,
    // which is n = 0.
    DropClick(ctx.sender == view->m_drop2 ? 1 : 0);
}

void EnemyUIController::DropClick(int n) {
    EnemyModel* enemy = currentModel();
    if (!enemy) return;
    // The callback keeps the number n, not a pointer to the enemy, and asks for the current record
    // when the pop-up returns. A result without a drop, as after an incomplete choice, changes
    // neither record nor caption.
    auto* pop = BaseController::CreateK<DropStuffUIController>(
        EnemyForm::ShownDrop(*enemy, n), [this, n](const ScreenData& result) {
            const DropModel* drop = result.Get<DropModel>("EnemyUIController drop");
            EnemyModel* shown = currentModel();
            if (!drop || !shown) return;
            EnemyForm::StoreDrop(*shown, n, *drop);
            if (!view) return;
            if (auto* button = n == 0 ? view->m_drop1 : view->m_drop2)
                button->SetText(EnemyForm::DropName(*drop));
        });
    AddChild(pop);
}

void EnemyUIController::renderItem(int index, ui::Object* item) {
    EnemyModel* enemy = currentModel();
    if (!item) return;
    item->SetText(enemy ? enemy->BehaveName(index) : std::string());
    // ClickEqui reads this index back as an int to learn which behaviour was tapped, so the type
    // stored here has to stay int.
    item->data = index;
}

void EnemyUIController::ClickEqui(ui::EventContext& ctx) {
    if (!view || !edit_) return;
    ui::Root& root = ui::Root::Inst();
    // Noted before the menu's state is tested, so even a tap that only closes the menu moves the
    // selection.
    if (const auto* row = std::any_cast<ui::Object*>(&ctx.data); row && *row)
        if (const int* index = std::any_cast<int>(&(*row)->data)) lastselect = *index;
    if (root.IsPopupShown(edit_.get())) {
        root.HidePopup(edit_.get());
        return;
    }
    // The touch that landed on the list already closed it: leave it closed.
    if (root.PopupClosedByThisTouch(view->m_behave)) return;
    edit_->SetVisible(true);
    root.ShowPopup(edit_, view->m_behave);
    // The element keeps one copy of a handler: let go of the old connection
    // before making a new one, or its release would take the copy off.
    editHide_.Release();
    editHide_ =
        ui::Connection::Listen(edit_.get(), ui::Events::kRemovedFromStage,
                               ui::EventCallback::Method(this, &EnemyUIController::HideList));
}

// Runs whenever the menu leaves the stage, whether ClickEqui or EditClick hid it or the root
// closed it. It drops its own connection, and the next showing makes a new one.
void EnemyUIController::HideList(ui::EventContext&) {
    if (!edit_) return;
    editHide_.Release();
    edit_->SetVisible(false);
}

void EnemyUIController::EditClick(ui::EventContext& ctx) {
    if (!view || !edit_ || !ui::Root::Inst().IsPopupShown(edit_.get())) return;
    const int option = RowOf(view->m_edit->m_optionPop, ctx);
    ui::Root::Inst().HidePopup(edit_.get());
    EnemyModel* enemy = currentModel();
    if (!enemy) return;
    // Both branches depend on this check: lastselect may be -1 after AddClick or lie past the end
    // of a shortened list, and the erase below uses it unchecked.
    const auto* entry = CheckedAt(enemy->behave, lastselect);
    if (!entry) return;
    if (option == kEditOption) {
        // A short entry from an older file is edited as a whole one; the
        // stored entry changes only on confirmation.
        BehaveUIController::Entry copy = *entry;
        if (copy.size() < BehaveUIController::kEntrySize)
            copy.resize(BehaveUIController::kEntrySize, 0);
        if (behavePop) behavePop->Open(this, std::move(copy));
        return;
    }
    // Later entries move up: with three stored, erasing entry 1 leaves two, and the former entry 2
    // is now entry 1. The rows need rendering again to carry the new indexes.
    enemy->behave.erase(enemy->behave.begin() + lastselect);
    view->m_behave->SetNumItems(static_cast<int>(enemy->behave.size()));
}

void EnemyUIController::AddClick() {
    if (!currentModel()) return;
    // Marks the coming result as a new entry, which OnBehaviour appends instead of writing over
    // the row tapped last.
    lastselect = -1;
    if (behavePop) behavePop->Open(this, BehaveUIController::NewEntry());
}

void EnemyUIController::OnBehaviour(const ScreenData& result) {
    const auto* entry = result.Get<BehaveUIController::Entry>("EnemyUIController behaviour");
    EnemyModel* enemy = currentModel();
    if (!entry || !enemy || !view) return;
    ui::List* list = view->m_behave;
    // A new entry goes to the end: with three stored it becomes index 3, the list gets four rows,
    // and the new one is selected and scrolled into view.
    if (lastselect == -1) {
        enemy->behave.push_back(*entry);
        const int last = static_cast<int>(enemy->behave.size()) - 1;
        list->SetNumItems(last + 1);
        list->SetSelectedIndex(last);
        list->ScrollToView(last);
        return;
    }
    // Checked again on return, since the pop-up was open in between; a result whose row no longer
    // exists is dropped.
    if (!CheckedAt(enemy->behave, lastselect)) return;
    enemy->behave[static_cast<std::size_t>(lastselect)] = *entry;
    // The count is the same as before; setting it again has the rows rendered with the changed
    // entry's name.
    list->SetNumItems(static_cast<int>(enemy->behave.size()));
}
