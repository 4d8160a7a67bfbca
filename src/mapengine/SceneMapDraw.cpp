/*
 * Turns a map record and its tileset into a scene view, and answers movement questions about the
 * same map. GenerateMap creates the object and hands both records to Initialize, which builds a
 * tile grid, a path finder over that grid, the chunked layers and the backdrop. Passability and
 * path finding both read that one grid, so they agree on the tiles. Initialize may run again on
 * the same view, and then replaces the parts belonging to the previous map.
 */
#include "mapengine/SceneMapDraw.h"

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/MapStores.h"
#include "data/PathHelper.h"
#include "data/SingleData.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "services/images/GM.h"
#include "services/images/TilesetImages.h"

namespace {

// The built-in "Quad": a 1 x 1 quad centred on its object's origin.
engine::SceneObject* CreateQuad(engine::SceneObject* parent) {
    auto* o = engine::SceneObject::Create("Quad", parent);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
    mesh->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // Both triangles run clockwise seen with x to the right and y up: bottom left, top left, top
    // right, then bottom left, top right, bottom right. TileChunk winds its quads the same way.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    o->AddComponent<engine::MeshFilter>()->mesh = std::move(mesh);
    o->AddComponent<engine::MeshRenderer>();
    return o;
}

}  // namespace

// The returned view belongs to its new scene object; a null map creates nothing and gives null.
SceneMapDraw* SceneMapDraw::GenerateMap(std::shared_ptr<MapInfoModel> map) {
    if (!map) return nullptr;
    TilesetImages::Install();
    auto tileset = SingleData::GetTile(map->TileID);
    auto* view = engine::SceneObject::Create("")->AddComponent<SceneMapDraw>();
    view->Initialize(std::move(tileset), std::move(map));
    return view;
}

std::shared_ptr<MapInfoModel> SceneMapDraw::GetMapInfoByID(int id) {
    auto store = DataManager::Get<MapInfoDataServer>();
    MapListItemModel* entry = store ? store->GetMapByID(id) : nullptr;
    if (!entry) return nullptr;
    auto path = PathHelper::Join(Config::DataLibFolder(), entry->FileName());
    if (!path) return nullptr;
    auto map = EventDataServer::GetMapInfo(*path);
    // The id is set by hand from the list entry that was asked for, so the record carries it
    // whatever its file held.
    if (map) map->MapID = id;
    return map;
}

void SceneMapDraw::Initialize(std::shared_ptr<TilesetsModel> tileset,
                              std::shared_ptr<MapInfoModel> mapinfo) {
    _tileset = std::move(tileset);
    _mapData = std::move(mapinfo);
    // Null records become empty ones, so the code below can dereference both without checks.
    if (!_tileset) _tileset = std::make_shared<TilesetsModel>();
    if (!_mapData) _mapData = std::make_shared<MapInfoModel>();
    TilesetImages::Install();
    // The image first: a tileset without one takes the empty tileset's size.
    (void)_tileset->texture();
    grid_ = std::make_unique<RecordTileGrid>(*_mapData, *_tileset);
    astar = std::make_unique<MapPathFinder>(*grid_);
    // Each Initialize makes a new path finder, which knows nothing of the test given to the old
    // one; the copy kept in solidTest_ carries it over.
    astar->SetSolidTest(solidTest_);

    // Built again for another map: the same "TilemapData" throws its old chunks away.
    TileChunkPool* pool = _tileChunkView.Get();
    if (!pool) {
        auto* data = engine::SceneObject::Create("TilemapData", Object());
        data->SetLayer(Object()->Layer());
        pool = data->AddComponent<TileChunkPool>();
        _tileChunkView = pool;
    }
    pool->Initialize(*_mapData, *_tileset);
    pool->LoadMap();
    BuildBackdrop();
}

void SceneMapDraw::BuildBackdrop() {
    // The old backdrop goes before the early returns below, so a map without a far image, or with
    // one that fails to load, does not keep the previous map's picture.
    if (auto* old = backdrop_.Get()) engine::SceneObject::DestroyImmediate(old);
    backdrop_ = {};
    const std::string& far = _mapData->FarImg.value_or("");
    if (far.empty()) return;
    auto path = PathHelper::Join(Config::ParallaxLibFolder(), far);
    if (!path) return;
    auto texture = GM::Texture(*path);
    if (!texture) return;
    engine::SceneObject* quad = CreateQuad(Object());
    backdrop_ = quad;
    quad->SetLayer(Object()->Layer());
    const float w = static_cast<float>(_mapData->Width), h = static_cast<float>(_mapData->Height);
    // The quad is centred on its origin, so it is scaled to the map's size and moved by half of
    // it. A 20 x 15 map gives centre (10, -7.5), covering x from 0 to 20 and y from 0 down to -15.
    quad->SetLocalScale({w, h, 0});
    quad->SetPosition({w * 0.5f, -h * 0.5f, 0});
    // Opaque, so it is drawn before, and behind, every tile.
    quad->GetComponent<engine::MeshRenderer>()->material =
        engine::Material::Create("Unlit/Texture", std::move(texture));
}

// Until Initialize has built the grid, this and the three questions below answer blocked, so an
// actor cannot walk on a map that is not there yet.
bool SceneMapDraw::IsCollider(engine::Vec3 vPos, int dir) const {
    return !grid_ || Passability::IsCollider(*grid_, vPos, dir);
}
bool SceneMapDraw::CurCollision(engine::Vec3 pos, engine::Vec3 dir) const {
    return !grid_ || Passability::CurCollision(*grid_, pos, dir);
}
bool SceneMapDraw::GetNextCollisionAt(engine::Vec3 vPos, engine::Vec3 dir) const {
    return !grid_ || Passability::GetNextCollisionAt(*grid_, vPos, dir);
}
bool SceneMapDraw::GetCollisionAt(engine::Vec3 vPos, engine::Vec3 dir) const {
    return !grid_ || Passability::GetCollisionAt(*grid_, vPos, dir);
}

std::vector<int> SceneMapDraw::FindPath(engine::Vec3 start, engine::Vec3 end) {
    return astar ? astar->FindPath(start, end) : std::vector<int>{};
}

void SceneMapDraw::GetNeighbors(engine::Vec2 pos, std::vector<Node*>& out) {
    if (astar) astar->GetNeighbors(pos, out);
}

// The test is stored even when no path finder exists, so it may be set before or after Initialize.
void SceneMapDraw::SetSolidEventTest(MapPathFinder::SolidTest test) {
    solidTest_ = std::move(test);
    if (astar) astar->SetSolidTest(solidTest_);
}
