/*
 * Turns the argument list into one options value, or into nothing at the first word it can't
 * accept, so a caller never sees a half-read command line. The loop in Parse matches each option
 * by its exact name and pulls the values that follow from the same list. Two helpers check ranged
 * whole numbers and window sizes before anything is narrowed to a smaller type. A repeated option
 * keeps its last value, except that the plain switches can only turn on.
 */
#include "app/ProgramOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// A whole number in [min, max], all of the word.
bool Whole(const char* word, long long min, long long max, long long& out) {
    // Refuses a missing value here, so callers can pass the result of next() straight in.
    if (!word || !*word) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(word, &end, 10);
    // The end check refuses "12a", and ERANGE catches numbers too big for long long, which strtoll
    // would otherwise clamp. out is written only on success.
    if (*end || errno == ERANGE || v < min || v > max) return false;
    out = v;
    return true;
}

// "WxH", each side from 16 to 8192 pixels.
bool WindowSize(const char* word, int& w, int& h) {
    if (!word) return false;
    const std::string text = word;
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long long a = 0, b = 0;
    // Splits at the first x: "640x480" gives 640 and 480, while "640x480x2" fails because "480x2"
    // isn't a whole number.
    if (!Whole(text.substr(0, x).c_str(), 16, 8192, a) ||
        !Whole(text.substr(x + 1).c_str(), 16, 8192, b))
        return false;
    w = static_cast<int>(a), h = static_cast<int>(b);
    return true;
}

}  // namespace

std::optional<ProgramOptions> ProgramOptions::Parse(int argc, const char* const* argv) {
    ProgramOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances the loop's own index, so a value is never read again as an option. Whatever
        // follows is taken as the value, even a word that starts with dashes.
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
            // strtod also accepts "inf" and "nan", hence the finite check. end == v catches an
            // empty word, where nothing was converted.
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
        } else if (a == "--seed") {
            long long seed = 0;
            if (!Whole(next(), 0, std::numeric_limits<std::uint32_t>::max(), seed))
                return std::nullopt;
            o.seed = static_cast<std::uint32_t>(seed);
        } else if (a == "--window") {
            if (!WindowSize(next(), o.windowWidth, o.windowHeight)) return std::nullopt;
        } else if (a == "--test-play") {
            const char* folder = next();
            long long map = 0;
            // The folder is taken first and the map id second. Both are required, and ids start at
            // 0, so the default of -1 stays distinct from a given map.
            if (!folder || !*folder || !Whole(next(), 0, std::numeric_limits<int>::max(), map))
                return std::nullopt;
            o.testPlayFolder = folder;
            o.testPlayMap = static_cast<int>(map);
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
           "[--dump-every N] [--log] [--land] [--lang zh|en] [--assets DIR] [--input FILE] "
           "[--seed N] [--window WxH] [--test-play PROJECT_DIR MAP_ID]\n";
}
