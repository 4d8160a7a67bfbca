// Checks a screenshot the program wrote: it must decode, have the expected shape and
// show a picture (many distinct colours), not a blank or single-colour frame.
// Usage: png_check FILE.png portrait|landscape
#include <cstdio>
#include <string>
#include <unordered_set>

#include "engine/Image.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: png_check FILE.png portrait|landscape\n");
        return 2;
    }
    std::string error;
    auto img = engine::Image::Load(argv[1], &error);
    if (!img) {
        std::fprintf(stderr, "png_check: %s\n", error.c_str());
        return 1;
    }
    const bool portrait = std::string(argv[2]) == "portrait";
    const double aspect = static_cast<double>(img->Width()) / img->Height();
    const double want = portrait ? 9.0 / 16.0 : 16.0 / 9.0;
    if (aspect < want * 0.97 || aspect > want * 1.03) {
        std::fprintf(stderr, "png_check: %d x %d is not %s\n", img->Width(), img->Height(),
                     argv[2]);
        return 1;
    }
    std::unordered_set<std::uint32_t> colours(img->Pixels().begin(), img->Pixels().end());
    if (colours.size() < 16) {
        std::fprintf(stderr, "png_check: only %zu colours: a blank frame\n", colours.size());
        return 1;
    }
    std::printf("png_check: %d x %d, %zu colours\n", img->Width(), img->Height(), colours.size());
    return 0;
}
