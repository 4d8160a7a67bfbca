#include "editor/events/ValueSource.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/pickers/ValueUIController.h"
#include "frame/PopupManager.h"
#include "ui/Event.h"

namespace {

using NameList = ValueSource::NameList;

int At(const std::vector<int>& parm, int position, int fallback = 0) {
    if (position < 0 || position >= static_cast<int>(parm.size())) return fallback;
    return parm[static_cast<std::size_t>(position)];
}

// A record read from an older or damaged file may hold a shorter list: it
// grows to take the position rather than being written past its end.
void Put(std::vector<int>& parm, int position, int value) {
    if (position < 0) return;
    if (position >= static_cast<int>(parm.size()))
        parm.resize(static_cast<std::size_t>(position) + 1, 0);
    parm[static_cast<std::size_t>(position)] = value;
}

int Count(const NameList& list) {
    return list ? static_cast<int>(list->size()) : 0;
}

// Wires a variable button to the picker; keyed by the button, so a second
// set-up of the same widget adds no second listener.
void WireVariableButton(ui::Object* button) {
    if (!button) return;
    button->OnClick(ui::EventCallback::Keyed(button, 0x7661, [button](ui::EventContext&) {
        ValueUIController::AddUI(button, SingleData::variables, EventConst::selectVarate);
    }));
}

void SetupSlider(EventEditor::UI_SliderInput* input, float min, float max) {
    if (input) input->Init(min, max);
}

// Binds a variable button to a stored index when the index names a variable;
// otherwise the button keeps what it held.
void ShowVariable(ui::Object* button, int index, const NameList& variables) {
    if (index >= 0 && index < Count(variables)) ValueUIController::Bind(button, variables, index);
}

// The bound index of a variable button, refusing a button that holds none
// (or one that names no variable) with the toast the dialogs share.
std::optional<int> ReadVariable(const ui::Object* button, const NameList& variables) {
    const auto held = ValueUIController::HeldIndex(button);
    if (!held || *held < 0 || *held >= Count(variables)) {
        PopupManager::ShowMessage(EventConst::PleaseSelectValueId, true);
        return std::nullopt;
    }
    return held;
}

void ShowPage(ui::Controller* page, int flag) {
    if (page) page->SetSelectedIndex(flag == ValueSource::kVariable ? 1 : 0);
}

int ReadPage(const ui::Controller* page) {
    return page && page->SelectedIndex() == ValueSource::kVariable ? 1 : 0;
}

// A two-state button's stored choice: 1 selected, 0 not. Read from the
// selection, not the button controller's page, which a hover can move to a
// third page.
void ShowChoice(ui::Button* button, const std::vector<int>& parm, int position) {
    if (button && position >= 0) button->SetSelected(At(parm, position) == 1);
}
void ReadChoice(const ui::Button* button, std::vector<int>& parm, int position) {
    if (button && position >= 0) Put(parm, position, button->Selected() ? 1 : 0);
}

void ShowCombo(ui::ComboBox* combo, const std::vector<int>& parm, int position) {
    if (combo && position >= 0) combo->SetValue(std::to_string(At(parm, position)));
}
// A chooser's value as an integer; a chooser with nothing selected leaves the
// position as it was rather than storing an id nothing has.
void ReadCombo(const ui::ComboBox* combo, std::vector<int>& parm, int position) {
    if (!combo || position < 0) return;
    const auto value = combo->Value();
    if (!value) return;
    char* end = nullptr;
    const long v = std::strtol(value->c_str(), &end, 10);
    if (end == value->c_str()) return;
    Put(parm, position, static_cast<int>(v));
}

// The common number-or-variable part.
struct Source {
    ui::Controller* page;
    EventEditor::UI_SliderInput* input;
    ui::Object* variable;
};

void ShowSource(Source s, const std::vector<int>& parm, ValueSlots at, const NameList& variables,
                bool flagSideOnly) {
    const int flag = At(parm, at.flag);
    const int value = At(parm, at.value);
    if (flagSideOnly) {
        ShowPage(s.page, flag);
        if (flag == ValueSource::kVariable)
            ShowVariable(s.variable, value, variables);
        else if (s.input)
            s.input->SetValue(static_cast<float>(value));
        return;
    }
    if (s.input) s.input->SetValue(static_cast<float>(value));
    ShowVariable(s.variable, value, variables);
    ShowPage(s.page, flag);
}

bool ReadSource(Source s, std::vector<int>& parm, ValueSlots at, const NameList& variables) {
    const int flag = ReadPage(s.page);
    Put(parm, at.flag, flag);
    if (flag == ValueSource::kVariable) {
        const auto index = ReadVariable(s.variable, variables);
        if (!index) return false;
        Put(parm, at.value, *index);
        return true;
    }
    Put(parm, at.value, ValueSource::Stored(s.input ? s.input->value : 0));
    return true;
}

}  // namespace

int ValueSource::Stored(float value) {
    if (!std::isfinite(value)) return 0;
    const double t = std::trunc(static_cast<double>(value));
    if (t >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (t <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(t);
}

ValueSource::NameList ValueSource::Variables() {
    return SingleData::variables;
}

void ValueSource::Setup(EventEditor::UI_ASCV& w, float min, float max) {
    SetupSlider(w.m_valueInput, min, max);
    WireVariableButton(w.m_valueBtn);
}
void ValueSource::Setup(EventEditor::UI_SSCV& w, float min, float max) {
    SetupSlider(w.m_valueInput, min, max);
    WireVariableButton(w.m_valueBtn);
}
void ValueSource::Setup(EventEditor::UI_ESCV& w, float min, float max) {
    SetupSlider(w.m_valueInput, min, max);
    WireVariableButton(w.m_valueBtn);
}
void ValueSource::Setup(EventEditor::UI_ISCV& w, float min, float max) {
    SetupSlider(w.m_valueInput, min, max);
    WireVariableButton(w.m_valueBtn);
}
void ValueSource::Setup(EventEditor::UI_Component2& w, float min, float max) {
    SetupSlider(w.m_input, min, max);
    WireVariableButton(w.m_btn1);
    WireVariableButton(w.m_btn2);
}
void ValueSource::Setup(EventEditor::UI_Component3& w, float min, float max) {
    SetupSlider(w.m_valueInput, min, max);
    WireVariableButton(w.m_valueBtn);
}

void ValueSource::Show(EventEditor::UI_ASCV& w, const std::vector<int>& parm, ValueSlots at,
                       bool flagSideOnly) {
    ShowChoice(w.m_addsub, parm, at.extra);
    ShowSource({w.m_c1, w.m_valueInput, w.m_valueBtn}, parm, at, Variables(), flagSideOnly);
}
bool ValueSource::Read(EventEditor::UI_ASCV& w, std::vector<int>& parm, ValueSlots at) {
    ReadChoice(w.m_addsub, parm, at.extra);
    return ReadSource({w.m_c1, w.m_valueInput, w.m_valueBtn}, parm, at, Variables());
}

void ValueSource::Show(EventEditor::UI_SSCV& w, const std::vector<int>& parm, ValueSlots at) {
    ShowChoice(w.m_switch, parm, at.extra);
    ShowSource({w.m_c1, w.m_valueInput, w.m_valueBtn}, parm, at, Variables(), false);
}
bool ValueSource::Read(EventEditor::UI_SSCV& w, std::vector<int>& parm, ValueSlots at) {
    ReadChoice(w.m_switch, parm, at.extra);
    return ReadSource({w.m_c1, w.m_valueInput, w.m_valueBtn}, parm, at, Variables());
}

void ValueSource::Show(EventEditor::UI_ESCV& w, const std::vector<int>& parm, ValueSlots at) {
    ShowChoice(w.m_compare, parm, at.extra);
    ShowSource({w.m_c1, w.m_valueInput, w.m_valueBtn}, parm, at, Variables(), false);
}
bool ValueSource::Read(EventEditor::UI_ESCV& w, std::vector<int>& parm, ValueSlots at) {
    ReadChoice(w.m_compare, parm, at.extra);
    return ReadSource({w.m_c1, w.m_valueInput, w.m_valueBtn}, parm, at, Variables());
}

void ValueSource::Show(EventEditor::UI_ISCV& w, const std::vector<int>& parm, ValueSlots at) {
    ShowCombo(w.m_typeDrop, parm, at.extra);
    ShowCombo(w.m_optionDrop, parm, at.extra2);
    ShowSource({w.m_c1, w.m_valueInput, w.m_valueBtn}, parm, at, Variables(), false);
}
bool ValueSource::Read(EventEditor::UI_ISCV& w, std::vector<int>& parm, ValueSlots at) {
    ReadCombo(w.m_typeDrop, parm, at.extra);
    ReadCombo(w.m_optionDrop, parm, at.extra2);
    return ReadSource({w.m_c1, w.m_valueInput, w.m_valueBtn}, parm, at, Variables());
}

void ValueSource::Show(EventEditor::UI_Component2& w, const std::vector<int>& parm, ValueSlots at) {
    if (at.extra >= 0) ShowVariable(w.m_btn1, At(parm, at.extra, -1), Variables());
    ShowCombo(w.m_odrop, parm, at.extra2);
    ShowSource({w.m_c1, w.m_input, w.m_btn2}, parm, at, Variables(), false);
}
bool ValueSource::Read(EventEditor::UI_Component2& w, std::vector<int>& parm, ValueSlots at) {
    // The tested variable is a variable too: a condition on no variable is
    // refused like a source without one.
    if (at.extra >= 0) {
        const auto tested = ReadVariable(w.m_btn1, Variables());
        if (!tested) return false;
        Put(parm, at.extra, *tested);
    }
    ReadCombo(w.m_odrop, parm, at.extra2);
    return ReadSource({w.m_c1, w.m_input, w.m_btn2}, parm, at, Variables());
}

void ValueSource::Show(EventEditor::UI_Component3& w, const std::vector<int>& parm, ValueSlots at) {
    ShowSource({w.m_c1, w.m_valueInput, w.m_valueBtn}, parm, at, Variables(), true);
}
bool ValueSource::Read(EventEditor::UI_Component3& w, std::vector<int>& parm, ValueSlots at) {
    return ReadSource({w.m_c1, w.m_valueInput, w.m_valueBtn}, parm, at, Variables());
}
