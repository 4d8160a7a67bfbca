#pragma once
// CPU-side RGBA8 pictures: decoding PNG/JPG, encoding PNG, pixel access, bilinear scaling.
//
// Rows are stored bottom row first, so pixel (0, 0) is the bottom-left corner, as in
// texture coordinates (v = 0 at the bottom) and GL read-back. Decoding and encoding
// flip to and from the top-down order of image files.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Image {
  public:
    Image() = default;
    // Refuses (empty image) sizes that are negative or would not fit in memory sensibly.
    Image(int width, int height, std::uint32_t fill = 0);

    // Decodes a PNG or a JPEG, told by its first bytes whatever the file is
    // called; any other format is refused. The size the header declares is
    // checked first: a side past the graphics limit (kMaxDimension without
    // graphics) or more than kMaxDecodedPixels is refused before decoding.
    // error says why when it fails.
    static std::optional<Image> Load(const std::string& path, std::string* error = nullptr);
    static std::optional<Image> Decode(std::span<const std::uint8_t> bytes,
                                       std::string* error = nullptr);
    // Writes a PNG, whole, under a temporary name in the same folder and renames it.
    bool SavePNG(const std::string& path, std::string* error = nullptr) const;
    // Encodes to PNG bytes in memory.
    std::optional<std::vector<std::uint8_t>> EncodePNG(std::string* error = nullptr) const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    // Out-of-range reads answer transparent black; writes there are ignored.
    std::uint32_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, std::uint32_t rgba);
    Color PixelColor(int x, int y) const { return Color::FromRGBA8(Pixel(x, y)); }
    std::uint32_t* Data() { return pixels_.data(); }
    const std::uint32_t* Data() const { return pixels_.data(); }
    std::span<const std::uint32_t> Pixels() const { return pixels_; }

    // A copy scaled to the given size with bilinear sampling.
    Image ScaledBilinear(int width, int height) const;
    // Turns the row order upside down (for callers that hold top-down rows).
    void FlipRows();

    // Picture sizes beyond this are refused before anything is allocated.
    static constexpr int kMaxDimension = 32768;
    // The most pixels a decoded picture may have (256 MiB of RGBA).
    static constexpr std::int64_t kMaxDecodedPixels = std::int64_t{1} << 26;

  private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace engine
