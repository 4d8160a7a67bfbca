#pragma once
// The game database's records: roles, careers, goods, weapons, armors,
// enemies, animations and bullets, the small records nested in them, the root
// record of each file, and the repairs that complete a record read from an
// older or damaged file. Wherever five attribute values are kept their
// positions are 0 maximum HP, 1 attack, 2 defence, 3 agility, 4 luck.
#include <string>
#include <vector>

#include "data/IDModel.h"
#include "data/Record.h"

// The base of goods, weapons and armors.
struct ItemModel : IDModel {
    Text describe;
    int icon = 0;
    int prince = 0;
    template <class V>
    void Fields(V& v) {
        IDModel::Fields(v);
        v("describe", describe);
        v("icon", icon);
        v("prince", prince);
    }
};

struct GoodsModel : ItemModel {
    int eventid = -1;
    int useup = 1;
    int hpper = 0;
    int hpcount = 0;
    int up = 0;
    int upcount = 0;
    Text audio;
    template <class V>
    void Fields(V& v) {
        ItemModel::Fields(v);
        v("eventid", eventid);
        v("useup", useup);
        v("hpper", hpper);
        v("hpcount", hpcount);
        v("up", up);
        v("upcount", upcount);
        v("audio", audio);
    }
};

struct WeaponModel : ItemModel {
    // 0-4 attribute bonuses, 5 kind (0 close combat), 6-8 animations or the
    // bullet, 9 reach, 10 variance, 11 interval, 12 width.
    std::vector<int> parm = std::vector<int>(13, 0);
    Text fa;
    Text ea;
    template <class V>
    void Fields(V& v) {
        ItemModel::Fields(v);
        v("parm", parm);
        v("fa", fa);
        v("ea", ea);
    }
    // A parameter array of 12 values or fewer is replaced whole.
    void CheckData();
};

struct ArmorModel : ItemModel {
    int part = 1;
    std::vector<int> parm;
    template <class V>
    void Fields(V& v) {
        ItemModel::Fields(v);
        v("part", part);
        v("parm", parm);
    }
    void CheckDate();
};

// The starting equipment of one slot.
struct SEquiModel {
    int freeze = 0;
    int id = 0;
    template <class V>
    void Fields(V& v) {
        v("freeze", freeze);
        v("id", id);
    }
};

struct RoleModel : IDModel {
    Text descript;
    Text path;
    int careerid = 0;
    int slevel = 0;
    int elevel = 0;
    std::vector<SEquiModel> equips;
    template <class V>
    void Fields(V& v) {
        IDModel::Fields(v);
        v("descript", descript);
        v("path", path);
        v("careerid", careerid);
        v("slevel", slevel);
        v("elevel", elevel);
        v("equips", equips);
    }
    // An empty equipment list gets one empty slot per equipment slot.
    void CheckData();
};

// One equipment permission of a career: slot and record id.
struct CanEqui {
    int type = 0;
    int id = 0;
    template <class V>
    void Fields(V& v) {
        v("type", type);
        v("id", id);
    }
};

struct CareerModel : IDModel {
    static constexpr int kAttributeCount = 5;
    static constexpr int kLevelCount = 99;

    std::vector<std::vector<int>> param = DefaultParam();
    std::vector<CanEqui> equis;
    std::vector<int> exps = {10, 10, 10};
    template <class V>
    void Fields(V& v) {
        IDModel::Fields(v);
        v("param", param);
        v("equis", equis);
        v("exps", exps);
    }
    void CheckData();

    static std::vector<std::vector<int>> DefaultParam();
    // The experience total that a career's curve gives for a level number,
    // computed in single precision and rounded half to even. Missing curve
    // parameters count as the defaults.
    static int ExpForLevel(const std::vector<int>& exps, int level);
};

// One possible drop of an enemy; kind 0 nothing, else item type + 1.
struct DropModel {
    int kind = 0;
    int id = -1;
    int denominator = 1;
    template <class V>
    void Fields(V& v) {
        v("kind", kind);
        v("id", id);
        v("denominator", denominator);
    }
};

struct EnemyModel : IDModel {
    int weaponid = 0;
    int gold = 0;
    int exp = 0;
    int camp = 1;
    std::vector<DropModel> dropItems;
    std::vector<int> parm = std::vector<int>(5, 0);
    // Each entry: action, condition kind, weight, duration, then the
    // condition's own values (positions 4 to 7).
    std::vector<std::vector<int>> behave;
    template <class V>
    void Fields(V& v) {
        IDModel::Fields(v);
        v("weaponid", weaponid);
        v("gold", gold);
        v("exp", exp);
        v("camp", camp);
        v("dropItems", dropItems);
        v("parm", parm);
        v("behave", behave);
    }
    void CheckData();
    // The display line of behaviour entry i; "" for an entry that is missing
    // or of an unknown condition kind. A short entry reads its missing
    // positions as 0.
    std::string BehaveName(int i) const;
};

struct AnimationModel : IDModel {
    Text image;
    Text audio;
    // frames -> cells -> (number, x, y, scale x, scale y, rotation)
    std::vector<std::vector<std::vector<int>>> frames;
    int pos = 0;
    template <class V>
    void Fields(V& v) {
        IDModel::Fields(v);
        v("image", image);
        v("audio", audio);
        v("frames", frames);
        v("pos", pos);
    }
    void CheckDate();
};

struct BulletModel : IDModel {
    static std::vector<int> DefaultPara() { return {0, 1, 5, 5, 0, 0, -1, 0, -1}; }
    std::vector<int> para = DefaultPara();
    Text path;
    template <class V>
    void Fields(V& v) {
        IDModel::Fields(v);
        v("para", para);
        v("path", path);
    }
    // A short parameter array keeps its values and gets the defaults after them.
    void CheckData();
};

struct RoleListModel {
    RecordList<RoleModel> roleList = RecordList<RoleModel>(1);
    template <class V>
    void Fields(V& v) {
        v("roleList", roleList);
    }
};

struct GoodsListModel {
    RecordList<GoodsModel> goodslist;
    template <class V>
    void Fields(V& v) {
        v("goodslist", goodslist);
    }
};

struct WeaponListModel {
    RecordList<WeaponModel> weapons;
    template <class V>
    void Fields(V& v) {
        v("weapons", weapons);
    }
    void CheckData();
};

struct ArmorListModel {
    RecordList<ArmorModel> armors;
    template <class V>
    void Fields(V& v) {
        v("armors", armors);
    }
};

struct CareerListModel {
    RecordList<CareerModel> careers;
    template <class V>
    void Fields(V& v) {
        v("careers", careers);
    }
};

struct EnemyListModel {
    RecordList<EnemyModel> enemies;
    template <class V>
    void Fields(V& v) {
        v("enemies", enemies);
    }
    void CheckData();
};

struct AnimationListModel {
    RecordList<AnimationModel> animations;
    template <class V>
    void Fields(V& v) {
        v("animations", animations);
    }
};

struct BulletListModel {
    RecordList<BulletModel> bullets;
    template <class V>
    void Fields(V& v) {
        v("bullets", bullets);
    }
    void CheckData();
};

// Records kept for the file format; nothing uses them.
struct ValueModel {
    int id = 0;
    Text name;
    int state = 0;
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("name", name);
        v("state", state);
    }
};

struct ValueListModel {
    std::vector<ValueModel> valueList;
    template <class V>
    void Fields(V& v) {
        v("valueList", valueList);
    }
    void Add() {
        ValueModel value;
        value.id = static_cast<int>(valueList.size());
        valueList.push_back(value);
    }
    void AddInit() {
        for (int i = 0; i < 10; ++i) Add();
    }
};

struct EvAniModel {
    template <class V>
    void Fields(V&) {}
};
