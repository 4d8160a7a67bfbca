#pragma once
// A* search over the cells of a map. The graph (the map view) hands out one Node per
// cell per search with passability and solid events already applied; the search
// returns the chain of nodes from start to goal.
//
// The open list is a binary heap. Among open nodes of equal estimated cost the one
// with the larger cost so far (nearer the goal) is taken first, then the one opened
// first, so equal searches always give equal paths.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

struct Node {
    // Cost so far plus the heuristic to the goal: the sort key.
    float estimatedCost = 0.01f;
    // Cost from the start.
    float nodeTotalCost = 1.0f;
    // The cell cannot be entered in this search.
    bool bObstacle = false;
    // The node this one was reached from.
    Node* partent = nullptr;
    // The cell's corner in whole numbers: cell (x, y) has position (x, -y).
    engine::Vec2 position;

    Node() = default;
    // Truncates the world point toward zero, so an actor standing at the cell centre
    // (x + 0.5, -y - 0.5) gives (x, -y).
    explicit Node(engine::Vec3 worldPoint);

    // -1 when this one's estimated cost is smaller, 1 when the other's is, 0 otherwise.
    int CompareTo(const Node& other) const;
    void MarkAsObstacle() { bObstacle = true; }

    // Where the node stands in the running search.
    enum class State : std::uint8_t { Unseen, Open, Closed };
    State state = State::Unseen;
};

// What the search asks of the map: the open neighbours of a cell, in the order up,
// left, down, right. The nodes belong to the graph and stay valid for the search.
class PathGraph {
  public:
    virtual ~PathGraph() = default;
    virtual void GetNeighbors(engine::Vec2 pos, std::vector<Node*>& out) = 0;
};

// The open list: a binary heap of nodes by estimated cost (ties as above). A node
// whose cost improves is pushed again; the stale entry is passed over when it
// surfaces.
class PriorityQueue {
  public:
    void Push(Node* node);
    // The open node with the lowest estimated cost, or null when none is left.
    Node* First();
    // Takes the node First answered off the list.
    void Pop();
    // The open nodes held, each once (stale entries are not counted).
    int Length() const;
    void Clear() {
        entries_.clear();
        seq_ = 0;
    }
    // One line a node: "--->pos:" position "--->cost" estimated cost.
    std::string ToString() const;

  private:
    struct Entry {
        float estimated;
        float total;
        std::uint32_t seq;
        Node* node;
    };
    static bool After(const Entry& a, const Entry& b);
    static bool Live(const Entry& e);
    void DropStale();
    std::vector<Entry> entries_;
    std::uint32_t seq_ = 0;
};

class AStar {
  public:
    explicit AStar(PathGraph& graph) : mdate(graph) {}

    // The nodes from start to goal, both included; empty when the goal cannot be reached.
    std::vector<Node*> FindPath(Node* start, const Node* goal);
    // Euclidean distance: both the heuristic and the cost of one step.
    static float HeuristicEstimateCost(const Node& curNode, const Node& goalNode);
    // Follows partent back from node and returns the chain start first.
    static std::vector<Node*> CalculatePath(Node* node);

  private:
    PathGraph& mdate;
    PriorityQueue openList;
    std::vector<Node*> neighbours_;
};
