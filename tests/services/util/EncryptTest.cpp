/*
 * Checks the text, file and cipher helpers of Encrypt against fixed answers, and against each
 * other where one undoes the other. Results are read by their shape: plain strings are compared
 * directly, optionals are empty on bad input, and results with ok() are asserted before their
 * value is used. The file tests write below VELLOMAR_TEST_OUTPUT_DIR, and what one call saves
 * there the next reads back.
 */
#include "services/util/Encrypt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(Encrypt, Md5OfTextsAndFilesAgree) {
    EXPECT_EQ(Encrypt::MD5Encrypt(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Encrypt::MD5Encrypt("abc"), "900150983cd24fb0d6963f7d28e17f72");
    std::string url = "https://example.com/a?b=角";
    auto path = std::filesystem::path(VELLOMAR_TEST_OUTPUT_DIR) / "services" / "md5.txt";
    // An ofstream does not create folders; without this the write would fail silently and the
    // digest would have no file to read.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << url;
    auto file = Encrypt::GetMD5HashFromFile(path.string());
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(*file, Encrypt::MD5Encrypt(url));
    auto missing = Encrypt::GetMD5HashFromFile(path.string() + ".none");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().rfind("GetMD5HashFromFile() fail,error:", 0), 0u);
    // The length 2 is needed: built from the literal alone, the string would stop at the zero
    // byte, the second half of "a" in UTF-16LE.
    EXPECT_EQ(Encrypt::MD5Encrypt("a", TextEncoding::UTF16LE),
              Encrypt::MD5Encrypt(std::string("a\0", 2)));
}

TEST(Encrypt, Base64RoundTripsAndRefusesNonsenseQuietly) {
    struct Case {
        std::string text, base64;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"角色", "6KeS6Imy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Encrypt::Base64Encrypt(c.text), c.base64);
        EXPECT_EQ(Encrypt::Base64Decrypt(c.base64), c.text);
    }
    EXPECT_EQ(Encrypt::Base64Decrypt("Zm9v\r\nZm8=\n"), "foofo");  // a wrapped text
    // These break the length of four, the alphabet or the place of the padding. Refused text gives
    // an empty string, the same result as empty input.
    for (const char* bad : {"Zg=", "Z", "Zm9v!", "=Zm9", "Zg==Zg==", "Z===", "角色"}) {
        EXPECT_EQ(Encrypt::Base64Decrypt(bad), "") << bad;
    }
    EXPECT_EQ(Encrypt::Base64Decrypt(Encrypt::Base64Encrypt("héllo", TextEncoding::UTF16BE),
                                     TextEncoding::UTF16BE),
              "héllo");
}

TEST(Encrypt, DesMatchesTheCipherAndReportsFailuresAsValues) {
    // Known answers from the reference implementation of DES-CBC.
    auto empty = Encrypt::EncryptFile("", "12345678");
    ASSERT_TRUE(empty.ok()) << empty.error();
    // Even an empty text is padded to a whole block: 8 bytes, so 16 hex digits.
    EXPECT_EQ(*empty, "4431cc0267954866");
    auto b64 = Encrypt::DESEncrypt("hello, 世界", "abcdefgh", "12345678");
    ASSERT_TRUE(b64.ok()) << b64.error();
    EXPECT_EQ(*b64, "bPggYEMAr8bhZhR1BNI7Og==");
    auto back = Encrypt::DESDecrypt(*b64, "abcdefgh", "12345678");
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->value_or("?"), "hello, 世界");

    auto hex = Encrypt::DESEncryptString("secret text", "k3y-k3y!");
    ASSERT_TRUE(hex.ok());
    EXPECT_EQ(*Encrypt::DESDecryptString(*hex, "k3y-k3y!"), "secret text");
    // A last hex digit without a partner is dropped, not refused.
    EXPECT_EQ(*Encrypt::DESDecryptString(*hex + "f", "k3y-k3y!"), "secret text");

    EXPECT_FALSE(Encrypt::EncryptFile("x", "short").ok());
    EXPECT_FALSE(Encrypt::DESEncrypt("x", "12345678", "1234567").ok());
    EXPECT_FALSE(Encrypt::DESDecryptString("zz", "12345678").ok());
    // Text that is not Base64 is no error but an ok result holding an empty optional, unlike the
    // wrong key below, which fails.
    auto notBase64 = Encrypt::DESDecrypt("***", "abcdefgh", "12345678");
    ASSERT_TRUE(notBase64.ok());
    EXPECT_FALSE(notBase64->has_value());
    EXPECT_FALSE(Encrypt::DESDecrypt(*b64, "wrongkey", "12345678").ok());
}

TEST(Encrypt, HexCodingOfUtf16Units) {
    EXPECT_EQ(Encrypt::Encode("A角"), "004189D2");
    // U+1F600 less 0x10000 is 0xF600; its upper and lower ten bits, 0x3D and 0x200, give the
    // surrogates D83D and DE00.
    EXPECT_EQ(Encrypt::Encode("😀"), "D83DDE00");
    EXPECT_EQ(Encrypt::Decode("D83DDE00"), "😀");
    // Four digits make one unit, so the odd FF at the end is ignored.
    EXPECT_EQ(Encrypt::Decode("004189D2FF"), "A角");
    EXPECT_EQ(Encrypt::Decode(" 41 "), "A");
    EXPECT_FALSE(Encrypt::Decode("00G1").has_value());
    EXPECT_EQ(Encrypt::Encode(""), "");
}

TEST(Encrypt, NumberCodeRoundTrips) {
    EXPECT_EQ(Encrypt::EncodeForNum(0), "000");
    // 1260 is 35 * 36.
    EXPECT_EQ(Encrypt::EncodeForNum(1260).substr(3, 1), "Z");
    EXPECT_EQ(Encrypt::EncodeForNum(2000)[3], 'Z');
    for (std::int32_t n : {0, 1, 35, 36, 255, 1259, 1260, 99999, 2147483647}) {
        auto back = Encrypt::DecodeForNum(Encrypt::EncodeForNum(n));
        ASSERT_TRUE(back.ok()) << n;
        EXPECT_EQ(*back, n);
    }
    // Too short a text counts as 0 instead of failing.
    EXPECT_EQ(*Encrypt::DecodeForNum("ab"), 0);
    EXPECT_FALSE(Encrypt::DecodeForNum("XYZ00").ok());
    EXPECT_FALSE(Encrypt::DecodeForNum("123456789AB").ok());
}

TEST(Encrypt, SavedFileReadsBack) {
    auto path = std::filesystem::path(VELLOMAR_TEST_OUTPUT_DIR) / "services" / "list.b64";
    ASSERT_TRUE(Encrypt::EncodeSaveFile(path.string(), "{\"list\":[]}"));
    auto back = Encrypt::DecodeOpenFile(path.string());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, "{\"list\":[]}");
    EXPECT_FALSE(Encrypt::DecodeOpenFile(path.string() + ".none").ok());
}

}  // namespace
