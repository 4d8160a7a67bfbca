/*
 * Finds a cheapest path with A* over the nodes that mdate hands out. FindPath takes the most
 * promising node from openList, closes it and opens or improves its neighbours, linking each to
 * its predecessor through partent; CalculatePath follows those links back. The heap is never
 * reordered in place: an improved node is pushed again and its old entry is skipped once it
 * surfaces. Only the start node is reset by a search, so the other nodes must not still carry a
 * state from an earlier one.
 */
#include "mapengine/AStar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Log.h"

namespace {

std::string PosText(engine::Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", p.x, p.y);
    return buf;
}

std::string CostText(float c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", c);
    return buf;
}

}  // namespace

// Truncates toward zero; adding 0.0f turns a negative zero into a plain one, so (3.7, -0.4)
// becomes (3, 0).
Node::Node(engine::Vec3 worldPoint)
    : position{std::trunc(worldPoint.x) + 0.0f, std::trunc(worldPoint.y) + 0.0f} {}

int Node::CompareTo(const Node& other) const {
    if (estimatedCost < other.estimatedCost) return -1;
    if (other.estimatedCost < estimatedCost) return 1;
    return 0;
}

// True when a should come out after b.
bool PriorityQueue::After(const Entry& a, const Entry& b) {
    // The lowest estimate comes out first. On a tie the larger cost so far wins, as less remains
    // to the goal: with estimates of 10, a total of 6 precedes 4. After that the earlier push
    // wins.
    if (a.estimated != b.estimated) return a.estimated > b.estimated;
    if (a.total != b.total) return a.total < b.total;
    return a.seq > b.seq;
}

// The costs are copied into the entry because the node's own may change later, which would break
// the heap's order.
void PriorityQueue::Push(Node* node) {
    entries_.push_back({node->estimatedCost, node->nodeTotalCost, seq_++, node});
    std::push_heap(entries_.begin(), entries_.end(), After);
}

// An entry is stale when its node was closed or has been pushed again cheaper.
bool PriorityQueue::Live(const Entry& e) {
    // Exact comparison works here, since the entry holds a copy of the very float it is compared
    // with.
    return e.node->state != Node::State::Closed && e.estimated == e.node->estimatedCost;
}

int PriorityQueue::Length() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), Live));
}

// Cleans only the front; stale entries deeper down stay until they surface, which is why Length
// counts the live ones.
void PriorityQueue::DropStale() {
    while (!entries_.empty()) {
        if (Live(entries_.front())) return;
        std::pop_heap(entries_.begin(), entries_.end(), After);
        entries_.pop_back();
    }
}

Node* PriorityQueue::First() {
    DropStale();
    return entries_.empty() ? nullptr : entries_.front().node;
}

void PriorityQueue::Pop() {
    DropStale();
    if (entries_.empty()) return;
    std::pop_heap(entries_.begin(), entries_.end(), After);
    entries_.pop_back();
}

std::string PriorityQueue::ToString() const {
    // Sorts a copy, leaving the heap as it is; the swapped arguments put the entries in the order
    // they would come out.
    std::vector<Entry> sorted = entries_;
    std::sort(sorted.begin(), sorted.end(),
              [](const Entry& a, const Entry& b) { return After(b, a); });
    std::string out;
    for (const Entry& e : sorted) {
        if (!Live(e)) continue;
        out += "--->pos:" + PosText(e.node->position) + "--->cost" + CostText(e.estimated) + "\n";
    }
    return out;
}

// Straight-line distance, used both as the estimate to the goal and as the cost of a step between
// neighbours.
float AStar::HeuristicEstimateCost(const Node& curNode, const Node& goalNode) {
    const float dx = curNode.position.x - goalNode.position.x;
    const float dy = curNode.position.y - goalNode.position.y;
    return std::sqrt(dx * dx + dy * dy);
}

std::vector<Node*> AStar::CalculatePath(Node* node) {
    std::vector<Node*> path;
    for (Node* n = node; n; n = n->partent) path.push_back(n);
    std::reverse(path.begin(), path.end());
    return path;
}

std::vector<Node*> AStar::FindPath(Node* start, const Node* goal) {
    const bool logging = engine::Log::Enabled();
    openList.Clear();
    start->partent = nullptr;
    start->nodeTotalCost = 0;
    start->estimatedCost = HeuristicEstimateCost(*start, *goal);
    start->state = Node::State::Open;
    openList.Push(start);

    while (Node* current = openList.First()) {
        if (logging)
            engine::Log::Info(PosText(current->position) +
                              "----------------------->cost:" + CostText(current->estimatedCost));
        // Compared by position, so goal may be a different object from the map's node there, and
        // the path ends with the latter.
        if (current->position == goal->position) return CalculatePath(current);
        // Must precede the Closed mark: Pop drops stale entries first, so a node already closed
        // would be discarded and the next live one removed with it.
        openList.Pop();
        current->state = Node::State::Closed;

        neighbours_.clear();
        mdate.GetNeighbors(current->position, neighbours_);
        for (Node* n : neighbours_) {
            if (n->state == Node::State::Closed) continue;
            const float g = HeuristicEstimateCost(*current, *n) + current->nodeTotalCost;
            const float h = HeuristicEstimateCost(*n, *goal);
            if (n->state != Node::State::Open) {
                n->partent = current;
                n->nodeTotalCost = g;
                n->estimatedCost = g + h;
                n->state = Node::State::Open;
                openList.Push(n);
                if (logging)
                    engine::Log::Info("add ---->neighbour:" + PosText(n->position) +
                                      "---->cost:" + CostText(n->estimatedCost));
            } else if (g + h < n->estimatedCost) {
                n->partent = current;
                n->estimatedCost = g + h;
                n->nodeTotalCost = g;
                // The lowered estimate no longer matches the older entry, which thereby becomes
                // stale.
                openList.Push(n);
                if (logging)
                    engine::Log::Info("has neighbour:" + PosText(n->position) +
                                      "---->cost:" + CostText(n->estimatedCost));
            }
        }
    }
    // A found path holds at least the start, so an empty result always means failure.
    engine::Log::Warn("goal not found");
    return {};
}
