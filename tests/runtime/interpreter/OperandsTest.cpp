/*
 * Checks the arithmetic, comparison and random helpers directly, without a running game. The
 * tables hold the edge values where plain C++ integer arithmetic would overflow or divide by zero.
 */
#include "runtime/interpreter/Operands.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/Random.h"

namespace {

struct OperatorCase {
    int op, current, operand;
    std::optional<int> expected;
};

TEST(Operands, VariableOperatorsWrapAndKeepSigns) {
    // Operators 0 to 5 are set, add, subtract, multiply, divide and remainder. 65536 * 65536 is
    // 2^32 and wraps to 0, and INT_MIN / -1, undefined in plain C++, must give INT_MIN. Division
    // truncates towards zero and a remainder takes the sign of the left value. A zero divisor
    // gives no result, while the unknown operators 6 and -1 return the current value.
    const OperatorCase cases[] = {
        {0, 5, -3, -3},
        {1, INT_MAX, 1, INT_MIN},
        {2, INT_MIN, 1, INT_MAX},
        {3, 65536, 65536, 0},
        {3, -7, 3, -21},
        {4, -7, 2, -3},
        {4, 7, -2, -3},
        {4, INT_MIN, -1, INT_MIN},
        {5, 7, 3, 1},
        {5, 7, -3, 1},
        {5, -7, 3, -1},
        {5, INT_MIN, -1, 0},
        {4, 9, 0, std::nullopt},
        {5, 9, 0, std::nullopt},
        {6, 9, 4, 9},
        {-1, 9, 4, 9},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Operands::ApplyOperator(c.op, c.current, c.operand), c.expected)
            << c.op << " " << c.current << " " << c.operand;
    }
}

TEST(Operands, ComparisonsPutTheTestedValueLeft) {
    struct Case {
        int left, op, right;
        bool expected;
    };
    // Operators 0 to 5 read as >, <, ==, >=, <= and !=; the unknown 9 is false even for equal
    // values.
    const Case cases[] = {
        {6, 0, 5, true},  {5, 0, 5, false}, {4, 1, 5, true},  {5, 2, 5, true},
        {5, 3, 5, true},  {6, 3, 5, true},  {4, 3, 5, false}, {5, 4, 5, true},
        {6, 4, 5, false}, {4, 5, 5, true},  {5, 5, 5, false}, {5, 9, 5, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Operands::CompareValues(c.left, c.op, c.right), c.expected)
            << c.left << " op " << c.op << " " << c.right;
}

TEST(Operands, RandomBetweenHandlesEqualAndReversedBounds) {
    engine::Random random(3);
    EXPECT_EQ(Operands::RandomBetween(random, 4, 4), 4);
    // The upper bound is excluded and reversed bounds are swapped, so 10 and 5 draw from 5 to 9.
    for (int i = 0; i < 200; ++i) {
        const int reversed = Operands::RandomBetween(random, 10, 5);
        EXPECT_GE(reversed, 5);
        EXPECT_LT(reversed, 10);
        const int plain = Operands::RandomBetween(random, -3, 2);
        EXPECT_GE(plain, -3);
        EXPECT_LT(plain, 2);
    }
}

}  // namespace
