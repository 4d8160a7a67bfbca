#pragma once
// A small in-memory map and tileset for the map-engine tests: three layers of tile
// numbers, per-tile passability and layer-class bytes.
#include <string>
#include <vector>

#include "mapengine/TileGrid.h"

struct TestGrid : TileGrid {
    int w, h;
    std::vector<std::vector<int>> layers;
    std::vector<int> collider, cengji;
    int tsColumns = 8, tsRows = 8;

    TestGrid(int width, int height)
        : w(width),
          h(height),
          layers(3, std::vector<int>(static_cast<std::size_t>(width * height), -1)) {}

    // Adds a tile with these bytes and answers its number.
    int AddTile(int bits, int layerClass) {
        collider.push_back(bits);
        cengji.push_back(layerClass);
        return static_cast<int>(collider.size()) - 1;
    }
    void Set(int layer, int x, int y, int tile) {
        layers[layer][static_cast<std::size_t>(y * w + x)] = tile;
    }
    void Fill(int layer, int tile) { layers[layer].assign(layers[layer].size(), tile); }

    // Draws a maze from text rows: '#' a closed tile, '.' an open one, ' ' no tile; any
    // other letter names a tile given in extra (first letter -> extra[0], ...).
    static TestGrid FromRows(const std::vector<std::string>& rows) {
        TestGrid g(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
        const int open = g.AddTile(0, 0), wall = g.AddTile(15, 0);
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                if (c == '#') g.Set(0, x, y, wall);
                if (c == '.') g.Set(0, x, y, open);
            }
        return g;
    }

    int Width() const override { return w; }
    int Height() const override { return h; }
    int LayerCount() const override { return static_cast<int>(layers.size()); }
    int TileAt(int layer, int cell) const override {
        if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
        const auto& l = layers[static_cast<std::size_t>(layer)];
        return cell >= 0 && cell < static_cast<int>(l.size()) ? l[static_cast<std::size_t>(cell)]
                                                              : -1;
    }
    int ColliderCount() const override { return static_cast<int>(collider.size()); }
    int Collider(int t) const override {
        return t >= 0 && t < static_cast<int>(collider.size())
                   ? collider[static_cast<std::size_t>(t)]
                   : -1;
    }
    int LayerClassCount() const override { return static_cast<int>(cengji.size()); }
    int LayerClass(int t) const override {
        return t >= 0 && t < static_cast<int>(cengji.size()) ? cengji[static_cast<std::size_t>(t)]
                                                             : -1;
    }
    int TilesetColumns() const override { return tsColumns; }
    int TilesetRows() const override { return tsRows; }
};
