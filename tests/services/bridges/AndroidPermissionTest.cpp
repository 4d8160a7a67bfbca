/*
 * Exercises the permission bridge, which passes a list of permissions to the platform and hands
 * the text that comes back to one kept callback as yes or no. On the desktop the answer travels
 * over PluginBus and arrives in a later frame. A test can also call Receive() itself, and then the
 * callback runs before that call returns.
 */
#include "services/bridges/AndroidPermission.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/App.h"
#include "engine/Scene.h"
#include "engine/android/PluginBus.h"

namespace {

using engine::App;
using engine::Scene;
using engine::android::PluginBus;

class PermissionBridge : public ::testing::Test {
  protected:
    void SetUp() override {
        // The bus is shared by the whole process, so messages left by another test are dropped
        // here and again in TearDown().
        PluginBus::Clear();
        app = std::make_unique<App>();
        app->GetClock().SetFixedFrameTime(1.0 / 60);
        scene = std::make_unique<Scene>();
        bridge = AndroidPermission::Inst();
        ASSERT_NE(bridge, nullptr);
    }
    void TearDown() override {
        scene.reset();
        app.reset();
        PluginBus::Clear();
    }
    // Each run of the callback adds one entry such as "start yes", so the log shows who was
    // called, how often and with what result.
    std::function<void(bool)> Note(const std::string& who) {
        return [this, who](bool granted) { log.push_back(who + (granted ? " yes" : " no")); };
    }
    // The list alternates permission name and label, two entries for each permission. A list of
    // odd length is answered with no.
    const std::vector<std::string> startup = {AndroidPermission::WRITE_EXTERNAL_STORAGE, "存储",
                                              AndroidPermission::REQUEST_INSTALL_PACKAGES,
                                              "安装未知应用"};
    std::unique_ptr<App> app;
    std::unique_ptr<Scene> scene;
    AndroidPermission* bridge = nullptr;
    std::vector<std::string> log;
};

TEST_F(PermissionBridge, TheDesktopGrantsInALaterFrame) {
    EXPECT_EQ(bridge->Object()->Name(), "_PermissionRequest");
    AndroidPermission::Request(startup, Note("start"));
    EXPECT_TRUE(log.empty());  // returns at once
    app->Step(1);
    EXPECT_EQ(log, std::vector<std::string>{"start yes"});
    // A list that is not pairs of name and label is refused.
    AndroidPermission::Request({AndroidPermission::READ_EXTERNAL_STORAGE}, Note("odd"));
    app->Step(1);
    EXPECT_EQ(log.back(), "odd no");
}

TEST_F(PermissionBridge, OnlyExactlyTrueGrantsAndTheCallbackRunsInsideTheAnswer) {
    AndroidPermission::Request(startup, Note("a"));
    // Without this, the desktop's "true" would stay queued beside the answers given by hand.
    PluginBus::Clear();  // the desktop's own answer is not wanted here
    for (const char* answer : {"True", "TRUE", "true ", "", "false", "success"}) {
        SCOPED_TRACE(answer);
        bridge->Receive(answer);
        EXPECT_EQ(log.back(), "a no");
    }
    bridge->Receive("true");
    EXPECT_EQ(log.back(), "a yes");
    bridge->Receive("true");  // kept: a second answer calls it again
    // Six refused answers and two accepted ones make eight entries, so each answer ran the
    // callback exactly once.
    EXPECT_EQ(log.size(), 8u);
}

TEST_F(PermissionBridge, ALaterRequestReplacesTheCallback) {
    AndroidPermission::Request(startup, Note("first"));
    AndroidPermission::Request(startup, Note("second"));
    app->Step(1);
    // Both requests are answered, but only the latest callback is kept, so "second" is called
    // twice and "first" not at all.
    EXPECT_EQ(log, (std::vector<std::string>{"second yes", "second yes"}));
}

TEST_F(PermissionBridge, TestParmAndTheStringArray) {
    const std::vector<std::string> names = {AndroidPermission::READ_EXTERNAL_STORAGE,
                                            AndroidPermission::WRITE_EXTERNAL_STORAGE};
    EXPECT_EQ(AndroidPermission::javaArrayFromCS(names), names);
    EXPECT_EQ(AndroidPermission::TestParm(names),
              "android.permission.READ_EXTERNAL_STORAGE=true,"
              "android.permission.WRITE_EXTERNAL_STORAGE=true");
}

}  // namespace
