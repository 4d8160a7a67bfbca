#include "engine/Image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/AtomicFile.h"
#include "engine/Graphics.h"

namespace engine {

namespace {

std::optional<Image> Refuse(std::string why, std::string* error) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}
std::uint32_t BigEndian16(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 8) | std::uint32_t{p[1]};
}

enum class Format { Unknown, Png, Jpeg };

Format FormatOf(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() >= sizeof kPng && std::memcmp(b.data(), kPng, sizeof kPng) == 0)
        return Format::Png;
    if (b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff) return Format::Jpeg;
    return Format::Unknown;
}

struct Size {
    std::uint32_t width = 0, height = 0;
};

// The size a PNG declares in its first chunk, which must be the header.
std::optional<Size> PngSize(std::span<const std::uint8_t> b) {
    if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    return Size{BigEndian32(b.data() + 16), BigEndian32(b.data() + 20)};
}

// Whether every chunk up to the end chunk lies inside the bytes. The image
// library's PNG reader does not notice a read past the end: it goes on with the
// bytes of its last read, so a chunk cut short (129 bytes were enough) repeats
// for ever instead of failing.
bool PngChunksWhole(std::span<const std::uint8_t> b) {
    std::size_t at = 8;  // after the signature
    while (b.size() - at >= 12) {
        const std::uint64_t length = BigEndian32(b.data() + at);
        if (length > b.size() - at - 12) return false;
        if (std::memcmp(b.data() + at + 4, "IEND", 4) == 0) return true;
        at += 12 + static_cast<std::size_t>(length);
    }
    return false;
}

// The size in a JPEG's frame header, found by walking the segments before the scan.
std::optional<Size> JpegSize(std::span<const std::uint8_t> b) {
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xff) return std::nullopt;
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xda || marker == 0xd9) return std::nullopt;  // scan or end before a frame
        const std::size_t length = BigEndian16(b.data() + at + 2);
        if (length < 2) return std::nullopt;
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (at + 9 > b.size() || length < 7) return std::nullopt;
            return Size{BigEndian16(b.data() + at + 7), BigEndian16(b.data() + at + 5)};
        }
        at += 2 + length;
    }
    return std::nullopt;
}

// The largest side a decoded picture may have: what the graphics can hold as
// a texture when they are there, the image limit otherwise.
std::uint32_t SideCap() {
    const int limit = Graphics::MaxTextureSize();
    return static_cast<std::uint32_t>(limit > 0 ? std::min(limit, Image::kMaxDimension)
                                                : Image::kMaxDimension);
}

std::optional<Image> FromSurface(SDL_Surface* loaded, std::string* error) {
    if (!loaded) return Refuse(IMG_GetError(), error);
    const auto pixels = static_cast<std::int64_t>(loaded->w) * loaded->h;
    if (loaded->w > Image::kMaxDimension || loaded->h > Image::kMaxDimension ||
        pixels > Image::kMaxDecodedPixels) {
        SDL_FreeSurface(loaded);
        return Refuse("image too large", error);
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return Refuse(SDL_GetError(), error);
    Image img(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    const auto width = static_cast<std::size_t>(rgba->w);
    const auto height = static_cast<std::size_t>(rgba->h);
    const auto pitch = static_cast<std::size_t>(rgba->pitch);
    for (std::size_t y = 0; y < height; ++y) {
        const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) + y * pitch;
        std::memcpy(img.Data() + (height - 1 - y) * width, src, width * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

// A surface over a top-down copy of the pixels; the caller frees both.
SDL_Surface* ToSurface(const Image& img, std::vector<std::uint32_t>& topDown) {
    const auto width = static_cast<std::size_t>(img.Width());
    const auto height = static_cast<std::size_t>(img.Height());
    topDown.resize(width * height);
    for (std::size_t y = 0; y < height; ++y)
        std::memcpy(topDown.data() + y * width, img.Data() + (height - 1 - y) * width, width * 4);
    return SDL_CreateRGBSurfaceWithFormatFrom(topDown.data(), img.Width(), img.Height(), 32,
                                              img.Width() * 4, SDL_PIXELFORMAT_RGBA32);
}

// The surfaces and the PNG writer count a picture's bytes in an int.
bool FitsASurface(const Image& img) {
    return static_cast<std::int64_t>(img.Width()) * img.Height() * 4 <= INT32_MAX;
}

// A write-only stream into a byte list that grows as the encoder writes.
struct GrowingBytes {
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;
};

GrowingBytes& BytesOf(SDL_RWops* rw) {
    return *static_cast<GrowingBytes*>(rw->hidden.unknown.data1);
}

SDL_RWops* GrowingStream(GrowingBytes& target) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &target;
    rw->size = [](SDL_RWops* s) -> Sint64 { return static_cast<Sint64>(BytesOf(s).bytes.size()); };
    rw->seek = [](SDL_RWops* s, Sint64 offset, int whence) -> Sint64 {
        GrowingBytes& g = BytesOf(s);
        Sint64 base = whence == RW_SEEK_SET   ? 0
                      : whence == RW_SEEK_CUR ? static_cast<Sint64>(g.at)
                                              : static_cast<Sint64>(g.bytes.size());
        if (offset < -base) return SDL_SetError("seek before the start");
        g.at = static_cast<std::size_t>(base + offset);
        return static_cast<Sint64>(g.at);
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* s, const void* data, size_t size, size_t count) -> size_t {
        GrowingBytes& g = BytesOf(s);
        if (size == 0 || count == 0) return 0;
        if (count > SIZE_MAX / size) return 0;
        const std::size_t n = size * count;
        try {
            if (g.at + n > g.bytes.size()) g.bytes.resize(g.at + n);
        } catch (...) {
            SDL_SetError("out of memory for the encoded picture");
            return 0;
        }
        std::memcpy(g.bytes.data() + g.at, data, n);
        g.at += n;
        return count;
    };
    rw->close = [](SDL_RWops* s) -> int {
        SDL_FreeRW(s);
        return 0;
    };
    return rw;
}

}  // namespace

Image::Image(int width, int height, std::uint32_t fill) {
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) return;
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * height, fill);
}

std::optional<Image> Image::Load(const std::string& path, std::string* error) {
    std::optional<Image> img;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return Refuse(path + ": cannot be opened", error);
    const std::streamoff length = in.tellg();
    // No picture the program takes is bigger as a file than decoded.
    if (length <= 0 || length > kMaxDecodedPixels * 4)
        return Refuse(path + ": no image data, or too much", error);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), length))
        return Refuse(path + ": cannot be read", error);
    img = Decode(bytes, error);
    if (!img && error) *error = path + ": " + *error;
    return img;
}

std::optional<Image> Image::Decode(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX))
        return Refuse("no image data, or too much", error);
    // Only the two formats the program uses are decoded, told by their first
    // bytes: the other decoders of the image library are never reached by a
    // file from a project or a package, whatever its name says.
    const Format format = FormatOf(bytes);
    if (format == Format::Unknown) return Refuse("not a PNG or JPEG image", error);
    const std::optional<Size> size = format == Format::Png ? PngSize(bytes) : JpegSize(bytes);
    if (!size || size->width == 0 || size->height == 0)
        return Refuse(
            std::string("a damaged ") + (format == Format::Png ? "PNG" : "JPEG") + " header",
            error);
    // The size is checked before anything is decoded, so a small file cannot
    // ask for gigabytes.
    const std::uint32_t cap = SideCap();
    const std::uint64_t pixels = std::uint64_t{size->width} * size->height;
    if (size->width > cap || size->height > cap ||
        pixels > static_cast<std::uint64_t>(kMaxDecodedPixels)) {
        return Refuse(std::to_string(size->width) + " x " + std::to_string(size->height) +
                          " is larger than the picture limit of " + std::to_string(cap) +
                          " a side and " + std::to_string(kMaxDecodedPixels) + " pixels",
                      error);
    }
    if (format == Format::Png && !PngChunksWhole(bytes))
        return Refuse("a damaged PNG: its data ends inside a chunk or before the end chunk", error);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return Refuse(SDL_GetError(), error);
    SDL_Surface* surface = format == Format::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    return FromSurface(surface, error);
}

bool Image::SavePNG(const std::string& path, std::string* error) const {
    // Encoded in memory and written through the shared replacement, so the
    // temporary gets a name no one else holds and only a regular file is replaced.
    std::string why;
    auto bytes = EncodePNG(&why);
    if (!bytes) {
        if (error) *error = path + ": " + why;
        return false;
    }
    const Status written = AtomicFile::Write(
        path, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!written) {
        if (error) *error = written.message();
        return false;
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> Image::EncodePNG(std::string* error) const {
    if (Empty()) {
        if (error) *error = "empty image";
        return std::nullopt;
    }
    if (!FitsASurface(*this)) {
        if (error) *error = "too large to encode";
        return std::nullopt;
    }
    std::vector<std::uint32_t> topDown;
    SDL_Surface* s = ToSurface(*this, topDown);
    GrowingBytes out;
    SDL_RWops* rw = s ? GrowingStream(out) : nullptr;
    int rc = rw ? IMG_SavePNG_RW(s, rw, 0) : -1;
    if (rw) SDL_RWclose(rw);
    if (s) SDL_FreeSurface(s);
    if (rc != 0 || out.bytes.empty()) {
        if (error) *error = IMG_GetError();
        return std::nullopt;
    }
    return std::move(out.bytes);
}

std::uint32_t Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Image::SetPixel(int x, int y, std::uint32_t rgba) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = rgba;
}

void Image::FlipRows() {
    const auto row = static_cast<std::ptrdiff_t>(width_);
    for (std::ptrdiff_t y = 0; y < height_ / 2; ++y)
        std::swap_ranges(pixels_.begin() + y * row, pixels_.begin() + (y + 1) * row,
                         pixels_.begin() + (height_ - 1 - y) * row);
}

Image Image::ScaledBilinear(int width, int height) const {
    Image out(width, height);
    if (out.Empty() || Empty()) return out;
    for (int y = 0; y < height; ++y) {
        float fy = std::max(0.0f, (y + 0.5f) * height_ / height - 0.5f);
        int y0 = std::min(static_cast<int>(fy), height_ - 1), y1 = std::min(y0 + 1, height_ - 1);
        float ty = fy - y0;
        for (int x = 0; x < width; ++x) {
            float fx = std::max(0.0f, (x + 0.5f) * width_ / width - 0.5f);
            int x0 = std::min(static_cast<int>(fx), width_ - 1), x1 = std::min(x0 + 1, width_ - 1);
            float tx = fx - x0;
            std::uint32_t p[4] = {Pixel(x0, y0), Pixel(x1, y0), Pixel(x0, y1), Pixel(x1, y1)};
            std::uint32_t result = 0;
            for (int ch = 0; ch < 4; ++ch) {
                auto c = [&](int i) { return static_cast<float>((p[i] >> (ch * 8)) & 0xff); };
                float top = c(0) + (c(1) - c(0)) * tx, bottom = c(2) + (c(3) - c(2)) * tx;
                result |= static_cast<std::uint32_t>(std::lround(top + (bottom - top) * ty))
                          << (ch * 8);
            }
            out.SetPixel(x, y, result);
        }
    }
    return out;
}

}  // namespace engine
