/*
 * Computes MD5 digests and converts texts to and from Base64, DES ciphertext and hexadecimal
 * codes. The public methods are thin: ToBytes turns a text into bytes, a file-local helper works
 * on them, and Hex or Base64Encode spells binary results as text. The DES methods meet in Des(),
 * which borrows its algorithm from a DesCipher built on first use and kept until the process ends.
 * A reading method must be given the key, vector and encoding that the writing one used.
 */
#include "services/util/Encrypt.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

#include "data/Base64Text.h"
#include "data/DataManager.h"
#include "data/Utf.h"

namespace {

// Converts by UTF-16 units, not by characters: "é" gives E9 00 in UTF16LE, 00 E9 in UTF16BE and
// "?" in ASCII. A character beyond U+FFFF is two units, so in ASCII it becomes two question marks,
// which counts in the length checks of Des().
std::string ToBytes(std::string_view text, TextEncoding encode) {
    if (encode == TextEncoding::UTF8) return std::string(text);
    std::u16string units = Utf::Utf8ToUtf16(text);
    std::string out;
    for (char16_t u : units) {
        switch (encode) {
            case TextEncoding::UTF16LE:
                out += static_cast<char>(u & 0xFF);
                out += static_cast<char>(u >> 8);
                break;
            case TextEncoding::UTF16BE:
                out += static_cast<char>(u >> 8);
                out += static_cast<char>(u & 0xFF);
                break;
            default:
                out += u < 0x80 ? static_cast<char>(u) : '?';
                break;
        }
    }
    return out;
}

std::string FromBytes(std::string bytes, TextEncoding encode) {
    switch (encode) {
        case TextEncoding::UTF8:
            return bytes;
        case TextEncoding::ASCII:
            for (char& c : bytes) {
                if (static_cast<unsigned char>(c) >= 0x80) c = '?';
            }
            return bytes;
        default:
            return Utf::Utf16ToUtf8(Utf::Utf16Units(bytes, encode == TextEncoding::UTF16BE));
    }
}

std::string Hex(const unsigned char* p, std::size_t n) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out += kDigits[p[i] >> 4];
        out += kDigits[p[i] & 15];
    }
    return out;
}

struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

std::string Md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr);
    return Hex(digest, len);
}

// Blanks and line breaks inside the text are passed over, as the texts this
// reads may have been wrapped.
std::optional<std::string> Base64Decode(std::string_view input) {
    std::string clean;
    clean.reserve(input.size());
    for (char c : input) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean += c;
    }
    auto bytes = Base64Text::Decode(clean);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::string Base64Encode(std::string_view bytes) {
    return Base64Text::EncodeString(bytes);
}

// DES lives in OpenSSL 3's legacy provider; it is loaded into a library
// context of our own so the rest of the process keeps the default set.
class DesCipher {
  public:
    static DesCipher& Get() {
        static DesCipher des;
        return des;
    }
    const EVP_CIPHER* cipher() const { return cipher_; }

  private:
    // Loading a provider explicitly stops OpenSSL from loading the default one into that context
    // by itself, hence both loads. Their results are not tested here: if DES cannot be fetched,
    // cipher_ stays null and Des() reports it.
    DesCipher() {
        ctx_ = OSSL_LIB_CTX_new();
        if (!ctx_) return;
        legacy_ = OSSL_PROVIDER_load(ctx_, "legacy");
        default_ = OSSL_PROVIDER_load(ctx_, "default");
        cipher_ = EVP_CIPHER_fetch(ctx_, "DES-CBC", nullptr);
    }
    ~DesCipher() {
        // The cipher goes before the providers that implement it, and the context that holds them
        // goes last.
        EVP_CIPHER_free(cipher_);
        if (legacy_) OSSL_PROVIDER_unload(legacy_);
        if (default_) OSSL_PROVIDER_unload(default_);
        OSSL_LIB_CTX_free(ctx_);
    }
    OSSL_LIB_CTX* ctx_ = nullptr;
    OSSL_PROVIDER* legacy_ = nullptr;
    OSSL_PROVIDER* default_ = nullptr;
    EVP_CIPHER* cipher_ = nullptr;
};

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

Result<std::string> Des(bool encrypt, std::string_view input, std::string_view keyText,
                        std::string_view ivText) {
    std::string key = ToBytes(keyText, TextEncoding::ASCII);
    std::string iv = ToBytes(ivText, TextEncoding::ASCII);
    // OpenSSL reads 8 bytes from each of the two pointers without being told a length, so shorter
    // texts must be turned away before the start.
    if (key.size() != 8) return Failure{"a DES key is 8 characters long"};
    if (iv.size() != 8) return Failure{"a DES vector is 8 characters long"};
    const EVP_CIPHER* cipher = DesCipher::Get().cipher();
    if (!cipher) return Failure{"DES is not available from the crypto library"};
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx ||
        EVP_CipherInit_ex2(ctx.get(), cipher, reinterpret_cast<const unsigned char*>(key.data()),
                           reinterpret_cast<const unsigned char*>(iv.data()), encrypt ? 1 : 0,
                           nullptr) != 1) {
        return Failure{"DES could not start"};
    }
    // Padding adds 1 to 8 bytes, so 5 bytes of input become 8 and 8 become 16; the 16 spare bytes
    // cover that.
    std::string out(input.size() + 16, '\0');
    int n = 0, tail = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    // Update writes n bytes of whole blocks and Final puts the rest right behind them. When
    // decrypting, Final also checks and strips the padding, so input that is empty or not a
    // multiple of 8 bytes fails there.
    if (EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1) {
        return Failure{encrypt ? "DES encryption failed" : "wrong key or broken padding"};
    }
    out.resize(static_cast<std::size_t>(n + tail));
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string Encrypt::MD5Encrypt(std::string_view input) {
    return Md5Hex(input);
}

std::string Encrypt::MD5Encrypt(std::string_view input, TextEncoding encode) {
    return Md5Hex(ToBytes(input, encode));
}

Result<std::string> Encrypt::GetMD5HashFromFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return Failure{"GetMD5HashFromFile() fail,error:cannot open " + fileName};
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr);
    std::vector<char> buf(1 << 16);
    // A short last read sets the fail state yet still delivers bytes, so gcount() is hashed before
    // the loop tests the stream again: 70000 bytes go in as 65536 and 4464. An empty file gets the
    // digest of no bytes.
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        EVP_DigestUpdate(ctx.get(), buf.data(), static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end also sets failbit, so bad() is what tells a real read error from a normal
    // finish.
    if (in.bad()) return Failure{"GetMD5HashFromFile() fail,error:cannot read " + fileName};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &len);
    return Hex(digest, len);
}

std::string Encrypt::Base64Encrypt(std::string_view input) {
    return Base64Encrypt(input, TextEncoding::UTF8);
}
std::string Encrypt::Base64Encrypt(std::string_view input, TextEncoding encode) {
    return Base64Encode(ToBytes(input, encode));
}
std::string Encrypt::Base64Decrypt(std::string_view input) {
    return Base64Decrypt(input, TextEncoding::UTF8);
}
std::string Encrypt::Base64Decrypt(std::string_view input, TextEncoding encode) {
    auto bytes = Base64Decode(input);
    if (!bytes) return {};
    return FromBytes(std::move(*bytes), encode);
}

Status Encrypt::EncodeSaveFile(const std::string& path, std::string_view str) {
    return DataManager::WriteFile(path, Base64Encrypt(str));
}

Result<std::string> Encrypt::DecodeOpenFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Failure{"cannot read " + path};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Base64Decrypt(DataManager::DecodeText(std::move(text)));
}

// Works on text in memory and touches no file. 5 bytes encrypt to one block of 8 and so to 16
// hexadecimal digits. The key is passed as vector too, and DESDecryptString has to do the same.
Result<std::string> Encrypt::EncryptFile(std::string_view dataToEncrypt, std::string_view desKey) {
    auto cipher = Des(true, dataToEncrypt, desKey, desKey);
    if (!cipher) return cipher;
    return Hex(reinterpret_cast<const unsigned char*>(cipher->data()), cipher->size());
}

Result<std::string> Encrypt::DESEncryptString(std::string_view dataToEncrypt,
                                              std::string_view desKey) {
    return EncryptFile(dataToEncrypt, desKey);
}

Result<std::string> Encrypt::DESDecryptString(std::string_view dataToDecrypt,
                                              std::string_view desKey) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < dataToDecrypt.size(); i += 2) {
        int hi = HexValue(dataToDecrypt[i]), lo = HexValue(dataToDecrypt[i + 1]);
        if (hi < 0 || lo < 0) return Failure{"the text is not hexadecimal"};
        bytes += static_cast<char>(hi << 4 | lo);
    }
    return Des(false, bytes, desKey, desKey);
}

Result<std::string> Encrypt::DESEncrypt(std::string_view data, std::string_view key,
                                        std::string_view iv) {
    auto cipher = Des(true, data, key, iv);
    if (!cipher) return cipher;
    return Base64Encode(*cipher);
}

// Has three outcomes: a failure from Des(), an empty optional for bad Base64, or the plain text.
// Unlike DESDecryptString it runs the decrypted bytes through DecodeText.
Result<std::optional<std::string>> Encrypt::DESDecrypt(std::string_view data, std::string_view key,
                                                       std::string_view iv) {
    auto bytes = Base64Decode(data);
    if (!bytes) return std::optional<std::string>();
    auto plain = Des(false, *bytes, key, iv);
    if (!plain) return Failure{plain.error()};
    return std::optional<std::string>(DataManager::DecodeText(std::move(*plain)));
}

std::string Encrypt::Encode(std::string_view strEncode) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (char16_t u : Utf::Utf8ToUtf16(strEncode)) {
        // Takes four bits at a time from the top: "A" is the unit 0x0041 and gives "0041". A
        // character beyond U+FFFF gives eight digits.
        for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(u >> shift) & 15];
    }
    return out;
}

std::optional<std::string> Encrypt::Decode(std::string_view strDecode) {
    std::u16string units;
    for (std::size_t i = 0; i + 4 <= strDecode.size(); i += 4) {
        std::string_view group = strDecode.substr(i, 4);
        // Blanks at the ends of a group are dropped, so " 41 " reads as 0x41; a blank between
        // digits or a group of blanks gives none. Fewer than four characters left at the end are
        // ignored.
        std::size_t b = group.find_first_not_of(" \t\r\n");
        std::size_t e = group.find_last_not_of(" \t\r\n");
        if (b == std::string_view::npos) return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t k = b; k <= e; ++k) {
            int h = HexValue(group[k]);
            if (h < 0) return std::nullopt;
            value = value << 4 | static_cast<std::uint32_t>(h);
        }
        units += static_cast<char16_t>(value);
    }
    return Utf::Utf16ToUtf8(units);
}

// For 100 the digits are "64"; 100 / 36 is 2 and 100 % 36 is 28, giving "2" and "S", so the code
// is "642S". Negative ids are coded as 0, which gives "000", and from 1260 on the first check
// character stays "Z".
std::string Encrypt::EncodeForNum(std::int32_t id) {
    static const char kDigits[] = "0123456789ABCDEF";
    auto v = static_cast<std::uint32_t>(id < 0 ? 0 : id);
    std::string hex;
    do {
        hex.insert(hex.begin(), kDigits[v & 15]);
        v >>= 4;
    } while (v);
    std::int32_t n = id < 0 ? 0 : id;
    hex += kCheckAlphabet[static_cast<std::size_t>(std::min(n / 36, 35))];
    hex += kCheckAlphabet[static_cast<std::size_t>(n % 36)];
    return hex;
}

// Cuts off the two check characters and reads the rest: "642S" leaves "64", which is 6 * 16 + 4 =
// 100. Texts too short to hold a digit before them give 0.
Result<std::int32_t> Encrypt::DecodeForNum(std::string_view strDecode) {
    if (strDecode.size() < 3) return std::int32_t{0};
    std::string_view digits = strDecode.substr(0, strDecode.size() - 2);
    // Eight digits fill the 32 bits; a ninth would push the first one out of value.
    if (digits.size() > 8) return Failure{"the number exceeds 32 bits"};
    std::uint32_t value = 0;
    for (char c : digits) {
        int h = HexValue(c);
        if (h < 0) return Failure{"the number is not hexadecimal"};
        value = value << 4 | static_cast<std::uint32_t>(h);
    }
    return static_cast<std::int32_t>(value);
}
