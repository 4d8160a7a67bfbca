#pragma once
// The shared state of the open project and of the running game: the records of
// the open project, the current map, the save game in use and the current
// hero, the lookups of records by id, the names that command lines and screens
// show, and the combo-box fillers.
//
// The project lists are the stores' own lists (shared pointers into the
// stores' root records), so an edit through either is an edit of both and a
// store replaced later does not leave them dangling.
//
// The editing clipboards live here for the whole run: nothing clears them, so a
// copy made in one project can be pasted into the next one opened. Each holds a
// copy made when copying; pasting takes a further copy (DeepCopy), so an entry
// pastes any number of times.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/CommandModels.h"
#include "data/DatabaseModels.h"
#include "data/EventModels.h"
#include "data/MapModels.h"
#include "data/SaveModels.h"
#include "data/SystemModels.h"
#include "data/TilesetModels.h"

// The two parallel lists a combo box shows: texts and their values.
struct ComboItems {
    std::vector<std::string> items;
    std::vector<std::string> values;
    void Add(std::string text, std::string value) {
        items.push_back(std::move(text));
        values.push_back(std::move(value));
    }
};

class SingleData {
  public:
    template <class T>
    using List = std::shared_ptr<RecordList<T>>;

    // The open project, set by Load.
    static inline std::shared_ptr<SystemModel> system;
    static inline std::shared_ptr<std::vector<std::string>> switches;
    static inline std::shared_ptr<std::vector<std::string>> variables;
    static inline List<CommonEvModel> comeves;
    static inline List<GoodsModel> items;
    static inline List<ArmorModel> armors;
    static inline List<WeaponModel> weapons;
    static inline List<CareerModel> careers;
    static inline List<EnemyModel> enemys;
    static inline List<RoleModel> roles;
    static inline List<TilesetsModel> tilesets;
    static inline List<AnimationModel> animations;
    static inline List<BulletModel> bullets;
    static inline List<MapElementModel> stuffs;

    // The map being edited or played, and the save game in use.
    static inline std::shared_ptr<MapInfoModel> mapdata;
    static inline std::shared_ptr<ArchiveModel> archve;
    // The current hero: its role, career and party member, records of the
    // lists above and of archve that stay alive with them (opening another
    // project or taking another save game does not clear them) until
    // ChangeActor sets them again.
    static inline std::shared_ptr<RoleModel> role;
    static inline std::shared_ptr<CareerModel> career;
    static inline std::shared_ptr<ActorModel> actor;

    // The emoji table rich texts are given: a code point and the item URL of
    // its image in the emoji package. Start-up builds it; a project's Load
    // leaves it alone.
    using EmojiTable = std::map<std::uint32_t, std::string>;
    static inline std::shared_ptr<const EmojiTable> Emojies;

    static inline std::optional<MapElementModel> eventcopy;
    static inline std::optional<EventPageModel> pagecopy;
    static inline std::optional<CommandList> commandcopy;

    // Reads the open project: registers a fresh store for each data file and
    // takes its lists. Always completes; every list is present afterwards.
    static void Load();
    // Forgets everything, clipboards included (tests).
    static void Reset();

    // The first record whose id equals the id, as the row's own shared
    // ownership (it stays good after the row leaves its list); null when none
    // does. No lookup hands out an address into a list.
    template <class T>
    static std::shared_ptr<T> GetItem(const List<T>& list, int id) {
        if (!list) return nullptr;
        for (std::size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i].id == id) return list->Share(i);
        }
        return nullptr;
    }
    static std::shared_ptr<GoodsModel> GetGood(int id) { return GetItem(items, id); }
    static std::shared_ptr<WeaponModel> GetWeapon(int id) { return GetItem(weapons, id); }
    static std::shared_ptr<ArmorModel> GetArmor(int id) { return GetItem(armors, id); }
    static std::shared_ptr<EnemyModel> GetEnemy(int id) { return GetItem(enemys, id); }
    static std::shared_ptr<AnimationModel> GetAnimation(int id) { return GetItem(animations, id); }
    static std::shared_ptr<RoleModel> GetRole(int id) { return GetItem(roles, id); }
    static std::shared_ptr<CareerModel> GetCareer(int id) { return GetItem(careers, id); }
    static std::shared_ptr<BulletModel> GetBullet(int id) { return GetItem(bullets, id); }
    // Goods (0), weapon (1) or armor (2); null for another type.
    static std::shared_ptr<ItemModel> GetItemInfo(int type, int id);
    static std::shared_ptr<MapElementModel> GetStuff(int id);
    // The tileset with that id; otherwise a new record, not added to the
    // list, that shows the built-in empty tileset.
    static std::shared_ptr<TilesetsModel> GetTile(int id);

    static std::string GetGoodName(int id);
    static std::string GetWeaponName(int id);
    static std::string GetArmorName(int id);
    static std::string GetRoleName(int id);
    static std::string GetEnemyName(int id);
    static std::string GetAniName(int id);
    static std::string GetComName(int id);
    static std::string GetStuffName(int id);
    // -1 this event, 0 the hero, from 1 the current map's event of that Id.
    static std::string GetEventName(int id);
    // Switch and variable names by position; "" outside the lists.
    static std::string SwitchName(int index);
    static std::string VariableName(int index);
    static bool IsVariable(int index);

    static int GetPrince(int type, int id, int price);
    // Whether the career at list position `careerPos` allows {type, id}.
    static bool IsCanEqui(int careerPos, int id, int type);
    // The save's party member of that role, made from the role's starting
    // values and added to the party when it has none yet.
    static std::shared_ptr<ActorModel> GetActor(int roleId);
    static std::shared_ptr<ActorModel> ChangeActor(int roleId);
    // The current hero's five attributes with equipment id in the slot.
    static std::array<int, 5> ChangeEqui(int slot, int id);

    template <class T>
    static void InitDropBox(const List<T>& list, ComboItems& combo, bool none) {
        if (none) AddNone(combo);
        if (!list) return;
        for (const auto& record : *list)
            combo.Add(record.name.value_or(""), std::to_string(record.id));
    }
    static void InitGoodsDropBox(ComboItems& combo, bool none) { InitDropBox(items, combo, none); }
    static void InitWeaponDropBox(ComboItems& combo, bool none, int career);
    static void InitArmorDropBox(ComboItems& combo, int part, bool none, int career);
    static void InitComDropBox(ComboItems& combo, bool none) { InitDropBox(comeves, combo, none); }
    static void InitRoleDropBox(ComboItems& combo, bool none) { InitDropBox(roles, combo, none); }
    static void InitAniDropBox(ComboItems& combo, bool none) {
        InitDropBox(animations, combo, none);
    }
    static void InitCareerDropBox(ComboItems& combo) { InitDropBox(careers, combo, false); }
    static void InitStuffDropBox(ComboItems& combo);
    static void InitTilesetDropBox(ComboItems& combo);
    static void InitEventDropBox(ComboItems& combo, bool thisEvent);

  private:
    static void AddNone(ComboItems& combo);
};
