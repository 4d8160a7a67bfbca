/*
 * Turns a tap on a palette entry into a new command record and opens the dialog that edits it. The
 * entry number ties everything together: it indexes the button texts, the record class names and
 * the registered dialog types, so these must stay in one order. A dialog gets ResultCallback as
 * its callback, which passes the finished record to the registered CommandDataServer. The palette
 * stays alive between uses, so each way out sets or clears `data` before closing.
 */
#include "editor/events/palette/EventOpUIController.h"

#include "data/CheckedAccess.h"
#include "data/DataManager.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/events/commandlist/CommandDataServer.h"
#include "editor/events/dialogs/CommandDialogs.h"
#include "engine/Log.h"
#include "frame/PopupManager.h"
#include "frame/StateManager.h"
#include "ui/List.h"

namespace {
// The one palette; a reference that reads null once its object is gone, so a
// test (or a quit) that destroyed it gets a new one.
engine::Ref<EventOpUIController> gPalette;
}  // namespace

std::array<std::optional<std::type_index>, EventOpUIController::kEntries>
    EventOpUIController::types;

// Inst registers dialogs only when it creates a palette, so clearing while one is alive leaves the
// entries without dialogs until they are registered again.
void EventOpUIController::ClearDialogs() {
    types.fill(std::nullopt);
}

EventOpUIController* EventOpUIController::Existing() {
    return gPalette.Get();
}

EventOpUIController* EventOpUIController::Inst(Callback callback) {
    EventOpUIController* palette = gPalette.Get();
    if (!palette) {
        // Registration comes first so that the new palette's entries already have their dialogs.
        CommandDialogs::RegisterAll();
        palette = BaseController::CreateK<EventOpUIController>();
        gPalette = palette;
    }
    // Replaced on each call, so the latest caller is the one told how the palette closed.
    palette->CallBack = std::move(callback);
    return palette;
}

int EventOpUIController::GetUIControllerByModel(std::string_view name) {
    for (int i = 0; i < kEntries; ++i)
        if (modelTypes[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

int EventOpUIController::EntryOf(const CommandItemModel& record) {
    // Checked before the visit, which can handle only the known command classes.
    if (record.ClassIndex() >= kCommandClassCount) return -1;
    // The visitor sees the record's real class, so the entry is looked up by type at compile time;
    // a class outside the palette gives -1.
    return VisitCommand(
        record, [](const auto& line) { return kEntryOf<std::remove_cvref_t<decltype(line)>>; });
}

void EventOpUIController::OnInit() {
    uiType = UIType::Pop;
    view = EventEditor::UI_CommandOptionPop::CreateInstance();
    mview = view;
    BaseController::OnInit();
    if (!view) return;
    ui::List* list = view->m_btnlist;
    // The renderer must be in place before the row count is set, as the rows are filled through
    // it.
    list->itemRenderer =
        ui::Delegate<int, ui::Object*>::Method(this, &EventOpUIController::RenderEntry);
    list->SetNumItems(static_cast<int>(EventConst::btnNames.size()));
    view->m_pasteBtn->OnClick(
        ui::EventCallback::Keyed(this, 1, [this](ui::EventContext&) { ClickPaste(); }));
}

void EventOpUIController::RenderEntry(int index, ui::Object* item) {
    auto* entry = dynamic_cast<EventEditor::UI_BigCmdPopItem*>(item);
    if (!entry) return;
    entry->m_title->SetText(CheckedLabel(EventConst::btnNames, index));
    // A reused row gets this entry's binding in place of the one it had.
    entry->SetListener(ui::Events::kClick,
                       ui::EventCallback::Keyed(this, 100, [this, index](ui::EventContext& ctx) {
                           // Keeps the tap from also reaching the click handlers of the row's
                           // parents.
                           ctx.StopPropagation();
                           ClickEntry(index);
                       }));
}

void EventOpUIController::Close() {
    RemoveFromParent(false);
}

void EventOpUIController::ClickEntry(int i) {
    if (!isRunning() || i < 0 || i >= kEntries) return;
    auto made = CommandItemModel::CreateByType(modelTypes[static_cast<std::size_t>(i)]);
    if (!made) return;
    CommandRecord record(std::move(made));
    if (i == kLoopEntry) {
        // The loop is inserted before "refresh" is set and the palette closes, so the editor
        // redraws a list that already contains it.
        ResultCallback(ScreenData(record));
        data = std::string("refresh");
        Close();
        return;
    }
    if (!types[static_cast<std::size_t>(i)]) {
        // The dialog of this command is not part of the build: say so and
        // leave everything as it is.
        PopupManager::ShowMessage(EventConst::NoCommandDialog);
        return;
    }
    // Clears a "paste" or "refresh" left from an earlier use. The palette then leaves its editor
    // before the dialog is pushed on top.
    data.reset();
    Close();
    OpenDialog(i, record);
}

void EventOpUIController::ClickPaste() {
    if (!isRunning()) return;
    // An empty clipboard counts as one: the editor's paste then changes nothing.
    if (!SingleData::commandcopy) {
        PopupManager::ShowMessage(EventConst::NoDataPaste);
        return;
    }
    // Nothing is inserted here; the word tells the editor to do the paste.
    data = std::string("paste");
    Close();
}

void EventOpUIController::ClickFixBG() {
    // Leaving without a choice must not repeat the word of an earlier use.
    data.reset();
    Close();
}

void EventOpUIController::ClickReturn() {
    data.reset();
    Close();
}

bool EventOpUIController::OpenDialog(int entry, const CommandRecord& record) {
    const auto& type = types[static_cast<std::size_t>(entry)];
    if (!type) return false;
    BaseController* dialog =
        BaseController::CreateK(*type, ScreenData(record), &EventOpUIController::ResultCallback);
    if (!dialog) {
        engine::Log::Warn("the dialog of " +
                          std::string(modelTypes[static_cast<std::size_t>(entry)]) +
                          " could not be made");
        return false;
    }
    // The dialog is preloaded and titled before Push makes it the current state.
    dialog->Preload();
    dialog->setTitle(CheckedLabel(EventConst::btnNames, entry));
    StateManager::Instance()->Push(dialog);
    return true;
}

bool EventOpUIController::OpenCommandPanel(const CommandRecord& record) {
    if (!record) return false;
    const int entry = EntryOf(*record);
    // These cases return silently; the message below is only for an entry whose dialog is not
    // registered.
    if (entry < 0 || entry == kLoopEntry) return false;
    if (!types[static_cast<std::size_t>(entry)]) {
        PopupManager::ShowMessage(EventConst::NoCommandDialog);
        return false;
    }
    return OpenDialog(entry, record);
}

void EventOpUIController::ResultCallback(const ScreenData& data) {
    // Results that carry no command record, or an empty one, change nothing.
    if (!data.Holds<CommandRecord>()) return;
    const CommandRecord* record = data.Get<CommandRecord>();
    if (!record || !*record) return;
    auto engine = DataManager::Get<CommandDataServer>();
    // Decisions, options and loops each have their own call; all other classes take the general
    // path at the end.
    if (auto* decide = record->As<DecideModel>()) {
        engine->OperateLogicItem(*decide);
    } else if (auto* option = record->As<OptionModel>()) {
        engine->OperateOptionItem(*option);
    } else if (auto* loop = record->As<LoopModel>()) {
        engine->OperateLoopItem(*loop);
    } else {
        engine->OperateItem(CommandRecord(*record));
        // Shops and moves need two calls: the line itself goes in first, then its goods or its
        // move list.
        if (auto* shop = record->As<ShopModel>()) {
            engine->OperateShopItem(shop->stuffs);
        } else if (auto* move = record->As<MoveModel>()) {
            engine->OperateMoveItem(move->moveList);
        }
    }
}
