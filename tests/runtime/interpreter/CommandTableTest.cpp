/*
 * Compares the command table with the types the data layer registers, in both directions, so that
 * a type added on one side alone makes a test fail.
 */
#include "runtime/interpreter/CommandTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

bool Contains(const std::vector<std::string_view>& list, std::string_view type) {
    return std::find(list.begin(), list.end(), type) != list.end();
}

TEST(CommandTable, EveryRegisteredTypeIsHandledOrStructural) {
    const auto handled = CommandTable::HandledTypes();
    const auto structural = CommandTable::StructuralTypes();
    for (std::string_view type : CommandItemModel::RegisteredTypes()) {
        const bool isHandled = Contains(handled, type);
        const bool isStructural = Contains(structural, type);
        // Comparing the two flags for inequality catches a type that is in both lists as well as
        // one that is in neither.
        EXPECT_NE(isHandled, isStructural) << type << " must be exactly one of the two";
        EXPECT_EQ(CommandTable::Find(type) != nullptr, isHandled) << type;
    }
    // Nothing is declared that the data layer does not register.
    const auto registered = CommandItemModel::RegisteredTypes();
    for (std::string_view type : handled) EXPECT_TRUE(Contains(registered, type)) << type;
    for (std::string_view type : structural) EXPECT_TRUE(Contains(registered, type)) << type;
}

TEST(CommandTable, UnknownAndMissingTypesHaveNoHandler) {
    EXPECT_EQ(CommandTable::Find(""), nullptr);
    EXPECT_EQ(CommandTable::Find("NoSuchModel"), nullptr);
    // The lookup is exact, so a name that differs only in upper and lower case finds nothing.
    EXPECT_EQ(CommandTable::Find("dialogmodel"), nullptr);
}

}  // namespace
