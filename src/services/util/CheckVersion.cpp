/*
 * Orders two version texts by comparing their parts as numbers from left to right. The first
 * differing pair decides; if all common parts agree, the extra parts of the longer text are looked
 * at. A part that is needed but does not parse makes the result 0, so 0 does not prove that the
 * versions are equal.
 */
#include "services/util/CheckVersion.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The loop runs one step past the end to emit the last part. "1.2_3" gives three parts, "1."
    // gives "1" and an empty one, and an empty text gives one empty part. The parts are views into
    // the caller's text.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '.' || text[i] == '_') {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// A signed decimal with optional sign and white space around it.
std::optional<std::int64_t> ParsePart(std::string_view part) {
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!part.empty() && isSpace(part.front())) part.remove_prefix(1);
    while (!part.empty() && isSpace(part.back())) part.remove_suffix(1);
    // One sign at most: from_chars takes a "-" itself, so "+-1" must not reach it.
    if (!part.empty() && part.front() == '+') {
        part.remove_prefix(1);
        if (!part.empty() && part.front() == '-') return std::nullopt;
    }
    if (part.empty()) return std::nullopt;
    std::int64_t v = 0;
    auto res = std::from_chars(part.data(), part.data() + part.size(), v);
    // Trailing characters such as in "3b", or a value beyond 64 bits, make the part unparsable.
    if (res.ec != std::errc() || res.ptr != part.data() + part.size()) return std::nullopt;
    return v;
}

}  // namespace

int CheckVersion::CompareVersion(std::optional<std::string_view> v1,
                                 std::optional<std::string_view> v2) {
    if (!v1 && !v2) return 0;
    // One absent text also gives 0, not an order.
    if (!v1 || !v2) return 0;
    if (*v1 == *v2) return 0;
    auto a = Split(*v1), b = Split(*v2);
    std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        auto x = ParsePart(a[i]), y = ParsePart(b[i]);
        if (!x || !y) return 0;
        // Numeric comparison puts "1.10" above "1.9", where a text comparison would not.
        if (*x != *y) return *x > *y ? 1 : -1;
    }
    // Extra parts count only when one is above 0: "1.2" equals "1.2.0" but is older than "1.2.1".
    // The scan stops at the first positive or unparsable part.
    auto rest = [](const std::vector<std::string_view>& parts, std::size_t from) {
        for (std::size_t i = from; i < parts.size(); ++i) {
            auto v = ParsePart(parts[i]);
            if (!v) return -1;  // unparsable: the whole comparison counts as equal
            if (*v > 0) return 1;
        }
        return 0;
    };
    if (a.size() > common) return rest(a, common) == 1 ? 1 : 0;
    if (b.size() > common) return rest(b, common) == 1 ? -1 : 0;
    return 0;
}
