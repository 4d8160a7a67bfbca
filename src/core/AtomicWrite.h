#pragma once
// The one way a file is replaced, shared by the engine and the data layer: plain
// POSIX in a header, so the data layer uses it without linking the engine. The
// bytes go to "<name>.<pid>.<n>.tmp" beside the target, are flushed to the
// disk and renamed over it, and the folder is flushed so that the rename
// survives a power cut. A writer killed half-way leaves its temporary behind;
// the first time a run writes or reads a folder, the temporaries of our own
// naming that no live writer holds are removed from it (a backup would
// otherwise carry them along).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

class AtomicWrite {
  public:
    // Whether a write waits for the disk. A scratch file (a work folder that is
    // packed and thrown away) still replaces its target whole, but its flushes
    // would only make the run wait: nothing is lost when a power cut takes it.
    enum class Sync { Flush, Scratch };

    // Writes the whole file, making missing parent folders. Empty on success,
    // otherwise what failed (naming the path); the target is then unchanged.
    // Only a regular file (or a link to one) is replaced: the rename would put
    // the new file in place of a device, a pipe or a socket of that name.
    static std::string Write(const std::filesystem::path& path, std::string_view bytes,
                             unsigned mode = 0644, Sync sync = Sync::Flush) {
        namespace fs = std::filesystem;
        const fs::path folder = path.parent_path();
        std::error_code ec;
        if (!folder.empty()) {
            fs::create_directories(folder, ec);
            if (ec) return "cannot create folder " + folder.string() + ": " + ec.message();
        }
        if (std::string refused = RefuseSpecial(path); !refused.empty()) return refused;
        SweepFolderOf(path);
        int fd = -1;
        fs::path temp;
        for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
            std::string suffix(1, '.');
            suffix += std::to_string(::getpid());
            suffix += '.';
            suffix += std::to_string(Counter()++);
            suffix += ".tmp";
            temp = path;
            temp += suffix;
            // Listed before it exists, so a sweep in another thread never takes it.
            Hold(temp.filename().string());
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd < 0) {
                const int err = errno;
                Release(temp.filename().string());
                errno = err;
                if (err != EEXIST) break;
            }
        }
        if (fd < 0) return Errno("cannot create", temp);
        std::string error;
        if (!WriteAll(fd, bytes))
            error = Errno("cannot write", temp);
        else if (sync == Sync::Flush && ::fsync(fd) != 0)
            error = Errno("cannot flush", temp);
        if (::close(fd) != 0 && error.empty()) error = Errno("cannot close", temp);
        // Once more just before the rename: the name may have been taken meanwhile.
        if (error.empty()) error = RefuseSpecial(path);
        if (error.empty() && ::rename(temp.c_str(), path.c_str()) != 0)
            error = Errno("cannot replace", path);
        if (!error.empty()) ::unlink(temp.c_str());
        Release(temp.filename().string());
        if (!error.empty() || sync == Sync::Scratch) return error;
        int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return {};
    }

    // Sweeps the folder of `path` the first time this run touches it.
    static void SweepFolderOf(const std::filesystem::path& path) {
        const std::string parent = path.parent_path().lexically_normal().string();
        const std::string folder = parent.empty() ? std::string(1, '.') : parent;
        {
            std::lock_guard lock(Mutex());
            if (!Swept().insert(folder).second) return;
        }
        RemoveStale(folder);
    }

    // Removes the stale temporaries of our naming in the folder now; returns
    // how many went.
    static int RemoveStale(const std::filesystem::path& folder) {
        namespace fs = std::filesystem;
        std::error_code ec;
        int removed = 0;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            const auto pid = WriterOf(name);
            if (!pid) continue;
            struct stat st {};
            if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            if (!IsStale(name, *pid)) continue;
            if (::unlink(it->path().c_str()) == 0) ++removed;
        }
        return removed;
    }

    // The writer's process id when `name` is a temporary of our naming: this
    // writer's "<name>.<pid>.<n>.tmp", or "<name>.tmp<pid>-<n>" of the data
    // layer's earlier writer.
    static std::optional<long> WriterOf(std::string_view name) {
        auto digits = [](std::string_view s) {
            if (s.empty() || s.size() > 18) return false;
            for (char c : s)
                if (c < '0' || c > '9') return false;
            return true;
        };
        auto number = [](std::string_view s) {
            long v = 0;
            for (char c : s) v = v * 10 + (c - '0');
            return v;
        };
        constexpr std::string_view kTail = ".tmp";
        if (name.size() > kTail.size() && name.substr(name.size() - kTail.size()) == kTail) {
            std::string_view rest = name.substr(0, name.size() - kTail.size());
            const auto dot2 = rest.rfind('.');
            if (dot2 != std::string_view::npos && dot2 > 0 && digits(rest.substr(dot2 + 1))) {
                const auto dot1 = rest.rfind('.', dot2 - 1);
                if (dot1 != std::string_view::npos && dot1 > 0 &&
                    digits(rest.substr(dot1 + 1, dot2 - dot1 - 1)))
                    return number(rest.substr(dot1 + 1, dot2 - dot1 - 1));
            }
        }
        const auto at = name.rfind(".tmp");
        if (at != std::string_view::npos && at > 0) {
            const std::string_view rest = name.substr(at + 4);
            const auto dash = rest.find('-');
            if (dash != std::string_view::npos && digits(rest.substr(0, dash)) &&
                digits(rest.substr(dash + 1)))
                return number(rest.substr(0, dash));
        }
        return std::nullopt;
    }

  private:
    // Empty when `path` is missing, a regular file or a link to one (or a
    // dangling link, which the rename replaces); otherwise the refusal.
    static std::string RefuseSpecial(const std::filesystem::path& path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) return {};
            return Errno("cannot check", path);
        }
        if (S_ISREG(st.st_mode)) return {};
        return "cannot replace " + path.string() + ": it is not a regular file";
    }

    // The name holds its writer's process id and a number unique in that
    // process, so the name alone tells a temporary of this run.
    static bool IsStale(const std::string& name, long pid) {
        if (pid == static_cast<long>(::getpid())) {
            // Ours by number: one this run is writing stays; any other was left
            // by an earlier process that had the same number.
            std::lock_guard lock(Mutex());
            return Live().count(name) == 0;
        }
        // Another process's: only once that process is gone.
        return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    }

    static bool WriteAll(int fd, std::string_view bytes) {
        const char* p = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, p, left);
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        return true;
    }

    static std::string Errno(const char* what, const std::filesystem::path& p) {
        return std::string(what) + " " + p.string() + ": " + std::strerror(errno);
    }

    static void Hold(const std::string& temp) {
        std::lock_guard lock(Mutex());
        Live().insert(temp);
    }
    static void Release(const std::string& temp) {
        std::lock_guard lock(Mutex());
        Live().erase(temp);
    }

    static std::atomic<unsigned>& Counter() {
        static std::atomic<unsigned> counter{0};
        return counter;
    }
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::set<std::string>& Live() {
        static std::set<std::string> live;
        return live;
    }
    static std::set<std::string>& Swept() {
        static std::set<std::string> swept;
        return swept;
    }
};
