#pragma once
// Filling the numbered placeholders of the display formats: "{0}{1} {2}"
// with the listed values; every other character stays as it is, and a
// placeholder without a value is left out.
#include <initializer_list>
#include <string>
#include <string_view>

namespace TextFormat {
std::string Format(std::string_view format, std::initializer_list<std::string_view> values);
// A number as plain decimal text.
std::string Num(long long value);
// At least two digits, padded with a leading zero.
std::string Num2(long long value);
}  // namespace TextFormat
