/*
 * Packs files into zip archives and unpacks archives into folders, either within the call or as
 * jobs handed to ZipProxy. The direct Compress builds its archive under a temporary name and
 * renames it over the target as its last step, while the direct Decompress overloads open an
 * archive and meet in ExtractInto. The job methods keep the newest job in m_ZipProxy, which
 * Progress reads, and the routine started by Awake polls ZipProxy. Results need care: an empty
 * optional means success where a ZipFailure is returned, but failure where a folder path is
 * returned.
 */
#include "services/zip/ZipManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"
#include "services/util/Utility.h"
#include "services/zip/ZipArchive.h"

namespace fs = std::filesystem;

namespace {

// Combined with the process id to name temporary archives: the id separates processes and the
// counter separates calls within one, so two packs of the same target don't share a file.
std::atomic<std::uint64_t> partCounter{0};

// The earlier of the file's creation and last-write time, as the entry time.
time_t EntryTime(const std::string& path) {
    struct statx stx {};
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MTIME | STATX_BTIME, &stx) != 0)
        return time(nullptr);
    time_t modified = static_cast<time_t>(stx.stx_mtime.tv_sec);
    // statx can succeed on a filesystem that records no creation time, so the mask has to be
    // tested; an unfilled zero would win the min and date the entry to 1970. A copied file that
    // kept its old write time, say born at 2000 and modified at 1500, gets 1500.
    if (stx.stx_mask & STATX_BTIME) {
        time_t born = static_cast<time_t>(stx.stx_btime.tv_sec);
        return std::min(born, modified);
    }
    return modified;
}

// Inputs are opened read-only and must be regular files: a symlink in a data
// folder must not pull an outside file into a published archive.
std::optional<std::string> CheckReadable(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return "cannot read " + path + ": " + std::strerror(errno);
    struct stat st {};
    // Checks the descriptor already opened, not the path again, so the answer is about the file
    // that open reached.
    bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    if (!regular) return "not a regular file: " + path;
    return std::nullopt;
}

// pwrite may take fewer bytes than asked, so the loop moves on by what was written: 10 bytes at
// offset 0 with 4 accepted continue as 6 bytes at offset 4. An interrupted call is retried. On
// false, errno still holds the cause.
bool WriteAllAt(int fd, const std::uint8_t* p, std::size_t n, off_t at) {
    while (n > 0) {
        ssize_t w = pwrite(fd, p, n, at);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
        at += w;
    }
    return true;
}

// The caller builds the message, including any errno text, before the removal here can change
// errno. The error_code overload keeps a failed removal from throwing or hiding the first failure.
std::optional<ZipFailure> Fail(const std::string& temp, std::string message) {
    std::error_code ec;
    fs::remove(temp, ec);
    return ZipFailure{std::move(message)};
}

// Turns passed-over entries into a failure that names them. The entries that were accepted stay on
// disk, so this failure doesn't mean the target is untouched.
std::optional<ZipFailure> RefusedFailure(const std::vector<std::string>& refused) {
    if (refused.empty()) return std::nullopt;
    std::string message = "refused entries:";
    for (const auto& name : refused) message += " \"" + name + "\"";
    engine::Log::Warn(message);
    return ZipFailure{message};
}

std::optional<ZipFailure> ExtractInto(std::unique_ptr<ZipArchive> archive, const std::string& error,
                                      const std::string& targetPath) {
    // A null archive means opening failed and error holds the reason. Testing it before the target
    // is opened keeps an unreadable archive from creating an empty folder.
    if (!archive) return ZipFailure{error};
    std::string openError;
    auto target = ZipTargetFolder::Open(targetPath, &openError);
    if (!target) return ZipFailure{openError};
    auto outcome = ZipExtractAll(*archive, *target, 2048);
    if (outcome.failed) return ZipFailure{outcome.error};
    return RefusedFailure(outcome.refused);
}

engine::Ref<ZipManager> instance;

}  // namespace

std::optional<ZipFailure> ZipManager::Compress(const std::vector<std::string>& fileNames,
                                               const std::string& gzipFileName,
                                               int compressionLevel, const std::string& psw,
                                               std::span<const std::uint8_t> head) {
    const int level = std::clamp(compressionLevel, 0, 9);
    const std::string temp = gzipFileName + "." + std::to_string(getpid()) + "-" +
                             std::to_string(partCounter++) + ".part";
    // All inputs are checked before the temporary file exists, so this return has nothing to clean
    // up.
    for (const auto& file : fileNames)
        if (auto problem = CheckReadable(file)) return ZipFailure{*problem};

    int code = 0;
    zip_t* za = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        std::string message = "cannot create " + gzipFileName + ": " + zip_error_strerror(&e);
        zip_error_fini(&e);
        return ZipFailure{message};
    }
    for (const auto& file : fileNames) {
        zip_error_t ze;
        zip_error_init(&ze);
        // Start 0 and length -1 select the whole file. libzip reads the data only in zip_close, so
        // the inputs must stay in place until then.
        zip_source_t* src = zip_source_file_create(file.c_str(), 0, -1, &ze);
        if (!src) {
            std::string message = "cannot read " + file + ": " + zip_error_strerror(&ze);
            zip_error_fini(&ze);
            zip_discard(za);
            return Fail(temp, message);
        }
        zip_error_fini(&ze);
        // Only the last path component is stored: "a/x.png" becomes "x.png" at the archive's top
        // level.
        const std::string name = fs::path(file).filename().string();
        // A second input of the same name replaces the first, as a reader of
        // the archive would see it anyway.
        zip_int64_t idx = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (idx < 0) {
            std::string message = "cannot add " + file + ": " + zip_strerror(za);
            // The archive owns the source only after a successful add, so it is freed by hand here
            // and on no later path. The message is built first because zip_discard destroys the
            // error text's owner.
            zip_source_free(src);
            zip_discard(za);
            return Fail(temp, message);
        }
        const auto i = static_cast<zip_uint64_t>(idx);
        bool ok = zip_set_file_compression(za, i, level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                           static_cast<zip_uint32_t>(level)) == 0 &&
                  zip_file_set_mtime(za, i, EntryTime(file), 0) == 0;
        if (ok && !psw.empty())
            ok = zip_file_set_encryption(za, i, ZIP_EM_TRAD_PKWARE, psw.c_str()) == 0;
        if (!ok) {
            std::string message = "cannot add " + file + ": " + zip_strerror(za);
            zip_discard(za);
            return Fail(temp, message);
        }
    }
    if (fileNames.empty()) {
        // The library writes no file for an archive without entries; an empty
        // archive is its end record alone.
        zip_discard(za);
        std::uint8_t end[22] = {0x50, 0x4B, 0x05, 0x06};
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || !WriteAllAt(fd, end, sizeof end, 0)) {
            if (fd >= 0) close(fd);
            return Fail(temp, "cannot write " + gzipFileName + ": " + std::strerror(errno));
        }
        close(fd);
    } else if (zip_close(za) != 0) {
        // A failed zip_close leaves the archive handle valid, so its error can still be read and
        // it must be discarded.
        std::string message = "cannot write " + gzipFileName + ": " + zip_strerror(za);
        zip_discard(za);
        return Fail(temp, message);
    }

    int fd = open(temp.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return Fail(temp, "cannot write " + gzipFileName + ": " + std::strerror(errno));
    // head overwrites the archive's first bytes in place and inserts nothing, so later bytes keep
    // the positions that the central directory records.
    bool ok = head.empty() || WriteAllAt(fd, head.data(), head.size(), 0);
    // Flushed before the rename, so that a crash can't leave the final name pointing at data that
    // never reached the disk.
    ok = ok && fsync(fd) == 0;
    // close comes first in the expression so that it runs even when an earlier step failed.
    ok = close(fd) == 0 && ok;
    if (!ok) return Fail(temp, "cannot write " + gzipFileName + ": " + std::strerror(errno));
    // The temporary name is the target's plus a suffix, so both lie in one folder and the rename
    // replaces the old archive in one step. Until then a failure leaves the old archive as it was.
    if (rename(temp.c_str(), gzipFileName.c_str()) != 0)
        return Fail(temp, "cannot replace " + gzipFileName + ": " + std::strerror(errno));
    return std::nullopt;
}

std::optional<ZipFailure> ZipManager::Decompress(const std::string& gzipFile,
                                                 const std::string& targetPath) {
    std::string error;
    auto archive = ZipArchive::Open(gzipFile, &error);
    return ExtractInto(std::move(archive), error, targetPath);
}

std::optional<ZipFailure> ZipManager::Decompress(std::span<const std::uint8_t> bytes,
                                                 const std::string& targetPath) {
    std::string error;
    auto archive = ZipArchive::OpenBytes(bytes, &error);
    // The archive reads from the caller's bytes and is destroyed before this method returns, so
    // they need to live only for the call.
    return ExtractInto(std::move(archive), error, targetPath);
}

std::optional<std::string> ZipManager::Decompress(const std::string& gzipFile) {
    fs::path p(gzipFile);
    // Only the last extension is dropped: "/data/pack.zip" unpacks to "/data/pack/", and
    // "/data/a.tar.gz" to "/data/a.tar/".
    std::string folder = p.parent_path().string() + "/" + p.stem().string() + "/";
    // A value from the inner call is a failure, so the test is inverted here and the failure's
    // message is dropped.
    if (Decompress(gzipFile, folder)) return std::nullopt;
    return folder;
}

std::optional<std::string> ZipManager::DecompressToCurrentDirectory(const std::string& gzipFile) {
    std::string folder = fs::path(gzipFile).parent_path().string() + "/";
    if (Decompress(gzipFile, folder)) return std::nullopt;
    return folder;
}

// ---- background jobs ----

ZipManager* ZipManager::Inst() {
    // Uses the stored reference while it yields an object; when it yields null, the singleton is
    // fetched and stored again.
    if (ZipManager* service = instance.Get()) return service;
    ZipManager* service = Utility::GetSingleton<ZipManager>();
    instance = service;
    return service;
}

void ZipManager::Awake() {
    StartRoutine([this] { return ZipUpdate(); });
}

engine::Yield ZipManager::ZipUpdate() {
    ZipProxy::checkoutZipProxy();
    return engine::Yield::After(kPollInterval);
}

// Starting any job replaces m_ZipProxy, so Progress follows the newest one; callers tracking an
// earlier job need the pointer returned here.
std::shared_ptr<ZipProxy> ZipManager::UnCompless(const std::string& zipFile,
                                                 const std::string& extralPath,
                                                 ZipCallback endCallback,
                                                 ZipCallback errorCallback) {
    m_ZipProxy =
        ZipProxy::uncompless(zipFile, extralPath, std::move(endCallback), std::move(errorCallback));
    return m_ZipProxy;
}

std::shared_ptr<ZipProxy> ZipManager::DecomplessFile(const std::string& zipFile,
                                                     const std::string& entryName,
                                                     ZipCallback endCallback,
                                                     ZipCallback errorCallback) {
    m_ZipProxy = ZipProxy::uncomplessFile(zipFile, entryName, std::move(endCallback),
                                          std::move(errorCallback));
    return m_ZipProxy;
}

std::shared_ptr<ZipProxy> ZipManager::DecomplessDir(const std::string& zipFile,
                                                    const std::string& extralPath,
                                                    std::vector<std::string> list,
                                                    ZipCallback endCallback,
                                                    ZipCallback errorCallback) {
    m_ZipProxy = ZipProxy::uncomplessDir(zipFile, extralPath, std::move(list),
                                         std::move(endCallback), std::move(errorCallback));
    return m_ZipProxy;
}

std::shared_ptr<ZipProxy> ZipManager::Compress(const std::string& folder, const std::string& target,
                                               int level, ZipCallback endCallback,
                                               ZipCallback errorCallback, bool isover) {
    m_ZipProxy = ZipProxy::compress({folder}, target, level, std::move(endCallback),
                                    std::move(errorCallback), isover);
    return m_ZipProxy;
}

double ZipManager::Progress() const {
    if (!m_ZipProxy) return 0;
    int total = m_ZipProxy->m_totalCount.load();
    // Covers a job whose total is not set yet and avoids dividing by zero. Otherwise the result is
    // a fraction: 3 of 12 gives 0.25.
    if (total <= 0) return 0;
    return static_cast<double>(m_ZipProxy->m_decompressCount.load()) / total;
}
