// The program: the editor by default, or one published game, as the run
// configuration says. The command-line options drive it headless for tests.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/App.h"
#include "engine/Log.h"

namespace {

struct Options {
    long long frames = -1;
    std::optional<double> fixedDt;
    std::string screenshot;
    bool dump = false;
    bool log = false;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: vellomar [--frames N] [--fixed-dt SECONDS] [--screenshot FILE.png] [--dump] [--log]\n");
}

std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--frames") {
            const char* v = next();
            if (!v) return std::nullopt;
            o.frames = std::atoll(v);
        } else if (a == "--fixed-dt") {
            const char* v = next();
            if (!v) return std::nullopt;
            o.fixedDt = std::atof(v);
        } else if (a == "--screenshot") {
            const char* v = next();
            if (!v) return std::nullopt;
            o.screenshot = v;
        } else if (a == "--dump") {
            o.dump = true;
        } else if (a == "--log") {
            o.log = true;
        } else {
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    auto options = Parse(argc, argv);
    if (!options) {
        Usage();
        return 2;
    }
    engine::Log::SetEnabled(options->log);
    engine::App app;
    app.GetClock().SetFixedFrameTime(options->fixedDt);
    app.Run(options->frames);
    return 0;
}
