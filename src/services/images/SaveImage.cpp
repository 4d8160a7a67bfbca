/*
 * Turns a render target's pixels into a PNG file, PNG bytes, a texture or a plain image, and
 * resamples, mirrors or rearranges images already in memory. The three outputs share one path:
 * RenderTextureToTexture2D binds the target, reads it back, applies opacity and at most one
 * mirroring, and the caller then encodes, saves or uploads the result. ScaleTexture and
 * CutTextureToTileset stand apart from that path and build a new image from the one given. Nothing
 * is kept between calls; the one shared state touched is the engine's current render target
 * binding.
 */
#include "services/images/SaveImage.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"

namespace {

// A size such as 192 / 500 * 500 lands a hair above 192 in floating point;
// ceil must not turn that into 193.
int ScaledSize(int size, double scale) {
    // For size 500 and scale 0.384 the product may come out just above 192; less 1e-6 it rounds up
    // to 192, while a real fraction such as 33.3 still becomes 34.
    return static_cast<int>(std::ceil(double(size) * scale - 1e-6));
}

}  // namespace

std::string SaveImage::TimeName(std::int64_t unixMillis) {
    const std::time_t seconds = static_cast<std::time_t>(unixMillis / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    // Adding 1000 before the second modulo keeps the remainder from going negative for times
    // before 1970. 1234 ms leaves 234, written as 23 hundredths.
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  int(((unixMillis % 1000) + 1000) % 1000 / 10));
    return text;
}

engine::Status SaveImage::SaveRenderTextureToPNG(const engine::RenderTarget& renderTexture,
                                                 const std::string& path, bool showBG,
                                                 std::string* written) {
    std::filesystem::path target(path);
    if (!target.has_extension()) {
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        target = std::filesystem::path(path + "/" + TimeName(now) + ".png");
    }
    const auto folder = target.parent_path();
    std::error_code ec;
    // A bare file name has an empty parent path, so there is no folder to make. The error code
    // left by exists is not read; create_directories sets it anew.
    if (!folder.empty() && !std::filesystem::exists(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec)
            return engine::Status::Fail("cannot create " + folder.string() + ": " + ec.message());
        engine::Log::Warn(folder.string() + "已帮你创建");
    }
    engine::Image image = RenderTextureToTexture2D(renderTexture, false, false, showBG);
    std::string error;
    if (!image.SavePNG(target.string(), &error))
        return engine::Status::Fail("cannot write " + target.string() + ": " + error);
    // Set only after the file is written, so a failed save leaves the caller's string as it was.
    if (written) *written = target.string();
    return engine::Status::Ok();
}

std::optional<std::vector<std::uint8_t>> SaveImage::RenderTexToBytes(
    const engine::RenderTarget& renderTexture, bool verticalFlip, bool horizontalFlipPic,
    bool showBG) {
    return RenderTextureToTexture2D(renderTexture, verticalFlip, horizontalFlipPic, showBG)
        .EncodePNG();
}

engine::Image SaveImage::RenderTextureToTexture2D(const engine::RenderTarget& renderTexture,
                                                  bool verticalFlip, bool horizontalFlip,
                                                  bool showBg) {
    // The earlier binding is not restored, so code in the middle of drawing to a target must bind
    // it again after this call.
    engine::RenderTarget::Bind(&renderTexture);
    engine::Image image = renderTexture.ReadPixels();
    engine::RenderTarget::Bind(nullptr);
    if (showBg) {
        // A picture without alpha: every pixel opaque.
        std::uint32_t* p = image.Data();
        // Alpha is the top byte of a pixel: 0x40112233 becomes 0xff112233. The colour bytes stay
        // as read, with no blending against a background.
        for (std::size_t i = 0, n = image.Pixels().size(); i < n; ++i) p[i] |= 0xff000000u;
    }
    if (verticalFlip) return verticalFlipPic(image);
    if (horizontalFlip) return horizontalFlipPic(image);
    return image;
}

std::shared_ptr<engine::Texture> SaveImage::RenderTexToTex2D(
    const engine::RenderTarget& renderTexture, bool verticalFlip, bool horizontalFlip,
    bool showBG) {
    return engine::Texture::FromImage(
        RenderTextureToTexture2D(renderTexture, verticalFlip, horizontalFlip, showBG));
}

engine::Image SaveImage::ScaleTexture(const engine::Image& image, double scalex, double scaley) {
    if (scaley <= 0) scaley = scalex;
    const int w = image.Width(), h = image.Height();
    // Written as !(scalex > 0) so that NaN is refused too; scalex <= 0 would let it through.
    if (w <= 0 || h <= 0 || !(scalex > 0)) return {};
    const int rw = ScaledSize(w, scalex), rh = ScaledSize(h, scaley);
    if (rw <= 0 || rh <= 0 || rw > engine::Image::kMaxDimension ||
        rh > engine::Image::kMaxDimension)
        return {};
    engine::Image result(rw, rh);
    // Source pixels per output pixel. At scale 0.5 the step is 2, so positions are whole, the
    // fractions are 0, and every second source pixel is copied without averaging.
    const double stepX = 1.0 / scalex, stepY = 1.0 / scaley;
    for (int i = 0; i < rh; ++i) {
        const double y = i * stepY;
        const int y0 = std::min(h - 1, int(std::floor(y)));
        // Past the last row both samples are the same row. With h = 3 and scale 1.5 there are 5
        // output rows; the last has y = 2.67, so y0 = y1 = 2.
        const int y1 = std::min(h - 1, y0 + 1);
        const double fy = y - y0;
        for (int j = 0; j < rw; ++j) {
            const double x = j * stepX;
            const int x0 = std::min(w - 1, int(std::floor(x)));
            const int x1 = std::min(w - 1, x0 + 1);
            const double fx = x - x0;
            const engine::Color p00 = image.PixelColor(x0, y0), p10 = image.PixelColor(x1, y0),
                                p01 = image.PixelColor(x0, y1), p11 = image.PixelColor(x1, y1);
            // The four weights add up to 1. For fx = 0.25 and fy = 0.5 they are 0.375, 0.125,
            // 0.375 and 0.125, in the order p00, p10, p01, p11.
            auto mix = [&](float a, float b, float c, float d) {
                const double v =
                    a * (1 - fx) * (1 - fy) + b * fx * (1 - fy) + c * (1 - fx) * fy + d * fx * fy;
                return float(std::clamp(v, 0.0, 1.0));
            };
            const engine::Color c{mix(p00.r, p10.r, p01.r, p11.r), mix(p00.g, p10.g, p01.g, p11.g),
                                  mix(p00.b, p10.b, p01.b, p11.b), mix(p00.a, p10.a, p01.a, p11.a)};
            result.SetPixel(j, i, c.ToRGBA8());
        }
    }
    return result;
}

engine::Image SaveImage::horizontalFlipPic(const engine::Image& image) {
    engine::Image result(image.Width(), image.Height());
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            result.SetPixel(image.Width() - 1 - x, y, image.Pixel(x, y));
    return result;
}

engine::Image SaveImage::verticalFlipPic(const engine::Image& image) {
    engine::Image result = image;
    result.FlipRows();
    return result;
}

std::optional<engine::Image> SaveImage::CutTextureToTileset(const engine::Image& image) {
    const int w = image.Width(), h = image.Height();
    if (w <= 0 || h <= 0) return std::nullopt;
    // A picture 600 x 100 gives blocks of 128 rows and 3 strips, so the result is 256 x 384. The
    // last strip fills only 88 columns.
    const int block = (h + 31) / 32 * 32;
    const int strips = (w + 255) / 256;
    // Multiplied in 64 bits so that a large picture cannot overflow before it is compared with the
    // limit.
    if (std::int64_t(strips) * block > 2048) return std::nullopt;
    const int height = strips * block;
    // In the 600 x 100 example, the top row of the second strip (k = 1, t = 0) is read from y = 99
    // and written to y = 255.
    engine::Image result(256, height);
    // Rows counted from the top (t) sit at y = height - 1 - t: images keep
    // their bottom row first.
    for (int k = 0; k < strips; ++k)
        for (int t = 0; t < h; ++t)
            for (int x = 0; x < 256 && k * 256 + x < w; ++x)
                result.SetPixel(x, height - 1 - (k * block + t),
                                image.Pixel(k * 256 + x, h - 1 - t));
    return result;
}
