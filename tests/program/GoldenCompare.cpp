// Compares a screenshot the program wrote with its committed golden picture.
// Both sides are reduced the same way first (averaged down by an integer
// factor, four bits a channel), so a golden stays small and the tiny
// differences a GL driver or a font hinting makes vanish; the screenshot then
// passes when few enough pixels differ by more than the tolerance. On a failure
// the reduced screenshot and a picture of the differences are written beside
// the given output prefix for a person to look at.
// Usage: golden_compare ACTUAL.png GOLDEN.png OUT_PREFIX [--update]
//                       [--tolerance N] [--budget FRACTION] [--factor N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Image.h"

namespace {

constexpr std::uint32_t Channel(std::uint32_t rgba, int i) {
    return (rgba >> (8 * i)) & 0xff;
}

// The average of each factor x factor block, each channel kept to its four
// high bits (repeated into the low ones, so white stays white).
engine::Image Reduce(const engine::Image& in, int factor) {
    const int w = in.Width() / factor, h = in.Height() / factor;
    engine::Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    std::uint32_t p = in.Pixel(x * factor + dx, y * factor + dy);
                    for (int i = 0; i < 4; ++i) sum[i] += Channel(p, i);
                }
            std::uint32_t v = 0;
            for (int i = 0; i < 4; ++i) {
                std::uint32_t c = (sum[i] / std::uint32_t(factor * factor)) & 0xf0;
                v |= (c | c >> 4) << (8 * i);
            }
            out.SetPixel(x, y, v);
        }
    return out;
}

int Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "golden_compare: %s%s\n", what, detail.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: golden_compare ACTUAL.png GOLDEN.png OUT_PREFIX [--update] "
                     "[--tolerance N] [--budget FRACTION] [--factor N]\n");
        return 2;
    }
    const std::string actualPath = argv[1], goldenPath = argv[2], prefix = argv[3];
    bool update = false;
    int tolerance = 48, factor = 2;
    double budget = 0.002;
    for (int i = 4; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--update") {
            update = true;
        } else if (a == "--tolerance" && i + 1 < argc) {
            tolerance = std::atoi(argv[++i]);
        } else if (a == "--budget" && i + 1 < argc) {
            budget = std::atof(argv[++i]);
        } else if (a == "--factor" && i + 1 < argc) {
            factor = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "golden_compare: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    std::string error;
    auto actual = engine::Image::Load(actualPath, &error);
    if (!actual) return Fail("the screenshot does not decode: ", error);
    if (actual->Width() < factor || actual->Height() < factor)
        return Fail("the screenshot is too small: ", actualPath);
    const engine::Image reduced = Reduce(*actual, factor);
    if (update) {
        std::filesystem::create_directories(std::filesystem::path(goldenPath).parent_path());
        if (!reduced.SavePNG(goldenPath, &error)) return Fail("cannot write the golden: ", error);
        std::printf("golden_compare: wrote %s (%d x %d)\n", goldenPath.c_str(), reduced.Width(),
                    reduced.Height());
        return 0;
    }
    std::filesystem::create_directories(std::filesystem::path(prefix).parent_path());
    const std::string actualOut = prefix + ".actual.png", diffOut = prefix + ".diff.png";
    auto golden = engine::Image::Load(goldenPath, &error);
    if (!golden) {
        reduced.SavePNG(actualOut);
        return Fail("no golden picture (scripts/update-goldens.sh makes it): ", error);
    }
    if (golden->Width() != reduced.Width() || golden->Height() != reduced.Height()) {
        reduced.SavePNG(actualOut);
        return Fail("the screenshot's shape differs from the golden's: ",
                    std::to_string(reduced.Width()) + " x " + std::to_string(reduced.Height()) +
                        " against " + std::to_string(golden->Width()) + " x " +
                        std::to_string(golden->Height()) + " (" + actualOut + ")");
    }
    // The differences in red over a faded golden, so a person sees where they are.
    engine::Image diff(golden->Width(), golden->Height());
    long differing = 0;
    int worst = 0;
    for (int y = 0; y < golden->Height(); ++y)
        for (int x = 0; x < golden->Width(); ++x) {
            std::uint32_t g = golden->Pixel(x, y), a = reduced.Pixel(x, y);
            int d = 0;
            for (int i = 0; i < 4; ++i)
                d = std::max(d, std::abs(int(Channel(g, i)) - int(Channel(a, i))));
            worst = std::max(worst, d);
            std::uint32_t grey = (Channel(g, 0) + Channel(g, 1) + Channel(g, 2)) / 6 + 128;
            std::uint32_t shown = d > tolerance ? 0xff0000ffu
                                                : 0xff000000u | grey << 16 | grey << 8 | grey;
            if (d > tolerance) ++differing;
            diff.SetPixel(x, y, shown);
        }
    const long allowed = long(budget * golden->Width() * golden->Height());
    std::printf("golden_compare: %ld of %d pixels differ by more than %d (at most %ld may), "
                "largest difference %d\n",
                differing, golden->Width() * golden->Height(), tolerance, allowed, worst);
    if (differing > allowed) {
        reduced.SavePNG(actualOut);
        diff.SavePNG(diffOut);
        return Fail("the screenshot differs from ",
                    goldenPath + ": see " + actualOut + " and " + diffOut);
    }
    return 0;
}
