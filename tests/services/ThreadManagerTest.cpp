/*
 * Checks that actions queued from another thread wait for the app's frames, which run them one per
 * frame in the order they were added.
 */
#include "services/ThreadManager.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/App.h"
#include "engine/Scene.h"

namespace {

TEST(ThreadManager, RunsOneActionPerFrameInOrder) {
    ThreadManager::ResetForTests();
    engine::App app;
    engine::Scene scene;
    auto* manager = ThreadManager::Inst();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->Object()->Name(), "ThreadManager");
    EXPECT_EQ(ThreadManager::Inst(), manager);
    std::vector<int> ran;
    std::thread worker([&] {
        ThreadManager::AddChild([&] { ran.push_back(1); });
        ThreadManager::AddChild([&] { ran.push_back(2); });
    });
    // Joining first means both actions are queued and no other thread touches `ran` when it is
    // checked.
    worker.join();
    EXPECT_TRUE(ran.empty());
    app.Frame();
    EXPECT_EQ(ran, std::vector<int>{1});
    app.Frame();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(ThreadManager::Queued(), 0u);
}

}  // namespace
