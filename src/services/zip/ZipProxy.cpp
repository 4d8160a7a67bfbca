/*
 * Runs zip jobs on a pool of two worker threads and keeps every job listed until its result has
 * been handed over. A factory fills in a job and Start queues its body; the body opens or builds
 * an archive on a worker and reports through Finish, which stores the result under the job-list
 * lock. checkoutZipProxy later runs the matching callback on the thread that polls and drops the
 * job. Completion flags and results are shared under that one lock, while the progress counters
 * are atomic so they can be read without it. Extraction goes through ZipArchive and
 * ZipTargetFolder, and packing uses libzip directly.
 */
#include "services/zip/ZipProxy.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <ctime>
#include <exception>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"
#include "engine/Workers.h"
#include "services/zip/ZipArchive.h"

namespace fs = std::filesystem;

namespace {

// Takes no lock itself: whoever reads or changes the list must hold Lock(). Pool() calls it only
// to get the list constructed.
std::vector<std::shared_ptr<ZipProxy>>& JobList() {
    static std::vector<std::shared_ptr<ZipProxy>> list;
    return list;
}

engine::WorkerPool& Pool() {
    // Made after the job list, its lock and OpenSSL's set-up, so it is torn
    // down (and its threads joined) before any of them.
    ZipProxy::Lock();
    JobList();
    static const bool ready = [] {
        // The library converts entry times with the C library's time zone,
        // whose first set-up is not safe to race from two workers.
        tzset();
        return OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr) == 1;
    }();
    (void)ready;
    // With two workers, a third job waits in the queue until one of the first two ends.
    static engine::WorkerPool pool(2);
    return pool;
}

// The size test comes first because the subtraction is unsigned and would wrap for a string
// shorter than the tail.
bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Trailing separators go first, since the filename of "a/b/" would otherwise be empty instead of
// "b".
std::string LastName(std::string path) {
    while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return fs::path(path).filename().string();
}

// Adds one file of the zip job; audio is stored, as it does not deflate.
struct ZipJobOptions {
    // From 0 to 9 as Compress builds it; 0 stores the file instead of deflating it.
    zip_uint32_t level;
    // Empty means the entries are not encrypted.
    std::string password;
};

// Queues one file under orignalDir, or at the archive's root when that is empty. libzip reads the
// contents only in zip_close, so the file must still be there when Compress closes the archive.
// Failures are thrown, and Compress turns them into the job's error.
void AddFile(zip_t* za, const std::string& orignalDir, const fs::path& file,
             const ZipJobOptions& options) {
    const std::string name = file.filename().string();
    const std::string entry = orignalDir.empty() ? name : orignalDir + "/" + name;
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_file_create(file.c_str(), 0, -1, &ze);
    if (!src) {
        std::string message = "cannot read " + file.string() + ": " + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        throw std::runtime_error(message);
    }
    zip_error_fini(&ze);
    // With the overwrite flag a second file of the same entry name replaces the first. On success
    // the archive owns the source; only on failure must it be freed here.
    zip_int64_t idx = zip_file_add(za, entry.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
        zip_source_free(src);
        throw std::runtime_error("cannot add " + file.string() + ": " + zip_strerror(za));
    }
    // Lower-cased for the extension test alone, so "A.OGG" is stored too while its entry keeps its
    // case. The unsigned char parameter matters because tolower is undefined for negative values.
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    bool stored = EndsWith(lower, ".ogg") || EndsWith(lower, ".wav") || EndsWith(lower, ".mp3");
    const auto i = static_cast<zip_uint64_t>(idx);
    if (stored || options.level == 0)
        zip_set_file_compression(za, i, ZIP_CM_STORE, 0);
    else
        zip_set_file_compression(za, i, ZIP_CM_DEFLATE, options.level);
    // Entries carry the time of packing, not the file's own modification time.
    zip_file_set_mtime(za, i, time(nullptr), 0);
    if (!options.password.empty())
        zip_file_set_encryption(za, i, ZIP_EM_TRAD_PKWARE, options.password.c_str());
}

// Walks a folder recursively, adding its files before descending. Only subfolder names build up
// the entry path: for an input folder holding "a/b.txt" the entry is "a/b.txt", without the input
// folder's own name. A folder with no files in it leaves no entry.
void CompressFolder(zip_t* za, const std::string& orignalDir, const fs::path& dir,
                    const ZipJobOptions& options) {
    std::vector<fs::path> files, folders;
    for (const auto& e : fs::directory_iterator(dir)) {
        // Must precede the two type tests, because those follow links and would report the link's
        // target.
        if (e.is_symlink()) continue;  // never pulled in through a link
        if (e.is_directory())
            folders.push_back(e.path());
        else if (e.is_regular_file())
            files.push_back(e.path());
    }
    for (const auto& f : files) AddFile(za, orignalDir, f, options);
    for (const auto& d : folders) {
        const std::string name = d.filename().string();
        CompressFolder(za, orignalDir.empty() ? name : orignalDir + "/" + name, d, options);
    }
}

// Opens the archive and the folder it unpacks into; a failure is logged and
// answered in error.
bool OpenForExtract(const std::string& zipPath, const std::string& folder,
                    std::unique_ptr<ZipArchive>& archive, std::unique_ptr<ZipTargetFolder>& target,
                    std::string& error) {
    archive = ZipArchive::Open(zipPath, &error);
    // The target folder is opened only once the archive has opened, so the error text comes from
    // the first step that failed.
    if (archive) target = ZipTargetFolder::Open(folder, &error);
    if (archive && target) return true;
    engine::Log::Warn(error);
    return false;
}

}  // namespace

std::recursive_mutex& ZipProxy::Lock() {
    static std::recursive_mutex lock;
    return lock;
}

std::size_t ZipProxy::PendingCount() {
    std::lock_guard lock(Lock());
    return JobList().size();
}

// Waits for the workers only. Finished jobs stay listed, with their callbacks not yet run, until
// the next checkoutZipProxy.
void ZipProxy::WaitIdle() {
    Pool().WaitIdle();
}

// The callbacks are set before the job is queued, and the worker's lambda shares ownership, so the
// job outlives a caller that drops the returned pointer. A quick job may finish before it is
// listed; that loses nothing, as its done flag stays set for the first poll that sees it.
std::shared_ptr<ZipProxy> ZipProxy::Start(std::shared_ptr<ZipProxy> job, void (ZipProxy::*body)(),
                                          ZipCallback endCallback, ZipCallback errorCallback) {
    job->m_endCallback = std::move(endCallback);
    job->m_errorCallback = std::move(errorCallback);
    Pool().Submit([job, body] {
        ((*job).*body)();
        // The library encrypts through OpenSSL, which keeps state per thread;
        // it is set up again when the thread needs it.
        OPENSSL_thread_stop();
    });
    std::lock_guard lock(Lock());
    JobList().push_back(job);
    return job;
}

std::shared_ptr<ZipProxy> ZipProxy::uncompless(const std::string& zipFile,
                                               const std::string& extralPath,
                                               ZipCallback endCallback, ZipCallback errorCallback) {
    auto job = std::make_shared<ZipProxy>();
    job->m_zipPath = zipFile;
    job->m_extralPath = extralPath;
    return Start(job, &ZipProxy::Uncompress, std::move(endCallback), std::move(errorCallback));
}

std::shared_ptr<ZipProxy> ZipProxy::uncomplessFile(const std::string& zipFile,
                                                   const std::string& entryName,
                                                   ZipCallback endCallback,
                                                   ZipCallback errorCallback) {
    auto job = std::make_shared<ZipProxy>();
    job->m_zipPath = zipFile;
    // For this kind of job the field holds the wanted entry's name, not a folder.
    job->m_extralPath = entryName;
    return Start(job, &ZipProxy::DecompressFile, std::move(endCallback), std::move(errorCallback));
}

std::shared_ptr<ZipProxy> ZipProxy::uncomplessDir(const std::string& zipFile,
                                                  const std::string& extralPath,
                                                  std::vector<std::string> prefixes,
                                                  ZipCallback endCallback,
                                                  ZipCallback errorCallback) {
    auto job = std::make_shared<ZipProxy>();
    job->m_zipPath = zipFile;
    job->m_extralPath = extralPath;
    // Here the list holds the wanted folder prefixes; for a compress job it holds the input paths.
    job->m_compresslist = std::move(prefixes);
    return Start(job, &ZipProxy::DecompressDir, std::move(endCallback), std::move(errorCallback));
}

std::shared_ptr<ZipProxy> ZipProxy::compress(std::vector<std::string> inputs,
                                             const std::string& target, int level,
                                             ZipCallback endCallback, ZipCallback errorCallback,
                                             bool isover) {
    auto job = std::make_shared<ZipProxy>();
    // For a compress job this is the archive to be written.
    job->m_extralPath = target;
    job->m_compresslist = std::move(inputs);
    job->m_compresslevel = level;
    job->overwrite = isover;
    return Start(job, &ZipProxy::Compress, std::move(endCallback), std::move(errorCallback));
}

// Called by the job bodies as their last step. All three fields change under one hold of the lock,
// so a poll that sees the job done also sees its result and error flag.
void ZipProxy::Finish(bool failed, ZipValue result) {
    std::lock_guard lock(Lock());
    m_isError = failed;
    m_resultdata = std::move(result);
    m_isDone = true;
}

void ZipProxy::checkoutZipProxy() {
    std::lock_guard lock(Lock());
    auto& list = JobList();
    // Raw pointers are enough for comparison: the list keeps these jobs alive until the erase
    // below.
    std::vector<ZipProxy*> delivered;
    // By position, re-reading the length: a callback may append a new job.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A copy, not a reference, since a callback that starts a job can make the vector
        // reallocate.
        std::shared_ptr<ZipProxy> job = list[i];
        // A job started by a callback is still unfinished here: its worker blocks in Finish while
        // this thread holds the lock, so the loop cannot chase new jobs forever.
        if (!job->m_isDone) continue;
        if (std::find(delivered.begin(), delivered.end(), job.get()) != delivered.end()) continue;
        // Recorded before the callback runs, so a job whose callback is empty or throws is dropped
        // as well.
        delivered.push_back(job.get());
        // A partial extraction has m_isError false and so reaches the end callback, carrying a
        // failure object.
        const ZipCallback& callback = job->m_isError ? job->m_errorCallback : job->m_endCallback;
        if (!callback) continue;
        try {
            callback(job->m_resultdata);
        } catch (const std::exception& e) {
            engine::Log::Warn(std::string("zip callback failed: ") + e.what());
        } catch (...) {
            engine::Log::Warn("zip callback failed");
        }
    }
    // Matched by identity, so jobs appended during the loop stay listed.
    std::erase_if(list, [&](const std::shared_ptr<ZipProxy>& job) {
        return std::find(delivered.begin(), delivered.end(), job.get()) != delivered.end();
    });
}

// Returns the index in dir from which the path is kept. With prefix "assets/data" and dir
// "x/assets/data/sub" the match is at 2 and the prefix's last slash at 6, giving 2 + 6 + 1 = 9,
// which leaves "data/sub". The first prefix in list order that matches decides. Only dir has its
// backslashes converted, so prefixes must already use forward slashes, and they carry no trailing
// slash.
int ZipProxy::isContains(const std::vector<std::string>& list, const std::string& dir) {
    std::string d = dir;
    std::replace(d.begin(), d.end(), '\\', '/');
    for (const auto& prefix : list) {
        // An empty prefix is passed over rather than matching everything, so a list of empty
        // prefixes selects nothing.
        if (prefix.empty()) continue;
        // Whole folder names only: "assets/data" is no match in
        // "assets/database" nor in "xassets/data".
        std::size_t p = d.find(prefix);
        while (p != std::string::npos) {
            const std::size_t after = p + prefix.size();
            const bool starts = p == 0 || d[p - 1] == '/';
            const bool ends = after == d.size() || d[after] == '/';
            if (starts && ends) break;
            // The search goes on after a partial hit: in "assets/database/assets/data" the match
            // at 0 fails and the one at 16 is taken.
            p = d.find(prefix, p + 1);
        }
        if (p == std::string::npos) continue;
        std::size_t slash = prefix.rfind('/');
        // A prefix without a parent folder keeps its own name in the target.
        if (slash == std::string::npos) return static_cast<int>(p);
        return static_cast<int>(p + slash + 1);
    }
    return -1;
}

void ZipProxy::Uncompress() {
    m_decompressCount = 0;
    std::string error;
    std::unique_ptr<ZipArchive> archive;
    std::unique_ptr<ZipTargetFolder> target;
    if (!OpenForExtract(m_zipPath, m_extralPath, archive, target, error)) {
        Finish(true, ZipFailure{error});
        return;
    }
    // Set before extraction starts, so progress has its total while the count moves.
    m_totalCount = static_cast<int>(archive->Count());
    auto outcome = ZipExtractAll(*archive, *target, 1048576, &m_decompressCount);
    if (outcome.failed) {
        engine::Log::Warn(outcome.error);
        Finish(true, ZipFailure{outcome.error});
        return;
    }
    if (!outcome.refused.empty()) {
        std::string message = "refused entries:";
        for (const auto& n : outcome.refused) message += " \"" + n + "\"";
        engine::Log::Warn(message);
        // Refused names do not make the job an error: the end callback runs and gets the failure
        // object naming them.
        Finish(false, ZipFailure{message});
        return;
    }
    Finish(false, std::monostate{});
}

// Reads a single entry into memory. The first entry whose name equals the wanted one wins, with
// case respected; only the archive's names have backslashes converted, so the caller must ask with
// forward slashes.
void ZipProxy::DecompressFile() {
    std::string error;
    auto archive = ZipArchive::Open(m_zipPath, &error);
    if (!archive) {
        Finish(true, ZipFailure{error});
        return;
    }
    const std::uint64_t count = archive->Count();
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string name = archive->Name(i);
        engine::Log::Info(name);
        std::replace(name.begin(), name.end(), '\\', '/');
        if (name != m_extralPath) continue;
        // The memory limit is passed along, and an entry that cannot be read ends the job through
        // the error callback.
        auto bytes = archive->ReadAll(i, 2048, ZipLimits::Current().maxMemoryEntry, &error);
        if (!bytes) {
            Finish(true, ZipFailure{error});
            return;
        }
        Finish(false, std::move(*bytes));
        return;
    }
    // No such entry is not an error: the end callback receives an empty value.
    Finish(false, std::monostate{});
}

// Extracts only entries lying under one of the wanted prefixes. With prefix "assets/data", the
// entry "assets/data/sub/a.txt" lands as "data/sub/a.txt". Unlike a failure in Uncompress, one bad
// entry is logged and counted, and the loop goes on.
void ZipProxy::DecompressDir() {
    m_decompressCount = 0;
    std::string error;
    std::unique_ptr<ZipArchive> archive;
    std::unique_ptr<ZipTargetFolder> target;
    if (!OpenForExtract(m_zipPath, m_extralPath, archive, target, error)) {
        Finish(true, ZipFailure{error});
        return;
    }
    const std::uint64_t count = archive->Count();
    // Checked before the count is narrowed to int and before anything is extracted.
    if (count > ZipLimits::Current().maxEntries) {
        Finish(true, ZipFailure{"archive holds too many entries"});
        return;
    }
    m_totalCount = static_cast<int>(count);
    int failures = 0;
    ZipExtraction extraction(*archive, *target, 20480);
    for (std::uint64_t i = 0; i < count; ++i) {
        // Set at the top of each pass, so skipped entries move the progress too.
        m_decompressCount = static_cast<int>(i);
        std::string name = archive->Name(i);
        std::replace(name.begin(), name.end(), '\\', '/');
        std::size_t slash = name.rfind('/');
        // "a/b/c.txt" splits into "a/b" and "c.txt"; the folder entry "a/b/" leaves the file part
        // empty. A file at the archive's root has an empty folder, which no prefix matches.
        std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash);
        std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
        int cut = isContains(m_compresslist, folder);
        if (cut < 0) continue;  // outside every prefix: not wanted, not a failure
        // The whole name must be a safe one too: a rooted or climbing name is
        // refused even where the part after the prefix would look harmless.
        if (!ZipSafeRelativePath(name)) {
            engine::Log::Warn("refused entry \"" + name + "\"");
            ++failures;
            continue;
        }
        std::string relFolder =
            static_cast<std::size_t>(cut) >= folder.size() ? std::string() : folder.substr(cut);
        std::string rel = relFolder.empty() ? file : relFolder + "/" + file;
        if (file.empty()) {
            if (relFolder.empty()) continue;  // the prefix folder itself: the target
            // The trailing slash is put back so that the path still names a folder.
            rel = relFolder + "/";
        }
        auto safe = ZipSafeRelativePath(rel);
        if (!safe || archive->IsSymlink(i)) {
            engine::Log::Warn("refused entry \"" + name + "\"");
            ++failures;
            continue;
        }
        std::string entryError;
        if (extraction.Extract(i, *safe, &entryError) != ZipTargetFolder::Result::Ok) {
            engine::Log::Warn(entryError);
            ++failures;
        }
    }
    // The loop leaves the counter at most at count - 1; this brings progress to its end.
    m_decompressCount = static_cast<int>(count);
    if (failures > 0)
        Finish(false, ZipFailure{std::to_string(failures) + " entries were not extracted"});
    else
        Finish(false, std::monostate{});
}

// Builds the archive under a temporary name and renames it onto the target at the end, so an
// existing target stays untouched until the new one is complete. Failures are thrown as exceptions
// and become the job's error in the outer catch.
void ZipProxy::Compress() {
    try {
        const std::string& target = m_extralPath;
        std::error_code ec;
        if (fs::exists(target, ec) && !overwrite) throw std::runtime_error("目标zip文件已存在！");
        // Every input is checked before the archive is created, so a missing one fails the job
        // without a temporary file.
        for (std::size_t i = 0; i < m_compresslist.size(); ++i) {
            const auto& input = m_compresslist[i];
            if (!fs::is_regular_file(input, ec) && !fs::is_directory(input, ec))
                throw std::runtime_error("no such file or folder: " + input);
            // Only a warning: of two input files with the same name, the later replaces the
            // earlier in the archive.
            for (std::size_t k = 0; k < i; ++k)
                if (LastName(m_compresslist[k]) == LastName(input))
                    engine::Log::Warn("two inputs of the same name: " + m_compresslist[k] +
                                      " and " + input);
        }
        // Beside the target, so the rename stays within one folder; process 4711 writes
        // "out.zip.4711.part" for "out.zip".
        const std::string temp = target + "." + std::to_string(getpid()) + ".part";
        int code = 0;
        zip_t* za = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!za) throw std::runtime_error("cannot create " + target);
        // Any int is folded into 0 to 9: 12 becomes 2, -3 becomes 7, and 10 becomes 0, which
        // stores.
        const ZipJobOptions options{static_cast<zip_uint32_t>(((m_compresslevel % 10) + 10) % 10),
                                    password};
        try {
            for (const auto& input : m_compresslist) {
                if (fs::is_directory(input, ec))
                    CompressFolder(za, "", input, options);
                else
                    AddFile(za, "", input, options);
            }
        } catch (...) {
            // Drops the queued entries without writing them, then rethrows to the outer catch.
            zip_discard(za);
            fs::remove(temp, ec);
            throw;
        }
        // The inputs are read and compressed here, so an unreadable file can still fail the job at
        // this point. After a failed close the handle stays valid; its error text must be taken
        // before the discard frees it.
        if (zip_close(za) != 0) {
            std::string message = "cannot write " + target + ": " + zip_strerror(za);
            zip_discard(za);
            fs::remove(temp, ec);
            throw std::runtime_error(message);
        }
        fs::rename(temp, target);
        Finish(false, std::monostate{});
    } catch (const std::exception& e) {
        engine::Log::Warn(e.what());
        Finish(true, ZipFailure{e.what()});
    }
}
