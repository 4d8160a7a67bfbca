/*
 * Turns two world points into a list of move codes. FindPath clears the per-cell table, checks
 * both ends and starts the A* search, which sees this object as its graph and gets open cells from
 * GetNeighbors; PathToCommand then converts the node chain. The nodes handed out point into the
 * table, so they hold only until ResetTable runs again.
 */
#include "mapengine/MapPathFinder.h"

#include <cstdio>
#include <string>

#include "engine/Log.h"
#include "mapengine/Passability.h"

namespace {

std::string PointText(engine::Vec3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return buf;
}

constexpr engine::Vec3 kDirections[4] = {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};

}  // namespace

MapPathFinder::MapPathFinder(const TileGrid& grid) : grid_(grid), astar(*this) {}

void MapPathFinder::ResetTable() {
    const int w = grid_.Width(), h = grid_.Height();
    // A side of zero or less gives an empty table. The cast comes before the multiplication, so
    // the product is formed in size_t and not in int.
    const std::size_t cells = w > 0 && h > 0 ? static_cast<std::size_t>(w) * h : 0;
    nodes.assign(cells, Node{});
    solidKnown_.assign(cells, 0);
}

std::vector<int> MapPathFinder::FindPath(engine::Vec3 start, engine::Vec3 end) {
    ResetTable();

    // The goal node stays outside the table, so a table node can match it by position but never by
    // address.
    Node startNode(start);
    Node goalNode(end);
    if (engine::Log::Enabled()) engine::Log::Info("find path" + PointText(start) + PointText(end));

    const engine::Vec3 startPos{startNode.position.x, startNode.position.y, 0};
    const engine::Vec3 goalPos{goalNode.position.x, goalNode.position.y, 0};
    if (!Passability::IsValidTilePos(grid_, startPos) ||
        !Passability::IsValidTilePos(grid_, goalPos)) {
        engine::Log::Warn("goal not found");
        return {};
    }
    // The start lives in the table too, so a neighbour never opens the start cell again.
    Node& first = nodes[static_cast<std::size_t>(Passability::GetIndex(grid_, startPos))];
    first.position = startNode.position;
    return PathToCommand(astar.FindPath(&first, &goalNode));
}

void MapPathFinder::GetNeighbors(engine::Vec2 pos, std::vector<Node*>& out) {
    // Asked outside a search, or after the map changed size: a fresh table.
    const int w = grid_.Width(), h = grid_.Height();
    if (nodes.size() != (w > 0 && h > 0 ? static_cast<std::size_t>(w) * h : 0)) ResetTable();
    const engine::Vec3 from{pos.x, pos.y, 0};
    for (const engine::Vec3& dir : kDirections) {
        const engine::Vec3 p = from + dir;
        // This test keeps the index below inside the table.
        if (!Passability::IsValidTilePos(grid_, p)) continue;
        // The edge, not the cell: a step blocked from this side says nothing about
        // the cell's other sides.
        if (Passability::GetCollisionAt(grid_, from, dir)) continue;
        const auto cell = static_cast<std::size_t>(Passability::GetIndex(grid_, p));
        Node& node = nodes[cell];
        // The first visit in a search fills in the position and asks the solid test; later visits
        // from other sides reuse the answer.
        if (solidKnown_[cell] == 0) {
            node.position = {p.x, p.y};
            // A cell extends right and down from its corner, so cell (3, -2) is asked about at
            // (3.5, -2.5).
            const bool solid = solid_ && solid_(engine::Vec3{p.x + 0.5f, p.y - 0.5f, 0});
            solidKnown_[cell] = solid ? 2 : 1;
            if (solid) node.MarkAsObstacle();
        }
        if (!node.bObstacle) out.push_back(&node);
    }
}

std::vector<int> MapPathFinder::PathToCommand(const std::vector<Node*>& nodes) {
    std::vector<int> codes;
    if (nodes.size() < 2) return codes;
    codes.reserve(nodes.size() - 1);
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        // From (2, -1) to (3, -1) the difference is (1, 0), which SideEntered turns into 2, a step
        // right.
        const engine::Vec2 d = nodes[i + 1]->position - nodes[i]->position;
        const int side = Passability::SideEntered({d.x, d.y, 0});
        if (side < 0) continue;  // not a unit step: no move code says it
        if (engine::Log::Enabled()) engine::Log::Warn(std::to_string(side));
        codes.push_back(side);
    }
    return codes;
}
