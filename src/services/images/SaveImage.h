#pragma once
// Pixel-level image work outside the image cache: a render target saved as a
// PNG file (the pictures Lua tools paint), reading a target back into an
// image with optional mirroring, and the program's own bilinear scaling (the
// launcher icons of a published package). Main thread: these use the
// engine's images and render targets.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/RenderTarget.h"
#include "engine/Status.h"
#include "engine/Texture.h"

class SaveImage {
  public:
    // Writes the target as PNG to path, replacing a file of that name (whole,
    // through a temporary file). A path without extension is a folder: a file
    // named by the local time to hundredths of a second ("/yyyyMMddHHmmssff.png")
    // goes into it. A missing folder is made, with a warning. With showBG the
    // picture is opaque. The written path goes to *written when given.
    static engine::Status SaveRenderTextureToPNG(const engine::RenderTarget& renderTexture,
                                                 const std::string& path, bool showBG,
                                                 std::string* written = nullptr);
    // The target as PNG bytes; none when encoding fails.
    static std::optional<std::vector<std::uint8_t>> RenderTexToBytes(
        const engine::RenderTarget& renderTexture, bool verticalFlip, bool horizontalFlipPic,
        bool showBG);
    // The target's pixels as a new image: opaque with showBg, with alpha
    // otherwise; rows reversed with verticalFlip, else columns reversed with
    // horizontalFlipPic. No target stays bound afterwards.
    static engine::Image RenderTextureToTexture2D(const engine::RenderTarget& renderTexture,
                                                  bool verticalFlip, bool horizontalFlipPic,
                                                  bool showBg);
    // The same, as a texture ready for drawing.
    static std::shared_ptr<engine::Texture> RenderTexToTex2D(
        const engine::RenderTarget& renderTexture, bool verticalFlip, bool horizontalFlipPic,
        bool showBG);

    // Bilinear scaling to ceil(W * scalex) x ceil(H * scaley) pixels; a scaley
    // of 0 or less means scalex. Samples at the far edge repeat the last
    // column and row, never reading outside the source.
    static engine::Image ScaleTexture(const engine::Image& image, double scalex, double scaley = 0);

    static engine::Image horizontalFlipPic(const engine::Image& image);
    static engine::Image verticalFlipPic(const engine::Image& image);

    // The picture's 256-pixel-wide strips, from the left, stacked from the top
    // in blocks of its height rounded up to 32 rows, each strip at the top of
    // its block; none when that would be more than 2048 rows high.
    static std::optional<engine::Image> CutTextureToTileset(const engine::Image& image);

    // The text "yyyyMMddHHmmssff" of a local time (the names of saved pictures).
    static std::string TimeName(std::int64_t unixMillis);
};
