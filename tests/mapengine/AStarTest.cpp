/*
 * Checks the path search on small graphs built by hand, then a node's own arithmetic and the queue
 * of open nodes. The search is given a graph and two nodes, and gets neighbours from the graph by
 * position, so the links have to be in place before FindPath runs. The queue is tried without any
 * search: the test itself sets the costs and states.
 */
#include "mapengine/AStar.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>
#include "support/ExpectedWarnings.h"

namespace {

// A graph given by hand: positions and their neighbours.
struct HandGraph : PathGraph {
    // A std::map leaves its elements in place when others are added, so the Node pointers handed
    // out by At and GetNeighbors stay valid while the graph grows.
    std::map<std::pair<int, int>, Node> nodes;
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> edges;
    Node& At(int x, int y) {
        Node& n = nodes[{x, y}];
        n.position = {static_cast<float>(x), static_cast<float>(y)};
        return n;
    }
    void Link(int ax, int ay, int bx, int by) {
        At(ax, ay);
        At(bx, by);
        edges[{ax, ay}].push_back({bx, by});
        edges[{bx, by}].push_back({ax, ay});
    }
    // A position without links gets an empty list from operator[], so it is a dead end and not an
    // error.
    void GetNeighbors(engine::Vec2 pos, std::vector<Node*>& out) override {
        for (auto p : edges[{static_cast<int>(pos.x), static_cast<int>(pos.y)}])
            out.push_back(&nodes[p]);
    }
};

TEST(AStar, StartOnTheGoalGivesThatNode) {
    HandGraph g;
    Node& s = g.At(0, 0);
    AStar astar(g);
    const auto path = astar.FindPath(&s, &s);
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(path[0], &s);
}

TEST(AStar, ImprovesAnOpenNodeOnlyWhenStrictlyCheaper) {
    // Two routes of different length to (2, 0): the direct one wins, start first.
    HandGraph g;
    g.Link(0, 0, 1, 0);
    g.Link(1, 0, 2, 0);
    g.Link(0, 0, 0, 1);
    g.Link(0, 1, 1, 1);
    g.Link(1, 1, 2, 1);
    g.Link(2, 1, 2, 0);
    // This goal is not one of the graph's nodes, so it has to be matched by position. The short
    // route costs 1 + 1 = 2, the long one 4.
    Node goal;
    goal.position = {2, 0};
    AStar astar(g);
    const auto path = astar.FindPath(&g.At(0, 0), &goal);
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[0]->position, (engine::Vec2{0, 0}));
    EXPECT_EQ(path[1]->position, (engine::Vec2{1, 0}));
    EXPECT_EQ(path[2]->position, (engine::Vec2{2, 0}));
    EXPECT_FLOAT_EQ(path[2]->nodeTotalCost, 2.0f);
}

TEST(AStar, UnreachableGoalGivesEmpty) {
    support::ExpectWarnings(1);
    HandGraph g;
    g.Link(0, 0, 1, 0);
    Node goal;
    goal.position = {5, 5};
    AStar astar(g);
    EXPECT_TRUE(astar.FindPath(&g.At(0, 0), &goal).empty());
}

TEST(AStar, NodeBasics) {
    // Fractions are cut towards zero: rounding down would turn -3.2 into -4.
    Node n({2.7f, -3.2f, 0});
    EXPECT_EQ(n.position, (engine::Vec2{2, -3}));
    EXPECT_FLOAT_EQ(n.estimatedCost, 0.01f);
    EXPECT_FLOAT_EQ(n.nodeTotalCost, 1.0f);
    EXPECT_FALSE(n.bObstacle);
    Node m;
    m.estimatedCost = 5;
    EXPECT_EQ(n.CompareTo(m), -1);
    EXPECT_EQ(m.CompareTo(n), 1);
    EXPECT_EQ(m.CompareTo(m), 0);
    Node a, b;
    a.position = {0, 0};
    b.position = {3, 4};
    EXPECT_FLOAT_EQ(AStar::HeuristicEstimateCost(a, b), 5.0f);
}

TEST(AStar, PriorityQueueHandsOutCheapestFirstAndSkipsStale) {
    Node a, b, c;
    a.estimatedCost = 3;
    b.estimatedCost = 1;
    c.estimatedCost = 2;
    a.position = {1, 0};
    for (Node* n : {&a, &b, &c}) n->state = Node::State::Open;
    PriorityQueue q;
    q.Push(&a);
    q.Push(&b);
    q.Push(&c);
    a.estimatedCost = 0.5f;  // improved: pushed again, the old entry goes stale
    // Now a has entries at 3 and 0.5, but it must come out once, ahead of b at 1 and c at 2.
    q.Push(&a);
    EXPECT_EQ(q.Length(), 3);  // three nodes, whatever the entries
    EXPECT_EQ(q.ToString(),
              "--->pos:(1.0, 0.0)--->cost0.5\n--->pos:(0.0, 0.0)--->cost1\n"
              "--->pos:(0.0, 0.0)--->cost2\n");
    std::vector<Node*> order;
    while (Node* n = q.First()) {
        order.push_back(n);
        q.Pop();
        n->state = Node::State::Closed;
        EXPECT_EQ(q.Length(), 3 - static_cast<int>(order.size()));
    }
    EXPECT_EQ(order, (std::vector<Node*>{&a, &b, &c}));
}

}  // namespace
