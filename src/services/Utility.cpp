/*
 * Turns text into a lowercase hexadecimal MD5 digest, recoding it from UTF-8 to another charset
 * first when asked, and answers small questions about characters and code points. A failed
 * recoding or digest comes back as an empty string.
 */
#include "services/Utility.h"

#include <iconv.h>
#include <openssl/evp.h>

#include <optional>

namespace {

std::optional<std::string> Recode(std::string_view utf8, const std::string& encode) {
    iconv_t cd = iconv_open(encode.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // Four output bytes per input byte plus 8 spare: 3 bytes of input get a 20-byte buffer. If the
    // result still did not fit, iconv would return -1 and the caller would get no value.
    std::string out(utf8.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1)) return std::nullopt;
    // iconv lowers outLeft by what it wrote: 20 bytes with 14 left give a 6-byte result.
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::string Utility::MD5Encrypt(std::string_view input) {
    return MD5Encrypt(input, "UTF-8");
}

std::string Utility::MD5Encrypt(std::string_view input, const std::string& encode) {
    std::string bytes(input);
    if (encode != "UTF-8" && encode != "utf-8") {
        auto recoded = Recode(input, encode);
        if (!recoded) return {};
        bytes = *recoded;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0x3F adds "3", then "f".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// ASCII letters, digits and dots pass, so "v1.2" is true and "a-b" is false. Empty text passes
// too, as the loop meets nothing to reject.
bool Utility::isLegalNumber(std::string_view str) {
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
