/*
 * Checks which bytes the image decoder accepts and what it says when it refuses. Helpers build the
 * input in memory: handwritten PNG and JPEG headers that claim a size without holding the pixels,
 * and real 4 x 4 pictures saved through SDL. One test decodes those bytes directly, and the other
 * writes them to disk under misleading names and loads them by path. Both run on the hidden-window
 * fixture, since the size limit is asked of the graphics layer.
 */
#include "engine/Image.h"

#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <fstream>
#include <string>
#include <vector>

#include "GfxFixture.h"
#include "engine/Graphics.h"

namespace {

using namespace engine;
using Bytes = std::vector<std::uint8_t>;

// Writes the highest byte first, the order PNG uses for its numbers: 13 becomes 0, 0, 0, 13.
void Put32(Bytes& b, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The bitwise CRC-32 that PNG chunks carry. It has to be right, or a decoder could refuse the
// header for its checksum before the claimed size matters.
std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // The subtraction makes a mask: all ones when the low bit is set, so the polynomial is
        // applied, and zero otherwise.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG with a sound header that declares a size and stops there: what a file
// of a few dozen bytes can claim.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length of the header's data: 4 bytes of width, 4 of height and the 5 single bytes after
    // them.
    Put32(b, 13);
    // Taken after the length field, because a chunk's checksum covers its type and data but not
    // its length.
    const std::size_t chunk = b.size();
    for (char c : std::string("IHDR")) b.push_back(static_cast<std::uint8_t>(c));
    Put32(b, width);
    Put32(b, height);
    b.insert(b.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    Put32(b, Crc32(b.data() + chunk, b.size() - chunk));
    return b;
}

// A small PNG followed by a chunk that claims more bytes than the file has:
// the image library once read such a file for ever.
Bytes PngWithChunkPastTheEnd() {
    Bytes b = PngClaiming(32, 32);
    // The chunk claims 116 bytes of data, but after its type, tRNS, only the four letters IDAT
    // follow.
    Put32(b, 116);
    for (char c : std::string("tRNSIDAT")) b.push_back(static_cast<std::uint8_t>(c));
    return b;
}

// A JPEG whose frame header declares a size, after an application segment.
Bytes JpegClaiming(std::uint16_t width, std::uint16_t height) {
    // A segment's length counts its own two bytes, so 6 covers the length and the four letters.
    Bytes b = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x06, 'J', 'F', 'I', 'F'};
    // The frame length 0x11 is 17: 2 for itself, 1 for the bit depth, 2 each for height and width,
    // 1 for the component count and 9 for three components. Height comes before width here.
    b.insert(b.end(), {0xff, 0xc0, 0x00, 0x11, 8, static_cast<std::uint8_t>(height >> 8),
                       static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(width >> 8),
                       static_cast<std::uint8_t>(width), 3});
    // Zeros fill the three 3-byte component entries, so the segment is as long as it declares.
    b.resize(b.size() + 9, 0);
    return b;
}

// The save callback must leave the stream open, which is why the callers pass 0 for the free
// argument: the position is read afterwards to learn how many bytes were written. The picture has
// to fit in the 4096-byte buffer.
Bytes FromSurface(int (*save)(SDL_Surface*, SDL_RWops*)) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
    Bytes out(4096);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    EXPECT_EQ(save(s, rw), 0) << SDL_GetError();
    out.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

class ImageDecodeTest : public enginetest::GfxTest {};

TEST_F(ImageDecodeTest, OnlyPngAndJpegOfASaneDeclaredSizeAreDecoded) {
    const int limit = Graphics::MaxTextureSize();
    ASSERT_GT(limit, 0);
    struct Case {
        const char* what;
        Bytes bytes;
        // Part of the expected error text, so a case fails if the input is refused for another
        // reason.
        const char* refusal;  // null: decodes
    };
    const Case cases[] = {
        {"an SVG",
         Text(R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4">)"
              R"(<rect width="4" height="4" fill="red"/></svg>)"),
         "not a PNG or JPEG"},
        {"a BMP",
         FromSurface([](SDL_Surface* s, SDL_RWops* rw) { return SDL_SaveBMP_RW(s, rw, 0); }),
         "not a PNG or JPEG"},
        {"a GIF header", Text("GIF89a"), "not a PNG or JPEG"},
        {"a PNG of 24000 x 24000", PngClaiming(24000, 24000), "24000 x 24000"},
        {"a PNG wider than the graphics hold",
         PngClaiming(static_cast<std::uint32_t>(limit) + 1, 1), "larger than the picture limit"},
        {"a PNG past the pixel budget", PngClaiming(10000, 10000), "10000 x 10000"},
        {"a JPEG of 30000 x 30000", JpegClaiming(30000, 30000), "30000 x 30000"},
        {"a PNG cut inside its signature", Text("\x89PNG\r\n\x1a\n"), "damaged PNG"},
        {"a PNG with a chunk past its end", PngWithChunkPastTheEnd(), "damaged PNG"},
        {"a PNG that stops before its end chunk", PngClaiming(4, 4), "damaged PNG"},
        {"a JPEG without a frame", Bytes{0xff, 0xd8, 0xff, 0xd9}, "damaged JPEG"},
        {"a small PNG",
         FromSurface([](SDL_Surface* s, SDL_RWops* rw) { return IMG_SavePNG_RW(s, rw, 0); }),
         nullptr},
        {"a small JPEG",
         FromSurface([](SDL_Surface* s, SDL_RWops* rw) { return IMG_SaveJPG_RW(s, rw, 0, 90); }),
         nullptr},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier refusal cannot satisfy a later one.
        std::string error;
        auto image = Image::Decode(c.bytes, &error);
        if (!c.refusal) {
            ASSERT_TRUE(image) << c.what << ": " << error;
            EXPECT_EQ(image->Width(), 4) << c.what;
            EXPECT_EQ(image->Height(), 4) << c.what;
            continue;
        }
        EXPECT_FALSE(image) << c.what;
        EXPECT_NE(error.find(c.refusal), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(ImageDecodeTest, AFileIsToldByItsBytesNotItsName) {
    const Bytes jpeg =
        FromSurface([](SDL_Surface* s, SDL_RWops* rw) { return IMG_SaveJPG_RW(s, rw, 0, 90); });
    const Bytes svg = Text(R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2"/>)");
    const std::string photo = OutPath("photo-named.png");
    const std::string icon = OutPath("svg-named.png");
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // load below.
    std::ofstream(photo, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()),
               static_cast<std::streamsize>(jpeg.size()));
    std::ofstream(icon, std::ios::binary)
        .write(reinterpret_cast<const char*>(svg.data()), static_cast<std::streamsize>(svg.size()));
    std::string error;
    auto fromJpeg = Image::Load(photo, &error);
    ASSERT_TRUE(fromJpeg) << error;
    EXPECT_EQ(fromJpeg->Width(), 4);
    EXPECT_FALSE(Image::Load(icon, &error));
    // A failed load names the path as well as the reason.
    EXPECT_NE(error.find(icon), std::string::npos) << error;
    EXPECT_NE(error.find("not a PNG or JPEG"), std::string::npos) << error;
}

}  // namespace
