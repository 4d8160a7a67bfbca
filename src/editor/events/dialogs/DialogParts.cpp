/*
 * Moves stored integers into buttons and choosers and back. The Wire functions attach a picker to
 * a button, the Show functions bind a stored index to it, and the Read functions return the held
 * index or tell the user what is missing. Switches and variables share the same private helpers
 * and differ only in the name list and texts passed in.
 */
#include "editor/events/dialogs/DialogParts.h"

#include <cstdlib>

#include "editor/pickers/ValueUIController.h"
#include "frame/PopupManager.h"
#include "ui/Event.h"

namespace DialogParts {

namespace {

using NameList = std::shared_ptr<std::vector<std::string>>;

int Count(const NameList& list) {
    return list ? static_cast<int>(list->size()) : 0;
}

// Takes pointers so that the list is looked up at the click, not at the wiring: a list assigned in
// between is the one offered. Both pointers are kept in the callback, so they must outlive the
// button, as the static members passed below do.
void WireTo(ui::Object* button, const NameList* list, const std::string* title) {
    if (!button) return;
    // Keyed by the button: a second wiring replaces rather than adds.
    button->OnClick(
        ui::EventCallback::Keyed(button, 0x5357, [button, list, title](ui::EventContext&) {
            ValueUIController::AddUI(button, *list, *title);
        }));
}

// In a list of 10, index 12 binds entry 0 with orFirst. Without it, or with an empty list, the
// function returns before touching the button.
void Show(ui::Object* button, const NameList& list, int index, bool orFirst) {
    if (!button) return;
    if (index < 0 || index >= Count(list)) {
        if (!orFirst || Count(list) == 0) return;
        index = 0;
    }
    ValueUIController::Bind(button, list, index);
}

std::optional<int> Read(const ui::Object* button, const NameList& list,
                        const std::string& message) {
    const auto held = button ? ValueUIController::HeldIndex(button) : std::nullopt;
    // The held index is tested against the list as it is now, since entries may have been removed
    // after the button was bound.
    if (!held || *held < 0 || *held >= Count(list)) {
        PopupManager::ShowMessage(message, true);
        return std::nullopt;
    }
    return held;
}

}  // namespace

void Pad(std::vector<int>& parm, std::size_t size) {
    if (parm.size() < size) parm.resize(size, 0);
}

void Pad(std::vector<int>& parm, const std::vector<int>& defaults) {
    for (std::size_t i = parm.size(); i < defaults.size(); ++i) parm.push_back(defaults[i]);
}

// Stored kinds come from files, so they are range-checked before they reach the controller: with
// nine pages, 0 to 8 pass and 9 or -1 gives 0.
int KindPage(const ui::Controller* pages, int stored) {
    if (!pages) return 0;
    return stored >= 0 && stored < pages->PageCount() ? stored : 0;
}

void FillTexts(ui::ComboBox* combo, const EventConst::Texts& texts) {
    ComboItems items;
    for (std::size_t i = 0; i < texts.size(); ++i) items.Add(texts[i], std::to_string(i));
    Fill(combo, items);
}

// An empty list sets the selection to -1, so an index from the previous contents does not linger.
void Fill(ui::ComboBox* combo, const ComboItems& items) {
    if (!combo) return;
    combo->SetItems(items.items);
    combo->SetValues(items.values);
    combo->SetSelectedIndex(items.items.empty() ? -1 : 0);
}

void Select(ui::ComboBox* combo, int value) {
    if (combo) combo->SetValue(std::to_string(value));
}

std::optional<int> Chosen(const ui::ComboBox* combo) {
    const auto value = combo ? combo->Value() : std::nullopt;
    if (value) {
        char* end = nullptr;
        const long v = std::strtol(value->c_str(), &end, 10);
        // strtol leaves `end` at the start when it finds no number, which tells unreadable text
        // from a real 0. Trailing text is ignored, so "12a" gives 12.
        if (end != value->c_str()) return static_cast<int>(v);
    }
    return std::nullopt;
}

// Use this where a missing choice must stop the confirmation, and Chosen where the caller has a
// fallback.
std::optional<int> ReadChoice(const ui::ComboBox* combo) {
    const auto chosen = Chosen(combo);
    if (!chosen) PopupManager::ShowMessage(EventConst::SelectCantEmpty, true);
    return chosen;
}

void SetOn(ui::Button* button, bool on) {
    if (button) button->SetSelected(on);
}

int OnValue(const ui::Button* button) {
    return button && button->Selected() ? 1 : 0;
}

// The four wrappers for switches and variables must name the same list in Wire, Show and Read,
// because a button holds only an index into it.
void WireSwitchButton(ui::Object* button) {
    WireTo(button, &SingleData::switches, &EventConst::selectSwitch);
}
void WireVariableButton(ui::Object* button) {
    WireTo(button, &SingleData::variables, &EventConst::selectVarate);
}

void ShowSwitch(ui::Object* button, int index, bool orFirst) {
    Show(button, SingleData::switches, index, orFirst);
}
void ShowVariable(ui::Object* button, int index, bool orFirst) {
    Show(button, SingleData::variables, index, orFirst);
}

std::optional<int> ReadSwitch(const ui::Object* button) {
    return Read(button, SingleData::switches, EventConst::PleaseSelectSwitchId);
}
std::optional<int> ReadVariable(const ui::Object* button) {
    return Read(button, SingleData::variables, EventConst::PleaseSelectValueId);
}

}  // namespace DialogParts
