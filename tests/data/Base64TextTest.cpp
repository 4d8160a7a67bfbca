#include "data/Base64Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Inputs longer than one library call are encoded in pieces; the pieces must
// join into the one text of the whole, with padding only at its end.
TEST(Base64Text, LongInputsEncodeAndDecodeAsOneText) {
    for (std::size_t size : {std::size_t{3} << 20, (std::size_t{3} << 20) + 1,
                             (std::size_t{3} << 20) + 2, (std::size_t{6} << 20) + 4}) {
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
        const std::string text = Base64Text::Encode(bytes);
        ASSERT_EQ(text.size(), (size + 2) / 3 * 4) << size;
        const std::size_t firstPad = text.find('=');
        EXPECT_TRUE(firstPad == std::string::npos || firstPad >= text.size() - 2) << size;
        auto back = Base64Text::Decode(text);
        ASSERT_TRUE(back) << size;
        EXPECT_TRUE(*back == bytes) << size;
    }
}

TEST(Base64Text, TextAndByteFormsAgree) {
    const std::string bytes("\0\xff\x10 ab", 6);
    EXPECT_EQ(Base64Text::EncodeString(bytes),
              Base64Text::Encode(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    EXPECT_EQ(Base64Text::EncodeString(bytes), "AP8QIGFi");
}

}  // namespace
