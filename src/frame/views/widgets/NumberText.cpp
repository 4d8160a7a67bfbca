/*
 * Converts between text and numbers independently of the locale. Both parsers go through Trim and
 * then demand that all the remaining text is one number, else they return nullopt.
 */
#include "frame/views/widgets/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace NumberText {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    // from_chars refuses a leading plus, so "+5" becomes "5"; "+-5" and a lone "+" keep it and
    // fail later.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    return s;
}

}  // namespace

std::optional<float> ParseDecimal(std::string_view text) {
    std::string_view s = Trim(text);
    if (s.empty()) return std::nullopt;
    // from_chars takes "inf", "nan" and hexadecimal forms: only digits, one point and a sign.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E'))
            return std::nullopt;
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // "1-2" passes the character test, but parsing stops after the 1 and the end check refuses it;
    // "1e50" is out of float range.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> ParseInteger(std::string_view text) {
    std::string_view s = Trim(text);
    if (s.empty()) return std::nullopt;
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // "12.5" stops at the point and is refused, not cut to 12.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::string Shortest(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, ec == std::errc() ? end : buf);
    return s == "-0" ? "0" : s;
}

std::string IntegerPart(float v) {
    double t = std::trunc(double(v));
    // trunc leaves infinity and NaN as they are, and neither can be cast to an integer.
    if (!std::isfinite(t)) return "0";
    constexpr double kMax = double(std::numeric_limits<long long>::max());
    if (t >= kMax) t = kMax;
    if (t <= -kMax) t = -kMax;
    return std::to_string(static_cast<long long>(t));
}

}  // namespace NumberText
