#pragma once
// Comparing version texts split on "." and "_" numerically.
#include <optional>
#include <string_view>

class CheckVersion {
  public:
    // 1 when v1 is newer, -1 when v2 is, 0 when equal or when a part that must
    // be compared does not parse. An absent text compares equal to an absent one.
    static int CompareVersion(std::optional<std::string_view> v1,
                              std::optional<std::string_view> v2);
};
