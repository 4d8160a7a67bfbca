/*
 * Lists a shop's lines and edits them in the dialog's own record. Clicking a line remembers its
 * index in lastselect and opens a small menu, from which ClickEdit either erases the line or opens
 * the pop-up on it. AddClick opens the same pop-up with -1 in place of an index. PopCallback then
 * replaces or appends a line according to that number, and Refresh brings the list in step with
 * the record.
 */
#include "editor/events/dialogs/ShopUIController.h"

#include <any>

#include "data/CheckedAccess.h"
#include "data/CommandParams.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/events/dialogs/DialogParts.h"
#include "editor/events/dialogs/ShopPopUIController.h"
#include "frame/DialogManager.h"
#include "frame/PopupManager.h"
#include "ui/List.h"

namespace {

// Matches the kinds the pop-up stores in a line's first value.
enum Kind { kGoods = 0, kWeapon = 1, kArmor = 2 };
// The position of the edit row in the line menu, so BindControls has to add that row first.
enum OptionRow { kEditRow = 0 };
// A line with fewer values (an older or damaged file) reads as a goods line
// at the item's own price, as the running shop reads it.
const std::vector<int> kLineDefaults = {kGoods, 0, -1};

// The position also indexes the defaults, without a check, so it must be 0, 1 or 2.
int Field(const ShopItemModel& line, int position) {
    return CheckedGet(line.para, position, kLineDefaults[static_cast<std::size_t>(position)]);
}

// Gives null for an index outside the list, -1 included, and for an entry that holds another
// model. The click handlers rely on this as their validity check.
ShopItemModel* LineAt(ShopModel& shop, int index) {
    auto* line = CheckedAt(shop.stuffs, index);
    return line ? line->As<ShopItemModel>() : nullptr;
}

// Reads the line index RenderStuff left in the row's data, because in a virtual list a row's child
// position need not be its line. Gives -1 when the event carries no row or the row no index.
int RowIndex(const ui::EventContext& ctx) {
    auto* const* row = std::any_cast<ui::Object*>(&ctx.data);
    if (!row || !*row) return -1;
    const int* index = std::any_cast<int>(&(*row)->data);
    return index ? *index : -1;
}

}  // namespace

std::string ShopUIController::GetDropName(const ShopItemModel& line) {
    using namespace ShopItemPara;
    const int id = Field(line, kRecord);
    switch (Field(line, kKind)) {
        case kGoods:
            return SingleData::GetGoodName(id);
        case kWeapon:
            return SingleData::GetWeaponName(id);
        case kArmor:
            return SingleData::GetArmorName(id);
        default:
            return {};
    }
}

// The stored price goes along with kind and record, as -1 there means the item's own price.
int ShopUIController::GetPrince(const ShopItemModel& line) {
    using namespace ShopItemPara;
    return SingleData::GetPrince(Field(line, kKind), Field(line, kRecord), Field(line, kPrice));
}

void ShopUIController::BindControls() {
    if (!view) return;
    view->m_goodList->SetVirtual();
    view->m_goodList->itemRenderer =
        ui::Delegate<int, ui::Object*>::Method(this, &ShopUIController::RenderStuff);
    view->m_goodList->AddListener(
        ui::Events::kClickItem, ui::EventCallback::Method(this, &ShopUIController::StuffClick));
    view->m_add->OnClick(
        ui::EventCallback::Keyed(this, 0x616464, [this](ui::EventContext&) { AddClick(); }));
    // The line menu: its first row edits the line, any other deletes it.
    view->m_optionpop->RemoveChildrenToPool();
    for (const std::string* option : {&EventConst::EditLine, &EventConst::DeleteLine})
        view->m_optionpop->AddItemFromPool()->SetText(*option);
    view->m_optionpop->AddListener(
        ui::Events::kClickItem, ui::EventCallback::Method(this, &ShopUIController::ClickEdit));
}

void ShopUIController::ShowRecord() {
    // Padding comes before the list is filled, so rows and the pop-up start from lines with all
    // three values.
    for (auto& line : record.stuffs)
        if (auto* goods = line.As<ShopItemModel>()) DialogParts::Pad(goods->para, kLineDefaults);
    if (!view) return;
    // The stored page is applied only if it exists; an empty shop stays on the page the panel is
    // already on.
    if (!record.stuffs.empty() && record.sele >= 0 &&
        record.sele < view->m_c1->PageCount())
        view->m_c1->SetSelectedIndex(record.sele);
    view->m_c2->SetSelectedIndex(0);
    Refresh();
}

void ShopUIController::Refresh() {
    if (view)
        view->m_goodList->SetNumItems(static_cast<int>(record.stuffs.size()));
}

// Rows of a virtual list are reused for other lines, so the index and both texts are set anew each
// time, and to empty text when there is no line.
void ShopUIController::RenderStuff(int index, ui::Object* item) {
    auto* row = dynamic_cast<EventEditor::UI_ShopItem*>(item);
    if (!row) return;
    row->data = index;
    const ShopItemModel* line = LineAt(record, index);
    row->m_title->SetText(line ? GetDropName(*line) : std::string());
    row->m_value->SetText(line ? std::to_string(GetPrince(*line)) : std::string());
}

void ShopUIController::StuffClick(ui::EventContext& ctx) {
    const int index = RowIndex(ctx);
    if (!LineAt(record, index)) return;
    lastselect = index;
    if (view) view->m_c2->SetSelectedIndex(1);
}

void ShopUIController::ClickEdit(ui::EventContext& ctx) {
    // The menu closes whatever was clicked, even when the choice turns out to be unusable.
    if (view) view->m_c2->SetSelectedIndex(0);
    auto* const* row = std::any_cast<ui::Object*>(&ctx.data);
    const int option =
        row && *row && view ? view->m_optionpop->GetChildIndex(*row) : -1;
    const ShopItemModel* line = LineAt(record, lastselect);
    if (option < 0 || !line) return;
    if (option == kEditRow) {
        OpenPop(*line, lastselect);
        return;
    }
    record.stuffs.erase(record.stuffs.begin() + lastselect);
    lastselect = -1;
    Refresh();
}

void ShopUIController::AddClick() {
    // A new line is a goods line at the item's own price naming the first
    // goods record (0 when there is none), so the pop-up opens on a real
    // choice rather than on an id no record has.
    const int first =
        SingleData::items && !SingleData::items->empty() ? SingleData::items->front().id : 0;
    OpenPop(ShopItemModel(kGoods, first, -1), -1);
}

// The index is captured by value, so the result goes to the line the pop-up was opened for even if
// lastselect changes meanwhile.
void ShopUIController::OpenPop(const ShopItemModel& line, int replacing) {
    auto* pop = CreateK<ShopPopUIController>(
        CommandRecord(line),
        [this, replacing](const ScreenData& result) { PopCallback(result, replacing); });
    AddChild(pop);
}

void ShopUIController::PopCallback(const ScreenData& result, int replacing) {
    const auto* returned = result.Holds<CommandRecord>() ? result.Get<CommandRecord>() : nullptr;
    const ShopItemModel* line = returned ? returned->As<ShopItemModel>() : nullptr;
    // A pop-up closed without a result, or with some other record, changes nothing.
    if (!line) return;
    // A negative index appends and an index still in range overwrites that line; an index no line
    // has any more drops the result.
    if (replacing < 0) {
        record.stuffs.emplace_back(*line);
    } else if (ShopItemModel* old = LineAt(record, replacing)) {
        *old = *line;
    } else {
        return;
    }
    Refresh();
}

bool ShopUIController::WriteRecord(ShopModel& out) {
    if (out.stuffs.empty()) {
        // The message is left out while a Quiet scope is active, but an empty shop is refused
        // either way.
        if (!PopupManager::Quiet::Active()) DialogManager::ShowNormal(EventConst::PleaseAddStuff);
        return false;
    }
    // Only the page is taken from the controls here, since adding, editing and deleting have
    // already changed the lines in the record.
    if (view) out.sele = view->m_c1->SelectedIndex();
    return true;
}
