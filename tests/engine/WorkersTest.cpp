/*
 * Checks two ways to run work off the calling thread: a pool whose fixed threads share a queue,
 * and a set that starts a thread for each job. Both must finish the work they accepted before
 * their destructor returns, so what the jobs capture by reference is declared outside the block
 * that holds them.
 */
#include "engine/Workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include "support/ExpectedWarnings.h"

namespace {

TEST(WorkerPool, RunsEveryJobAndJoins) {
    std::atomic<int> sum{0};
    std::mutex m;
    std::set<std::thread::id> threads;
    {
        engine::WorkerPool pool(3);
        EXPECT_EQ(pool.ThreadCount(), 3u);
        for (int i = 1; i <= 200; ++i)
            ASSERT_TRUE(pool.Submit([&, i] {
                sum += i;
                // The sum is atomic and needs no lock, but the set of ids does.
                std::lock_guard lock(m);
                threads.insert(std::this_thread::get_id());
            }));
        pool.WaitIdle();
        EXPECT_EQ(sum.load(), 200 * 201 / 2);
        EXPECT_EQ(pool.Pending(), 0u);
        // Queued work still runs when the pool goes away.
        for (int i = 0; i < 50; ++i) pool.Submit([&] { sum += 1; });
    }
    EXPECT_EQ(sum.load(), 200 * 201 / 2 + 50);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u) << "jobs never run on the caller";
}

TEST(WorkerPool, AThrowingJobDoesNotStopThePool) {
    support::ExpectWarnings(1);
    // With a single thread, the second job can run only if that same thread survived the exception
    // of the first.
    engine::WorkerPool pool(1);
    std::atomic<int> after{0};
    pool.Submit([] { throw std::runtime_error("disk on fire"); });
    pool.Submit([&] { ++after; });
    pool.WaitIdle();
    EXPECT_EQ(after.load(), 1);
    pool.Shutdown();
    EXPECT_FALSE(pool.Submit([] {})) << "no jobs after shutdown";
}

TEST(FileJobThreads, EachJobOnItsOwnThreadAllJoined) {
    std::atomic<int> done{0};
    std::mutex m;
    std::set<std::thread::id> ids;
    {
        engine::FileJobThreads jobs;
        for (int i = 0; i < 4; ++i)
            jobs.Start([&] {
                {
                    std::lock_guard lock(m);
                    ids.insert(std::this_thread::get_id());
                }
                ++done;
            });
        jobs.JoinAll();
        EXPECT_EQ(done.load(), 4);
        EXPECT_EQ(jobs.Reap(), 0u);
        // This job records no id, so the set still holds four at the end. Leaving the block
        // without JoinAll puts the wait on the destructor.
        jobs.Start([&] { ++done; });
    }
    EXPECT_EQ(done.load(), 5) << "the destructor waits for running jobs";
    EXPECT_EQ(ids.size(), 4u);
}

}  // namespace
