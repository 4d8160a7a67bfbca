#pragma once
// Numbers as the numeric widgets read and show them: invariant culture, a
// point for decimals, surrounding spaces and a leading sign allowed, nothing
// else (no thousands separators, no "inf" or "nan").
#include <optional>
#include <string>
#include <string_view>

namespace NumberText {

std::optional<float> ParseDecimal(std::string_view text);
std::optional<int> ParseInteger(std::string_view text);
// The shortest text that reads back as the same float ("1", "0.5", "-2.25").
std::string Shortest(float v);
// The value truncated toward zero: 12.7 shows "12", -0.5 shows "0".
std::string IntegerPart(float v);

}  // namespace NumberText
