#pragma once
// The map files and tile rules of a running game, served by the map engine: maps
// are read through the map list, passability is asked of the map's own tile grid,
// and, when drawing, each shown map gets a fresh map view in the scene (the
// previous one is destroyed).
#include <memory>

#include "core/Geometry.h"
#include "engine/SceneObject.h"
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
    SceneMapDraw* View() const { return view_.Get(); }

  private:
    bool draw_;
    std::shared_ptr<MapInfoModel> map_;
    std::shared_ptr<TilesetsModel> tileset_;
    std::unique_ptr<RecordTileGrid> grid_;
    engine::Ref<SceneMapDraw> view_;
};
