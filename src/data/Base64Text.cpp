/*
 * Turns bytes into Base64 text and back with OpenSSL's block functions. Both directions walk the
 * input in chunks made of whole groups, so the pieces join without padding in the middle. Encode
 * forwards to EncodeString, and Decode checks the length, the padding and the characters before
 * the library sees the text.
 */
#include "data/Base64Text.h"

#include <openssl/evp.h>

#include <algorithm>

namespace {
bool InAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}
}  // namespace

std::string Base64Text::EncodeString(std::string_view bytes) {
    // The library counts in int: long inputs go in whole groups of three bytes.
    constexpr std::size_t kChunk = 3 * (1u << 20);
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
        const std::string_view part = bytes.substr(at, kChunk);
        // One byte more than the text needs: EVP_EncodeBlock ends its output with a NUL that its
        // result does not count.
        std::string encoded((part.size() + 2) / 3 * 4 + 1, '\0');
        const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                      reinterpret_cast<const unsigned char*>(part.data()),
                                      static_cast<int>(part.size()));
        out.append(encoded.data(), static_cast<std::size_t>(std::max(n, 0)));
    }
    return out;
}

std::string Base64Text::Encode(const std::vector<std::uint8_t>& bytes) {
    return EncodeString(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<std::uint8_t>> Base64Text::Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    // Stops at two, the most a group can carry; a third "=" then counts as text and fails the
    // alphabet check.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    // Only the alphabet before the padding: the library's decoder would pass
    // over blanks and take "=" anywhere.
    if (!std::all_of(text.begin(), text.end() - static_cast<std::ptrdiff_t>(padding), InAlphabet))
        return std::nullopt;
    std::vector<std::uint8_t> out(text.size() / 4 * 3);
    constexpr std::size_t kChunk = 4 * (1u << 20);
    std::size_t written = 0;
    for (std::size_t at = 0; at < text.size(); at += kChunk) {
        const std::string_view part = text.substr(at, kChunk);
        const int n = EVP_DecodeBlock(out.data() + written,
                                      reinterpret_cast<const unsigned char*>(part.data()),
                                      static_cast<int>(part.size()));
        if (n < 0) return std::nullopt;
        written += static_cast<std::size_t>(n);
    }
    // The decoder counts three bytes for each group and writes the padding as zero bytes. For
    // "TQ==" it reports 3, the padding is 2, and one byte stays.
    out.resize(written - padding);
    return out;
}
