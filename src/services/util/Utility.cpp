/*
 * Passes MD5 calls on to Encrypt and tests characters by fixed ranges, without using the locale.
 */
#include "services/util/Utility.h"

std::string Utility::MD5Encrypt(std::string_view input) {
    return Encrypt::MD5Encrypt(input);
}

std::string Utility::MD5Encrypt(std::string_view input, TextEncoding encode) {
    return Encrypt::MD5Encrypt(input, encode);
}

bool Utility::isLegalNumber(std::string_view str) {
    // Works byte by byte, so a character outside ASCII fails on its first byte; letters pass, so
    // "3a." does.
    for (char ch : str) {
        char c = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
        if (!(c == '.' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

bool Utility::firstIsNumber(std::string_view str) {
    return !str.empty() && str.front() >= '0' && str.front() <= '9';
}

bool Utility::IsChineseLetter(std::uint32_t code) {
    return code >= 0x4E00 && code <= 0x9FFF;
}
