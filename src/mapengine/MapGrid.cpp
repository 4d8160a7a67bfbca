/*
 * Lays a grid over a map and keeps at most one icon sprite for each cell. SetMap sizes the grid
 * and creates the slots, row by row from the top left; SetTileIcon fills a slot on first use, and
 * IntToVector gives the world centre of a cell for placing icons. The grid object is scaled to the
 * whole map, so its child icons need the inverse scale.
 */
#include "mapengine/MapGrid.h"

#include <cmath>

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/PathHelper.h"
#include "engine/Log.h"
#include "engine/Mesh.h"
#include "mapengine/ResCreator.h"
#include "services/images/SpriteExtend.h"

void MapGrid::SetMap(int w, int h, float tw) {
    // The old icons go first, because assigning objlist below would drop the only references kept
    // to them here.
    DestroyAll();
    // A damaged size makes a grid of no cells rather than a huge or negative one.
    if (w < 0 || h < 0 || !(tw > 0) || !std::isfinite(tw)) w = h = 0;
    Row = h;
    Col = w;
    // Keeps TileWidth positive even when the given width was refused.
    TileWidth = tw > 0 && std::isfinite(tw) ? tw : 1;
    const float ww = static_cast<float>(w) * TileWidth, wh = static_cast<float>(h) * TileWidth;
    Object()->SetLocalScale({ww, wh, 1});
    // Centres the quad so that its top-left corner is on the origin: 20 x 15 cells of width 1 put
    // it at (10, -7.5).
    Object()->SetPosition({ww / 2, -wh / 2, static_cast<float>(Config::EvDepthEdit)});
    // Both factors are widened before multiplying, so the product is not computed in int.
    objlist.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), {});
}

void MapGrid::SetVisable(bool on) {
    if (auto* r = Object()->GetComponent<engine::MeshRenderer>()) r->SetEnabled(on);
}

engine::Vec3 MapGrid::IntToVector(int index) const {
    // Without columns the division below would be by zero.
    if (Col <= 0) return Object()->Position();
    const int column = index % Col, row = index / Col;
    const engine::Vec3 scale = Object()->LossyScale();
    const engine::Vec3 at = Object()->Position();
    // In that 20 x 15 grid, index 23 is column 3, row 1: x = 3.5 - 10 + 10 = 3.5 and y = 7.5 - 1.5
    // - 7.5 = -1.5.
    return {TileWidth * (static_cast<float>(column) + 0.5f) - scale.x / 2 + at.x,
            scale.y / 2 - TileWidth * (static_cast<float>(row) + 0.5f) + at.y, at.z};
}

// Null covers both an index without a slot and a cell without an icon.
engine::SpriteRenderer* MapGrid::IconAt(int index) const {
    const auto* slot = CheckedAt(objlist, index);
    return slot ? slot->Get() : nullptr;
}

void MapGrid::SetTileIcon(int pos, const std::string& icon, int headindex) {
    auto* slot = CheckedAt(objlist, pos);
    if (!slot) return;
    if (engine::Log::Enabled()) engine::Log::Info("icon cell " + std::to_string(pos));
    engine::SpriteRenderer* renderer = slot->Get();
    // The sprite object is made once for a cell; later calls only change its picture.
    if (!renderer) {
        engine::Log::Info("Chuangjian");
        engine::SceneObject* o = ResCreator::NewEventSprite(Object());
        o->SetParent(Object(), true);
        o->SetPosition(IntToVector(pos));
        // The grid quad is scaled to the map; the icon keeps its own size.
        const engine::Vec3 s = Object()->LossyScale();
        o->SetLocalScale({s.x != 0 ? 1 / s.x : 1, s.y != 0 ? 1 / s.y : 1, 1});
        renderer = o->GetComponent<engine::SpriteRenderer>();
        *slot = renderer;
    }
    // Tested first, so that icon[0] below is read from a name with at least one character.
    if (icon.empty()) {
        engine::Log::Info("空的");
        renderer->sprite = ResCreator::emptySprite;
    } else if (icon == "role") {
        renderer->sprite = ResCreator::roleSprite;
    } else if (icon == "hero") {
        renderer->sprite = ResCreator::heroSprite;
    } else if (icon == "miss") {
        renderer->sprite = ResCreator::missSprite;
    } else if (icon[0] == '[') {
        // A name starting with '[' picks a tile of tileImg by headindex; the name's remaining text
        // is not used.
        auto tile = SpriteExtend::CreateMaptile(tileImg, headindex);
        renderer->sprite = tile ? *tile : ResCreator::emptySprite;
    } else {
        // Other names are files in the character folder. A path that cannot be joined or a picture
        // that cannot be set shows the empty sprite.
        auto path = PathHelper::Join(Config::CharacterLibFolder(), icon);
        if (!path || !SpriteExtend::SetSpriteHead(*renderer, *path, headindex))
            renderer->sprite = ResCreator::emptySprite;
    }
}

void MapGrid::DestroyObj(int index) {
    auto* slot = CheckedAt(objlist, index);
    if (!slot) return;
    // The sprite's whole object is destroyed, not just its renderer, and the slot is then emptied
    // for reuse.
    if (auto* r = slot->Get()) engine::SceneObject::DestroyImmediate(r->Object());
    *slot = {};
}

void MapGrid::DestroyAll() {
    for (auto& slot : objlist)
        if (auto* r = slot.Get()) engine::SceneObject::DestroyImmediate(r->Object());
    objlist.clear();
}

void MapGrid::SetHeadIconPos(int oldindex, int newindex) {
    if (oldindex == newindex) return;
    auto* from = CheckedAt(objlist, oldindex);
    auto* to = CheckedAt(objlist, newindex);
    if (!from || !to) return;
    engine::SpriteRenderer* moved = from->Get();
    // An empty source cell changes nothing, so the icon in the destination cell stays.
    if (!moved) return;
    // The destination's icon is destroyed before its slot is overwritten, or its object would stay
    // in the scene with no slot to reach it.
    DestroyObj(newindex);
    moved->Object()->SetPosition(IntToVector(newindex));
    *to = moved;
    *from = {};
}
