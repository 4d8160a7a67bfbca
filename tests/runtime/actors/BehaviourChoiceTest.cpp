/*
 * Checks which behaviour is picked from a weighted list, given a test for each condition and a
 * draw between 0 and 1. The result is an index into the list, or -1 when nothing can be chosen.
 * One test counts many seeded draws, the other tries a table of groupings at both ends of the draw
 * range.
 */
#include "runtime/actors/BehaviourChoice.h"

#include <gtest/gtest.h>

#include "engine/Random.h"

namespace {

using Behaviours = BehaviourChoice::Behaviours;

constexpr int kAttack = 2, kMove = 4;

TEST(BehaviourChoiceTest, TwoEqualWeightsShareTheChoicesAboutEvenly) {
    // Both weigh 5 and differ only in their action, which is enough to keep them in separate
    // groups.
    const Behaviours behave = {{kAttack, 0, 5, 30, 0, 0, 0, 0}, {kMove, 0, 5, 30, 0, 0, 0, 0}};
    BehaviourChoice choice;
    // The fixed seed makes the counts repeatable; each must lie within 200 of 2000.
    engine::Random random(11);
    int counts[2] = {};
    constexpr int kRuns = 4000;
    for (int i = 0; i < kRuns; ++i) {
        const int chosen = choice.Choose(
            behave, [](int) { return true; }, random.Value());
        // Stops before a -1 could index outside counts.
        ASSERT_GE(chosen, 0);
        ++counts[chosen];
    }
    EXPECT_NEAR(counts[0], kRuns / 2, kRuns / 20);
    EXPECT_NEAR(counts[1], kRuns / 2, kRuns / 20);
}

// Each case: the behaviours, which conditions hold, and the behaviour taken at
// draws near 0 and near 1.
struct GroupCase {
    const char* what;
    Behaviours behave;
    std::vector<bool> holds;
    // Indexes into behave, or -1 for no choice.
    int atLow, atHigh;
};

TEST(BehaviourChoiceTest, BehavioursOfOneKeyFormOneGroup) {
    // Members of a group stand or fall together, and the first one is returned. In the key 12
    // cases, action and weight differ but 0 + 12 and 2 + 10 give the same sum. With separate
    // weights of 5 and 5, a draw of 0.001 falls to the first and 0.999 to the second.
    const GroupCase cases[] = {
        {"attack below half HP and in range: both hold",
         {{kAttack, 1, 10, 0, 50, 0, 0, 0}, {kAttack, 2, 10, 0, 0, 0, 1, 1}},
         {true, true},
         0,
         0},
        {"attack: the range condition fails, the group is out",
         {{kAttack, 1, 10, 0, 50, 0, 0, 0}, {kAttack, 2, 10, 0, 0, 0, 1, 1}},
         {true, false},
         -1,
         -1},
        {"key 12 from different actions: the first member's weight and action",
         {{0, 0, 12, 0}, {kAttack, 0, 10, 0}},
         {true, true},
         0,
         0},
        {"key 12 with the second failing leaves nothing",
         {{0, 0, 12, 0}, {kAttack, 0, 10, 0}},
         {true, false},
         -1,
         -1},
        {"different keys are separate choices",
         {{kAttack, 0, 5, 30}, {kMove, 0, 5, 31}},
         {true, true},
         0,
         1},
        {"a failing condition takes its behaviour out",
         {{kAttack, 3, 5, 30, 1}, {kMove, 0, 5, 31}},
         {false, true},
         1,
         1},
        {"all weights 0 choose nothing",
         {{kAttack, 0, 0, 30}, {kMove, 0, 0, 31}},
         {true, true},
         -1,
         -1},
        {"short behaviours read missing positions as 0",
         {{kAttack}, {kMove, 0, 7}},
         {true, true},
         1,
         1},
        {"no behaviours", {}, {}, -1, -1},
    };
    BehaviourChoice choice;
    for (const auto& c : cases) {
        int asked = 0;
        auto holds = [&](int i) {
            ++asked;
            return static_cast<bool>(c.holds[static_cast<std::size_t>(i)]);
        };
        EXPECT_EQ(choice.Choose(c.behave, holds, 0.001f), c.atLow) << c.what;
        EXPECT_EQ(choice.Choose(c.behave, holds, 0.999f), c.atHigh) << c.what;
        // Choose ran twice, so two behaviours mean four questions: a condition is asked even when
        // its group has already failed.
        EXPECT_EQ(asked, 2 * static_cast<int>(c.behave.size()))
            << "each condition once: " << c.what;
    }
}

}  // namespace
