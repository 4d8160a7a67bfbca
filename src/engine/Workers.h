#pragma once
// Worker threads for file work and zip jobs.
//
// Threading rule of the whole program: only the main thread touches scene
// objects, UI objects, tweens, the input state and the app loop. A job on a
// worker works on files and plain data it owns, and hands its result to the
// main thread through a queue that the main thread drains (it never calls a
// callback of a scene or UI object itself).
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// A small fixed pool of threads running jobs in the order they were given.
class WorkerPool {
  public:
    explicit WorkerPool(std::size_t threads = 2);
    // Runs what is queued, then joins.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues a job; false once the pool is shutting down. A job that throws is
    // logged and the pool goes on.
    bool Submit(std::function<void()> job);
    // Blocks until every queued and running job has finished.
    void WaitIdle();
    // Finishes the queued jobs and joins the threads; later Submits are refused.
    void Shutdown();

    std::size_t ThreadCount() const { return threads_.size(); }
    std::size_t Pending() const;

  private:
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t running_ = 0;
    bool stopping_ = false;
};

// One thread per file job (a folder copy, a deletion, an unpack): each job gets
// a thread of its own, and every thread is joined before this object goes.
class FileJobThreads {
  public:
    FileJobThreads() = default;
    ~FileJobThreads();
    FileJobThreads(const FileJobThreads&) = delete;
    FileJobThreads& operator=(const FileJobThreads&) = delete;

    void Start(std::function<void()> job);
    // Joins the threads whose job has finished; returns how many still run.
    std::size_t Reap();
    // Waits for every job.
    void JoinAll();
    std::size_t Running() const;

  private:
    struct Job {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    mutable std::mutex mutex_;
    std::vector<Job> jobs_;
};

}  // namespace engine
