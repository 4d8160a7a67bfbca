#pragma once
// The archive plumbing under the zip service and the packed-data reader: an
// owning handle over a libzip archive that decodes entry names, and the rules
// that keep an extraction inside its target folder.
#include <zip.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct zip;

// Caps that keep a hostile or damaged archive from filling the disk or memory.
// Sizes are uncompressed bytes. The defaults leave room for any game asset; the
// settings file may change them (see ConfigSettings).
struct ZipLimits {
    std::uint64_t maxEntrySize = std::uint64_t{256} << 20;  // one extracted file
    std::uint64_t maxTotalSize = std::uint64_t{16} << 30;   // one extraction altogether
    // Past ratioFloor bytes an entry may expand at most maxRatio times its
    // compressed size: real assets stay far below, a bomb is far above.
    std::uint64_t ratioFloor = std::uint64_t{8} << 20;
    std::uint64_t maxRatio = 200;
    // An extraction leaves at least this much of its disk free.
    std::uint64_t minFreeSpace = std::uint64_t{64} << 20;
    std::uint64_t maxMemoryEntry = std::uint64_t{64} << 20;  // an entry read into memory
    // The packed game data held in memory altogether.
    std::uint64_t maxPackedTotal = std::uint64_t{256} << 20;
    std::uint64_t maxEntries = 200000;
    // Folder levels of one entry's name; deeper trees are no game's.
    std::uint64_t maxDepth = 32;

    static ZipLimits& Current();  // the process-wide caps; tests lower them
};

// How a bounded read ended: Refused means the entry passed a bound (larger
// than allowed, larger than it claims, or expanding past the ratio).
enum class ZipReadStatus { Ok, Refused, Failed };

struct ZipReadBounds {
    std::uint64_t limit = 0;
    std::uint64_t ratioFloor = UINT64_MAX;
    std::uint64_t maxRatio = UINT64_MAX;
};

class ZipArchive {
  public:
    // Opens an archive file or archive bytes for reading. The bytes must outlive
    // the archive. Fails with a message.
    static std::unique_ptr<ZipArchive> Open(const std::string& path, std::string* error,
                                            const std::string& password = {});
    static std::unique_ptr<ZipArchive> OpenBytes(std::span<const std::uint8_t> bytes,
                                                 std::string* error,
                                                 const std::string& password = {});
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    std::uint64_t Count() const;
    // The entry's name as UTF-8: taken as stored when the archive marks it UTF-8
    // or its bytes are valid UTF-8, converted from GBK when they are not (names
    // written by Chinese Windows tools), CP437 as the last resort.
    std::string Name(std::uint64_t index) const;
    std::uint64_t Size(std::uint64_t index) const;
    bool IsSymlink(std::uint64_t index) const;

    // Reads the entry's uncompressed bytes into sink in blocks of at most
    // bufferSize. More than limit bytes, or more than the entry claims, is a
    // failure. Returns false with a message on failure.
    bool Read(std::uint64_t index, std::size_t bufferSize, std::uint64_t limit,
              const std::function<bool(const std::uint8_t*, std::size_t)>& sink,
              std::string* error) const;
    std::optional<std::vector<std::uint8_t>> ReadAll(std::uint64_t index, std::size_t bufferSize,
                                                     std::uint64_t limit, std::string* error) const;
    // Reads through the caller's buffer, so a job of many entries allocates
    // it once. The declared size is checked before anything is read, the
    // bytes as they come.
    ZipReadStatus ReadInto(std::uint64_t index, std::span<std::uint8_t> buffer,
                           const ZipReadBounds& bounds,
                           const std::function<bool(const std::uint8_t*, std::size_t)>& sink,
                           std::string* error) const;
    std::uint64_t CompressedSize(std::uint64_t index) const;

  private:
    explicit ZipArchive(zip* za) : za_(za) {}
    zip* za_;
};

// Converts stored name bytes to UTF-8 (see ZipArchive::Name). `strictName` is
// what the library makes of the bytes when it follows the archive's flags.
std::string ZipDecodeName(std::string_view raw, std::string_view strictName);
bool IsValidUtf8(std::string_view text);

// Adds a folder's files and sub-folders to an open archive under `prefix`
// ("" or ending in "/"), leaving symlinks out. `store` writes the files
// uncompressed. Throws std::runtime_error naming what failed: a folder that
// can't be listed or a file that can't be added would leave the archive short.
void ZipAddFolderTree(zip_t* archive, const std::filesystem::path& folder,
                      const std::string& prefix, bool store);

// The relative path an entry may be written to, with "\" read as a separator,
// or nothing when the name is refused: rooted, a drive prefix, NUL, an empty
// name, or any "." or ".." part. A trailing "/" (a folder entry) is kept.
std::optional<std::string> ZipSafeRelativePath(std::string_view name);

// Writes below one root folder without ever following a symlink that lies
// under the root: folders are walked with O_NOFOLLOW, and files are written to
// a temporary name in their folder and renamed over the old file.
class ZipTargetFolder {
  public:
    // Makes the root (with its parents) when missing. Fails with a message.
    static std::unique_ptr<ZipTargetFolder> Open(const std::string& root, std::string* error);
    ~ZipTargetFolder();
    ZipTargetFolder(const ZipTargetFolder&) = delete;
    ZipTargetFolder& operator=(const ZipTargetFolder&) = delete;

    enum class Result { Ok, Refused, Failed };
    // relFolder is a safe relative path ("" for the root itself). A folder on
    // the way that is a symlink (or a file) refuses the path.
    Result MakeFolder(std::string_view relFolder, std::string* error);
    // Writes relPath (a safe relative path of a file) from the producer, which
    // is handed a sink for the bytes. A producer that answers Refused leaves
    // no file and refuses the path.
    using Sink = std::function<bool(const std::uint8_t*, std::size_t)>;
    Result WriteFile(std::string_view relPath,
                     const std::function<ZipReadStatus(const Sink&, std::string*)>& produce,
                     std::string* error);

    // The bytes the disk under the root has free for us, or nothing when the
    // system can't tell.
    std::optional<std::uint64_t> FreeSpace() const;
    const std::string& Root() const { return root_; }

  private:
    ZipTargetFolder(int fd, std::string root) : rootFd_(fd), root_(std::move(root)) {}
    int OpenFolder(std::string_view relFolder, bool create, bool* refused, std::string* error);
    int rootFd_;
    std::string root_;
};

// One extraction job: the caps in force when it began, its one read buffer,
// the bytes written so far and the disk space it may use. Every extraction
// path writes its entries through one of these.
class ZipExtraction {
  public:
    ZipExtraction(const ZipArchive& archive, ZipTargetFolder& target, std::size_t bufferSize);

    // Writes entry `index` to rel (a safe relative path; a trailing "/" makes
    // a folder). Refused: the name is too deep or too long for the system, or
    // the entry passes a size, ratio or disk-space bound; nothing is left of
    // it. Failed: reading or writing failed.
    ZipTargetFolder::Result Extract(std::uint64_t index, const std::string& rel,
                                    std::string* error);
    const ZipLimits& Limits() const { return limits_; }

  private:
    const ZipArchive& archive_;
    ZipTargetFolder& target_;
    const ZipLimits limits_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t written_ = 0;
    std::uint64_t budget_;  // bytes the whole job may write
};

// Extracts every entry in central-directory order below the target. Refused
// entries (unsafe names, symlinks, past a bound) are passed over and listed;
// the first read or write failure ends the extraction (what was written stays).
struct ZipExtractOutcome {
    bool failed = false;
    std::string error;
    std::vector<std::string> refused;
};
ZipExtractOutcome ZipExtractAll(const ZipArchive& archive, ZipTargetFolder& target,
                                std::size_t bufferSize, std::atomic<int>* progress = nullptr);
