/*
 * Runs jobs off the calling thread, either on a fixed set of threads sharing one queue or on a new
 * thread per job. In the pool, Submit queues a job and wakes one thread; Run takes it, calls it
 * with the mutex released, and signals WaitIdle once nothing is queued or running. A per-job
 * thread shares an atomic flag with its list entry, which tells Reap whom to join. Both go through
 * RunGuarded, because an exception leaving a thread's function would end the program.
 */
#include "engine/Workers.h"

#include <exception>
#include <string>

#include "engine/Log.h"

namespace engine {

namespace {
void RunGuarded(const std::function<void()>& job) {
    try {
        job();
    } catch (const std::exception& e) {
        Log::Warn(std::string("a worker job failed: ") + e.what());
    } catch (...) {
        Log::Warn("a worker job failed");
    }
}
}  // namespace

WorkerPool::WorkerPool(std::size_t threads) {
    // With no threads, a queued job would never run and WaitIdle would block on it.
    if (threads == 0) threads = 1;
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
}

WorkerPool::~WorkerPool() {
    Shutdown();
}

bool WorkerPool::Submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void WorkerPool::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
}

void WorkerPool::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && threads_.empty()) return;
        stopping_ = true;
    }
    wake_.notify_all();
    // Joined with the mutex free, since the threads need it to drain the queue.
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

std::size_t WorkerPool::Pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() + running_;
}

void WorkerPool::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and nothing left to do
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Counted under the same lock as the pop, so WaitIdle can't see the pool as idle
            // between the two.
            ++running_;
        }
        RunGuarded(job);
        job = nullptr;  // what the job captured goes on this thread, outside the lock
        {
            std::lock_guard lock(mutex_);
            --running_;
            if (jobs_.empty() && running_ == 0) idle_.notify_all();
        }
    }
}

FileJobThreads::~FileJobThreads() {
    JoinAll();
}

void FileJobThreads::Start(std::function<void()> job) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([job = std::move(job), done]() mutable {
        RunGuarded(job);
        // Captures go before the flag is set, so a done job holds nothing more.
        job = nullptr;
        done->store(true);
    });
    std::lock_guard lock(mutex_);
    jobs_.push_back(Job{std::move(thread), std::move(done)});
}

std::size_t FileJobThreads::Reap() {
    std::vector<std::thread> finished;
    std::size_t left;
    {
        std::lock_guard lock(mutex_);
        for (auto it = jobs_.begin(); it != jobs_.end();) {
            if (it->done->load()) {
                finished.push_back(std::move(it->thread));
                it = jobs_.erase(it);
            } else {
                ++it;
            }
        }
        left = jobs_.size();
    }
    // The flag is the job's last step, so these joins are short.
    for (auto& t : finished) t.join();
    return left;
}

void FileJobThreads::JoinAll() {
    std::vector<Job> all;
    {
        std::lock_guard lock(mutex_);
        // A job started after the swap is not waited for.
        all.swap(jobs_);
    }
    for (auto& j : all)
        if (j.thread.joinable()) j.thread.join();
}

std::size_t FileJobThreads::Running() const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    // Finished but unreaped entries add 0: three entries with one done give 2.
    for (const auto& j : jobs_) n += !j.done->load();
    return n;
}

}  // namespace engine
