/*
 * Checks the queue that carries work from other threads to the engine's frame loop. AddChild may
 * be called on a worker thread; app.Frame() then runs one queued action on the calling thread. The
 * queue is reached through static calls, so each test resets it before building its own App and
 * Scene.
 */
#include "services/bridges/ThreadManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "engine/App.h"
#include "engine/Scene.h"
#include "support/ExpectedWarnings.h"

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
    // Joining first fixes the queue's content, so an empty list here shows that AddChild itself
    // runs nothing.
    worker.join();
    EXPECT_TRUE(ran.empty());
    app.Frame();
    EXPECT_EQ(ran, std::vector<int>{1});
    app.Frame();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(ThreadManager::Queued(), 0u);
}

TEST(ThreadManager, AFailingActionIsLoggedAndOnlyCostsItsFrame) {
    // One warning is expected for each of the two failing actions.
    support::ExpectWarnings(2);
    ThreadManager::ResetForTests();
    engine::App app;
    engine::Scene scene;
    ASSERT_NE(ThreadManager::Inst(), nullptr);
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"a standard exception", [] { throw std::runtime_error("caller bug"); }},
        {"any other thrown value", [] { throw 7; }},
    };
    for (const auto& [what, fail] : failures) {
        bool after = false;
        ThreadManager::AddChild(fail);
        ThreadManager::AddChild([&] { after = true; });
        // The failing action uses up this frame, so the one queued behind it must wait for the
        // next.
        EXPECT_NO_THROW(app.Frame()) << what;
        EXPECT_FALSE(after) << what;
        app.Frame();
        EXPECT_TRUE(after) << what;
    }
}

}  // namespace
