#pragma once
// Digests and codings of texts and bytes: MD5 as lower-case hexadecimal (cache
// file names, the app update check), Base64, DES in CBC mode with PKCS #7
// padding, a hexadecimal coding of UTF-16 units and a short code for ids.
// Texts are UTF-8; bytes travel in std::string. Failures are values.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/Result.h"

// The byte encodings a caller may ask texts to be taken in.
enum class TextEncoding { UTF8, UTF16LE, UTF16BE, ASCII };

class Encrypt {
  public:
    static std::string MD5Encrypt(std::string_view input);
    static std::string MD5Encrypt(std::string_view input, TextEncoding encode);
    // Fails with "GetMD5HashFromFile() fail,error:" and the cause.
    static Result<std::string> GetMD5HashFromFile(const std::string& fileName);

    static std::string Base64Encrypt(std::string_view input);
    static std::string Base64Encrypt(std::string_view input, TextEncoding encode);
    // The empty text when the input is not valid Base64.
    static std::string Base64Decrypt(std::string_view input);
    static std::string Base64Decrypt(std::string_view input, TextEncoding encode);
    static Status EncodeSaveFile(const std::string& path, std::string_view str);
    static Result<std::string> DecodeOpenFile(const std::string& path);

    // DES-CBC with PKCS #7; keys and vectors are 8 ASCII characters (others
    // count as "?"), the key doubling as vector where none is given.
    static Result<std::string> EncryptFile(std::string_view dataToEncrypt, std::string_view desKey);
    static Result<std::string> DESEncryptString(std::string_view dataToEncrypt,
                                                std::string_view desKey);
    static Result<std::string> DESDecryptString(std::string_view dataToDecrypt,
                                                std::string_view desKey);
    static Result<std::string> DESEncrypt(std::string_view data, std::string_view key,
                                          std::string_view iv);
    // None when the data is not Base64; a failure for a wrong key or broken padding.
    static Result<std::optional<std::string>> DESDecrypt(std::string_view data,
                                                         std::string_view key, std::string_view iv);

    // Each UTF-16 unit as four upper-case hexadecimal digits.
    static std::string Encode(std::string_view strEncode);
    // The reverse, by whole groups of four; none when a group is not hexadecimal.
    static std::optional<std::string> Decode(std::string_view strDecode);

    // The id in hexadecimal followed by two check characters.
    static std::string EncodeForNum(std::int32_t id);
    static Result<std::int32_t> DecodeForNum(std::string_view strDecode);

    static constexpr std::string_view kCheckAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
};
