#pragma once
// The screen of one open project: checks the project's data version (asking,
// and backing the project up, before a project of another version is read),
// reads the project and lists its maps. From here a map opens in the map
// editor, a map is created, changed, duplicated or deleted, and the database
// pages open. While it exists it measures the time spent in the project for
// the project list to credit; its release writes that time, the map list, the
// system record and the data version. Main thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/MapStores.h"
#include "data/ProjectListModels.h"
#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"

class MapListUIController : public BaseController {
  public:
    static constexpr float kLongPress = 0.5f;

    // What the map list reaches outside its layer; the program sets the
    // entries whose screens live in higher layers, tests replace single ones.
    struct Services {
        // The publishing screen asked for a zip backup (type 4) of the project at
        // Config::ProjectPath named after `appname`; it answers "ok" or nothing
        // through `done`. None: the backup counts as failed.
        std::function<BaseController*(const std::string& appname, Callback done)> createBackup;
        // The map editor on the map of that id; none while it is not part of the program.
        std::function<UState*(int mapId)> createMapEditor;
        // Opens the database page used last.
        std::function<void()> openDatabase;
    };
    static Services& Seams();
    static Services DefaultSeams();

    // The editing-time record as it would be written now.
    StatisticsModel ProjectTimer() const;

    // The map-list store once the project is read; null until then.
    const std::shared_ptr<MapInfoDataServer>& MapInfo() const { return mapinfo; }
    EventEditor::UI_MapListPanel* View() const { return view_.get(); }
    bool islongpress = false;

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnDispose() override;
    void ClickReturn() override;

  private:
    void CheckVersion();
    void LoadStep();
    void ReadProject();
    void RefreshView();
    void RenderItem(int index, ui::Object* row);
    void ClickItem(ui::EventContext& ctx);
    void ClickOption(ui::EventContext& ctx);
    void OnLongPress(const std::any& param);
    void NewMap();
    void Duplicate(int mapId);
    void Delete(int mapId);
    void SaveMapList();
    void WriteStatistics();
    void OnPause(bool paused);

    std::shared_ptr<EventEditor::UI_MapListPanel> view_;
    std::shared_ptr<MapInfoDataServer> mapinfo;
    std::string name_;
    bool check = false;
    std::chrono::system_clock::time_point nowtime;
    std::int32_t pausetimer = 0;
    // The map the option pop acts on, by id: the list's entries move as it grows.
    std::optional<int> optionMap_;
    std::uint64_t pauseHook_ = 0;
};
