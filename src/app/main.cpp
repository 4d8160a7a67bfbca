// The program: the editor by default, or one published game, as the run
// configuration says. The command-line options drive it headless for tests.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/App.h"
#include "engine/AppServices.h"
#include "engine/DemoScene.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Scene.h"
#include "engine/SceneRenderer.h"
#include "engine/Settings.h"
#include "engine/StateDump.h"
#include "engine/Window.h"
#include "services/images/TextureLoader.h"
#include "services/util/ConfigSettings.h"

namespace {

struct Options {
    long long frames = -1;
    std::optional<double> fixedDt;
    std::string screenshot;
    bool dump = false;
    long long dumpEvery = 0;  // also dump after every N-th frame
    bool log = false;
    bool landscape = false;
    std::optional<engine::Language> language;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: vellomar [--frames N] [--fixed-dt SECONDS] [--screenshot FILE.png] "
                 "[--dump] [--dump-every N] [--log] [--land] [--lang zh|en]\n");
}

std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--frames") {
            const char* v = next();
            char* end = nullptr;
            o.frames = v ? std::strtoll(v, &end, 10) : -1;
            if (!v || end == v || *end || o.frames < 0) return std::nullopt;
        } else if (a == "--fixed-dt") {
            const char* v = next();
            char* end = nullptr;
            double dt = v ? std::strtod(v, &end) : 0;
            if (!v || end == v || *end || !std::isfinite(dt) || dt <= 0) return std::nullopt;
            o.fixedDt = dt;
        } else if (a == "--lang") {
            const char* v = next();
            o.language = v ? engine::ParseLanguage(v) : std::nullopt;
            if (!o.language) return std::nullopt;
        } else if (a == "--screenshot") {
            const char* v = next();
            if (!v) return std::nullopt;
            o.screenshot = v;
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

}  // namespace

int main(int argc, char** argv) {
    auto options = Parse(argc, argv);
    if (!options) {
        Usage();
        return 2;
    }
    engine::Log::SetEnabled(options->log);
    if (options->language) engine::SetLanguageOverride(options->language);
    engine::App app;
    app.GetClock().SetFixedFrameTime(options->fixedDt);
    engine::Paths::UseRootFolderSetting(
        app.GetSettings().GetString(engine::Paths::kRootFolderSetting, ""));
    // The data layer's folders, preferences and secrets come from the engine.
    ConfigSettings::Install(app.GetPreferences(), app.GetSettings());
    // Every loader of every package shows project, device and web pictures.
    TextureLoader::Register();

    engine::WindowOptions wo;
    wo.orientation =
        options->landscape ? engine::Orientation::Landscape : engine::Orientation::Portrait;
    std::string error;
    auto window = engine::Window::Open(wo, &error);
    if (!window) {
        std::fprintf(stderr, "vellomar: %s\n", error.c_str());
        return 1;
    }
    engine::Scene scene;
    engine::SceneRenderer sceneRenderer;
    sceneRenderer.AttachTo(app);
    window->AttachTo(app);
    engine::BuildDemoScene();
    if (options->dumpEvery > 0) {
        // Late in the frame, so a dump shows what the frame did.
        app.AddHook(
            engine::Phase::EndOfFrame,
            [&app, every = options->dumpEvery, count = 0LL]() mutable {
                if (++count % every == 0) std::fputs(app.GetStateDump().Produce().c_str(), stdout);
            },
            1000, "dump-every");
    }

    if (options->screenshot.empty()) {
        app.Run(options->frames);
    } else {
        // The screenshot is of the last frame: run all but one, then take it in the last.
        app.Run(options->frames > 0 ? options->frames - 1 : -1);
        window->RequestScreenshot(options->screenshot);
        app.Frame();
        if (!window->ScreenshotTaken()) {
            std::fprintf(stderr, "vellomar: screenshot not saved: %s\n",
                         window->ScreenshotError().c_str());
            return 1;
        }
    }
    if (options->dump) std::fputs(app.GetStateDump().Produce().c_str(), stdout);
    return 0;
}
