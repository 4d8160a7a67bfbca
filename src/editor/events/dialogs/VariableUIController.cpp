/*
 * Edits a variable command, six integers whose first one picks the page and decides what the
 * others mean. ShowRecord refills the choosers and then selects the stored values; WriteRecord
 * reads the selected page back and returns false when a needed choice is missing. The variable
 * kind has a second level: position 3 picks one of eight operand sources, handled by SourceChange,
 * ShowStoredSource and ReadSource. These sources share a few inputs, buttons and choosers, so
 * SourceChange must prepare the shared controls before a stored choice is selected in them.
 */
#include "editor/events/dialogs/VariableUIController.h"

#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/events/ValueSource.h"
#include "editor/events/dialogs/DialogParts.h"
#include "ui/Event.h"

namespace {

namespace parts = DialogParts;
using namespace EventEditor;

// The numbers are both the stored position 0 and the page index of the panel's controller, so the
// order has to match the pages and the saved commands.
enum Kind { kVariable, kSwitch, kSelfSwitch, kTimer, kGoods, kWeapons, kArmour, kGold, kHero };
// The same rule holds here for position 3 and the operand pages inside the variable page.
enum Source {
    kNumber,
    kVariableValue,
    kRandom,
    kGoodsHeld,
    kEventPosition,
    kGameData,
    kActorAttribute,
    kRandomVariables
};

// Reads 0 past the end. SourceChange also runs from the chooser's listener, so it does not count
// on ShowRecord having padded the list.
int At(const std::vector<int>& parm, std::size_t i) {
    return i < parm.size() ? parm[i] : 0;
}

// Together with ItemChooser this lets goods, weapons and armour share one branch when showing and
// writing; both must map a kind to the same page.
UI_ASCV* ItemRow(UI_VariablePanel& v, int kind) {
    switch (kind) {
        case kGoods:
            return v.m_goods;
        case kWeapons:
            return v.m_weapon;
        case kArmour:
            return v.m_armor;
        default:
            return v.m_gold;
    }
}
UI_DropdownList* ItemChooser(UI_VariablePanel& v, int kind) {
    switch (kind) {
        case kGoods:
            return v.m_goodDrop;
        case kWeapons:
            return v.m_weaponDrop;
        default:
            return v.m_armorDrop;
    }
}

ComboItems EventItems() {
    ComboItems items;
    SingleData::InitEventDropBox(items, true);
    return items;
}

}  // namespace

void VariableUIController::InitOtherDropBox(ui::ComboBox* combo, const EventConst::Texts& texts) {
    parts::FillTexts(combo, texts);
}

void VariableUIController::BindControls() {
    UI_VariablePanel& v = *view;
    UI_Component1& var = *v.m_var;
    parts::WireVariableButton(var.m_valueBtn);
    parts::WireVariableButton(var.m_valueBtn2);
    parts::WireVariableButton(var.m_valueBtn3);
    parts::WireSwitchButton(v.m_switchBtn);
    // The widgets wire their own variable buttons along with their ranges.
    ValueSource::Setup(*v.m_timer, 1, 9999);
    for (UI_ASCV* row : {v.m_goods, v.m_weapon, v.m_armor}) ValueSource::Setup(*row, 1, 9999);
    ValueSource::Setup(*v.m_gold, 1, 99999);
    var.m_valueInput1->Init(-9999999, 9999999);
    var.m_valueInput2->Init(-9999999, 9999999);
    // Changing the source swaps the operand page at once; nothing is written to the record until
    // the confirm.
    var.m_typeDrop->AddListener(
        ui::Events::kChanged,
        ui::EventCallback::Keyed(this, 1, [this](ui::EventContext&) { SourceChange(); }));
    // These texts are fixed, so they are filled in here, while the lists of roles and items are
    // filled in again by ShowRecord.
    InitOtherDropBox(v.m_SingleDrop, EventConst::SingleSwitchString);
}

void VariableUIController::ShowRecord() {
    parts::Pad(record.parm, kPositions);
    const auto& parm = record.parm;
    UI_VariablePanel& v = *view;

    // All four choosers are filled before the switch below, because a stored value can be selected
    // only among entries that are already there.
    ComboItems roles, goods, weapons, armours;
    SingleData::InitRoleDropBox(roles, true);
    SingleData::InitGoodsDropBox(goods, false);
    SingleData::InitWeaponDropBox(weapons, false, -1);
    SingleData::InitArmorDropBox(armours, -1, false, -1);
    parts::Fill(v.m_roleSelect, roles);
    parts::Fill(v.m_goodDrop, goods);
    parts::Fill(v.m_weaponDrop, weapons);
    parts::Fill(v.m_armorDrop, armours);

    const int kind = parts::KindPage(v.m_c1, parm[0]);
    v.m_c1->SetSelectedIndex(kind);
    switch (kind) {
        case kVariable: {
            UI_Component1& var = *v.m_var;
            parts::Select(var.m_OperateDrop, parm[1]);
            parts::ShowVariable(var.m_valueBtn, parm[2], true);
            parts::Select(var.m_typeDrop, parm[3]);
            // Called directly so that the page and its choosers fit the stored source;
            // ShowStoredSource then selects the stored operands in them. In the other order the
            // refill would come after the selection.
            SourceChange();
            ShowStoredSource();
            break;
        }
        case kSwitch:
            // Only a stored 1 shows as on; any other number shows as off.
            parts::SetOn(v.m_switchCheck, parm[1] == 1);
            parts::ShowSwitch(v.m_switchBtn, parm[2], true);
            break;
        case kSelfSwitch:
            parts::SetOn(v.m_singleCheck, parm[1] == 1);
            parts::Select(v.m_SingleDrop, parm[2]);
            break;
        case kTimer:
            ValueSource::Show(*v.m_timer, parm, ValueSlotsOf::kVariableTimer);
            break;
        case kGoods:
        case kWeapons:
        case kArmour:
            parts::Select(ItemChooser(v, kind), parm[2]);
            ValueSource::Show(*ItemRow(v, kind), parm, ValueSlotsOf::kVariableItems);
            break;
        case kGold: {
            // The row shows the amount from where the value of the item rows is.
            std::vector<int> shown = parm;
            // Gold keeps its amount in position 2, but the widget reads it from position 3. An
            // amount of 500 in position 2 is therefore copied to position 3 of a local list, and
            // the record itself stays unchanged.
            shown[3] = shown[2];
            ValueSource::Show(*v.m_gold, shown, ValueSlotsOf::kVariableGold);
            break;
        }
        case kHero:
            parts::Select(v.m_roleSelect, parm[1]);
            break;
        default:
            break;
    }
}

// Prepares the operand page from the record, not from what was typed since. With 7 stored in
// position 4, the number source shows 7, switching to the variable source shows variable 7, and a
// number typed before the switch is gone on the way back.
void VariableUIController::SourceChange() {
    UI_Component1& var = *view->m_var;
    const auto& parm = record.parm;
    const auto chosen = var.m_typeDrop->Value();
    // The chooser's value is text holding the source number; with nothing chosen the source falls
    // back to 0, the plain number.
    const int source = chosen ? std::atoi(chosen->c_str()) : 0;
    var.m_c1->SetSelectedIndex(parts::KindPage(var.m_c1, source));
    // Switches on the page that was really selected, so the controls prepared here belong to the
    // visible page.
    switch (var.m_c1->SelectedIndex()) {
        case kNumber:
            var.m_valueInput1->SetValue(static_cast<float>(At(parm, 4)));
            // The second chooser is shared: the event position and actor attribute sources put
            // other texts into it, so each source that uses it fills it again.
            InitOtherDropBox(var.m_valueDrop2, EventConst::VarMapString);
            break;
        case kVariableValue:
            parts::ShowVariable(var.m_valueBtn2, At(parm, 4), true);
            InitOtherDropBox(var.m_valueDrop2, EventConst::VarMapString);
            break;
        case kRandom:
            var.m_valueInput1->SetValue(static_cast<float>(At(parm, 4)));
            var.m_valueInput2->SetValue(static_cast<float>(At(parm, 5)));
            break;
        case kGoodsHeld: {
            ComboItems goods;
            SingleData::InitGoodsDropBox(goods, false);
            parts::Fill(var.m_valueDrop1, goods);
            break;
        }
        case kEventPosition:
            parts::Fill(var.m_valueDrop1, EventItems());
            InitOtherDropBox(var.m_valueDrop2, EventConst::VarRoleString);
            break;
        case kGameData:
            InitOtherDropBox(var.m_valueDrop1, EventConst::VarOtherString);
            break;
        case kActorAttribute:
            parts::Fill(var.m_valueDrop1, EventItems());
            InitOtherDropBox(var.m_valueDrop2, EventConst::VarAttrString);
            break;
        case kRandomVariables:
            parts::ShowVariable(var.m_valueBtn2, At(parm, 4), true);
            parts::ShowVariable(var.m_valueBtn3, At(parm, 5), true);
            break;
        default:
            break;
    }
}

// Selects the stored operands in choosers that SourceChange has just filled. It indexes positions
// 4 and 5 directly, which relies on the padding done at the start of ShowRecord.
void VariableUIController::ShowStoredSource() {
    UI_Component1& var = *view->m_var;
    const auto& parm = record.parm;
    switch (var.m_c1->SelectedIndex()) {
        case kNumber:
            var.m_valueInput1->SetValue(static_cast<float>(parm[4]));
            parts::Select(var.m_valueDrop2, parm[5]);
            break;
        case kVariableValue:
            parts::Select(var.m_valueDrop2, parm[5]);
            break;
        case kRandom:
            var.m_valueInput1->SetValue(static_cast<float>(parm[4]));
            var.m_valueInput2->SetValue(static_cast<float>(parm[5]));
            break;
        case kGoodsHeld:
        case kGameData:
            parts::Select(var.m_valueDrop1, parm[4]);
            break;
        case kEventPosition:
        case kActorAttribute:
            parts::Select(var.m_valueDrop1, parm[4]);
            parts::Select(var.m_valueDrop2, parm[5]);
            break;
        // The random variables source needs nothing more, as SourceChange has already shown both
        // of its variables.
        default:
            break;
    }
}

// Writes the source to position 3 and its operands to positions 4 and 5. False means that a
// variable or a list entry this source needs is not chosen.
bool VariableUIController::ReadSource(std::vector<int>& parm) {
    UI_Component1& var = *view->m_var;
    const int source = var.m_c1->SelectedIndex();
    parm[3] = source;
    auto number = [](const UI_SliderInput* input) { return ValueSource::Stored(input->value); };
    switch (source) {
        case kNumber:
        case kVariableValue: {
            if (source == kNumber) {
                parm[4] = number(var.m_valueInput1);
            } else {
                const auto index = parts::ReadVariable(var.m_valueBtn2);
                if (!index) return false;
                parm[4] = *index;
            }
            // Both the number and the variable source take position 5 from the same chooser, and
            // an empty choice there refuses the confirm.
            const auto lookup = parts::ReadChoice(var.m_valueDrop2);
            if (!lookup) return false;
            parm[5] = *lookup;
            return true;
        }
        // Both limits come from number inputs, which always hold a value, so this source cannot
        // refuse.
        case kRandom:
            parm[4] = number(var.m_valueInput1);
            parm[5] = number(var.m_valueInput2);
            return true;
        case kGoodsHeld:
        case kGameData: {
            const auto chosen = parts::ReadChoice(var.m_valueDrop1);
            if (!chosen) return false;
            // One operand is enough for these two sources; position 5 keeps what it held.
            parm[4] = *chosen;
            return true;
        }
        case kEventPosition:
        case kActorAttribute: {
            const auto first = parts::ReadChoice(var.m_valueDrop1);
            if (!first) return false;
            const auto second = parts::ReadChoice(var.m_valueDrop2);
            if (!second) return false;
            parm[4] = *first;
            parm[5] = *second;
            return true;
        }
        case kRandomVariables: {
            const auto first = parts::ReadVariable(var.m_valueBtn2);
            if (!first) return false;
            const auto second = parts::ReadVariable(var.m_valueBtn3);
            if (!second) return false;
            parm[4] = *first;
            parm[5] = *second;
            return true;
        }
        default:
            return true;
    }
}

bool VariableUIController::WriteRecord(VariableModel& out) {
    // Every branch below writes by position, so the list must have its full length first.
    parts::Pad(out.parm, kPositions);
    auto& parm = out.parm;
    UI_VariablePanel& v = *view;
    const int kind = v.m_c1->SelectedIndex();
    parm[0] = kind;
    switch (kind) {
        case kVariable: {
            const auto op = parts::ReadChoice(v.m_var->m_OperateDrop);
            if (!op) return false;
            parm[1] = *op;
            const auto target = parts::ReadVariable(v.m_var->m_valueBtn);
            if (!target) return false;
            parm[2] = *target;
            // Position 0 holds the kind, 1 the operation and 2 the target variable; ReadSource
            // adds the operand in 3 to 5. Setting variable 12 from the plain number 30 thus gives
            // kind 0, target 12, source 0 and 30 in position 4.
            return ReadSource(parm);
        }
        case kSwitch: {
            parm[1] = parts::OnValue(v.m_switchCheck);
            const auto index = parts::ReadSwitch(v.m_switchBtn);
            if (!index) return false;
            parm[2] = *index;
            return true;
        }
        case kSelfSwitch: {
            parm[1] = parts::OnValue(v.m_singleCheck);
            const auto letter = parts::ReadChoice(v.m_SingleDrop);
            if (!letter) return false;
            parm[2] = *letter;
            return true;
        }
        case kTimer:
            return ValueSource::Read(*v.m_timer, parm, ValueSlotsOf::kVariableTimer);
        case kGoods:
        case kWeapons:
        case kArmour: {
            const auto item = parts::ReadChoice(ItemChooser(v, kind));
            if (!item) return false;
            parm[2] = *item;
            // The item goes to position 2 here, and the row's own widget supplies the rest through
            // the slots named for item rows.
            return ValueSource::Read(*ItemRow(v, kind), parm, ValueSlotsOf::kVariableItems);
        }
        case kGold:
            if (!ValueSource::Read(*v.m_gold, parm, ValueSlotsOf::kVariableGold)) return false;
            // The reverse of the copy in ShowRecord: an amount of 500 read into position 3 goes to
            // position 2, where gold is stored.
            parm[2] = parm[3];
            return true;
        case kHero: {
            const auto role = parts::ReadChoice(v.m_roleSelect);
            if (!role) return false;
            parm[1] = *role;
            return true;
        }
        default:
            return true;
    }
}
