// Image bytes through the decoder every picture of a project or a UI package
// goes through, whatever the file's name claims. A picture that decodes is
// encoded to PNG and decoded again, which must give the same pixels (PNG is
// lossless), as a saved screenshot or picture relies on.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzSupport.h"
#include "engine/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto image = engine::Image::Decode(std::span<const std::uint8_t>(data, size));
    if (!image || image->Empty()) return 0;
    // Large pictures are sound to decode but slow to encode; the encoder's
    // round trip needs only a few.
    if (static_cast<std::size_t>(image->Width()) * static_cast<std::size_t>(image->Height()) >
        (1u << 18))
        return 0;
    auto png = image->EncodePNG();
    if (!png) fuzz::Broken("a decoded picture could not be encoded");
    auto again = engine::Image::Decode(*png);
    if (!again) fuzz::Broken("an encoded picture could not be decoded");
    if (again->Width() != image->Width() || again->Height() != image->Height())
        fuzz::Broken("the encoded picture changed size");
    const auto a = image->Pixels(), b = again->Pixels();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) fuzz::Broken("the encoded picture changed pixels");
    return 0;
}
