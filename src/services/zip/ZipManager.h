#pragma once
// The zip service: synchronous zipping of a flat file list (with level,
// password and a header written over the archive's first bytes) and
// extraction into a folder, and background jobs whose end and error callbacks
// run on the main thread from a poll every 0.33 s.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "services/zip/ZipProxy.h"

// A scene component on the object "ZipManager", kept across scene loads.
class ZipManager : public engine::Component {
  public:
    static constexpr double kPollInterval = 0.33;

    // ---- synchronous, on the caller's thread ----

    // Writes the files into a new archive, each entry named by the file's name
    // without its folder, timed by the earlier of its creation and last-write
    // time, deflated at compressionLevel (0 stores), encrypted with the
    // traditional zip password when psw is not empty; head is then written over
    // the archive's first bytes. An input that is not a readable regular file
    // fails the call. The archive is written under a temporary name and renamed
    // over the target only when complete, so a failure leaves no archive.
    static std::optional<ZipFailure> Compress(const std::vector<std::string>& fileNames,
                                              const std::string& gzipFileName, int compressionLevel,
                                              const std::string& psw,
                                              std::span<const std::uint8_t> head = {});

    // Extracts the archive (file or bytes) into targetPath. Names that would
    // leave the target and symlink entries are passed over, and the result is
    // then a failure object naming them; a failure to read or write ends the
    // extraction (files written stay).
    static std::optional<ZipFailure> Decompress(const std::string& gzipFile,
                                                const std::string& targetPath);
    static std::optional<ZipFailure> Decompress(std::span<const std::uint8_t> bytes,
                                                const std::string& targetPath);
    // Into the archive's folder + its name without extension + "/" (or into
    // the archive's folder); returns that folder, or nothing on failure.
    static std::optional<std::string> Decompress(const std::string& gzipFile);
    static std::optional<std::string> DecompressToCurrentDirectory(const std::string& gzipFile);

    // ---- background jobs (main thread) ----

    // The service, made on first use and again when its object was destroyed.
    // Null without a scene.
    static ZipManager* Inst();

    std::shared_ptr<ZipProxy> UnCompless(const std::string& zipFile, const std::string& extralPath,
                                         ZipCallback endCallback, ZipCallback errorCallback);
    std::shared_ptr<ZipProxy> DecomplessFile(const std::string& zipFile,
                                             const std::string& entryName, ZipCallback endCallback,
                                             ZipCallback errorCallback);
    std::shared_ptr<ZipProxy> DecomplessDir(const std::string& zipFile,
                                            const std::string& extralPath,
                                            std::vector<std::string> list, ZipCallback endCallback,
                                            ZipCallback errorCallback);
    std::shared_ptr<ZipProxy> Compress(const std::string& folder, const std::string& target,
                                       int level, ZipCallback endCallback,
                                       ZipCallback errorCallback, bool isover);
    // The last job's progress, 0 to 1; 0 before any job.
    double Progress() const;

    std::shared_ptr<ZipProxy> m_ZipProxy;

  protected:
    // Starts the poll routine: one poll at once, then one every 0.33 s until
    // the object is destroyed.
    void Awake() override;

  private:
    engine::Yield ZipUpdate();
};
