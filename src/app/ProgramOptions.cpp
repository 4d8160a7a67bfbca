#include "app/ProgramOptions.h"

#include <cmath>
#include <cstdlib>

std::optional<ProgramOptions> ProgramOptions::Parse(int argc, const char* const* argv) {
    ProgramOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--frames") {
            const char* v = next();
            char* end = nullptr;
            o.frames = v ? std::strtoll(v, &end, 10) : -1;
            if (!v || end == v || *end || o.frames < 0) return std::nullopt;
        } else if (a == "--fixed-dt") {
            const char* v = next();
            char* end = nullptr;
            const double dt = v ? std::strtod(v, &end) : 0;
            if (!v || end == v || *end || !std::isfinite(dt) || dt <= 0) return std::nullopt;
            o.fixedDt = dt;
        } else if (a == "--lang") {
            const char* v = next();
            o.language = v ? engine::ParseLanguage(v) : std::nullopt;
            if (!o.language) return std::nullopt;
        } else if (a == "--screenshot" || a == "--assets" || a == "--input") {
            const char* v = next();
            if (!v || !*v) return std::nullopt;
            (a == "--screenshot" ? o.screenshot : a == "--assets" ? o.assets : o.input) = v;
        } else if (a == "--dump") {
            o.dump = true;
        } else if (a == "--dump-every") {
            const char* v = next();
            char* end = nullptr;
            o.dumpEvery = v ? std::strtoll(v, &end, 10) : 0;
            if (!v || end == v || *end || o.dumpEvery <= 0) return std::nullopt;
        } else if (a == "--log") {
            o.log = true;
        } else if (a == "--land") {
            o.landscape = true;
        } else {
            return std::nullopt;
        }
    }
    // The screenshot is of the last frame: there must be one.
    if (!o.screenshot.empty() && o.frames == 0) return std::nullopt;
    return o;
}

const char* ProgramOptions::Usage() {
    return "usage: vellomar [--frames N] [--fixed-dt SECONDS] [--screenshot FILE.png] [--dump] "
           "[--dump-every N] [--log] [--land] [--lang zh|en] [--assets DIR] [--input FILE]\n";
}
