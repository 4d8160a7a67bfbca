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
#include <type_traits>
#include <typeindex>

#include "data/CommandModels.h"
#include "editor/events/dialogs/CommandDialog.h"
#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"

// The record class each palette entry creates, in the palette's order.
using PaletteClasses = CommandClassList<DialogModel, OptionModel, VariableModel, DecideModel,
                                        PhotoModel, LoopModel, AudioModel, MoveModel, JumpModel,
                                        SysEveModel, PictureModel, AttrModel, ShopModel, MoreModel>;

namespace palette_classes {
template <class... Ts>
constexpr std::array<std::string_view, sizeof...(Ts)> NamesOf(CommandClassList<Ts...>) {
    return {Ts::kTypeName...};
}
template <class T, class... Ts>
constexpr int EntryOf(CommandClassList<Ts...>) {
    constexpr bool same[] = {std::is_same_v<T, Ts>...};
    for (int i = 0; i < static_cast<int>(sizeof...(Ts)); ++i)
        if (same[i]) return i;
    return -1;
}
}  // namespace palette_classes

class EventOpUIController : public BaseController {
  public:
    static constexpr int kEntries =
        static_cast<int>(palette_classes::NamesOf(PaletteClasses{}).size());
    // The entry whose record class is T; -1 when no entry creates T.
    template <class T>
    static constexpr int kEntryOf = palette_classes::EntryOf<T>(PaletteClasses{});
    // The entry that creates a loop: it goes in at once, without a dialog.
    static constexpr int kLoopEntry = kEntryOf<LoopModel>;
    // The record class each entry creates, by its type name.
    static constexpr std::array<std::string_view, kEntries> modelTypes =
        palette_classes::NamesOf(PaletteClasses{});
    // The dialog class each entry opens; none where no dialog is registered
    // (the loop never has one).
    static std::array<std::optional<std::type_index>, kEntries> types;

    // Makes the dialog T the one of the entry that creates T's record class
    // (CommandDialog's Record); a dialog of a class no entry creates, or of
    // the loop's, does not compile. True once registered.
    template <class T>
    static bool RegisterDialog() {
        using Record = typename T::RecordType;
        constexpr int i = kEntryOf<Record>;
        static_assert(i >= 0, "no palette entry creates this dialog's record class");
        static_assert(i != kLoopEntry, "the loop goes in without a dialog");
        BaseController::RegisterType<T>();
        types[static_cast<std::size_t>(i)] = std::type_index(typeid(T));
        return true;
    }
    // The dialog registered for records of class T; none when there is none.
    template <class T>
    static const std::optional<std::type_index>& DialogOf() {
        constexpr int i = kEntryOf<T>;
        static_assert(i >= 0, "no palette entry creates this record class");
        return types[static_cast<std::size_t>(i)];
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
    // The entry that creates the record's exact class; -1 for none.
    static int EntryOf(const CommandItemModel& record);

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
