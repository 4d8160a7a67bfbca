/*
 * Checks the bus that carries text from plugin threads to components in the scene, addressed by
 * object name and method. Send only queues; the App that the bus is attached to hands the messages
 * out in the input phase of its next frame. Each test clears the bus first, because its queue is
 * static and outlives an App.
 */
#include "engine/android/PluginBus.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/App.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "support/ExpectedWarnings.h"

namespace {

using engine::App;
using engine::Component;
using engine::Phase;
using engine::Scene;
using engine::SceneObject;
using engine::android::PluginBus;
using engine::android::PluginReceiver;

struct Bridge : Component, PluginReceiver {
    std::vector<std::string> got;
    std::vector<Phase> phases;
    // Returning false refuses the message. The phase is noted on delivery, and "echo" sends again
    // from inside the delivery to show that such a message is not handed out in the same frame.
    bool ReceiveMessage(std::string_view method, const std::string& text) override {
        if (method != "Receive") return false;
        got.push_back(text);
        if (App::Current()) phases.push_back(App::Current()->CurrentPhase());
        if (text == "echo") PluginBus::Send("_Bridge", "Receive", "echoed");
        return true;
    }
};

TEST(PluginBus, AnswersReachTheNamedObjectOnTheMainThreadInTheNextFrame) {
    // Two of the four messages below find no taker: one names an unknown method, the other an
    // object that does not exist.
    support::ExpectWarnings(2);
    PluginBus::Clear();
    App app;
    Scene scene;
    auto* bridge = SceneObject::Create("_Bridge")->AddComponent<Bridge>();
    SceneObject::Create("_Other")->AddComponent<Bridge>();
    PluginBus::Attach();
    PluginBus::Attach();  // once per App, however often asked

    std::thread plugin([] {
        PluginBus::Send("_Bridge", "Receive", "success");
        PluginBus::Send("_Bridge", "Receive", "echo");
        PluginBus::Send("_Bridge", "Unknown", "dropped");
        PluginBus::Send("_Nobody", "Receive", "dropped");
    });
    plugin.join();
    // The join guarantees that all four messages were sent, so an empty list means that none was
    // delivered on the sender's thread.
    EXPECT_TRUE(bridge->got.empty());
    app.Frame();
    EXPECT_EQ(bridge->got, (std::vector<std::string>{"success", "echo"}));
    EXPECT_EQ(bridge->phases, (std::vector<Phase>{Phase::Input, Phase::Input}));
    app.Frame();  // sent during a delivery: waits for the next frame
    EXPECT_EQ(bridge->got, (std::vector<std::string>{"success", "echo", "echoed"}));
    EXPECT_EQ(PluginBus::Pending(), 0u);
}

TEST(PluginBus, ANewAppIsAttachedAgain) {
    PluginBus::Clear();
    for (int round = 0; round < 2; ++round) {
        App app;
        Scene scene;
        auto* bridge = SceneObject::Create("_Bridge")->AddComponent<Bridge>();
        // The App of the round before is gone, so an attachment remembered from it must not stop
        // this one.
        PluginBus::Attach();
        PluginBus::Send("_Bridge", "Receive", "success");
        app.Frame();
        EXPECT_EQ(bridge->got, std::vector<std::string>{"success"}) << "round " << round;
    }
}

}  // namespace
