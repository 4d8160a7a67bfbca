#pragma once
// The value-source widgets of the command dialogs: a number or a variable's
// value, with a sign, a comparison, an on/off choice or an item beside it. One
// show and one read per widget kind: show sets the widget from a command's
// integer list, read writes it back and tells whether the record is complete
// (a variable source without a bound variable is not: the user is told, and
// the dialog stays open). Numbers are stored truncated toward zero.
#include <memory>
#include <string>
#include <vector>

#include "frame/views/EventEditorViews.h"

// Where one value source lives in a command's integer list; -1 for none.
struct ValueSlots {
    int extra = -1;   // the sign, comparison, on/off choice or tested variable
    int extra2 = -1;  // the comparison beside an item (UI_ISCV) or a variable (UI_Component2)
    int flag = -1;    // 0 number, 1 variable
    int value = -1;   // the number, or the variable's index
};

class ValueSource {
  public:
    using NameList = std::shared_ptr<std::vector<std::string>>;
    enum Page { kNumber = 0, kVariable = 1 };

    // The widget's number range and its variable buttons wired to the picker
    // over the project's variable names.
    static void Setup(EventEditor::UI_ASCV& w, float min, float max);
    static void Setup(EventEditor::UI_SSCV& w, float min, float max);
    static void Setup(EventEditor::UI_ESCV& w, float min, float max);
    static void Setup(EventEditor::UI_ISCV& w, float min, float max);
    static void Setup(EventEditor::UI_Component2& w, float min, float max);
    static void Setup(EventEditor::UI_Component3& w, float min, float max);

    // The attribute dialog shows only the side its flag selects (flagSideOnly).
    static void Show(EventEditor::UI_ASCV& w, const std::vector<int>& parm, ValueSlots at,
                     bool flagSideOnly = false);
    static bool Read(EventEditor::UI_ASCV& w, std::vector<int>& parm, ValueSlots at);
    static void Show(EventEditor::UI_SSCV& w, const std::vector<int>& parm, ValueSlots at);
    static bool Read(EventEditor::UI_SSCV& w, std::vector<int>& parm, ValueSlots at);
    static void Show(EventEditor::UI_ESCV& w, const std::vector<int>& parm, ValueSlots at);
    static bool Read(EventEditor::UI_ESCV& w, std::vector<int>& parm, ValueSlots at);
    static void Show(EventEditor::UI_ISCV& w, const std::vector<int>& parm, ValueSlots at);
    static bool Read(EventEditor::UI_ISCV& w, std::vector<int>& parm, ValueSlots at);
    static void Show(EventEditor::UI_Component2& w, const std::vector<int>& parm, ValueSlots at);
    static bool Read(EventEditor::UI_Component2& w, std::vector<int>& parm, ValueSlots at);
    // The count widget sets its page first and then only the side the flag
    // selects, so the other side keeps what it showed.
    static void Show(EventEditor::UI_Component3& w, const std::vector<int>& parm, ValueSlots at);
    static bool Read(EventEditor::UI_Component3& w, std::vector<int>& parm, ValueSlots at);

    // A slider's value as the record stores it: truncated toward zero.
    static int Stored(float value);

  private:
    static NameList Variables();
};

// The positions each dialog's widgets serve.
namespace ValueSlotsOf {
inline constexpr ValueSlots kVariableItems{1, -1, 4, 3};    // goods, weapons, armour (UI_ASCV)
inline constexpr ValueSlots kVariableGold{1, -1, 4, 3};     // shown from and written to parm[2]
inline constexpr ValueSlots kVariableTimer{1, -1, 4, 2};    // UI_SSCV
inline constexpr ValueSlots kBranchTimerGold{2, -1, 4, 3};  // UI_ESCV
inline constexpr ValueSlots kBranchItems{1, 2, 4, 3};       // UI_ISCV
inline constexpr ValueSlots kBranchVariable{1, 2, 4, 3};    // UI_Component2
inline constexpr ValueSlots kAttribute{1, -1, 2, 3};        // UI_ASCV
inline constexpr ValueSlots kCount{-1, -1, 2, 1};           // UI_Component3
}  // namespace ValueSlotsOf
