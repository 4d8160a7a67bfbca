#pragma once
// The map files and tile rules of a running game, served by the map engine: maps
// are read through the map list, passability is asked of the map's own tile grid,
// and, when drawing, each shown map gets a fresh map view in the scene (the
// previous one is destroyed).
#include <memory>

#include "core/Geometry.h"
#include "engine/SceneObject.h"
#include "mapengine/MapPathFinder.h"
#include "mapengine/RecordTileGrid.h"
#include "runtime/ports/WorldPorts.h"

class SceneMapDraw;

class MapViewSource : public MapSource {
  public:
    // Without drawing no scene is needed (headless runs, tests).
    explicit MapViewSource(bool draw) : draw_(draw) {}
    ~MapViewSource() override;

    std::shared_ptr<MapInfoModel> MapById(int id) override;
    void Show(const std::shared_ptr<MapInfoModel>& map) override;
    bool LeaveBlocked(core::Vec3 pos, core::Vec3 dir) const override;
    bool NextClosed(core::Vec3 pos, core::Vec3 step) const override;
    bool StepBlocked(core::Vec3 pos, core::Vec3 step) const override;
    std::vector<int> FindPath(core::Vec3 from, core::Vec3 to) override;
    void SetSolidEventTest(std::function<bool(core::Vec3 cellCentre)> test) override;
    SceneMapDraw* View() const { return view_.Get(); }

  private:
    void InstallSolidTest();

    bool draw_;
    std::shared_ptr<MapInfoModel> map_;
    std::shared_ptr<TilesetsModel> tileset_;
    std::unique_ptr<RecordTileGrid> grid_;
    // Searches over grid_; made again with it.
    std::unique_ptr<MapPathFinder> finder_;
    std::function<bool(core::Vec3)> solid_;
    engine::Ref<SceneMapDraw> view_;
};
