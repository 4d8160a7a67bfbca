/*
 * Maps the attribute record, a kind number and up to five positions, onto the pages of one panel
 * and back again. ShowRecord turns to the page of the stored kind and fills its controls;
 * WriteRecord reads back whichever page is showing when the base confirms or probes. The equipment
 * chooser depends on the role and slot choosers, so RefillEquipment rebuilds it when either
 * changes and once more after a record is shown. A picked sheet lives only in the button's text
 * until it is written.
 */
#include "editor/events/dialogs/AttrUIController.h"

#include "data/Config.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/events/ValueSource.h"
#include "editor/events/dialogs/DialogParts.h"
#include "editor/pickers/SelectCharUIController.h"
#include "frame/PopupManager.h"
#include "ui/Event.h"

namespace {

namespace parts = DialogParts;
using namespace EventEditor;

// The values serve both as page index of m_c1 and as the number stored in parm[0], so the order
// has to match the panel's pages, and moving an entry would change what stored records mean.
enum Kind { kHp, kExperience, kLevel, kAbility, kEquipment, kRecovery, kSheet };

// Meant for the four kinds with an amount; another kind would get the ability row through the
// default.
UI_ASCV* AmountRow(UI_AttrPanel& v, int kind) {
    switch (kind) {
        case kHp:
            return v.m_hp;
        case kExperience:
            return v.m_exp;
        case kLevel:
            return v.m_lv;
        default:
            return v.m_pow;
    }
}

// The list position of the role's career, which the equipment lists are
// filtered by; none for a role without one.
std::optional<int> CareerPosition(int roleId) {
    const auto role = SingleData::GetRole(roleId);
    if (!role || !SingleData::careers) return std::nullopt;
    const auto& careers = *SingleData::careers;
    // The result is the index, not the id: with career ids 3, 7, 9 and a careerid of 7 it is 1.
    for (std::size_t i = 0; i < careers.size(); ++i)
        if (careers[i].id == role->careerid) return static_cast<int>(i);
    return std::nullopt;
}

}  // namespace

void AttrUIController::BindControls() {
    UI_AttrPanel& v = *view;
    for (int kind : {kHp, kExperience, kLevel, kAbility})
        ValueSource::Setup(*AmountRow(v, kind), 1, 9999);
    parts::FillTexts(v.m_wdrop, EventConst::equiname);
    parts::FillTexts(v.m_pdrop, EventConst::attrname);
    // Role and slot share one refill because the item list is built from both.
    auto refill = [this](ui::EventContext&) { RefillEquipment(); };
    v.m_wdrop->AddListener(ui::Events::kChanged, ui::EventCallback::Keyed(this, 1, refill));
    v.m_rdrop->AddListener(ui::Events::kChanged, ui::EventCallback::Keyed(this, 2, refill));
    v.m_ibtn->OnClick(
        ui::EventCallback::Keyed(this, 3, [this](ui::EventContext&) { OpenSheetPicker(); }));
}

void AttrUIController::ShowRecord() {
    // Must come before the reads below, which index parm up to position 4; a stored record may
    // hold fewer.
    parts::Pad(record.parm, kPositions);
    const auto& parm = record.parm;
    UI_AttrPanel& v = *view;

    ComboItems roles, events;
    SingleData::InitRoleDropBox(roles, false);
    SingleData::InitEventDropBox(events, true);
    parts::Fill(v.m_rdrop, roles);
    parts::Fill(v.m_edrop, events);
    // A starting role for the refill at the end, which runs for other kinds too; the equipment
    // case replaces it with parm[1].
    parts::Select(v.m_rdrop, 0);
    // No sheet until one is picked or stored: confirming the sheet page then
    // stores none rather than the button's layout text.
    v.m_ibtn->SetText("");

    const int kind = parts::KindPage(v.m_c1, parm[0]);
    v.m_c1->SetSelectedIndex(kind);
    // Position 4 changes meaning with the kind: the actor for HP and recovery, the ability for
    // kAbility. Equipment uses positions 1 to 3 for role, slot and item.
    switch (kind) {
        case kHp:
            ValueSource::Show(*v.m_hp, parm, ValueSlotsOf::kAttribute, true);
            parts::Select(v.m_edrop, parm[4]);
            break;
        case kExperience:
        case kLevel:
            ValueSource::Show(*AmountRow(v, kind), parm, ValueSlotsOf::kAttribute, true);
            break;
        case kAbility:
            ValueSource::Show(*v.m_pow, parm, ValueSlotsOf::kAttribute, true);
            parts::Select(v.m_pdrop, parm[4]);
            break;
        case kEquipment:
            parts::Select(v.m_rdrop, parm[1]);
            parts::Select(v.m_wdrop, parm[2]);
            break;
        case kRecovery:
            parts::Select(v.m_edrop, parm[4]);
            break;
        case kSheet:
            v.m_ibtn->SetText(record.path.value_or(""));
            break;
        default:
            break;
    }
    // The stored item can be selected only once the list for its role and slot exists. With parm
    // 4, 2, 0, 7 the role 2 and slot 0 are selected first, then the weapons for that role's career
    // are filled in, and then item 7 is selected.
    RefillEquipment();
    if (kind == kEquipment) parts::Select(v.m_nodrop, parm[3]);
}

void AttrUIController::RefillEquipment() {
    UI_AttrPanel& v = *view;
    const auto role = v.m_rdrop->Value();
    const auto career = role ? CareerPosition(std::atoi(role->c_str())) : std::nullopt;
    // An empty role chooser ends here too, with the same message as a role whose career is not
    // found.
    if (!career) {
        PopupManager::ShowMessage(EventConst::PlaceChoiceCareer, true);
        return;
    }
    const auto slot = v.m_wdrop->Value();
    // Slot 0, or no slot at all, lists weapons; another number is passed on as the armour part, so
    // "2" lists armour of part 2.
    const int part = slot ? std::atoi(slot->c_str()) : 0;
    ComboItems items;
    if (part == 0)
        SingleData::InitWeaponDropBox(items, true, *career);
    else
        SingleData::InitArmorDropBox(items, part, true, *career);
    parts::Fill(v.m_nodrop, items);
}

void AttrUIController::OpenSheetPicker() {
    auto self = engine::Ref<AttrUIController>(this);
    auto* picker = CreateK<SelectCharUIController>(
        SelectCharUIController::Info(Config::CharacterLibFolder(), record.path.value_or(""), 0, 0),
        [self](const ScreenData& result) {
            // The picker can answer after this dialog is gone, so the reference is checked before
            // the view is touched.
            AttrUIController* dialog = self.Get();
            const auto* info = result.Get<SelectCharUIController::Info>("AttrUIController");
            if (!dialog || !info) return;
            // Only the button changes; the record gets the path on confirm, so a cancel drops the
            // pick.
            dialog->view->m_ibtn->SetText(info->selectpath);
        });
    AddChild(picker);
}

// Works on the base's draft, so answering false after some positions are already written does no
// harm.
bool AttrUIController::WriteRecord(AttrModel& out) {
    parts::Pad(out.parm, kPositions);
    auto& parm = out.parm;
    UI_AttrPanel& v = *view;
    const int kind = v.m_c1->SelectedIndex();
    // Left as an empty string rather than unset; ShowRecord shows both the same way.
    out.path = std::string();
    parm[0] = kind;
    switch (kind) {
        case kHp:
        case kRecovery: {
            // Recovery has no amount, so only HP reads its row; both then need an actor. For
            // recovery parm[0] becomes 5, parm[4] the actor, and positions 1 to 3 stay as they
            // were.
            if (kind == kHp && !ValueSource::Read(*v.m_hp, parm, ValueSlotsOf::kAttribute))
                return false;
            const auto actor = parts::ReadChoice(v.m_edrop);
            if (!actor) return false;
            parm[4] = *actor;
            return true;
        }
        case kExperience:
        case kLevel:
            return ValueSource::Read(*AmountRow(v, kind), parm, ValueSlotsOf::kAttribute);
        case kAbility: {
            if (!ValueSource::Read(*v.m_pow, parm, ValueSlotsOf::kAttribute)) return false;
            const auto ability = parts::ReadChoice(v.m_pdrop);
            if (!ability) return false;
            parm[4] = *ability;
            return true;
        }
        case kEquipment: {
            const auto role = parts::ReadChoice(v.m_rdrop);
            if (!role) return false;
            const auto slot = parts::ReadChoice(v.m_wdrop);
            if (!slot) return false;
            const auto item = parts::ReadChoice(v.m_nodrop);
            if (!item) return false;
            parm[1] = *role;
            parm[2] = *slot;
            parm[3] = *item;
            return true;
        }
        case kSheet:
            out.path = v.m_ibtn->Text();
            return true;
        default:
            return true;
    }
}
