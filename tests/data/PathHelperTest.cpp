/*
 * Checks that a folder and a file name are joined only when the name is a bare one, and that the
 * checked element readers answer an index outside the container with a fallback. Both tests use
 * literal values and share no state.
 */
#include "data/PathHelper.h"

#include <gtest/gtest.h>

#include "data/CheckedAccess.h"

namespace {

TEST(PathHelper, JoinsBareNamesAndRefusesEverythingElse) {
    struct Case {
        std::string folder, name;
        // Holds nullopt where Join must refuse the name. An empty folder is not a refusal: the
        // name then comes back alone.
        std::optional<std::string> joined;
    } cases[] = {
        {"/p/image/", "a.png", "/p/image/a.png"},
        {"/p/image", "a.png", "/p/image/a.png"},
        {"", "a.png", "a.png"},
        {"/p/", "角色.png", "/p/角色.png"},
        {"/p/", "", std::nullopt},
        {"/p/", ".", std::nullopt},
        {"/p/", "..", std::nullopt},
        {"/p/", "a/../b", std::nullopt},
        {"/p/", "../etc/passwd", std::nullopt},
        {"/p/", "/etc/passwd", std::nullopt},
        {"/p/", "a\\b", std::nullopt},
        {"/p/", std::string("a\0b", 3), std::nullopt},
        {"/p/", "C:x", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PathHelper::Join(c.folder, c.name), c.joined) << c.name;
}

TEST(CheckedAccess, OutOfRangeMeansNone) {
    std::vector<std::string> labels = {"a", "b"};
    EXPECT_EQ(CheckedLabel(labels, 1), "b");
    EXPECT_EQ(CheckedLabel(labels, 2), "");
    EXPECT_EQ(CheckedLabel(labels, -1), "");
    // Narrowing this value to 32 bits before the range check would give 0 and wrongly return "a".
    EXPECT_EQ(CheckedLabel(labels, std::numeric_limits<long long>::min()), "");
    EXPECT_EQ(CheckedAt(labels, 0u), &labels[0]);
    EXPECT_EQ(CheckedAt(labels, 5u), nullptr);
    std::vector<int> empty;
    EXPECT_EQ(CheckedGet(empty, 0, -1), -1);
    int array[3] = {4, 5, 6};
    EXPECT_EQ(CheckedGet(array, 2, 0), 6);
    EXPECT_EQ(CheckedGet(array, 3, 0), 0);
}

}  // namespace
