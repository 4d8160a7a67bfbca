/*
 * Shows and stores the condition of a conditional block, with one page of controls per condition
 * kind. BindControls sets number ranges and wires the buttons, ShowRecord loads the record's
 * integers into the page of its kind, and WriteRecord reads the selected page back into the same
 * positions. parm[0] holds the kind and parm[5] the otherwise flag, while the positions between
 * them change meaning with the kind. The two switches over the kind must therefore stay in step,
 * down to the ValueSlotsOf layout they pass.
 */
#include "editor/events/dialogs/DecideUIController.h"

#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/events/ValueSource.h"
#include "editor/events/dialogs/DialogParts.h"
#include "frame/PopupManager.h"

namespace {

namespace parts = DialogParts;
using namespace EventEditor;

// These values are both the page index of m_c1 and the number stored in parm[0], so reordering
// them would change what stored records mean.
enum Kind { kVariable, kSwitch, kSelfSwitch, kTimer, kGoods, kWeapon, kArmour, kGold, kHero };

// Armour takes the default case, so call this only for the three item kinds: any other kind would
// also get the armour row.
UI_ISCV* ItemRow(UI_DecidePanel& v, int kind) {
    switch (kind) {
        case kGoods:
            return v.m_item;
        case kWeapon:
            return v.m_weapon;
        default:
            return v.m_armor;
    }
}

// An item row's chooser over an empty project list has nothing to store: the
// confirmation is refused rather than an id kept that names nothing.
bool ItemChosen(const UI_ISCV& row) {
    if (row.m_typeDrop->Value()) return true;
    PopupManager::ShowMessage(EventConst::SelectCantEmpty, true);
    return false;
}

}  // namespace

void DecideUIController::BindControls() {
    UI_DecidePanel& v = *view;
    // The widgets wire their variable buttons along with their ranges.
    ValueSource::Setup(*v.m_var, -9999999, 9999999);
    // The timer and the item rows accept 0 to 9999, the gold 0 to 99999.
    ValueSource::Setup(*v.m_timer, 0, 9999);
    for (UI_ISCV* row : {v.m_item, v.m_weapon, v.m_armor}) ValueSource::Setup(*row, 0, 9999);
    ValueSource::Setup(*v.m_gold, 0, 99999);
    parts::WireSwitchButton(v.m_switchBtn);
    parts::FillTexts(v.m_singleDrop, EventConst::SingleSwitchString);
}

void DecideUIController::ShowRecord() {
    // Padding comes first because the code below reads up to parm[5] whatever the kind.
    parts::Pad(record.parm, kPositions);
    const auto& parm = record.parm;
    UI_DecidePanel& v = *view;

    // The lists are rebuilt on each showing, and filling selects the first entry, so pages of
    // other kinds start with a real choice when the project has one.
    ComboItems goods, weapons, armours, roles;
    SingleData::InitGoodsDropBox(goods, false);
    SingleData::InitWeaponDropBox(weapons, false, -1);
    SingleData::InitArmorDropBox(armours, -1, false, -1);
    SingleData::InitRoleDropBox(roles, true);
    parts::Fill(v.m_item->m_typeDrop, goods);
    parts::Fill(v.m_weapon->m_typeDrop, weapons);
    parts::Fill(v.m_armor->m_typeDrop, armours);
    parts::Fill(v.m_roleSelect, roles);
    v.m_var->m_input->SetValue(0);

    // A stored kind without a page, such as -1, becomes 0 here, so the page and the switch below
    // agree on the variable kind.
    const int kind = parts::KindPage(v.m_c1, parm[0]);
    v.m_c1->SetSelectedIndex(kind);
    switch (kind) {
        case kVariable:
            ValueSource::Show(*v.m_var, parm, ValueSlotsOf::kBranchVariable);
            break;
        case kSwitch:
            parts::ShowSwitch(v.m_switchBtn, parm[1], false);
            parts::SetOn(v.m_switchCheck, parm[2] == 1);
            break;
        case kSelfSwitch:
            parts::Select(v.m_singleDrop, parm[1]);
            parts::SetOn(v.m_singlesCheck, parm[2] == 1);
            break;
        case kTimer:
            ValueSource::Show(*v.m_timer, parm, ValueSlotsOf::kBranchTimerGold);
            break;
        case kGold:
            ValueSource::Show(*v.m_gold, parm, ValueSlotsOf::kBranchTimerGold);
            break;
        case kGoods:
        case kWeapon:
        case kArmour:
            ValueSource::Show(*ItemRow(v, kind), parm, ValueSlotsOf::kBranchItems);
            break;
        case kHero:
            parts::Select(v.m_roleSelect, parm[1]);
            break;
        default:
            break;
    }
    // The otherwise flag belongs to all kinds, hence its place outside the switch.
    parts::SetOn(v.m_elseBtn, parm[5] == 1);
}

// Fills `out` as it reads, so its contents count only when true is returned. False means that the
// selected page lacks a valid choice or value.
bool DecideUIController::WriteRecord(DecideModel& out) {
    parts::Pad(out.parm, kPositions);
    auto& parm = out.parm;
    UI_DecidePanel& v = *view;
    const int kind = v.m_c1->SelectedIndex();
    parm[0] = kind;
    switch (kind) {
        case kVariable:
            if (!ValueSource::Read(*v.m_var, parm, ValueSlotsOf::kBranchVariable)) return false;
            break;
        case kSwitch: {
            const auto index = parts::ReadSwitch(v.m_switchBtn);
            if (!index) return false;
            // With entry 7 bound and the box ticked, parm[1] becomes 7 and parm[2] becomes 1.
            parm[1] = *index;
            parm[2] = parts::OnValue(v.m_switchCheck);
            break;
        }
        case kSelfSwitch: {
            const auto letter = parts::ReadChoice(v.m_singleDrop);
            if (!letter) return false;
            // The values come from FillTexts, so choosing the third text stores 2.
            parm[1] = *letter;
            parm[2] = parts::OnValue(v.m_singlesCheck);
            break;
        }
        case kTimer:
            if (!ValueSource::Read(*v.m_timer, parm, ValueSlotsOf::kBranchTimerGold)) return false;
            break;
        case kGold:
            if (!ValueSource::Read(*v.m_gold, parm, ValueSlotsOf::kBranchTimerGold)) return false;
            break;
        case kGoods:
        case kWeapon:
        case kArmour: {
            UI_ISCV& row = *ItemRow(v, kind);
            // The choice is checked before the row is read, so a refused row writes none of its
            // own positions.
            if (!ItemChosen(row)) return false;
            if (!ValueSource::Read(row, parm, ValueSlotsOf::kBranchItems)) return false;
            break;
        }
        case kHero: {
            const auto role = parts::ReadChoice(v.m_roleSelect);
            if (!role) return false;
            parm[1] = *role;
            break;
        }
        default:
            break;
    }
    parm[5] = parts::OnValue(v.m_elseBtn);
    return true;
}
