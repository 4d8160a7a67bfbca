#pragma once
// The map of a running game in the scene: its tile layers (in chunks, on the child
// "TilemapData"), its parallax backdrop, the passability questions of the map actors
// and their path finding. It only reads the map and tileset records.
//
// The event manager makes one per map it loads (GenerateMap), destroys the previous
// one, and hands GetCollisionAt and FindPath to the actors; it installs the solid-event
// test used by the path finder.
#include <array>
#include <memory>
#include <vector>

#include "data/MapModels.h"
#include "data/TilesetModels.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "mapengine/MapPathFinder.h"
#include "mapengine/Passability.h"
#include "mapengine/RecordTileGrid.h"
#include "mapengine/TileChunkPool.h"

class SceneMapDraw : public engine::Component {
  public:
    // Sides and move codes of the unit steps (see Passability::kOffset).
    static constexpr std::array<int, 7> offset = Passability::kOffset;

    // Looks the map's tileset up by its TileID (a missing one draws with the built-in
    // empty tileset), makes a new unnamed scene object with a view of the map and
    // answers the view. The caller destroys its object when the map is left.
    static SceneMapDraw* GenerateMap(std::shared_ptr<MapInfoModel> map);
    // The map record of a map id: the map list entry's file, read anew, with MapID set
    // to id; null when the map list has no such entry or its file cannot be read.
    static std::shared_ptr<MapInfoModel> GetMapInfoByID(int id);

    // Builds the view: path finder, the chunked tile layers, the backdrop.
    void Initialize(std::shared_ptr<TilesetsModel> tileset, std::shared_ptr<MapInfoModel> mapinfo);

    bool IsCollider(engine::Vec3 vPos, int dir) const;
    bool CurCollision(engine::Vec3 pos, engine::Vec3 dir) const;
    bool GetNextCollisionAt(engine::Vec3 vPos, engine::Vec3 dir) const;
    // The collision delegate of every map actor: is the step blocked by tiles.
    bool GetCollisionAt(engine::Vec3 vPos, engine::Vec3 dir) const;
    // The path-finding delegate: move codes (0 down, 1 left, 2 right, 3 up) from the
    // start cell to the end cell, empty when there is none.
    std::vector<int> FindPath(engine::Vec3 start, engine::Vec3 end);
    // The open neighbour nodes of a node position in the running search.
    void GetNeighbors(engine::Vec2 pos, std::vector<Node*>& out);
    static std::vector<int> PathToCommand(const std::vector<Node*>& nodes) {
        return MapPathFinder::PathToCommand(nodes);
    }
    // The solid-event test of the path finder; it stays when the view is built again.
    void SetSolidEventTest(MapPathFinder::SolidTest test);

    const std::shared_ptr<TilesetsModel>& Tileset() const { return _tileset; }
    const std::shared_ptr<MapInfoModel>& MapData() const { return _mapData; }
    TileChunkPool* TileChunkView() const { return _tileChunkView.Get(); }
    // The backdrop quad, null when the map has none.
    engine::SceneObject* Backdrop() const { return backdrop_.Get(); }

  private:
    void BuildBackdrop();

    std::shared_ptr<TilesetsModel> _tileset;
    std::shared_ptr<MapInfoModel> _mapData;
    engine::Ref<TileChunkPool> _tileChunkView;
    std::unique_ptr<RecordTileGrid> grid_;
    std::unique_ptr<MapPathFinder> astar;
    MapPathFinder::SolidTest solidTest_;
    engine::Ref<engine::SceneObject> backdrop_;
};
