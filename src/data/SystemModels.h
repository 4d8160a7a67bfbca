#pragma once
// The records that are not database tables: a project's system settings
// ("system.json"), its data version ("version.json"), the run configuration of
// the application package ("config.txt") and the shortcut-button binding, with
// the stores of the first two. All three files use the plain-record encoding.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/Record.h"

// The binding of one shortcut button: 0 hidden, 1 weapon, 2 goods, 3 common event.
struct ButtonBind {
    int type = 0;
    int id = 0;
    int freeze = 0;
    ButtonBind() = default;
    ButtonBind(int type_, int id_, int freeze_) : type(type_), id(id_), freeze(freeze_) {}
    template <class V>
    void Fields(V& v) {
        v("type", type);
        v("id", id);
        v("freeze", freeze);
    }
};

struct SystemModel {
    static constexpr int kTermCount = 32;
    static constexpr int kFileCount = 8;

    Text packageName;
    Text vn;
    int vc = 0;
    int StartMapID = 0;
    int StartPos = 0;
    // 0 starting role, 1 level-up animation, 2 highest-level animation,
    // 3 ability increase, 4 ability decrease; -1 none.
    std::vector<int> role = std::vector<int>(5, -1);
    Text GameName = DefaultGameName();
    std::vector<std::string> Switches;
    std::vector<std::string> Variables;
    // Menu switches: 0 bag, 1 save and load, 2 equipment, 3 HP bar, 4 portrait,
    // 5 the hero cannot die, 6 title screen.
    std::vector<bool> menuSwitch;
    std::vector<std::string> aiList;
    std::vector<std::string> nlist;
    std::vector<ButtonBind> btnsc;

    template <class V>
    void Fields(V& v) {
        v("packageName", packageName);
        v("vn", vn);
        v("vc", vc);
        v("StartMapID", StartMapID);
        v("StartPos", StartPos);
        v("role", role);
        v("GameName", GameName);
        v("Switches", Switches);
        v("Variables", Variables);
        v("menuSwitch", menuSwitch);
        v("aiList", aiList);
        v("nlist", nlist);
        v("btnsc", btnsc);
    }

    // Menu switch n; false for a switch the record lacks.
    bool MenuSwitch(int n) const;
    // Completes what is missing or short: terms, menu switches, shortcut
    // buttons, file names, roles, version name and package name.
    void CheckData();

    // The open project's folder name, or none when no project is open.
    static Text DefaultGameName();
};

struct VersionModel {
    Text version;
    template <class V>
    void Fields(V& v) {
        v("version", version);
    }
};

// The run configuration: type 1 editor, 2 packed game, 3 plain game, 4 backup;
// s 1 landscape.
struct AppRunStateModel {
    int type = 0;
    Text version;
    int s = 0;
    template <class V>
    void Fields(V& v) {
        v("type", type);
        v("version", version);
        v("s", s);
    }
};

class SystemDataServer : public IData {
  public:
    std::string path;
    std::shared_ptr<SystemModel> Data;

    void InitData(const std::any& data) override;
    Status SaveData() override;
};

class VersionDataServer : public IData {
  public:
    static constexpr const char* kMissingVersion = "0.0";

    std::string path;
    VersionModel model;

    // A file that exists but cannot be parsed, or holds no version, counts as
    // missing: "0.0", without a toast.
    void InitData(const std::any& data) override;
    // Stamps the current data version before writing.
    Status SaveData() override;
    std::string Data() const { return model.version.value_or(kMissingVersion); }
    static Status PutVersion();
    // The same for the project in `folder`, open or not (a project being created).
    static Status PutVersion(const std::string& folder);
};
