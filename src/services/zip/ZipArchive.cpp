/*
 * Reads zip archives through libzip and unpacks them into a folder under fixed limits, and adds
 * folder trees to an archive being built. In an unpack, ZipExtractAll takes entry names in index
 * order, turns each into a checked relative path and passes it to one ZipExtraction, which keeps
 * the running byte budget. That object joins two halves: ReadInto pushes decompressed chunks into
 * a sink, and WriteFile supplies the sink and puts the finished file in place. Refused means the
 * entry broke a rule and the unpack goes on without it; Failed means reading or writing went wrong
 * and the unpack stops.
 */
#include "services/zip/ZipArchive.h"

#include <stdexcept>

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "data/Utf.h"

namespace {

// The text from zip_error_strerror belongs to the error object, so it is copied into a string
// before zip_error_fini releases it.
std::string LibzipError(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

// Callers may pass null when they don't want the text.
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The loop variable is unsigned on purpose: with a signed char, bytes from 0x80 up would be
// negative and pass the test.
bool IsAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// Gives nothing when the converter is not available or the bytes are not complete, valid GBK, so
// the caller can fall back to another reading.
std::optional<std::string> FromGbk(std::string_view raw) {
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // GBK text needs at most three UTF-8 bytes per input byte, so one iconv call has room for the
    // whole name. The unused tail is cut off below.
    std::string out(raw.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(raw.data());
    std::size_t inLeft = raw.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    // A result other than -1 is a count of inexact conversions, not a length. The length comes
    // from outLeft.
    if (r == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

std::string ErrnoText(const char* what, std::string_view name) {
    return std::string(what) + " " + std::string(name) + ": " + std::strerror(errno);
}

// Empty segments are dropped, so "a//b/" gives "a" and "b", and "" gives no parts. The parts are
// views into the caller's text and must not outlive it.
std::vector<std::string_view> SplitSegments(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Shared by all threads of the process, so two writers never draw the same number; the process id
// in the temporary name keeps processes apart.
std::atomic<std::uint64_t> tempCounter{0};

}  // namespace

// One mutable set of limits for the whole process: a change through this reference is seen by
// whoever asks later. Nothing here locks it.
ZipLimits& ZipLimits::Current() {
    static ZipLimits limits;
    return limits;
}

// A decoded length of 0 marks a bad sequence. Empty text counts as valid.
bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        std::size_t len = Utf::DecodeUtf8(text, i, cp);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

// Finds the UTF-8 form of a stored name by trying readings from the most to the least certain.
// strictName is libzip's reading by the zip standard, which takes unflagged names as code page
// 437.
std::string ZipDecodeName(std::string_view raw, std::string_view strictName) {
    if (IsAscii(raw)) return std::string(raw);
    // The library leaves the bytes alone exactly when the archive flags them UTF-8.
    if (strictName == raw) return std::string(raw);
    // UTF-8 without the flag must be tried before GBK: many UTF-8 byte pairs are also valid GBK,
    // and the other order would garble them.
    if (IsValidUtf8(raw)) return std::string(raw);
    if (auto gbk = FromGbk(raw)) return *gbk;
    // Last resort: neither reading fits, and libzip's conversion at least gives valid text.
    return std::string(strictName);
}

// Turns an archive's name into a path that stays below the target folder, or nothing when the name
// must not be used. For example "a\b//c/" becomes "a/b/c/", while "../x", "/x" and "C:x" are
// refused. The trailing slash is kept because Extract tells folders from files by it.
std::optional<std::string> ZipSafeRelativePath(std::string_view name) {
    // Checked first because front() and back() below need at least one character.
    if (name.empty()) return std::nullopt;
    // System calls stop at a NUL, so the name checked here and the file created would differ.
    if (name.find('\0') != std::string_view::npos) return std::nullopt;
    std::string path(name);
    // Done before the other tests, so "\x" is caught as an absolute path and "..\x" as a parent
    // step.
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.front() == '/') return std::nullopt;
    bool folder = path.back() == '/';
    auto parts = SplitSegments(path);
    if (parts.empty()) return std::nullopt;
    // "C:" and "C:x": a drive prefix means the archive was made to land elsewhere.
    const std::string_view first = parts.front();
    if (first.size() >= 2 && first[1] == ':' &&
        ((first[0] >= 'A' && first[0] <= 'Z') || (first[0] >= 'a' && first[0] <= 'z')))
        return std::nullopt;
    std::string out;
    for (auto part : parts) {
        // Dot segments are refused rather than resolved. The test is on whole segments, so a file
        // called "..a" is still accepted.
        if (part == "." || part == "..") return std::nullopt;
        if (!out.empty()) out += '/';
        out += part;
    }
    if (folder) out += '/';
    return out;
}

// ---- ZipArchive ----

std::unique_ptr<ZipArchive> ZipArchive::Open(const std::string& path, std::string* error,
                                             const std::string& password) {
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!za) {
        SetError(error, "cannot open archive " + path + ": " + LibzipError(code));
        return nullptr;
    }
    // Set on the archive, so later entry opens use it without being given a password themselves.
    if (!password.empty()) zip_set_default_password(za, password.c_str());
    return std::unique_ptr<ZipArchive>(new ZipArchive(za));
}

std::unique_ptr<ZipArchive> ZipArchive::OpenBytes(std::span<const std::uint8_t> bytes,
                                                  std::string* error, const std::string& password) {
    zip_error_t ze;
    zip_error_init(&ze);
    // The 0 tells libzip not to take over the buffer, and it makes no copy: the caller's bytes
    // must stay in place and unchanged until the ZipArchive is destroyed.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
    if (!src) {
        SetError(error, std::string("cannot read archive bytes: ") + zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return nullptr;
    }
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &ze);
    if (!za) {
        SetError(error, std::string("cannot open archive: ") + zip_error_strerror(&ze));
        // libzip takes over the source only when the open succeeds. Freeing it after a success
        // would be a double free, and leaving it here would be a leak.
        zip_source_free(src);
        zip_error_fini(&ze);
        return nullptr;
    }
    zip_error_fini(&ze);
    if (!password.empty()) zip_set_default_password(za, password.c_str());
    return std::unique_ptr<ZipArchive>(new ZipArchive(za));
}

// Closes the archive without writing anything back, and releases the source given to OpenBytes.
ZipArchive::~ZipArchive() {
    zip_discard(za_);
}

std::uint64_t ZipArchive::Count() const {
    zip_int64_t n = zip_get_num_entries(za_, 0);
    return n < 0 ? 0 : static_cast<std::uint64_t>(n);
}

// Asks libzip twice, for the stored bytes and for its own reading, since ZipDecodeName needs to
// compare them. Empty when the entry has no name or the index is out of range.
std::string ZipArchive::Name(std::uint64_t index) const {
    const char* raw = zip_get_name(za_, index, ZIP_FL_ENC_RAW);
    if (!raw) return {};
    const char* strict = zip_get_name(za_, index, ZIP_FL_ENC_STRICT);
    return ZipDecodeName(raw, strict ? strict : raw);
}

// The size the archive declares, or 0 when it is unknown. ReadInto refuses an entry at the first
// byte beyond this size, so an unknown size lets no content through.
std::uint64_t ZipArchive::Size(std::uint64_t index) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return 0;
    return st.size;
}

// Unix archivers keep the file mode in the upper 16 bits of the attributes. A mode of 0120777
// masked with S_IFMT leaves 0120000, which is S_IFLNK. For other systems those bits have no such
// meaning, hence the opsys test.
bool ZipArchive::IsSymlink(std::uint64_t index) const {
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    if (zip_file_get_external_attributes(za_, index, 0, &opsys, &attr) != 0) return false;
    return opsys == ZIP_OPSYS_UNIX && ((attr >> 16) & S_IFMT) == S_IFLNK;
}

// 0 when unknown, which PastRatio counts as 1 byte, the strictest reading.
std::uint64_t ZipArchive::CompressedSize(std::uint64_t index) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_COMP_SIZE)) return 0;
    return st.comp_size;
}

namespace {

// Small entries up to ratioFloor are let off, since short repetitive files can compress very well.
bool PastRatio(std::uint64_t bytes, std::uint64_t compressed, const ZipReadBounds& bounds) {
    if (bytes <= bounds.ratioFloor) return false;
    // bytes / max(compressed, 1) > maxRatio, without overflowing.
    const std::uint64_t base = std::max<std::uint64_t>(compressed, 1);
    // With base 10 and maxRatio 100, 1000 bytes pass (quotient 100, remainder 0) and 1001 do not
    // (remainder 1). Multiplying base by maxRatio instead could wrap around.
    return bytes / base > bounds.maxRatio || (bytes / base == bounds.maxRatio && bytes % base != 0);
}

}  // namespace

// Decompresses one entry chunk by chunk into the sink, using the caller's buffer so that many
// entries can share one. The sink may have received part of the entry before an error shows up, so
// callers must throw away what it collected unless the status is Ok.
ZipReadStatus ZipArchive::ReadInto(
    std::uint64_t index, std::span<std::uint8_t> buffer, const ZipReadBounds& bounds,
    const std::function<bool(const std::uint8_t*, std::size_t)>& sink, std::string* error) const {
    const std::uint64_t declared = Size(index);
    const std::uint64_t compressed = CompressedSize(index);
    // Judging the declared sizes first refuses an oversized entry before anything is decompressed.
    if (declared > bounds.limit) {
        SetError(error, "entry too large: " + Name(index));
        return ZipReadStatus::Refused;
    }
    if (PastRatio(declared, compressed, bounds)) {
        SetError(error, "entry expands too far: " + Name(index));
        return ZipReadStatus::Refused;
    }
    zip_file_t* zf = zip_fopen_index(za_, index, 0);
    if (!zf) {
        SetError(error, "cannot read entry " + Name(index) + ": " + zip_strerror(za_));
        return ZipReadStatus::Failed;
    }
    std::uint64_t total = 0;
    ZipReadStatus status = ZipReadStatus::Ok;
    for (;;) {
        zip_int64_t n = zip_fread(zf, buffer.data(), buffer.size());
        // Damage can surface as late as the end of the data, where libzip compares the checksum.
        if (n < 0) {
            SetError(error, "cannot read entry " + Name(index) + ": " + zip_file_strerror(zf));
            status = ZipReadStatus::Failed;
            break;
        }
        if (n == 0) break;
        total += static_cast<std::uint64_t>(n);
        // The sizes in the directory are the archive's word only: the bytes
        // themselves are held to the same bounds.
        if (total > declared || total > bounds.limit) {
            SetError(error, "entry larger than it claims: " + Name(index));
            status = ZipReadStatus::Refused;
            break;
        }
        // Tested before the sink is called, so a chunk that crosses a bound is never stored.
        if (PastRatio(total, compressed, bounds)) {
            SetError(error, "entry expands too far: " + Name(index));
            status = ZipReadStatus::Refused;
            break;
        }
        if (!sink(buffer.data(), static_cast<std::size_t>(n))) {
            SetError(error, "cannot write entry " + Name(index));
            status = ZipReadStatus::Failed;
            break;
        }
    }
    zip_fclose(zf);
    return status;
}

bool ZipArchive::Read(std::uint64_t index, std::size_t bufferSize, std::uint64_t limit,
                      const std::function<bool(const std::uint8_t*, std::size_t)>& sink,
                      std::string* error) const {
    std::vector<std::uint8_t> buffer(bufferSize);
    // Only the byte limit is given; the ratio bounds keep their defaults. Refused and Failed both
    // become false.
    return ReadInto(index, buffer, ZipReadBounds{limit}, sink, error) == ZipReadStatus::Ok;
}

std::optional<std::vector<std::uint8_t>> ZipArchive::ReadAll(std::uint64_t index,
                                                             std::size_t bufferSize,
                                                             std::uint64_t limit,
                                                             std::string* error) const {
    std::vector<std::uint8_t> out;
    std::uint64_t declared = Size(index);
    // Reserves only for a size within the limit. Otherwise a false size in the directory could
    // cause a huge allocation before Read refuses the entry.
    if (declared <= limit) out.reserve(static_cast<std::size_t>(declared));
    bool ok = Read(
        index, bufferSize, limit,
        [&out](const std::uint8_t* p, std::size_t n) {
            out.insert(out.end(), p, p + n);
            return true;
        },
        error);
    // Partial data is dropped. An empty entry gives an empty vector, which is not the same as no
    // value.
    if (!ok) return std::nullopt;
    return out;
}

// ---- ZipTargetFolder ----

std::unique_ptr<ZipTargetFolder> ZipTargetFolder::Open(const std::string& root,
                                                       std::string* error) {
    std::error_code ec;
    // The result is not checked here: if the folder could not be made, the open below fails and
    // reports it.
    std::filesystem::create_directories(root, ec);
    // Later work goes through this descriptor, so it stays with the same folder even if the path
    // is renamed meanwhile.
    int fd = open(root.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, ErrnoText("cannot open folder", root));
        return nullptr;
    }
    // The whole path is what later users of the files pass to the system.
    std::string absolute = std::filesystem::absolute(root, ec).string();
    if (ec) absolute = root;
    return std::unique_ptr<ZipTargetFolder>(new ZipTargetFolder(fd, std::move(absolute)));
}

std::optional<std::uint64_t> ZipTargetFolder::FreeSpace() const {
    struct statvfs st {};
    if (fstatvfs(rootFd_, &st) != 0) return std::nullopt;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
    // bytes are 4,096,000 bytes.
    return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
}

ZipTargetFolder::~ZipTargetFolder() {
    close(rootFd_);
}

// Walks down from the root one segment at a time and returns a descriptor the caller must close,
// or -1. An empty path gives the root itself. *refused tells a symlink or non-folder in the way
// from a system error; systems differ on whether that shows as ELOOP or ENOTDIR.
int ZipTargetFolder::OpenFolder(std::string_view relFolder, bool create, bool* refused,
                                std::string* error) {
    *refused = false;
    // A duplicate, because the loop closes each folder it leaves and rootFd_ has to stay open for
    // the next call.
    int cur = dup(rootFd_);
    if (cur < 0) {
        SetError(error, ErrnoText("cannot open folder", "."));
        return -1;
    }
    for (auto part : SplitSegments(relFolder)) {
        std::string seg(part);
        // EEXIST says only that something has this name; the openat below finds out whether it is
        // a real folder.
        if (create && mkdirat(cur, seg.c_str(), 0755) != 0 && errno != EEXIST) {
            SetError(error, ErrnoText("cannot make folder", relFolder));
            close(cur);
            return -1;
        }
        // O_NOFOLLOW: a symlink planted in the target (or left there) is never walked through.
        int next = openat(cur, seg.c_str(), O_DIRECTORY | O_NOFOLLOW | O_RDONLY | O_CLOEXEC);
        close(cur);
        if (next < 0) {
            *refused = errno == ELOOP || errno == ENOTDIR;
            SetError(error, ErrnoText("refused folder (symlink or not a folder)", relFolder));
            return -1;
        }
        cur = next;
    }
    return cur;
}

// A folder that already exists is a success, and missing parents are made on the way.
ZipTargetFolder::Result ZipTargetFolder::MakeFolder(std::string_view relFolder,
                                                    std::string* error) {
    bool refused = false;
    int fd = OpenFolder(relFolder, true, &refused, error);
    if (fd < 0) return refused ? Result::Refused : Result::Failed;
    close(fd);
    return Result::Ok;
}

// Writes to a temporary file beside the target and renames it once produce has reported Ok. A
// reader therefore sees the old file or the complete new one, and a failure leaves an existing
// file as it was.
ZipTargetFolder::Result ZipTargetFolder::WriteFile(
    std::string_view relPath,
    const std::function<ZipReadStatus(const Sink&, std::string*)>& produce, std::string* error) {
    // "a/b/c.txt" splits into the folder "a/b" and the name "c.txt"; without a slash the file goes
    // into the root.
    std::size_t slash = relPath.rfind('/');
    std::string_view folder =
        slash == std::string_view::npos ? std::string_view{} : relPath.substr(0, slash);
    std::string name(slash == std::string_view::npos ? relPath : relPath.substr(slash + 1));
    if (name.empty()) {
        SetError(error, "empty file name");
        return Result::Refused;
    }
    bool refused = false;
    int dfd = OpenFolder(folder, true, &refused, error);
    if (dfd < 0) return refused ? Result::Refused : Result::Failed;
    std::string temp;
    int out = -1;
    // Only a name already taken is worth another try; other errors end the loop at once. O_EXCL
    // ensures that the file opened is a new one, not something already lying there.
    for (int attempt = 0; attempt < 8 && out < 0; ++attempt) {
        temp = ".vz" + std::to_string(getpid()) + "-" + std::to_string(tempCounter++) + ".part";
        out = openat(dfd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (out < 0 && errno != EEXIST) break;
    }
    if (out < 0) {
        SetError(error, ErrnoText("cannot write", relPath));
        close(dfd);
        return Result::Failed;
    }
    bool writeFailed = false;
    auto sink = [out, &writeFailed](const std::uint8_t* p, std::size_t n) {
        // write may take fewer bytes than it was given, so the rest is sent again until nothing is
        // left.
        while (n > 0) {
            ssize_t w = write(out, p, n);
            if (w < 0) {
                if (errno == EINTR) continue;
                writeFailed = true;
                return false;
            }
            p += w;
            n -= static_cast<std::size_t>(w);
        }
        return true;
    };
    std::string produceError;
    const ZipReadStatus produced = produce(sink, &produceError);
    bool ok = produced == ZipReadStatus::Ok;
    // Some file systems report a failed write only at close, so its result decides too, before the
    // rename.
    if (close(out) != 0) ok = false;
    if (!ok) {
        SetError(error, writeFailed || produceError.empty() ? ErrnoText("cannot write", relPath)
                                                            : produceError);
        unlinkat(dfd, temp.c_str(), 0);
        close(dfd);
        // A broken bound inside produce stays Refused, so the unpack can go on; write and close
        // errors are Failed.
        return produced == ZipReadStatus::Refused ? Result::Refused : Result::Failed;
    }
    // rename replaces a symlink of that name itself, never the file it points to.
    if (renameat(dfd, temp.c_str(), dfd, name.c_str()) != 0) {
        SetError(error, ErrnoText("cannot replace", relPath));
        unlinkat(dfd, temp.c_str(), 0);
        close(dfd);
        return Result::Failed;
    }
    close(dfd);
    return Result::Ok;
}

namespace {

// Names the system could not hold, or trees deeper than any game's: a
// 32,000-level folder chain from a small archive would be a tree nothing can
// walk or delete.
bool NameFitsTheSystem(const std::string& root, const std::string& rel, std::uint64_t maxDepth) {
    // The 1 is the slash between root and name. PATH_MAX includes the closing NUL, so a total
    // equal to it is already too long: with 4096, the longest path has 4095 bytes.
    if (root.size() + 1 + rel.size() >= PATH_MAX) return false;
    std::uint64_t depth = 0;
    for (auto part : SplitSegments(rel)) {
        // NAME_MAX leaves out the NUL, so a segment of exactly that length fits. Both limits count
        // bytes, not characters.
        if (part.size() > NAME_MAX) return false;
        ++depth;
    }
    // A file's own name is not a folder level.
    if (!rel.empty() && rel.back() != '/' && depth > 0) --depth;
    // "a/b/c.txt" has depth 2 and "a/b/c/" has depth 3.
    return depth <= maxDepth;
}

// The bytes one unpack may write: the total limit, or the free space above the reserve if that is
// less. With a limit of 4 GiB, a reserve of 1 GiB and 3 GiB free it is 2 GiB. When the free space
// can't be read, only the total limit counts.
std::uint64_t Budget(const ZipLimits& limits, const ZipTargetFolder& target) {
    std::uint64_t budget = limits.maxTotalSize;
    if (auto free = target.FreeSpace())
        budget = std::min(budget, *free > limits.minFreeSpace ? *free - limits.minFreeSpace : 0);
    return budget;
}

}  // namespace

// The free space is measured once, here; afterwards only written_ moves. Members are initialised
// in the order the class declares them, so limits_ must be declared before budget_.
ZipExtraction::ZipExtraction(const ZipArchive& archive, ZipTargetFolder& target,
                             std::size_t bufferSize)
    : archive_(archive),
      target_(target),
      limits_(ZipLimits::Current()),
      buffer_(bufferSize),
      budget_(Budget(limits_, target)) {}

// rel must be a non-empty result of ZipSafeRelativePath: back() needs a character, and the path's
// form is not checked again here.
ZipTargetFolder::Result ZipExtraction::Extract(std::uint64_t index, const std::string& rel,
                                               std::string* error) {
    if (!NameFitsTheSystem(target_.Root(), rel, limits_.maxDepth)) {
        SetError(error, "name too deep or too long: " + archive_.Name(index));
        return ZipTargetFolder::Result::Refused;
    }
    if (rel.back() == '/') return target_.MakeFolder(rel, error);
    // The entry may use no more than what is left: with a budget of 100 and 70 written, its limit
    // is at most 30. This also keeps written_ from passing budget_, so the subtraction can't wrap.
    const ZipReadBounds bounds{std::min(limits_.maxEntrySize, budget_ - written_),
                               limits_.ratioFloor, limits_.maxRatio};
    std::uint64_t written = 0;
    auto result = target_.WriteFile(
        rel,
        [&](const ZipTargetFolder::Sink& sink, std::string* err) {
            return archive_.ReadInto(
                index, buffer_, bounds,
                [&](const std::uint8_t* p, std::size_t n) {
                    written += n;
                    return sink(p, n);
                },
                err);
        },
        error);
    // A file that did not succeed has had its temporary copy removed, so its bytes are not charged
    // to the budget.
    if (result == ZipTargetFolder::Result::Ok) written_ += written;
    return result;
}

// Refused entries are listed under the archive's own names and skipped. After a failure, the files
// already unpacked stay in the target.
ZipExtractOutcome ZipExtractAll(const ZipArchive& archive, ZipTargetFolder& target,
                                std::size_t bufferSize, std::atomic<int>* progress) {
    ZipExtractOutcome outcome;
    const std::uint64_t count = archive.Count();
    // Checked before the loop, so an archive with too many entries leaves no files behind.
    if (count > ZipLimits::Current().maxEntries) {
        outcome.failed = true;
        outcome.error = "archive holds too many entries";
        return outcome;
    }
    ZipExtraction extraction(archive, target, bufferSize);
    for (std::uint64_t i = 0; i < count; ++i) {
        // Counts the entries already dealt with, refused ones included: for three entries the
        // values are 0, 1, 2 and, after the loop, 3.
        if (progress) progress->store(static_cast<int>(i));
        const std::string name = archive.Name(i);
        auto rel = ZipSafeRelativePath(name);
        // Links are never created. Otherwise a later entry could be written through one to a place
        // outside the target.
        if (!rel || archive.IsSymlink(i)) {
            outcome.refused.push_back(name);
            continue;
        }
        std::string error;
        const auto result = extraction.Extract(i, *rel, &error);
        if (result == ZipTargetFolder::Result::Refused) {
            outcome.refused.push_back(name);
        } else if (result == ZipTargetFolder::Result::Failed) {
            outcome.failed = true;
            outcome.error = error;
            return outcome;
        }
    }
    if (progress) progress->store(static_cast<int>(count));
    return outcome;
}

namespace {

// Unix modes with their file-type bits, as the external attributes carry them.
constexpr zip_uint32_t kFolderMode = 0040755u;
// 0100000 marks a regular file; the rest lets the owner write and everyone read.
constexpr zip_uint32_t kFileMode = 0100644u;
constexpr zip_uint32_t kProgramMode = 0100755u;

}  // namespace

// Adds the folder's contents, not the folder itself, under prefix, which must be empty or end in a
// slash. Problems are thrown as exceptions, and entries added before one remain in the archive.
// libzip reads the files only when the archive is closed, so they must stay in place until then.
void ZipAddFolderTree(zip_t* archive, const std::filesystem::path& folder,
                      const std::string& prefix, bool store) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator entries(folder, ec);
    if (ec) throw std::runtime_error("cannot list " + folder.string() + ": " + ec.message());
    for (const auto& e : entries) {
        const std::string name = prefix + e.path().filename().string();
        // Must come before the folder test, which follows links: a link to a parent folder would
        // recurse without end.
        if (e.is_symlink(ec)) continue;
        if (e.is_directory(ec)) {
            const zip_int64_t index = zip_dir_add(archive, (name + "/").c_str(), ZIP_FL_ENC_UTF_8);
            if (index < 0) throw std::runtime_error("cannot add " + name);
            // Without mode bits an unzip tool makes the folder 0777 less its
            // umask, often world-writable; the start script loads libraries
            // from "lib/" first, so nobody else may put files there.
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                             ZIP_OPSYS_UNIX, kFolderMode << 16);
            // The new prefix carries the path down: "lib/" and a file "x.so" give the entry
            // "lib/x.so".
            ZipAddFolderTree(archive, e.path(), name + "/", store);
        } else if (e.is_regular_file(ec)) {
            zip_source_t* src = zip_source_file_create(e.path().c_str(), 0, -1, nullptr);
            if (!src) throw std::runtime_error("cannot read " + e.path().string());
            const zip_int64_t index = zip_file_add(archive, name.c_str(), src, ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                // The archive owns the source only after a successful add, so on failure it is
                // freed here.
                zip_source_free(src);
                throw std::runtime_error("cannot add " + e.path().string());
            }
            // Without store, the entry keeps libzip's default compression.
            if (store)
                zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE,
                                         0);
            // A program or script keeps its execute bits, so what a person
            // unpacks with any unzip tool still runs; nothing is writable by
            // others, whatever the work folder's modes were.
            const auto perms = e.status(ec).permissions();
            // One execute bit of any kind is enough: a 0700 file is recorded as 0755 and a 0600
            // file as 0644. If the mode can't be read, the file counts as not runnable.
            const bool runnable = !ec && (perms & (fs::perms::owner_exec | fs::perms::group_exec |
                                                   fs::perms::others_exec)) != fs::perms::none;
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                             ZIP_OPSYS_UNIX,
                                             (runnable ? kProgramMode : kFileMode) << 16);
        }
    }
}
