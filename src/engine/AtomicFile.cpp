/*
 * Wraps AtomicWrite for the engine, turning its error text into a Status where an empty string
 * means success, and reads whole files into strings.
 */
#include "engine/AtomicFile.h"

#include <fstream>
#include <sstream>

#include "core/AtomicWrite.h"

namespace engine::AtomicFile {

Status Write(const std::filesystem::path& path, std::string_view bytes, unsigned mode) {
    std::string error = AtomicWrite::Write(path, bytes, mode);
    if (!error.empty()) return Status::Fail(std::move(error));
    return Status::Ok();
}

Status WriteScratch(const std::filesystem::path& path, std::string_view bytes, unsigned mode) {
    std::string error = AtomicWrite::Write(path, bytes, mode, AtomicWrite::Sync::Scratch);
    if (!error.empty()) return Status::Fail(std::move(error));
    return Status::Ok();
}

std::optional<std::string> Read(const std::filesystem::path& path) {
    AtomicWrite::SweepFolderOf(path);
    std::error_code ec;
    // The error_code overload does not throw; a missing path or a folder gives nullopt.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file sets failbit on ss, not badbit on in, so it returns an empty string.
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

}  // namespace engine::AtomicFile
