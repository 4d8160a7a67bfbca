#pragma once
// Save games: the progress of a running game as one record, the labels of the
// six save slots ("save.json"), and the stores of both. Save files live in the
// application's save folder, never inside a project, in the plain-record
// encoding. A slot file or labels file that cannot be parsed counts as
// missing; it is kept aside and the toast "数据文件损坏" shows.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/Record.h"
#include "data/SystemModels.h"

struct SaveListModel {
    static constexpr int kSlotCount = 6;
    static constexpr const char* kUnused = "空";
    std::vector<std::string> timelist = std::vector<std::string>(kSlotCount, kUnused);
    template <class V>
    void Fields(V& v) {
        v("timelist", timelist);
    }
};

struct GoodsSaveInfo {
    int id = 0;
    int count = 0;
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("count", count);
    }
};

struct ActorModel {
    int id = 0;
    int hp = 0;
    int level = 0;
    int exp = 0;
    int carr = 0;
    Text path;
    std::vector<int> equis;
    std::vector<int> plus;
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("hp", hp);
        v("level", level);
        v("exp", exp);
        v("carr", carr);
        v("path", path);
        v("equis", equis);
        v("plus", plus);
    }
    void CheckData() {}
};

struct ArchiveModel {
    static constexpr int kGoldMax = 999999;
    static constexpr int kCountMax = 999;
    // Pictures are numbered 0 to this, as the editor offers them; a number outside
    // is refused by the commands and dropped from a save as it is read.
    static constexpr int kMaxPicture = 200;
    static bool IsPictureNumber(int number) { return number >= 0 && number <= kMaxPicture; }

    // The saved state of one map event; -1 marks a value left unchanged.
    struct EventModel {
        int id = 0;  // map id x 100000 + the event's Id
        int dir = 0;
        int pos = 0;
        int speed = 0;
        int indepenes = 0;  // independent switches, bit n for switch n
        int frequ = 0;
        template <class V>
        void Fields(V& v) {
            v("id", id);
            v("dir", dir);
            v("pos", pos);
            v("speed", speed);
            v("indepenes", indepenes);
            v("frequ", frequ);
        }
    };
    // One picture on screen: ii holds number, x, y, scale x, scale y,
    // rotation and anchor.
    struct ImgModel {
        std::vector<int> ii = std::vector<int>(7, 0);
        Text path;
        template <class V>
        void Fields(V& v) {
            v("ii", ii);
            v("path", path);
        }
    };

    int roleID = -1;
    int mapID = 0;
    int pos = 0;
    int dir = 0;
    int speed = 3;
    int gold = 0;
    std::vector<int> variables;
    std::vector<int> switches;
    int timer = 0;
    int gt = 0;
    Text deviceid;
    std::vector<GoodsSaveInfo> items;
    std::vector<GoodsSaveInfo> weapons;
    std::vector<GoodsSaveInfo> armors;
    std::vector<EventModel> eventlist;
    RecordList<ActorModel> actors;
    std::vector<ImgModel> imgs;
    Text Bgm;
    Text Evn;
    int bp = 0;
    int ep = 0;
    std::vector<int> color = {0, 0, 0, 0};
    int scale = 1;
    int weather = 0;
    int power = 0;
    std::vector<ButtonBind> btnsc;
    int inputhide = 0;
    int hphide = 0;

    template <class V>
    void Fields(V& v) {
        v("roleID", roleID);
        v("mapID", mapID);
        v("pos", pos);
        v("dir", dir);
        v("speed", speed);
        v("gold", gold);
        v("variables", variables);
        v("switches", switches);
        v("timer", timer);
        v("gt", gt);
        v("deviceid", deviceid);
        v("items", items);
        v("weapons", weapons);
        v("armors", armors);
        v("eventlist", eventlist);
        v("actors", actors);
        v("imgs", imgs);
        v("Bgm", Bgm);
        v("Evn", Evn);
        v("bp", bp);
        v("ep", ep);
        v("color", color);
        v("scale", scale);
        v("weather", weather);
        v("power", power);
        v("btnsc", btnsc);
        v("inputhide", inputhide);
        v("hphide", hphide);
    }

    // The per-install random id of the preferences, which start-up hands over;
    // a new save game carries it. Never a hardware identifier.
    static void SetDeviceId(std::string id);
    static const std::string& DeviceId();

    void AddGold(int count);
    EventModel& GetEvent(int mapId, int eventId);
    ImgModel& GetImg(int number);
    void SetImg(int number, int x, int y, int scaleX, int scaleY, int rotation, int anchor,
                const std::string& path);
    void RemoveImg(int number);
    // Keeps the first record of each picture number in range and drops the rest
    // (a damaged or forged slot); how many went.
    std::size_t DropUnusablePictures();

    // Lists by item type: 0 goods, 1 weapons, 2 armors; null for another type.
    std::vector<GoodsSaveInfo>* ListOf(int type);
    static GoodsSaveInfo& AddSave(std::vector<GoodsSaveInfo>& list, int id);
    static GoodsSaveInfo* GetSave(std::vector<GoodsSaveInfo>& list, int id);
    GoodsSaveInfo* GetSave(int type, int id);
    static void RemoveSave(std::vector<GoodsSaveInfo>& list, int id);
    void RemoveSave(int type, int id);
    // Adds to the entry (created when missing); a sum of 1000 or more becomes 999.
    GoodsSaveInfo* AddCheck(int type, int id, int count);
    // Subtracts; the entry goes when 0 or less remain.
    void Sub(int type, int id, int count);
    GoodsSaveInfo* GetSaveItemAt(int type, int position);
};

class SaveDataServer : public IData {
  public:
    std::string path;
    SaveListModel model;

    void InitData(const std::any& data) override;
    Status SaveData() override;
    std::vector<std::string>& Data() { return model.timelist; }
};

class ArchiveDataServer : public IData {
  public:
    std::string path;
    std::shared_ptr<ArchiveModel> Data;

    void InitData(const std::any& data) override;
    Status SaveData() override;
    // Writes the record to another path; the store's own path stays.
    Status SaveData(const std::string& otherPath);

    // The file of slot n (0 to 5): "save" + n + "1" in the save folder.
    static std::string SlotPath(int slot);
};
