#pragma once
// What the map engine reads of one map and its tileset: the tile layers cell by cell,
// and per tile the passability byte and the layer class. Both the map view of a
// running game and the editor's view read through it, so the rules that sit on top
// (passability, path finding, chunk building) never touch the records' storage.
//
// Every read is range-checked by the implementation: a cell, layer or tile outside
// the data reads as empty (-1) or as "no byte" (-1), never out of bounds.

class TileGrid {
  public:
    virtual ~TileGrid() = default;

    // Map size in cells.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // How many tile layers the map holds: at most the three drawn, fewer when its
    // file has fewer. A layer at or past the count reads as empty cells.
    virtual int LayerCount() const = 0;
    // Tile number of cell index x + y * Width on that layer, -1 for an empty cell or
    // anything outside the data.
    virtual int TileAt(int layer, int cell) const = 0;

    // Number of passability bytes the tileset has; tiles at or beyond it have none.
    virtual int ColliderCount() const = 0;
    // Passability byte of a tile (1 top, 2 right, 4 left, 8 bottom closed), -1 for none.
    virtual int Collider(int tile) const = 0;
    // Number of layer-class bytes the tileset has.
    virtual int LayerClassCount() const = 0;
    // Layer class of a tile (0 under actors, 1 sorted by row, 2 over all), -1 for none.
    virtual int LayerClass(int tile) const = 0;

    // Tileset image size in 32-pixel tiles.
    virtual int TilesetColumns() const = 0;
    virtual int TilesetRows() const = 0;
};
