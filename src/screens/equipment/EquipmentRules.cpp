/*
 * Moves pieces between the save record's bag and the hero's equis array, in which the index is the
 * slot and -1 means empty. Equip and TakeOff test every condition before their first change, so a
 * refusal leaves both sides untouched. Slot 0 is looked up among the weapons and the other slots
 * among the armors.
 */
#include "screens/equipment/EquipmentRules.h"

#include "data/CheckedAccess.h"
#include "data/DatabaseModels.h"
#include "data/SaveModels.h"
#include "data/SingleData.h"

namespace equipment {

int BagType(int tab) {
    return tab + 1;
}

std::shared_ptr<const ItemModel> CandidateRecord(ArchiveModel& save, int tab, int index) {
    const GoodsSaveInfo* entry = save.GetSaveItemAt(BagType(tab), index);
    if (!entry) return nullptr;
    return SingleData::GetItemInfo(BagType(tab), entry->id);
}

int SlotOf(int tab, const ItemModel* record) {
    if (!record) return -1;
    if (tab == 0) return 0;
    // The cast relies on the tab being the one the record was fetched with, as tab 1 yields armor
    // records.
    const auto* armor = static_cast<const ArmorModel*>(record);
    return armor->part;
}

std::shared_ptr<const ItemModel> WornRecord(const ActorModel* actor, int slot) {
    if (!actor) return nullptr;
    const int id = CheckedGet(actor->equis, slot, -1);
    if (id < 0) return nullptr;
    if (slot == 0) return SingleData::GetWeapon(id);
    return SingleData::GetArmor(id);
}

bool SlotFixed(const RoleModel* role, int slot) {
    if (!role) return false;
    // A role with no starting entry for the slot leaves that slot free to change.
    const SEquiModel* start = CheckedAt(role->equips, slot);
    return start && start->freeze == 1;
}

bool Allowed(const CareerModel* career, int slot, int id) {
    if (!career) return false;
    for (const auto& allowed : career->equis) {
        if (allowed.type == slot && allowed.id == id) return true;
    }
    return false;
}

bool CandidateGreyed(const Hero& hero, ArchiveModel& save, int tab, int index) {
    const auto record = CandidateRecord(save, tab, index);
    if (!record) return true;
    if (!hero.career) return false;
    return !Allowed(hero.career, SlotOf(tab, record.get()), record->id);
}

std::string Equip(const Hero& hero, ArchiveModel& save, int tab, int index) {
    const auto record = CandidateRecord(save, tab, index);
    const int slot = SlotOf(tab, record.get());
    // The record is tested first because the last condition reads its id; a null record has
    // already given slot -1.
    if (!record || slot < 0 || slot >= kSlotCount || !hero.actor || !hero.role ||
        SlotFixed(hero.role, slot) || !hero.career || !Allowed(hero.career, slot, record->id))
        return kCannotEquip;
    const int id = record->id;
    const int type = BagType(tab);
    save.Sub(type, id, 1);
    auto& worn = hero.actor->equis;
    // A short array is padded with -1, so the write below is in range and the added slots read as
    // empty.
    if (worn.size() < static_cast<std::size_t>(kSlotCount)) worn.resize(kSlotCount, -1);
    // With id 4 worn and id 7 chosen, 7 has left the bag, 4 goes back in and the slot ends up
    // holding 7.
    const int before = worn[static_cast<std::size_t>(slot)];
    if (before >= 0) save.AddCheck(type, before, 1);
    worn[static_cast<std::size_t>(slot)] = id;
    return {};
}

std::string TakeOff(const Hero& hero, ArchiveModel& save, int slot) {
    if (!hero.actor || !hero.role || slot < 0 || slot >= kSlotCount || SlotFixed(hero.role, slot))
        return kCannotTakeOff;
    const int id = CheckedGet(hero.actor->equis, slot, -1);
    if (id < 0) return kCannotTakeOff;
    // An id of 0 or more proves that this index exists, since a slot outside the array reads as
    // -1.
    hero.actor->equis[static_cast<std::size_t>(slot)] = -1;
    save.AddCheck(slot == 0 ? 1 : 2, id, 1);
    return {};
}

core::Color DecideSize(int preview, int current) {
    if (preview > current) return {0, 1, 0, 1};
    if (preview < current) return {1, 0, 0, 1};
    return {1, 1, 1, 1};
}

}  // namespace equipment
