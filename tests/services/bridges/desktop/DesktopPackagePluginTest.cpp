/*
 * Sends one sequence of calls through DesktopPackagePlugin and checks that each one gives a single
 * answer, in call order, whether it succeeds or fails. The work runs in the background, so the
 * test waits for it and then delivers the answers from PluginBus to a recording component. Later
 * calls build on earlier ones: the zip packed by CompressApk is the input of SignApk.
 */
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/android/PluginBus.h"
#include "services/bridges/desktop/DesktopPackagePlugin.h"
#include "support/ExpectedWarnings.h"
#include "support/ZipTestSupport.h"

namespace {

using engine::android::PluginBus;
using namespace testsupport;

// Collects each delivered text, so that the position in the list shows which call it answers.
struct PackageAnswers : engine::Component, engine::android::PluginReceiver {
    std::vector<std::string> got;
    bool ReceiveMessage(std::string_view method, const std::string& text) override {
        if (method != "Receive") return false;
        got.push_back(text);
        return true;
    }
};

TEST(DesktopPackagePlugin, EveryCallAnswersOnceInCallOrder) {
    // Three calls fail: the unknown command, the missing folder and the signing without keys.
    support::ExpectWarnings(3);
    PluginBus::Clear();
    engine::Scene scene;
    auto* answers = engine::SceneObject::Create("_ApkOperate")->AddComponent<PackageAnswers>();
    const fs::path dir = ScratchDir();
    WriteText(dir / "tree" / "manifest.json",
              R"({"tag": "manifest", "attributes": {"label": "Vellomar"}})");
    const std::string manifest = (dir / "tree" / "manifest.json").string();
    {
        // The plugin ends with this block, before delivery, so the answers must wait on the bus
        // without it.
        DesktopPackagePlugin plugin;
        plugin.setEngineCallback("_ApkOperate", "Receive");
        plugin.ModifyPackage({"-attr -m manifest manifest package com.games.hero"}, manifest,
                             manifest);
        plugin.ModifyPackage({"-bogus"}, manifest, manifest);
        // The manifest names no desktop entry, and the rename still succeeds on the label alone.
        plugin.ModifyAppName("Vellomar", "Hero", manifest, manifest);
        plugin.CompressApk((dir / "tree").string(), (dir / "work.zip").string());
        plugin.CompressApk((dir / "missing").string(), (dir / "none.zip").string());
        plugin.SignApk((dir / "no.pem").string(), (dir / "no.key").string(),
                       (dir / "work.zip").string(), (dir / "game.zip").string());
        plugin.WaitIdle();
    }
    PluginBus::Deliver();
    const auto& got = answers->got;
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0], "success");
    EXPECT_NE(got[1], "success");
    // A failure must carry some text, since an empty answer would tell the receiver nothing.
    EXPECT_FALSE(got[1].empty());
    EXPECT_EQ(got[2], "success");
    EXPECT_EQ(got[3], "success");
    EXPECT_NE(got[4], "success");
    EXPECT_NE(got[5], "success");
    EXPECT_TRUE(fs::exists(dir / "work.zip"));
    EXPECT_FALSE(fs::exists(dir / "game.zip"));
    PluginBus::Clear();
}

}  // namespace
