#pragma once
// A small project with sounds in its audio folders, a running app with a fixed
// frame time and a scene: the ground the audio services' tests stand on.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/Config.h"
#include "engine/App.h"
#include "engine/AudioDevice.h"
#include "engine/AudioTestSupport.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/WebRequest.h"

namespace audiotest {

inline std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

class AudioFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine::AudioDevice::Open()) << engine::AudioDevice::LastError();
        root = std::filesystem::temp_directory_path() /
               ("vellomar-audio-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        project = root / "Project";
        assets = root / "assets";
        WriteFile(project / "audio/BGM/Town.wav", Wav(2.0));
        WriteFile(project / "audio/BGM/Battle.wav", Wav(2.0));
        WriteFile(project / "audio/ENV/Rain.wav", Wav(2.0));
        WriteFile(project / "audio/SE/Hit.wav", Wav(2.0));
        WriteFile(project / "audio/BGM/Broken.wav", Damaged());
        WriteFile(assets / "audio/BGM/Town.wav", Wav(2.0));
        WriteFile(assets / "audio/SE/Hit.wav", Wav(2.0));
        WriteFile(assets / "click.wav", Wav(0.05));
        engine::Resources::SetFolder(assets);
        savedPlatform = Config::GetPlatform();
        Config::Platform platform = Config::DesktopPlatform();
        platform.appDataFolder = (root / "appdata").string();  // the download cache's home
        Config::SetPlatform(platform);
        savedGame = Config::isGame;
        savedProject = Config::ProjectPath;
        Config::isGame = false;
        Config::ProjectPath = project.string();
        LogLines().clear();
        engine::Log::SetSink([](std::string_view line) { LogLines().emplace_back(line); });
        engine::Log::SetEnabled(true);
        app = std::make_unique<engine::App>();
        app->GetClock().SetFixedFrameTime(0.1);
        scene = std::make_unique<engine::Scene>();
    }
    void TearDown() override {
        scene.reset();
        app.reset();
        engine::WebRequest::JoinAll();
        engine::Log::SetEnabled(false);
        engine::Log::SetSink(nullptr);
        engine::Resources::SetFolder(std::nullopt);
        Config::isGame = savedGame;
        Config::ProjectPath = savedProject;
        Config::SetPlatform(savedPlatform);
        std::filesystem::remove_all(root);
    }

    // The app goes to the background (paused) or comes back.
    void SendApp(bool background) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = background ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
        app->PushEvent(e);
        app->Step(1);
    }
    // Runs frames until `done` holds (loads through the download service take
    // a few frames and, over the network, real time), then two more.
    template <class Pred>
    bool Pump(Pred done) {
        for (int i = 0; i < 1000 && !done(); ++i) {
            app->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        app->Step(2);
        return done();
    }
    // Frames enough for a local load to end, with nothing to wait for.
    void Settle() {
        for (int i = 0; i < 50; ++i) {
            app->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    bool Logged(const std::string& part) const {
        for (auto& line : LogLines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path root, project, assets;
    std::unique_ptr<engine::App> app;
    std::unique_ptr<engine::Scene> scene;
    Config::Platform savedPlatform;
    bool savedGame = false;
    std::string savedProject;
};

}  // namespace audiotest
