/*
 * Shapes the text as UTF-16 and converts it back to UTF-8. The cut to 22 units comes before the
 * break, so the added newline does not count toward the limit.
 */
#include "screens/hud/BubbleText.h"

#include "data/Utf.h"

namespace BubbleText {
namespace {
bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
// A split before `at` that keeps surrogate pairs whole.
std::size_t SafeSplit(const std::u16string& units, std::size_t at) {
    if (at > 0 && at < units.size() && IsHighSurrogate(units[at - 1])) return at - 1;
    return at;
}
}  // namespace

std::string Clamp(const std::string& text) {
    std::u16string units = Utf::Utf8ToUtf16(text);
    if (units.size() > kMaxUnits) units.resize(SafeSplit(units, kMaxUnits));
    if (units.size() > kLineUnits) units.insert(SafeSplit(units, kLineUnits), 1, u'\n');
    return Utf::Utf16ToUtf8(units);
}

}  // namespace BubbleText
