#pragma once
// The one UTF-8 / UTF-16 conversion of the data layer and everything above
// it. Malformed input never stops a conversion: what is not a Unicode scalar
// value becomes U+FFFD, one byte or one unit at a time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Utf {
// Appends a code point below U+110000 as UTF-8.
void AppendUtf8(std::string& out, std::uint32_t cp);
// Decodes the UTF-8 sequence at text[i] (i < text.size()); returns its
// length, or 0 when the bytes are not the shortest sequence of a scalar value
// (cp is then unspecified).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, std::uint32_t& cp);
// UTF-8 to UTF-16 units; each byte that does not start a valid sequence
// becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
// UTF-16 units to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units);
// Pairs of bytes as UTF-16 units in the given byte order; an odd last byte
// is left out.
std::u16string Utf16Units(std::string_view bytes, bool bigEndian);
}  // namespace Utf
