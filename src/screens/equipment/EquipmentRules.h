#pragma once
// What dressing the hero may do, over the current party member, its role and
// career and the save record's bag: the slot of a piece, which slots are fixed,
// which pieces the career allows, putting on and taking off, and how a
// previewed value compares with the current one.
#include <array>
#include <memory>
#include <string>

#include "core/Geometry.h"

struct ActorModel;
struct ArchiveModel;
struct CareerModel;
struct ItemModel;
struct RoleModel;

namespace equipment {

constexpr int kSlotCount = 5;
constexpr const char* kCannotEquip = "不能装备";
constexpr const char* kCannotTakeOff = "不能脱下";

struct Hero {
    ActorModel* actor = nullptr;
    const RoleModel* role = nullptr;
    const CareerModel* career = nullptr;
};

// Tab 0 weapons (bag list 1), tab 1 armors (bag list 2).
int BagType(int tab);
// The record of the bag's entry at `index` on the tab, null when either is missing.
std::shared_ptr<const ItemModel> CandidateRecord(ArchiveModel& save, int tab, int index);
// 0 for a weapon, the armor's part otherwise; -1 for no record.
int SlotOf(int tab, const ItemModel* record);
// The record worn in a slot, null for an empty slot or a missing record.
std::shared_ptr<const ItemModel> WornRecord(const ActorModel* actor, int slot);

bool SlotFixed(const RoleModel* role, int slot);
bool Allowed(const CareerModel* career, int slot, int id);
// A candidate row is greyed when the career does not allow it (or it has no record).
bool CandidateGreyed(const Hero& hero, ArchiveModel& save, int tab, int index);

// Puts the bag's entry on; the piece worn before goes back into the bag. Empty
// when done, else the refusal's toast (nothing changed).
std::string Equip(const Hero& hero, ArchiveModel& save, int tab, int index);
// Takes the slot's piece off into the bag. Empty when done, else the toast.
std::string TakeOff(const Hero& hero, ArchiveModel& save, int slot);

// Green above the current value, red below, white when equal.
core::Color DecideSize(int preview, int current);

}  // namespace equipment
