#pragma once
// Whole-file reads and writes. A write goes to a temporary file in the same
// folder, is flushed to the disk and renamed over the target, so the target is
// either the old file or the new one, never a part of either (AtomicWrite, the
// writer the data layer shares). The first write or read of a folder in a run
// removes the temporaries that interrupted writers left there.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Status.h"

namespace engine {

namespace AtomicFile {

// Creates missing parent folders. `mode` is the new file's permission bits.
Status Write(const std::filesystem::path& path, std::string_view bytes, unsigned mode = 0644);

// The same whole-file replacement without waiting for the disk, for the files
// of a work folder that is packed and removed (see AtomicWrite::Sync).
Status WriteScratch(const std::filesystem::path& path, std::string_view bytes,
                    unsigned mode = 0644);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> Read(const std::filesystem::path& path);

}  // namespace AtomicFile

}  // namespace engine
