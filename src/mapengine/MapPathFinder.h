#pragma once
// Path finding over one map: the node table of a search, the neighbours of a cell
// with passability and solid events applied, and the conversion of a node path into
// move codes (0 down, 1 left, 2 right, 3 up).
//
// A tile step is tested on every expansion, from the side it is actually taken, so
// a cell that is closed from one side but open from another is still reached through
// the open side. Only the solid-event test is remembered per cell for the search.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Math.h"
#include "mapengine/AStar.h"
#include "mapengine/TileGrid.h"

class MapPathFinder : public PathGraph {
  public:
    // Answers whether a solid event (or the hero) stands on the cell whose centre is
    // given. The running game's event manager installs it; without one no cell holds
    // an event.
    using SolidTest = std::function<bool(engine::Vec3 cellCentre)>;

    explicit MapPathFinder(const TileGrid& grid);

    void SetSolidTest(SolidTest test) { solid_ = std::move(test); }

    // Move codes from the start cell to the end cell, empty when there is no path (or
    // start and end are the same cell).
    std::vector<int> FindPath(engine::Vec3 start, engine::Vec3 end);
    // The open neighbour nodes of a node position, in the order up, left, down, right.
    void GetNeighbors(engine::Vec2 pos, std::vector<Node*>& out) override;
    // Move codes of consecutive node positions; fewer than two nodes give none.
    static std::vector<int> PathToCommand(const std::vector<Node*>& nodes);

    // The node table of the last search, one slot per cell (x + y * Width).
    const std::vector<Node>& Nodes() const { return nodes; }

  private:
    void ResetTable();

    const TileGrid& grid_;
    SolidTest solid_;
    AStar astar;
    std::vector<Node> nodes;
    // Per cell for the running search: 0 not asked yet, 1 free, 2 a solid event.
    std::vector<std::uint8_t> solidKnown_;
};
