#include "services/bridges/FileTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

std::atomic<std::uint64_t> tempCounter{0};

bool Fail(std::string* error, const std::string& what, std::string_view path) {
    if (error) *error = what + " " + std::string(path) + ": " + std::strerror(errno);
    return false;
}

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The names in a folder, read whole before anything in it changes.
bool ListNames(int dirFd, std::vector<std::string>& names) {
    int fd = dup(dirFd);
    if (fd < 0) return false;
    DIR* d = fdopendir(fd);
    if (!d) {
        close(fd);
        return false;
    }
    errno = 0;
    while (dirent* e = readdir(d)) {
        std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        names.emplace_back(name);
    }
    bool ok = errno == 0;
    closedir(d);
    return ok;
}

bool CopyFd(int in, int out) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t n = read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        const char* p = buffer.data();
        while (n > 0) {
            ssize_t w = write(out, p, static_cast<std::size_t>(n));
            if (w < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            p += w;
            n -= w;
        }
    }
}

// Copies the open file `in` to `name` in the folder dirFd, through a temporary name.
bool WriteInto(int in, int dirFd, const std::string& name, const std::string& shownPath,
               std::string* error) {
    std::string temp;
    int out = -1;
    for (int attempt = 0; attempt < 8 && out < 0; ++attempt) {
        temp = ".vc" + std::to_string(getpid()) + "-" + std::to_string(tempCounter++) + ".part";
        out =
            openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (out < 0 && errno != EEXIST) break;
    }
    if (out < 0) return Fail(error, "cannot write", shownPath);
    bool ok = CopyFd(in, out);
    int savedErrno = errno;
    ok = close(out) == 0 && ok;
    if (!ok) {
        errno = savedErrno;
        Fail(error, "cannot copy", shownPath);
        unlinkat(dirFd, temp.c_str(), 0);
        return false;
    }
    if (renameat(dirFd, temp.c_str(), dirFd, name.c_str()) != 0) {
        Fail(error, "cannot replace", shownPath);
        unlinkat(dirFd, temp.c_str(), 0);
        return false;
    }
    return true;
}

// Copies the folder open as srcRoot into the one open as dstRoot, depth
// first, with one folder of each side open at a time and no recursion, as the
// deletion below walks: a tree of any depth copies without running out of
// handles or stack. Both sides are entered with O_NOFOLLOW and checked on the
// way back up.
bool CopyContents(int srcRoot, int dstRoot, const std::string& shown, std::string* error) {
    struct Side {
        dev_t dev;
        ino_t ino;
    };
    struct Level {
        std::string name;                  // the folder's name in its parent
        Side src, dst;                     // the folder itself on each side
        std::vector<std::string> pending;  // its subfolders still to copy
    };
    auto idOf = [](int fd, Side* side) {
        struct stat st {};
        if (fstat(fd, &st) != 0) return false;
        *side = {st.st_dev, st.st_ino};
        return true;
    };
    std::vector<Level> path(1);
    if (!idOf(srcRoot, &path[0].src) || !idOf(dstRoot, &path[0].dst))
        return Fail(error, "cannot read", shown);
    // The shown path of the folder open now, kept as the walk goes, so that
    // naming a file costs its own name only.
    std::string here = shown;
    int src = dup(srcRoot);
    int dst = dup(dstRoot);
    auto closeBoth = [&] {
        if (src >= 0) close(src);
        if (dst >= 0) close(dst);
        src = dst = -1;
    };
    if (src < 0 || dst < 0) {
        closeBoth();
        return Fail(error, "cannot open", shown);
    }
    // Files of the folder just entered are copied at once; its subfolders wait.
    auto copyFiles = [&](Level& level) {
        std::vector<std::string> names;
        if (!ListNames(src, names)) return Fail(error, "cannot list", here);
        for (const auto& name : names) {
            const std::string shownName = here + "/" + name;
            struct stat st {};
            if (fstatat(src, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                return Fail(error, "cannot read", shownName);
            if (S_ISDIR(st.st_mode)) {
                level.pending.push_back(name);
            } else if (S_ISREG(st.st_mode)) {
                if (EndsWith(name, ".meta")) continue;
                int in = openat(src, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
                if (in < 0) return Fail(error, "cannot read", shownName);
                bool ok = WriteInto(in, dst, name, shownName, error);
                close(in);
                if (!ok) return false;
            }
            // Symlinks, devices and pipes are no part of a project tree.
        }
        // Popped from the back: in listing order.
        std::reverse(level.pending.begin(), level.pending.end());
        return true;
    };
    if (!copyFiles(path[0])) {
        closeBoth();
        return false;
    }
    while (!path.empty()) {
        Level& level = path.back();
        if (!level.pending.empty()) {
            std::string name = std::move(level.pending.back());
            level.pending.pop_back();
            const std::string shownName = here + "/" + name;
            if (mkdirat(dst, name.c_str(), 0755) != 0 && errno != EEXIST) {
                closeBoth();
                return Fail(error, "cannot make folder", shownName);
            }
            int sub = openat(src, name.c_str(), O_DIRECTORY | O_NOFOLLOW | O_RDONLY | O_CLOEXEC);
            // A symlink where the target folder should be is not walked through.
            int dsub = openat(dst, name.c_str(), O_DIRECTORY | O_NOFOLLOW | O_RDONLY | O_CLOEXEC);
            Level next{std::move(name), {}, {}, {}};
            if (sub < 0 || dsub < 0 || !idOf(sub, &next.src) || !idOf(dsub, &next.dst)) {
                if (sub >= 0) close(sub);
                if (dsub >= 0) close(dsub);
                closeBoth();
                return Fail(error, "cannot open", shownName);
            }
            closeBoth();
            src = sub;
            dst = dsub;
            path.push_back(std::move(next));
            here = shownName;
            if (!copyFiles(path.back())) {
                closeBoth();
                return false;
            }
            continue;
        }
        if (path.size() == 1) break;  // the root's own folder is done
        here.resize(here.size() - path.back().name.size() - 1);
        path.pop_back();
        // Back up both sides, each to the very folder it came from.
        int upSrcFd = openat(src, "..", O_DIRECTORY | O_NOFOLLOW | O_RDONLY | O_CLOEXEC);
        int upDstFd = openat(dst, "..", O_DIRECTORY | O_NOFOLLOW | O_RDONLY | O_CLOEXEC);
        Side upSrc{}, upDst{};
        const bool same = upSrcFd >= 0 && upDstFd >= 0 && idOf(upSrcFd, &upSrc) &&
                          idOf(upDstFd, &upDst) && upSrc.dev == path.back().src.dev &&
                          upSrc.ino == path.back().src.ino && upDst.dev == path.back().dst.dev &&
                          upDst.ino == path.back().dst.ino;
        closeBoth();
        src = upSrcFd;
        dst = upDstFd;
        if (!same) {
            closeBoth();
            errno = EXDEV;
            return Fail(error, "folder moved while copying", here);
        }
    }
    closeBoth();
    return true;
}

// Empties the folder open as rootFd, depth first, holding one folder open at
// a time and no stack but the names on the way down: a tree of any depth is
// deleted without running out of handles or stack. A folder is entered with
// O_NOFOLLOW, and on the way up ".." is checked to be the folder we came from,
// so a symlink or a folder moved meanwhile is never walked through.
bool DeleteContents(int rootFd, const std::string& shown, std::string* error) {
    struct Level {
        std::string name;  // the folder's name in its parent
        dev_t dev;
        ino_t ino;
    };
    std::vector<Level> down;  // the folders entered below the root
    struct stat rootSt {};
    if (fstat(rootFd, &rootSt) != 0) return Fail(error, "cannot read", shown);
    auto shownPath = [&] {
        std::string path = shown;
        for (const auto& level : down) path += "/" + level.name;
        return path;
    };
    int cur = dup(rootFd);
    if (cur < 0) return Fail(error, "cannot open", shown);
    for (;;) {
        // Delete what is not a folder; stop at the first folder and go into it.
        int listFd = dup(cur);
        DIR* d = listFd < 0 ? nullptr : fdopendir(listFd);
        if (!d) {
            if (listFd >= 0) close(listFd);
            close(cur);
            return Fail(error, "cannot list", shownPath());
        }
        std::string sub;
        bool ok = true;
        errno = 0;
        while (dirent* e = readdir(d)) {
            const std::string_view name = e->d_name;
            if (name == "." || name == "..") continue;
            struct stat st {};
            if (fstatat(cur, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT) continue;
                ok = Fail(error, "cannot read", shownPath() + "/" + std::string(name));
                break;
            }
            if (S_ISDIR(st.st_mode)) {
                sub = name;
                break;
            }
            if (unlinkat(cur, e->d_name, 0) != 0 && errno != ENOENT) {
                ok = Fail(error, "cannot delete", shownPath() + "/" + std::string(name));
                break;
            }
            errno = 0;
        }
        if (ok && sub.empty() && errno != 0) ok = Fail(error, "cannot list", shownPath());
        closedir(d);
        if (!ok) {
            close(cur);
            return false;
        }
        if (!sub.empty()) {
            int next = openat(cur, sub.c_str(), O_DIRECTORY | O_NOFOLLOW | O_RDONLY | O_CLOEXEC);
            struct stat st {};
            if (next < 0 || fstat(next, &st) != 0) {
                if (next >= 0) close(next);
                close(cur);
                return Fail(error, "cannot open", shownPath() + "/" + sub);
            }
            close(cur);
            cur = next;
            down.push_back({std::move(sub), st.st_dev, st.st_ino});
            continue;
        }
        // This folder is empty: go back up and remove it, or stop at the root.
        if (down.empty()) {
            close(cur);
            return true;
        }
        int up = openat(cur, "..", O_DIRECTORY | O_NOFOLLOW | O_RDONLY | O_CLOEXEC);
        struct stat upSt {};
        const dev_t wantDev = down.size() > 1 ? down[down.size() - 2].dev : rootSt.st_dev;
        const ino_t wantIno = down.size() > 1 ? down[down.size() - 2].ino : rootSt.st_ino;
        if (up < 0 || fstat(up, &upSt) != 0 || upSt.st_dev != wantDev || upSt.st_ino != wantIno) {
            if (up >= 0) close(up);
            close(cur);
            errno = EXDEV;
            return Fail(error, "folder moved while deleting", shownPath());
        }
        close(cur);
        cur = up;
        const Level gone = std::move(down.back());
        down.pop_back();
        if (unlinkat(cur, gone.name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
            close(cur);
            return Fail(error, "cannot delete", shownPath() + "/" + gone.name);
        }
    }
}

}  // namespace

bool FileTree::CopyFile(const std::string& src, const std::string& dest, std::string* error) {
    int in = open(src.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return Fail(error, "cannot read", src);
    struct stat st {};
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        errno = EINVAL;
        return Fail(error, "not a file", src);
    }
    std::size_t slash = dest.rfind('/');
    std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : dest.substr(0, slash));
    std::string name = slash == std::string::npos ? dest : dest.substr(slash + 1);
    int dirFd = open(folder.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
    if (dirFd < 0) {
        close(in);
        return Fail(error, "cannot open folder", folder);
    }
    bool ok = !name.empty() && WriteInto(in, dirFd, name, dest, error);
    close(dirFd);
    close(in);
    return ok;
}

bool FileTree::CopyFolderContents(const std::string& src, const std::string& dest,
                                  std::string* error) {
    int srcFd = open(src.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
    if (srcFd < 0) return Fail(error, "cannot open", src);
    int dstFd = open(dest.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
    if (dstFd < 0) {
        close(srcFd);
        return Fail(error, "cannot open", dest);
    }
    bool ok = CopyContents(srcFd, dstFd, src, error);
    close(srcFd);
    close(dstFd);
    return ok;
}

bool FileTree::Delete(const std::string& path, std::string* error) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return true;
        return Fail(error, "cannot read", path);
    }
    if (!S_ISDIR(st.st_mode)) {
        if (unlink(path.c_str()) != 0 && errno != ENOENT) return Fail(error, "cannot delete", path);
        return true;
    }
    int fd = open(path.c_str(), O_DIRECTORY | O_NOFOLLOW | O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot open", path);
    bool ok = DeleteContents(fd, path, error);
    close(fd);
    if (!ok) return false;
    if (rmdir(path.c_str()) != 0) return Fail(error, "cannot delete", path);
    return true;
}
