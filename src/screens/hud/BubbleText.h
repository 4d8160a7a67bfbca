#pragma once
// The shape of a speech bubble's text: at most two lines of 11 characters,
// characters counted in UTF-16 units as the bubble's layout counts them.
#include <string>

namespace BubbleText {

constexpr std::size_t kMaxUnits = 22;
constexpr std::size_t kLineUnits = 11;

// Cuts a text longer than 22 units to its first 22 and breaks a text of 12 or
// more units after its 11th. A cut or a break never falls between the two
// units of a surrogate pair (an emoji): it moves one unit earlier.
std::string Clamp(const std::string& text);

}  // namespace BubbleText
