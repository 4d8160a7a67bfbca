/*
 * Turns UTF-8 text into pinyin initials. The text is cut into characters by their lead byte; each
 * one that is not printable ASCII is converted to GB2312, and its two-byte code is looked up in a
 * table of ranges. Characters that cannot be converted or lie outside the table become "*".
 */
#include "services/util/ChineseSpell.h"

#include <iconv.h>

#include <cerrno>

namespace {

// Bytes of one character in GB2312; empty when it has no code there.
std::string ToGb2312(std::string_view utf8) {
    iconv_t cd = iconv_open("GB2312", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string in(utf8);
    char out[16];
    char* ip = in.data();
    std::size_t il = in.size();
    char* op = out;
    std::size_t ol = sizeof out;
    std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    // iconv reports invalid or incomplete input, and characters it cannot convert, as -1; all of
    // them end as an empty text.
    if (r == static_cast<std::size_t>(-1)) return {};
    return std::string(out, static_cast<std::size_t>(op - out));
}

std::size_t Utf8Length(unsigned char b0) {
    if (b0 < 0x80) return 1;
    if (b0 >= 0xF0) return 4;
    if (b0 >= 0xE0) return 3;
    if (b0 >= 0xC0) return 2;
    // A stray continuation byte counts as one character, so the caller's loop still moves forward.
    return 1;
}

}  // namespace

std::string ChineseSpell::GetPYChar(std::string_view character) {
    std::string gb = ToGb2312(character);
    // A space or control character converts to a single byte and so also gives "*".
    if (gb.size() < 2) return "*";
    int n = static_cast<unsigned char>(gb[0]) * 256 + static_cast<unsigned char>(gb[1]);
    struct Row {
        int below;
        const char* letter;
    };
    // Each row holds the first code past its range, so rows must stay in ascending order. Bytes B0
    // A1 make 176 * 256 + 161 = 45217, which is not below the first bound but is below 45253,
    // giving "a".
    static const Row kRows[] = {
        {45217, "*"}, {45253, "a"}, {45761, "b"}, {46318, "c"}, {46826, "d"}, {47010, "e"},
        {47297, "f"}, {47614, "g"}, {48119, "h"}, {49062, "j"}, {49324, "k"}, {49896, "l"},
        {50371, "m"}, {50614, "n"}, {50622, "o"}, {50906, "p"}, {51387, "q"}, {51446, "r"},
        {52218, "s"}, {52698, "t"}, {52980, "w"}, {53689, "x"}, {54481, "y"}, {55290, "z"}};
    for (const auto& row : kRows) {
        if (n < row.below) return row.letter;
    }
    return "*";
}

std::string ChineseSpell::GetPYString(std::string_view str) {
    std::string out;
    for (std::size_t i = 0; i < str.size();) {
        auto c = static_cast<unsigned char>(str[i]);
        // The length is capped so that a character cut off at the end of the text is not read past
        // it.
        std::size_t len = std::min(Utf8Length(c), str.size() - i);
        if (c >= 33 && c <= 126) {
            out += static_cast<char>(c);
        } else {
            out += GetPYChar(str.substr(i, len));
        }
        i += len;
    }
    return out;
}
