#pragma once
// Standard Base64 (RFC 4648: A-Z a-z 0-9 + /, "=" padding, no line breaks):
// the form in which the tile bytes of "tilesets.json" travel, and the one
// Base64 of the program (the services' text encryption uses it too).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Base64Text {
  public:
    static std::string Encode(const std::vector<std::uint8_t>& bytes);
    // The same for bytes held in a text.
    static std::string EncodeString(std::string_view bytes);
    // None for a text that is not canonical Base64 (bad characters, bad
    // length or padding).
    static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
};
