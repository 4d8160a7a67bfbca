/*
 * Holds the open project's lists, the current map, the save in use and the current hero as shared
 * static state, and answers lookups on them. Load fills the project lists from freshly registered
 * stores; the id lookups, names and combo-box fillers then read those lists and cope with their
 * absence. ChangeActor chooses the hero, drawing on GetActor to find or create the party member,
 * and ChangeEqui works from the hero it left behind. Both need archve to have been set by the
 * caller beforehand.
 */
#include "data/SingleData.h"

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/DataHooks.h"
#include "data/DataManager.h"
#include "data/DatabaseStores.h"
#include "data/EventConst.h"
#include "data/EventStores.h"
#include "data/MapStores.h"

namespace {
// A list that lives as long as the root record that holds it.
template <class Root, class L>
std::shared_ptr<L> ListOf(const std::shared_ptr<Root>& root, L Root::*member) {
    // The aliasing constructor shares the root's ownership while pointing at its member, so
    // holding the list keeps the whole root alive. The root is dereferenced here and must not be
    // null.
    return std::shared_ptr<L>(root, &((*root).*member));
}

// The fallback stands for a missing record only; a record that exists without a name gives "".
template <class T>
std::string NameOr(const std::shared_ptr<T>& record, const std::string& fallback) {
    return record ? record->name.value_or("") : fallback;
}
}  // namespace

// Replaces the project lists only. The current map, save game, hero and clipboards keep their
// values.
void SingleData::Load() {
    auto systemStore = DataManager::Init<SystemDataServer>(Config::SystemPath());
    system = systemStore->Data;
    switches = ListOf(system, &SystemModel::Switches);
    variables = ListOf(system, &SystemModel::Variables);
    comeves = ListOf(DataManager::Init<CommonEvDataServer>(Config::CommonEvPath())->model,
                     &CommonEvListModel::CommonevList);
    items = ListOf(DataManager::Init<GoodsDataServer>(Config::GoodsPath())->model,
                   &GoodsListModel::goodslist);
    armors = ListOf(DataManager::Init<ArmorDataServer>(Config::ArmorPath())->model,
                    &ArmorListModel::armors);
    weapons = ListOf(DataManager::Init<WeaponDataServer>(Config::WeaponPath())->model,
                     &WeaponListModel::weapons);
    careers = ListOf(DataManager::Init<CareerDataServer>(Config::CareerPath())->model,
                     &CareerListModel::careers);
    enemys = ListOf(DataManager::Init<EnemyDataServer>(Config::EnemyPath())->model,
                    &EnemyListModel::enemies);
    roles = ListOf(DataManager::Init<RoleDataServer>(Config::RolesPath())->model,
                   &RoleListModel::roleList);
    tilesets = ListOf(DataManager::Init<TilesetDataServer>(Config::TilesPath())->model,
                      &TilesetList::tilesetList);
    animations = ListOf(DataManager::Init<AnimaDataServer>(Config::AnimationPath())->model,
                        &AnimationListModel::animations);
    bullets = ListOf(DataManager::Init<BulletDataServer>(Config::BulletPath())->model,
                     &BulletListModel::bullets);
    stuffs = ListOf(DataManager::Init<StuffDataServer>(Config::StuffPath())->model,
                    &StuffListModel::stuffs);
    // These two stores are registered without a field here; users reach them through DataManager.
    DataManager::Init<MapInfoDataServer>(Config::MapListPath());
    DataManager::Init<SaveDataServer>(Config::SavePath());
}

// Drops this class's shares only: a record lives on while a store or another holder still has it.
void SingleData::Reset() {
    system.reset();
    switches.reset();
    variables.reset();
    comeves.reset();
    items.reset();
    armors.reset();
    weapons.reset();
    careers.reset();
    enemys.reset();
    roles.reset();
    tilesets.reset();
    animations.reset();
    bullets.reset();
    stuffs.reset();
    mapdata.reset();
    archve.reset();
    role.reset();
    career.reset();
    actor.reset();
    Emojies.reset();
    eventcopy.reset();
    pagecopy.reset();
    commandcopy.reset();
}

std::shared_ptr<ItemModel> SingleData::GetItemInfo(int type, int id) {
    switch (type) {
        case 0:
            return GetGood(id);
        case 1:
            return GetWeapon(id);
        case 2:
            return GetArmor(id);
        default:
            return nullptr;
    }
}

// GetItem cannot serve here because these records spell their key Id rather than id.
std::shared_ptr<MapElementModel> SingleData::GetStuff(int id) {
    if (!stuffs) return nullptr;
    for (std::size_t i = 0; i < stuffs->size(); ++i) {
        if ((*stuffs)[i].Id == id) return stuffs->Share(i);
    }
    return nullptr;
}

std::shared_ptr<TilesetsModel> SingleData::GetTile(int id) {
    if (auto found = GetItem(tilesets, id)) return found;
    auto stand_in = std::make_shared<TilesetsModel>();
    stand_in->SetTexture(std::nullopt);
    return stand_in;
}

std::string SingleData::GetGoodName(int id) {
    return NameOr(GetGood(id), "");
}
std::string SingleData::GetWeaponName(int id) {
    return NameOr(GetWeapon(id), EventConst::NullStr);
}
std::string SingleData::GetArmorName(int id) {
    return NameOr(GetArmor(id), EventConst::NullStr);
}
std::string SingleData::GetRoleName(int id) {
    return NameOr(GetRole(id), EventConst::NullStr);
}
std::string SingleData::GetEnemyName(int id) {
    return NameOr(GetEnemy(id), EventConst::NormalEvent);
}
std::string SingleData::GetAniName(int id) {
    return NameOr(GetAnimation(id), "");
}

std::string SingleData::GetComName(int id) {
    return NameOr(GetItem(comeves, id), "");
}

std::string SingleData::GetStuffName(int id) {
    const auto stuff = GetStuff(id);
    return stuff ? stuff->Name.value_or("") : "";
}

std::string SingleData::GetEventName(int id) {
    // Moves the two special ids onto label positions: -1 becomes 0 and 0 becomes 1. They are
    // answered before the map is needed, so they work with none open.
    if (id == -1 || id == 0) return CheckedLabel(EventConst::DialogString2, id + 1);
    if (id < -1 || !mapdata) return "";
    for (const auto& event : mapdata->MapEventList) {
        if (event.Id == id) return event.Name.value_or("");
    }
    return "";
}

std::string SingleData::SwitchName(int index) {
    return switches ? CheckedLabel(*switches, index) : std::string();
}
std::string SingleData::VariableName(int index) {
    return variables ? CheckedLabel(*variables, index) : std::string();
}
bool SingleData::IsVariable(int index) {
    return variables && CheckedAt(*variables, index) != nullptr;
}

// A negative price means the item's own price, or 0 when the item is not found. Zero is a real
// price and is returned as it is.
int SingleData::GetPrince(int type, int id, int price) {
    if (price >= 0) return price;
    const auto item = GetItemInfo(type, id);
    return item ? item->prince : 0;
}

// careerPos is a place in the careers list, not a career id. Both type and id must match one entry
// of equis; a position without a career allows nothing.
bool SingleData::IsCanEqui(int careerPos, int id, int type) {
    if (!careers) return false;
    const CareerModel* found = CheckedAt(*careers, careerPos);
    if (!found) return false;
    for (const auto& allowed : found->equis) {
        if (allowed.type == type && allowed.id == id) return true;
    }
    return false;
}

// The first call for a role changes the save by adding a member; later calls return that same row.
// Without a save, the role or its career, the result is null and the party stays as it was.
std::shared_ptr<ActorModel> SingleData::GetActor(int roleId) {
    if (!archve) return nullptr;
    auto& party = archve->actors;
    for (std::size_t i = 0; i < party.size(); ++i) {
        if (party[i].id == roleId) return party.Share(i);
    }
    const auto found = GetRole(roleId);
    if (!found) return nullptr;
    const auto job = GetCareer(found->careerid);
    if (!job) return nullptr;
    ActorModel member;
    member.id = roleId;
    member.carr = job->id;
    member.level = found->slevel;
    // Row 0 of the career's param table holds the hp by level, indexed directly by the starting
    // level; a missing row or column gives 0 hp.
    const auto* hpRow = CheckedAt(job->param, 0);
    const int* hp = hpRow ? CheckedAt(*hpRow, found->slevel) : nullptr;
    member.hp = hp ? *hp : 0;
    member.path = found->path;
    // A refused item leaves -1 in its slot, so later slots keep their positions; ChangeEqui treats
    // the negative id as nothing worn.
    for (std::size_t slot = 0; slot < found->equips.size(); ++slot) {
        const int equipment = found->equips[slot].id;
        member.equis.push_back(IsCanEqui(job->id, equipment, static_cast<int>(slot)) ? equipment
                                                                                     : -1);
        member.plus.push_back(0);
    }
    // A start at level 0 or below has no experience; a start at level 3 asks ExpForLevel for level
    // 4.
    member.exp = member.level <= 0 ? 0 : CareerModel::ExpForLevel(job->exps, member.level + 1);
    party.push_back(std::move(member));
    // The member was moved into the list, so the row is shared from its new last place.
    return party.Share(party.size() - 1);
}

// The role id goes into the save before any lookup, so it stays there even when the role or career
// is not found. A negative id clears the current hero and returns null.
std::shared_ptr<ActorModel> SingleData::ChangeActor(int roleId) {
    if (!archve) return nullptr;
    archve->roleID = roleId;
    if (roleId < 0) {
        role.reset();
        career.reset();
        actor.reset();
        return nullptr;
    }
    role = GetRole(roleId);
    if (!role) return nullptr;
    career = GetCareer(role->careerid);
    // Checked ahead of GetActor, which would return null for the same cause without telling the
    // player.
    if (!career) {
        DataHooks::Toast("角色职业不能为空");
        return nullptr;
    }
    actor = GetActor(roleId);
    return actor;
}

// A preview: the swap is made in a local copy and the hero's own equipment is untouched. A slot
// outside 0 to 4 gives the values for what is worn now, and with no current hero all five are 0.
std::array<int, 5> SingleData::ChangeEqui(int slot, int id) {
    std::array<int, 5> values{};
    if (!actor || !career) return values;
    std::array<int, 5> equipment{-1, -1, -1, -1, -1};
    // A list shorter than five leaves the remaining slots at -1, empty.
    for (int i = 0; i < 5; ++i) equipment[i] = CheckedGet(actor->equis, i, -1);
    if (slot >= 0 && slot < 5) equipment[slot] = id;
    const auto weapon = equipment[0] >= 0 ? GetWeapon(equipment[0]) : nullptr;
    std::array<std::shared_ptr<ArmorModel>, 4> worn{};
    // Slot 0 is the weapon, so armor slots 1 to 4 land in places 0 to 3.
    for (int i = 1; i < 5; ++i) worn[i - 1] = equipment[i] >= 0 ? GetArmor(equipment[i]) : nullptr;
    // Attribute a adds the career's value at the hero's level, the hero's own plus, the weapon and
    // each armor: 100 + 2 + 10 + 5 + 3 gives 120. Missing table entries count as 0, and the sum is
    // kept wide until it is stored.
    for (int a = 0; a < 5; ++a) {
        long long value = 0;
        if (const auto* row = CheckedAt(career->param, a))
            value += CheckedGet(*row, actor->level, 0);
        value += CheckedGet(actor->plus, a, 0);
        if (weapon) value += CheckedGet(weapon->parm, a, 0);
        for (const auto& armor : worn) {
            if (armor) value += CheckedGet(armor->parm, a, 0);
        }
        values[a] = static_cast<int>(value);
    }
    return values;
}

// The value "-1" is the id that ChangeEqui reads as an empty slot.
void SingleData::AddNone(ComboItems& combo) {
    combo.Add(EventConst::NullStr, "-1");
}

void SingleData::InitWeaponDropBox(ComboItems& combo, bool none, int career) {
    if (none) AddNone(combo);
    if (!weapons) return;
    for (const auto& weapon : *weapons) {
        // The career is a list position as in IsCanEqui, and -1 turns the filter off. Weapons are
        // type 0 there.
        if (career != -1 && !IsCanEqui(career, weapon.id, 0)) continue;
        combo.Add(weapon.name.value_or(""), std::to_string(weapon.id));
    }
}

void SingleData::InitArmorDropBox(ComboItems& combo, int part, bool none, int career) {
    if (none) AddNone(combo);
    if (!armors) return;
    for (const auto& armor : *armors) {
        // A part of -1 lets every part through. For the career test the part also serves as the
        // equipment type.
        if (part != -1 && armor.part != part) continue;
        if (career != -1 && !IsCanEqui(career, armor.id, part)) continue;
        combo.Add(armor.name.value_or(""), std::to_string(armor.id));
    }
}

// InitDropBox reads name and id, while these records have Name and Id, so they need their own
// loop.
void SingleData::InitStuffDropBox(ComboItems& combo) {
    if (!stuffs) return;
    for (const auto& stuff : *stuffs) combo.Add(stuff.Name.value_or(""), std::to_string(stuff.Id));
}

void SingleData::InitTilesetDropBox(ComboItems& combo) {
    if (!tilesets) return;
    for (const auto& tileset : *tilesets) combo.Add(tileset.ToString(), std::to_string(tileset.id));
}

// The values are the ids GetEventName understands: "-1" for this event, "0" for the hero, then
// each event's Id. The fixed rows are added even when no map is open.
void SingleData::InitEventDropBox(ComboItems& combo, bool thisEvent) {
    if (thisEvent) combo.Add(CheckedLabel(EventConst::DialogString2, 0), "-1");
    combo.Add(CheckedLabel(EventConst::DialogString2, 1), "0");
    if (!mapdata) return;
    for (const auto& event : mapdata->MapEventList)
        combo.Add(event.Name.value_or(""), std::to_string(event.Id));
}
