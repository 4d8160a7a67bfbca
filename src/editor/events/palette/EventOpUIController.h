#pragma once
// The command palette: the pop-up from which a new command is chosen (one
// entry per command kind and a paste button). It owns the table that ties each
// entry to the record class it creates and the dialog class that edits it,
// opens the dialog of a new or an existing command, and owns the one result
// handler through which every dialog's result reaches the command list being
// edited: the engine registered at the moment the result arrives.
//
// There is one palette for the whole run, created on first use; an editor adds
// it as a child state and it takes itself out again (not released) when it
// closes, handing its callback "paste", "refresh" or nothing. Main thread only.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "data/CommandModels.h"
#include "editor/events/dialogs/CommandDialog.h"
#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"

class EventOpUIController : public BaseController {
  public:
    static constexpr int kEntries = 14;
    // The entry that creates a loop: it goes in at once, without a dialog.
    static constexpr int kLoopEntry = 5;
    // The record class each entry creates, by its type name.
    static const std::array<std::string_view, kEntries> modelTypes;
    // The dialog class each entry opens; none where no dialog is registered
    // (the loop never has one).
    static std::array<std::optional<std::type_index>, kEntries> types;

    // Makes T the dialog of the entry whose record class is `recordType`;
    // false when no entry creates that class or it is the loop's.
    template <class T>
    static bool RegisterDialog(std::string_view recordType) {
        const int i = GetUIControllerByModel(recordType);
        if (i < 0 || i == kLoopEntry) return false;
        BaseController::RegisterType<T>();
        types[static_cast<std::size_t>(i)] = std::type_index(typeid(T));
        return true;
    }
    // Forgets every registered dialog (tests).
    static void ClearDialogs();

    // The palette, created on first use, with `callback` as its callback.
    static EventOpUIController* Inst(Callback callback);
    // The palette if it exists (tests, the editors' state dump).
    static EventOpUIController* Existing();
    // Opens the dialog of an existing line: the caller passes a deep copy of it
    // and has put the registered engine in replace mode. False when nothing
    // opens (the loop, a class without entry, an entry without its dialog).
    static bool OpenCommandPanel(const CommandRecord& record);
    // Every command dialog's callback: applies a result to the registered engine.
    static void ResultCallback(const ScreenData& data);
    // The entry whose record class is named `name`; -1 for none.
    static int GetUIControllerByModel(std::string_view name);

    // An entry tapped: creates the record and opens its dialog (or inserts the
    // loop at once). A tap while the palette is closed does nothing.
    void ClickEntry(int i);
    // The paste button.
    void ClickPaste();

    std::shared_ptr<EventEditor::UI_CommandOptionPop> view;

  protected:
    void OnInit() override;
    void ClickFixBG() override;
    void ClickReturn() override;

  private:
    void RenderEntry(int index, ui::Object* item);
    // Takes the palette out of its editor, keeping it for the next time.
    void Close();
    static bool OpenDialog(int entry, const CommandRecord& record);
};
