#pragma once
// One background zip job, the list of running and finished jobs, and the poll
// step that hands finished jobs' results to their callbacks on the main thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

// A failure object. Reaching an end callback it marks a partial result (some
// entries were not written); reaching an error callback, a failed job.
struct ZipFailure {
    std::string message;
};

// What a job hands its callback: nothing, an entry's bytes, or a failure object.
using ZipValue = std::variant<std::monostate, std::vector<std::uint8_t>, ZipFailure>;
using ZipCallback = std::function<void(const ZipValue&)>;

class ZipProxy {
  public:
    std::string m_zipPath;
    std::string m_extralPath;
    bool m_isDone = false;   // under the job-list lock
    bool m_isError = false;  // under the job-list lock
    std::atomic<int> m_totalCount{0};
    std::atomic<int> m_decompressCount{0};
    ZipCallback m_endCallback;
    ZipCallback m_errorCallback;
    ZipValue m_resultdata;  // under the job-list lock
    std::vector<std::string> m_compresslist;
    int m_compresslevel = 0;
    bool overwrite = false;
    std::string password;

    // Each makes a job, queues its worker on the zip pool, appends it to the
    // job list and returns it. Callbacks may be empty.
    static std::shared_ptr<ZipProxy> uncompless(const std::string& zipFile,
                                                const std::string& extralPath,
                                                ZipCallback endCallback, ZipCallback errorCallback);
    static std::shared_ptr<ZipProxy> uncomplessFile(const std::string& zipFile,
                                                    const std::string& entryName,
                                                    ZipCallback endCallback,
                                                    ZipCallback errorCallback);
    static std::shared_ptr<ZipProxy> uncomplessDir(const std::string& zipFile,
                                                   const std::string& extralPath,
                                                   std::vector<std::string> prefixes,
                                                   ZipCallback endCallback,
                                                   ZipCallback errorCallback);
    static std::shared_ptr<ZipProxy> compress(std::vector<std::string> inputs,
                                              const std::string& target, int level,
                                              ZipCallback endCallback, ZipCallback errorCallback,
                                              bool isover);

    // The poll step (main thread): runs the callbacks of every finished job
    // while holding the job-list lock, then drops those jobs. The lock is
    // re-entrant, so a callback may start another job; that job is delivered by
    // a later poll. A callback that throws is logged and its job still dropped.
    static void checkoutZipProxy();

    // The job-list lock.
    static std::recursive_mutex& Lock();
    // Jobs not yet delivered (tests).
    static std::size_t PendingCount();
    // Blocks until every queued worker has finished (tests and shutdown).
    static void WaitIdle();

    // The job bodies (worker thread).
    void Uncompress();
    void DecompressFile();
    void DecompressDir();
    void Compress();

    // Where an entry under one of the prefixes lands, relative to the target:
    // the folder part cut after the prefix's own parent folder. A prefix
    // matches whole folder names only. -1 when no prefix occurs in the folder part.
    static int isContains(const std::vector<std::string>& list, const std::string& dir);

  private:
    // Gives the job its callbacks, runs body on the pool and lists the job
    // for delivery.
    static std::shared_ptr<ZipProxy> Start(std::shared_ptr<ZipProxy> job, void (ZipProxy::*body)(),
                                           ZipCallback endCallback, ZipCallback errorCallback);
    void Finish(bool failed, ZipValue result);
};
