/*
 * Answers movement questions for the current map from a tile grid and a path finder that Show
 * rebuilds for each map. The grid reads the map and its tileset, and the finder reads the grid, so
 * the three are replaced together. Until a map is shown, steps and bullets count as blocked and
 * paths come back empty. The solid-event test is kept apart from the finder, so it carries over to
 * the next map.
 */
#include "runtime/world/MapViewSource.h"

#include "data/SingleData.h"
#include "mapengine/Passability.h"
#include "mapengine/SceneMapDraw.h"

namespace {
engine::Vec3 E(core::Vec3 v) {
    return {v.x, v.y, v.z};
}
}  // namespace

MapViewSource::~MapViewSource() {
    if (SceneMapDraw* view = view_.Get()) engine::SceneObject::Destroy(view->Object());
}

std::shared_ptr<MapInfoModel> MapViewSource::MapById(int id) {
    return SceneMapDraw::GetMapInfoByID(id);
}

void MapViewSource::Show(const std::shared_ptr<MapInfoModel>& map) {
    // The finder goes before the grid it searches, and both before the map they were built from is
    // released.
    finder_.reset();
    grid_.reset();
    map_ = map;
    if (!map_) return;
    tileset_ = SingleData::GetTile(map_->TileID);
    // An unknown tileset id gets an empty tileset, since the grid needs one to refer to.
    if (!tileset_) tileset_ = std::make_shared<TilesetsModel>();
    grid_ = std::make_unique<RecordTileGrid>(*map_, *tileset_);
    finder_ = std::make_unique<MapPathFinder>(*grid_);
    InstallSolidTest();
    if (!draw_) return;
    if (SceneMapDraw* old = view_.Get()) engine::SceneObject::Destroy(old->Object());
    view_ = SceneMapDraw::GenerateMap(map_);
}

bool MapViewSource::LeaveBlocked(core::Vec3 pos, core::Vec3 dir) const {
    if (!grid_) return true;
    // The side table knows only the four straight steps; a diagonal leaves by two
    // sides at once, and a wall on either of them stops it.
    const core::Vec3 across{dir.x, 0, 0}, along{0, dir.y, 0};
    // Each side is asked separately: dir (1, -1) tests (1, 0), then (0, -1), and either wall
    // blocks.
    if (dir.x != 0 && Passability::CurCollision(*grid_, E(pos), E(across))) return true;
    if (dir.y != 0 && Passability::CurCollision(*grid_, E(pos), E(along))) return true;
    return false;
}

bool MapViewSource::NextClosed(core::Vec3 pos, core::Vec3 step) const {
    // Without a grid this is false, unlike the two blocking tests: no counter to reach across.
    return grid_ && Passability::GetNextCollisionAt(*grid_, E(pos), E(step));
}

bool MapViewSource::StepBlocked(core::Vec3 pos, core::Vec3 step) const {
    return !grid_ || Passability::GetCollisionAt(*grid_, E(pos), E(step));
}

void MapViewSource::InstallSolidTest() {
    if (!finder_) return;
    if (!solid_) {
        finder_->SetSolidTest(nullptr);
        return;
    }
    finder_->SetSolidTest([test = solid_](engine::Vec3 c) {
        return test(core::Vec3{c.x, c.y, c.z});
    });
}

void MapViewSource::SetSolidEventTest(std::function<bool(core::Vec3 cellCentre)> test) {
    solid_ = std::move(test);
    // Reaches a finder that already exists; otherwise Show installs the stored test later.
    InstallSolidTest();
}

std::vector<int> MapViewSource::FindPath(core::Vec3 from, core::Vec3 to) {
    return finder_ ? finder_->FindPath(E(from), E(to)) : std::vector<int>{};
}
