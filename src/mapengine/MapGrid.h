#pragma once
// The event layer of the editor's map view: a quad over the map that draws the cell
// grid, and one icon per cell that holds an event. Icons are made on first use per
// cell; an icon shows the hero, an ordinary character, a missing template, a tile of
// the tileset ("[..." names) or the head of a character sheet.
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"

class MapGrid : public engine::Component {
  public:
    float TileWidth = 1;
    int Row = 10;
    int Col = 10;
    std::shared_ptr<engine::Texture> tileImg;

    // Row = h, Col = w; removes every icon; covers w x h cells of side tw from the
    // world origin down and right, at the event-layer depth.
    void SetMap(int w, int h, float tw);
    // Shows or hides the grid quad; the icons stay.
    void SetVisable(bool on);
    void SetTileSetImage(std::shared_ptr<engine::Texture> img) { tileImg = std::move(img); }
    // Sets cell pos's icon by name; a cell outside the grid is ignored.
    void SetTileIcon(int pos, const std::string& icon, int headindex);
    // Moves an icon to another cell, replacing the icon there.
    void SetHeadIconPos(int oldindex, int newindex);
    void DestroyObj(int index);
    void DestroyAll();
    // The world centre of a cell.
    engine::Vec3 IntToVector(int index) const;

    // The icon renderer of a cell, or null.
    engine::SpriteRenderer* IconAt(int index) const;
    int SlotCount() const { return static_cast<int>(objlist.size()); }

  private:
    std::vector<engine::Ref<engine::SpriteRenderer>> objlist;
};
