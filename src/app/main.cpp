// The program: the editor by default, or one published game, as the run
// configuration says. The command-line options drive it headless for tests.
#include <SDL2/SDL_video.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "app/GameControls.h"
#include "app/GameDataFolder.h"
#include "app/InputScript.h"
#include "app/Launch.h"
#include "app/Program.h"
#include "app/ProgramOptions.h"
#include "engine/App.h"
#include "engine/AppServices.h"
#include "engine/AtomicFile.h"
#include "engine/InputInjector.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/StateDump.h"
#include "engine/Window.h"
#include "services/images/TextureLoader.h"
#include "ui/Root.h"

namespace {

// A design point (720 x 1280, or 1280 x 720 in landscape) to window
// coordinates, through the letterboxed screen area.
engine::Vec2 DesignToWindow(const engine::Window& window, engine::Vec2 design) {
    // Design y runs down from the top, but the content rectangle is measured in drawable pixels
    // from the bottom, so y is flipped here and flipped back on return. With a 720 x 1280 design,
    // a 500 x 640 window, a 1000 x 1280 drawable and content 720 wide at x 140, the point (180,
    // 320) becomes (320, 960) and then (160, 160) in the window.
    const ui::Vec2 size = ui::Root::Inst().DesignSize();
    const engine::RectInt c = window.ContentRect();
    const float glX = c.x + design.x / size.x * c.width;
    const float glY = c.y + c.height - design.y / size.y * c.height;
    int w = 1, h = 1;
    SDL_GetWindowSize(window.Handle(), &w, &h);
    // At least 1, so the divisions below hold even for a drawable of no size.
    const float dw = static_cast<float>(std::max(window.DrawableWidth(), 1));
    const float dh = static_cast<float>(std::max(window.DrawableHeight(), 1));
    return {glX * w / dw, (dh - glY) * h / dh};
}

}  // namespace

// Checks the options and the paths they name before a window opens. Exit status 2 means a bad
// command line or an unusable input, 1 a window or screenshot failure; otherwise start-up decides
// it.
int main(int argc, char** argv) {
    auto options = ProgramOptions::Parse(argc, argv);
    if (!options) {
        std::fputs(ProgramOptions::Usage(), stderr);
        return 2;
    }
    std::optional<InputScript> script;
    if (!options->input.empty()) {
        auto text = engine::AtomicFile::Read(options->input);
        if (!text) {
            std::fprintf(stderr, "vellomar: cannot read the input script %s\n",
                         options->input.c_str());
            return 2;
        }
        InputScript::ParseError error;
        script = InputScript::Parse(*text, &error);
        if (!script) {
            std::fprintf(stderr, "vellomar: %s:%d: %s\n", options->input.c_str(), error.line,
                         error.message.c_str());
            return 2;
        }
    }
    if (!options->assets.empty()) {
        std::error_code ec;
        const auto folder = std::filesystem::absolute(options->assets, ec);
        if (ec || !std::filesystem::is_directory(folder, ec)) {
            std::fprintf(stderr, "vellomar: no assets folder %s\n", options->assets.c_str());
            return 2;
        }
        // Must come before the data folder and the window title are set up, since both are worked
        // out from Resources::Folder().
        engine::Resources::SetFolder(folder);
    }
    if (!options->testPlayFolder.empty()) {
        std::error_code ec;
        const auto folder = std::filesystem::absolute(options->testPlayFolder, ec);
        if (ec || !std::filesystem::is_directory(folder, ec)) {
            std::fprintf(stderr, "vellomar: no project folder %s\n",
                         options->testPlayFolder.c_str());
            return 2;
        }
        options->testPlayFolder = folder.lexically_normal().string();
        // Normalizing keeps a trailing slash, so "/tmp/a/../game/" becomes "/tmp/game/" and is cut
        // here to "/tmp/game". The size check keeps the root "/" whole.
        while (options->testPlayFolder.size() > 1 && options->testPlayFolder.back() == '/')
            options->testPlayFolder.pop_back();
    }
    // Before anything opens a file in the data folder.
    GameDataFolder::Apply(engine::Resources::Folder());
    engine::Log::SetEnabled(options->log);
    if (options->language) engine::SetLanguageOverride(options->language);

    engine::WindowOptions wo;
    // A published game's window carries the game's name, not the editor's.
    if (auto label = GameDataFolder::AppLabel(engine::Resources::Folder())) wo.title = *label;
    wo.orientation =
        options->landscape ? engine::Orientation::Landscape : engine::Orientation::Portrait;
    wo.width = options->windowWidth;
    wo.height = options->windowHeight;
    std::string error;
    auto window = engine::Window::Open(wo, &error);
    if (!window) {
        std::fprintf(stderr, "vellomar: %s\n", error.c_str());
        return 1;
    }
    int status = 0;
    {
        // Lives in an inner block so that it is destroyed before the window, which it needs to the
        // end. The injector, declared after it, goes first.
        Program program(*options, *window);
        engine::App& app = program.App();
        engine::InputInjector injector(app);
        if (script)
            script->Play(
                app, injector, [&window](engine::Vec2 p) { return DesignToWindow(*window, p); },
                GameControls::For(*window));
        // The callback holds a reference to the local window, so the entry is removed again before
        // this block ends.
        const auto titleDump = app.GetStateDump().Add("window", [&window](std::string& out) {
            const char* title = SDL_GetWindowTitle(window->Handle());
            out += "title " + std::string(title ? title : "") + "\n";
        });
        if (options->dumpEvery > 0) {
            // Late in the frame, so a dump shows what the frame did; the quitting
            // frame's too, while its screens are still there.
            app.AddHook(
                engine::Phase::EndOfFrame,
                [&app, every = options->dumpEvery, count = 0LL]() mutable {
                    // The count rises before the test, so with every = 3 the dumps follow frames
                    // 3, 6 and 9. A quit in frame 7 adds one there.
                    if (++count % every == 0 || app.QuitRequested())
                        std::fputs(app.GetStateDump().Produce().c_str(), stdout);
                },
                1000, "dump-every");
        }

        if (options->screenshot.empty()) {
            app.Run(options->frames);
        } else {
            // The screenshot is of the last frame: run all but one, then take it in the last.
            app.Run(options->frames > 0 ? options->frames - 1 : -1);
            // With 10 frames asked for, 9 have run by now and the tenth is run by hand below. If
            // the program asked to quit earlier, no picture is taken and the status is left alone.
            if (!app.QuitRequested()) {
                TextureLoader::FinishUncachedReads();
                // Asked for before the frame runs, because the picture is taken during that frame;
                // the result is checked straight after.
                window->RequestScreenshot(options->screenshot);
                app.Frame();
                if (!window->ScreenshotTaken()) {
                    std::fprintf(stderr, "vellomar: screenshot not saved: %s\n",
                                 window->ScreenshotError().c_str());
                    status = 1;
                }
            }
        }
        if (options->dump) std::fputs(app.GetStateDump().Produce().c_str(), stdout);
        // A failed screenshot keeps its 1; otherwise start-up's status counts. It has to be read
        // inside this block, since the Program destructor calls Launch::Reset, which puts the
        // status back.
        if (status == 0) status = Launch::ExitStatus();
        app.GetStateDump().Remove(titleDump);
    }
    return status;
}
