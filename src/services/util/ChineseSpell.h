#pragma once
// Pinyin initials of Chinese characters by their GB2312 code.
#include <string>
#include <string_view>

class ChineseSpell {
  public:
    // Printable ASCII kept, every other character replaced by its initial.
    static std::string GetPYString(std::string_view str);
    // The lower-case initial of one character (UTF-8), "*" outside the table.
    static std::string GetPYChar(std::string_view character);
};
