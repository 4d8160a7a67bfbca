/*
 * Exercises ApkOperate, which forwards each package operation to the plug-in and later turns its
 * text answer into a success or a failure callback. Only one pair of callbacks is kept, replaced
 * by each new operation and not used up by an answer. An answer does not run its callback
 * directly: it queues it, and the end of a frame runs one queued action. A recording plug-in
 * stands in for the real one and never answers, so each test decides what comes back and when.
 */
#include "services/bridges/ApkOperate.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/App.h"
#include "engine/Scene.h"
#include "engine/android/PluginBus.h"
#include "services/bridges/desktop/DesktopPackagePlugin.h"

namespace {

using engine::App;
using engine::Scene;
using engine::android::PluginBus;
using Plugin = DesktopPackagePlugin;

// A package plug-in that records its calls; the test answers for it.
struct RecordingPackagePlugin : Plugin {
    // One line per call with its arguments in order, so a test can compare the whole sequence at
    // once. The manifest commands are kept apart in `commands`, as they are too many for that
    // line.
    std::vector<std::string> calls;
    std::vector<std::string> commands;
    void ModifyPackage(const std::vector<std::string>& c, const std::string& in,
                       const std::string& out) override {
        commands = c;
        calls.push_back("ModifyPackage " + in + " " + out);
    }
    void ModifyAppName(const std::string& older, const std::string& name, const std::string& in,
                       const std::string& out) override {
        calls.push_back("ModifyAppName " + older + " " + name + " " + in + " " + out);
    }
    void SignApk(const std::string& pem, const std::string& pk, const std::string& in,
                 const std::string& out) override {
        calls.push_back("SignApk " + pem + " " + pk + " " + in + " " + out);
    }
    void CompressApk(const std::string& in, const std::string& zip) override {
        calls.push_back("CompressApk " + in + " " + zip);
    }
};

class PackageBridge : public ::testing::Test {
  protected:
    void SetUp() override {
        PluginBus::Clear();
        plugin = std::make_shared<RecordingPackagePlugin>();
        // The recorder is put in place before the bridge is fetched and any operation runs, so the
        // calls land here and not in the desktop plug-in.
        Plugin::SetInst(plugin);
        app = std::make_unique<App>();
        app->GetClock().SetFixedFrameTime(1.0 / 60);
        scene = std::make_unique<Scene>();
        bridge = ApkOperate::Inst();
        ASSERT_NE(bridge, nullptr);
    }
    void TearDown() override {
        scene.reset();
        app.reset();
        // The plug-in is held statically, so it is taken out again and the next test does not find
        // this recorder.
        Plugin::SetInst(nullptr);
        PluginBus::Clear();
    }
    // Takes the same way as a real answer: addressed by object and method name, and handed over
    // during the next frame. The object name must match the bridge's, which the first test checks.
    void Answer(const std::string& text) { PluginBus::Send("_ApkOperate", "Receive", text); }
    std::function<void()> Note(const std::string& what) {
        return [this, what] { log.push_back(what); };
    }

    std::shared_ptr<RecordingPackagePlugin> plugin;
    std::unique_ptr<App> app;
    std::unique_ptr<Scene> scene;
    ApkOperate* bridge = nullptr;
    std::vector<std::string> log;
};

TEST_F(PackageBridge, EachOperationMakesItsOnePluginCall) {
    EXPECT_EQ(bridge->Object()->Name(), "_ApkOperate");
    EXPECT_EQ(ApkOperate::Inst(), bridge);
    // The manifest is passed as both input and output, so the two renaming operations change it in
    // place. The empty callbacks show that an operation needs none.
    ApkOperate::SetPackName("com.games.hero", "3.1", "31", "/w/manifest.json", {}, {});
    ApkOperate::SetApkName("Vellomar", "Hero", "/w/manifest.json", {}, {});
    ApkOperate::CompressApk("/w", "/tmp/work.zip", {}, {});
    ApkOperate::SignApk("/k/pub.pem", "/k/key.pem", "/tmp/work.zip", "/out/game.zip", {}, {});
    EXPECT_EQ(plugin->calls, (std::vector<std::string>{
                                 "ModifyPackage /w/manifest.json /w/manifest.json",
                                 "ModifyAppName Vellomar Hero /w/manifest.json /w/manifest.json",
                                 "CompressApk /w /tmp/work.zip",
                                 "SignApk /k/pub.pem /k/key.pem /tmp/work.zip /out/game.zip"}));
}

TEST_F(PackageBridge, ManifestCommandsAreTheTwentyFiveInOrderWithTheValuesAppended) {
    // The version name contains a space on purpose: it must reach its command as it is, without
    // quotes, as c[22] shows.
    ApkOperate::SetPackName("com.games.hero", "3.1 beta", "31", "/w/m", {}, {});
    const auto& c = plugin->commands;
    // The 25 are 8 meta-data entries (0 to 7), 11 further -tag commands (8 to 18), 2 of the form
    // -attr -r (19 and 20) and 4 of the form -attr -m (21 to 24) that carry the values.
    ASSERT_EQ(c.size(), 25u);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(c[i], "-tag -r meta-data " + ApkOperate::StatisticsMetaData()[i]);
    EXPECT_EQ(c[8], "-tag -r uses-permission android.permission.ACCESS_WIFI_STATE");
    EXPECT_EQ(c[15], "-tag -r uses-permission android.permission.INTERNET");
    EXPECT_EQ(c[16], "-tag -r uses-permission android.permission.READ_LOGS");
    EXPECT_EQ(c[17], "-tag -r provider android.support.v4.content.FileProvider");
    EXPECT_EQ(c[18], "-tag -r uses-permission android.permission.REQUEST_INSTALL_PACKAGES");
    EXPECT_EQ(c[19], "-attr -r manifest manifest compileSdkVersionCodename");
    EXPECT_EQ(c[20], "-attr -r manifest manifest compileSdkVersion");
    EXPECT_EQ(c[21], "-attr -m manifest manifest versionCode 31");
    EXPECT_EQ(c[22], "-attr -m manifest manifest versionName 3.1 beta");
    EXPECT_EQ(c[23], "-attr -m manifest manifest installLocation 2");
    EXPECT_EQ(c[24], "-attr -m manifest manifest package com.games.hero");
}

TEST_F(PackageBridge, AnAnswersCallbackRunsAtTheEndOfALaterFrameNeverInsideTheAnswer) {
    ApkOperate::CompressApk("/w", "/z", Note("ok"), Note("fail"));
    // Called outside any frame, the handler only queues the callback, so the log stays empty until
    // the next frame ends.
    bridge->Receive("success");  // straight into the handler
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(bridge->QueuedActions(), 1u);
    app->Step(1);
    EXPECT_EQ(log, std::vector<std::string>{"ok"});

    // Through the bus: handed over at the frame's input step, run at its end.
    Answer("success");
    // Both answers are handed over in the same frame, but only one action runs per frame. The
    // first frame therefore adds "ok", and "fail" has to wait for the second.
    Answer("broken");
    app->Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"ok", "ok"}));
    app->Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"ok", "ok", "fail"}));
}

TEST_F(PackageBridge, OnlyTheExactWordSuccessCountsAsSuccess) {
    for (const char* answer : {"Success", "success ", "", "true", "SUCCESS"}) {
        SCOPED_TRACE(answer);
        // Starting each round with an empty log lets the check demand exactly one "fail", with
        // nothing carried over from the answer before.
        log.clear();
        ApkOperate::SignApk("p", "k", "i", "o", Note("ok"), Note("fail"));
        Answer(answer);
        app->Step(1);
        EXPECT_EQ(log, std::vector<std::string>{"fail"});
    }
}

TEST_F(PackageBridge, ALaterOperationReplacesThePairAndTheKeptPairRunsAgain) {
    ApkOperate::CompressApk("/w", "/z", Note("first ok"), Note("first fail"));
    // The new operation replaces both callbacks, so even an answer meant for the compression would
    // now reach the second pair.
    ApkOperate::SignApk("p", "k", "i", "o", Note("second ok"), Note("second fail"));
    Answer("success");
    app->Step(1);
    EXPECT_EQ(log, std::vector<std::string>{"second ok"});
    Answer("success");  // no new operation: the kept pair again
    app->Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"second ok", "second ok"}));
    ApkOperate::SetCallback(nullptr, Note("set fail"));
    // With no success callback, this answer must not even queue an empty action. One would use up
    // the single frame below, and "set fail" would come a frame too late.
    Answer("success");  // no success callback: nothing queued
    Answer("no");
    app->Step(1);
    EXPECT_EQ(bridge->QueuedActions(), 0u);
    EXPECT_EQ(log.back(), "set fail");
}

TEST_F(PackageBridge, ACallbackMayStartTheNextOperation) {
    ApkOperate::CompressApk(
        "/w", "/z",
        [this] {
            log.push_back("compressed");
            // This replaces the kept pair while a callback of the old pair is still running, so
            // the bridge must not depend on that pair staying in place during the call.
            ApkOperate::SignApk("p", "k", "/z", "/o", Note("signed"), Note("sign failed"));
        },
        Note("compress failed"));
    Answer("success");
    app->Step(1);
    // The pair now belongs to the signing step, so this answer gives "sign failed" and not
    // "compress failed".
    Answer("bad key");
    app->Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"compressed", "sign failed"}));
    EXPECT_EQ(plugin->calls.back(), "SignApk p k /z /o");
}

}  // namespace
