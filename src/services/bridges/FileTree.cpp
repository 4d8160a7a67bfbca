#include "services/bridges/FileTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool CopyContents(int srcFd, int dstFd, const std::string& shown, std::string* error) {
    std::vector<std::string> names;
    if (!ListNames(srcFd, names)) return Fail(error, "cannot list", shown);
    for (const auto& name : names) {
        const std::string path = shown + "/" + name;
        struct stat st {};
        if (fstatat(srcFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return Fail(error, "cannot read", path);
        if (S_ISDIR(st.st_mode)) {
            if (mkdirat(dstFd, name.c_str(), 0755) != 0 && errno != EEXIST)
                return Fail(error, "cannot make folder", path);
            int sub = openat(srcFd, name.c_str(), O_DIRECTORY | O_NOFOLLOW | O_RDONLY | O_CLOEXEC);
            if (sub < 0) return Fail(error, "cannot open", path);
            // A symlink where the target folder should be is not walked through.
            int dsub = openat(dstFd, name.c_str(), O_DIRECTORY | O_NOFOLLOW | O_RDONLY | O_CLOEXEC);
            if (dsub < 0) {
                close(sub);
                return Fail(error, "cannot open target folder", path);
            }
            bool ok = CopyContents(sub, dsub, path, error);
            close(sub);
            close(dsub);
            if (!ok) return false;
        } else if (S_ISREG(st.st_mode)) {
            if (EndsWith(name, ".meta")) continue;
            int in = openat(srcFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (in < 0) return Fail(error, "cannot read", path);
            bool ok = WriteInto(in, dstFd, name, path, error);
            close(in);
            if (!ok) return false;
        }
        // Symlinks, devices and pipes are no part of a project tree.
    }
    return true;
}

bool DeleteContents(int dirFd, const std::string& shown, std::string* error) {
    std::vector<std::string> names;
    if (!ListNames(dirFd, names)) return Fail(error, "cannot list", shown);
    for (const auto& name : names) {
        const std::string path = shown + "/" + name;
        struct stat st {};
        if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) continue;
            return Fail(error, "cannot read", path);
        }
        if (S_ISDIR(st.st_mode)) {
            int sub = openat(dirFd, name.c_str(), O_DIRECTORY | O_NOFOLLOW | O_RDONLY | O_CLOEXEC);
            if (sub < 0) return Fail(error, "cannot open", path);
            bool ok = DeleteContents(sub, path, error);
            close(sub);
            if (!ok) return false;
            if (unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0)
                return Fail(error, "cannot delete", path);
        } else if (unlinkat(dirFd, name.c_str(), 0) != 0 && errno != ENOENT) {
            return Fail(error, "cannot delete", path);
        }
    }
    return true;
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
