/*
 * Checks how a game run is loaded, quit and unloaded, using a host that records requests instead
 * of carrying them out. GameLaunch keeps its host, clips and quit request in static state, so a
 * test sets the host first, calls Load, and detaches the host at the end. Config::isDebug decides
 * whether a quit goes back to the editor or closes the application.
 */
#include "runtime/launch/GameLaunch.h"

#include <gtest/gtest.h>

#include "data/Config.h"

namespace {

// Delayed actions are stored in later, so a test can run them without waiting. LoadClip drops its
// callback, which means no clip ever finishes loading here.
class RecordingHost : public GameLaunch::Host {
  public:
    std::vector<std::string> calls;
    void SetCameraBackground(bool game) override {
        calls.push_back(game ? "bg game" : "bg editor");
    }
    void TurnLandscape(bool land) override { calls.push_back(land ? "land" : "portrait"); }
    void AddRunUI(const std::optional<std::string>& skin) override {
        calls.push_back(skin ? "runui skin" : "runui no skin");
    }
    void RemoveRunUI() override { calls.push_back("remove runui"); }
    void After(float, std::function<void()> action) override { later.push_back(std::move(action)); }
    void Toast(const std::string& text) override { calls.push_back("toast " + text); }
    void LoadClip(const std::string&, std::function<void(bool)>) override {}
    void PlayBtnClip(const std::string&) override { calls.push_back("clip"); }
    void QuitApplication() override { calls.push_back("quit app"); }
    void RestoreEditorButtonSound() override { calls.push_back("editor sound"); }
    void NavTo(const std::string& screen) override { calls.push_back("nav " + screen); }
    std::vector<std::function<void()>> later;
};

TEST(GameLaunch, QuittingATestPlayTwiceInOneFrameNeverQuitsTheEditor) {
    RecordingHost host;
    GameLaunch::SetHost(&host);
    Config::isDebug = true;
    GameLaunch::Load();
    host.calls.clear();
    GameLaunch::Quit();
    // The first call has already cleared isDebug, so without the pending quit request this one
    // would take the published path and close the application, editor included.
    GameLaunch::Quit();
    const std::vector<std::string> expected = {"editor sound", "nav MapEditorUIController"};
    EXPECT_EQ(host.calls, expected);
    EXPECT_FALSE(Config::isDebug);
    EXPECT_TRUE(GameLaunch::QuitRequested());
    // Settled ends the pending request, after which a new quit can be accepted.
    GameLaunch::Settled();
    EXPECT_FALSE(GameLaunch::QuitRequested());
    // The host is a local object, and the static pointer to it must not outlive the test.
    GameLaunch::SetHost(nullptr);
}

TEST(GameLaunch, APublishedGameQuitsTheApplication) {
    RecordingHost host;
    GameLaunch::SetHost(&host);
    Config::isDebug = false;
    GameLaunch::Load();
    host.calls.clear();
    GameLaunch::Quit();
    EXPECT_EQ(host.calls, std::vector<std::string>{"quit app"});
    GameLaunch::Unload();
    GameLaunch::SetHost(nullptr);
}

TEST(GameLaunch, AMissingSkinIsToldHalfASecondLaterAndUnloadClearsTheClips) {
    RecordingHost host;
    GameLaunch::SetHost(&host);
    GameLaunch::Load();
    // The skin notice is the second request made by Load, and the toast is not among the calls
    // until its delayed action runs.
    EXPECT_EQ(host.calls[1], "runui no skin");
    ASSERT_EQ(host.later.size(), 1u);
    host.later[0]();
    EXPECT_EQ(host.calls.back(), "toast 缺少皮肤文件");
    // A clip name is set by hand so that Unload has something to clear; PlayConfirm must then ask
    // the host for nothing.
    GameLaunch::ConfirmClip = "x";
    GameLaunch::Unload();
    host.calls.clear();
    GameLaunch::PlayConfirm();
    EXPECT_TRUE(host.calls.empty());
    GameLaunch::SetHost(nullptr);
}

}  // namespace
