/*
 * Turns a rectangle of one map layer into a single mesh, one textured quad for each tile that can
 * be shown. Configure must come first, as it stores the grid, the layer and the rectangle and
 * readies the mesh components. After that RefreshTileData can be called whenever tiles change:
 * FillData rebuilds the vertex, UV and triangle arrays from the grid, and the mesh is refilled
 * from them. Depth comes from each tile's layer class, so one chunk can hold tiles at different
 * depths.
 */
#include "mapengine/TileChunk.h"

#include <string>

#include "data/CheckedAccess.h"
#include "data/Config.h"

bool TileChunk::DepthOf(int layerClass, int rowInChunk, float& z) {
    // Depth code by layer class: under the actors, sorted by row, over everything.
    const int* code = CheckedAt(Config::MapLayerDepth, layerClass);
    // False means the layer class has no depth code; FillData then leaves the tile out.
    if (!code) return false;
    switch (*code) {
        case -1:
            // The row is counted within the chunk, so z starts at -1 in each chunk and falls by
            // YZscale per row: row 3 gets -1 - 3 * YZscale.
            z = -1.0f - Config::YZscale * static_cast<float>(rowInChunk);
            break;
        case -2:
            z = -5.5f;
            break;
        default:
            z = 0.0f;
            break;
    }
    return true;
}

void TileChunk::Configure(const TileGrid& grid, std::shared_ptr<engine::Material> material,
                          int layer, int startTileX, int startTileY, int tileChunkWidth,
                          int tileChunkHeight) {
    // The chunk keeps a plain pointer and reads through it at each refresh, so the grid has to
    // outlive the chunk or be replaced by another Configure.
    mapdata = &grid;
    MapLayerIdx = layer;
    StartTileX = startTileX;
    StartTileY = startTileY;
    TileWidth = tileChunkWidth;
    TileHeight = tileChunkHeight;
    Object()->SetName("TileChunk" + std::to_string(startTileX) + std::to_string(startTileY));
    m_meshFilter = Object()->GetComponent<engine::MeshFilter>();
    // Existing components are reused, so configuring a chunk again does not stack a second filter
    // or renderer on the object.
    if (!m_meshFilter) m_meshFilter = Object()->AddComponent<engine::MeshFilter>();
    auto* renderer = Object()->GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = Object()->AddComponent<engine::MeshRenderer>();
    renderer->material = std::move(material);
    renderer->sortingOrder = 0;
    // Quads are written column by column, not in depth order, so the renderer has to sort them
    // within the mesh.
    renderer->sortQuadsByZ = true;
}

void TileChunk::OnDestroy() {
    if (m_meshFilter && !m_meshFilter->IsDestroyed()) m_meshFilter->mesh.reset();
}

void TileChunk::RefreshTileData() {
    FillData();
    if (m_meshFilter && !m_meshFilter->IsDestroyed()) {
        if (!m_meshFilter->mesh) m_meshFilter->mesh = std::make_shared<engine::Mesh>();
        engine::Mesh& mesh = *m_meshFilter->mesh;
        // The new arrays may be shorter than the last ones; clearing first keeps old triangles
        // from pointing past the new vertices.
        mesh.Clear();
        mesh.SetVertices(m_vertices);
        mesh.SetUVs(m_uv);
        mesh.SetTriangles(m_triangles);
        mesh.RecalculateNormals();
    }
    ++refreshes_;
}

void TileChunk::FillData() {
    const int w = TileWidth > 0 ? TileWidth : 0;
    const int h = TileHeight > 0 ? TileHeight : 0;
    const auto quads = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) + 1;
    // The arrays are sized for a full chunk so the loops can write by index; v and t count what
    // was really used, and the rest is cut off at the end.
    m_vertices.resize(4 * quads);
    m_uv.resize(4 * quads);
    m_triangles.resize(6 * quads);
    std::size_t v = 0, t = 0;

    const TileGrid* g = mapdata;
    const int mapW = g ? g->Width() : 0;
    const int mapH = g ? g->Height() : 0;
    const int classes = g ? g->LayerClassCount() : 0;
    const int tsW = g ? g->TilesetColumns() : 0;
    const int tsH = g ? g->TilesetRows() : 0;
    // A tileset image narrower or shorter than one tile has no tiles to show.
    const bool drawable = g && tsW > 0 && tsH > 0;

    for (int tx = 0; drawable && tx < w; ++tx) {
        for (int ty = 0; ty < h; ++ty) {
            const int x = StartTileX + tx, y = StartTileY + ty;
            // Chunks on the right and bottom edges may reach past the map. Without the x test, the
            // index y * mapW + x would run on into the next row.
            if (x >= mapW || y >= mapH) continue;
            const int id = g->TileAt(MapLayerIdx, y * mapW + x);
            if (id < 0 || id >= classes) continue;
            float z = 0;
            if (!DepthOf(g->LayerClass(id), ty, z)) continue;

            const float fx = static_cast<float>(tx), fy = static_cast<float>(ty);
            // Corners go top left, bottom left, bottom right, top right, relative to the chunk,
            // with y pointing down the map as negative. Tile (2, 1) spans x 2 to 3 and y -1 to -2.
            m_vertices[v + 0] = {fx, -fy, z};
            m_vertices[v + 1] = {fx, -fy - 1, z};
            m_vertices[v + 2] = {fx + 1, -fy - 1, z};
            m_vertices[v + 3] = {fx + 1, -fy, z};

            const int base = static_cast<int>(v);
            m_triangles[t + 0] = base + 1;
            m_triangles[t + 1] = base;
            m_triangles[t + 2] = base + 3;
            m_triangles[t + 3] = base + 1;
            m_triangles[t + 4] = base + 3;
            m_triangles[t + 5] = base + 2;

            const float col = static_cast<float>(id % tsW), row = static_cast<float>(id / tsW);
            const float cw = static_cast<float>(tsW), ch = static_cast<float>(tsH);
            // v is 1 at the image's top, so rows are subtracted from 1. With 8 columns and 4 rows,
            // id 9 is column 1, row 1: u runs from 0.125 to 0.25 and v from 0.75 down to 0.5.
            m_uv[v + 0] = {col / cw, 1 - row / ch};
            m_uv[v + 1] = {col / cw, 1 - (row + 1) / ch};
            m_uv[v + 2] = {(col + 1) / cw, 1 - (row + 1) / ch};
            m_uv[v + 3] = {(col + 1) / cw, 1 - row / ch};

            v += 4;
            t += 6;
        }
    }
    m_vertices.resize(v);
    m_uv.resize(v);
    m_triangles.resize(t);
}
