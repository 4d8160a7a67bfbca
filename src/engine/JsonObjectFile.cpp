/*
 * Keeps a JSON object in a file, reporting a missing or damaged file by its result rather than an
 * exception, and picks single values out with a fallback.
 */
#include "engine/JsonObjectFile.h"

#include <limits>

#include "engine/AtomicFile.h"

namespace engine::JsonObjectFile {

ReadResult Read(const std::filesystem::path& file, nlohmann::json& values) {
    std::error_code ec;
    // With ec the check does not throw; if it fails, it returns false and the file counts as
    // missing.
    if (!std::filesystem::exists(file, ec)) return ReadResult::Missing;
    auto text = AtomicFile::Read(file);
    nlohmann::json parsed;
    // The false turns parse exceptions off: bad syntax gives a discarded value, which the object
    // test below rejects.
    if (text) parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!text || !parsed.is_object()) return ReadResult::Damaged;
    values = std::move(parsed);
    return ReadResult::Read;
}

Status Write(const std::filesystem::path& file, const nlohmann::json& values, unsigned mode) {
    std::string text = values.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    return AtomicFile::Write(file, text, mode);
}

int GetInt(const nlohmann::json& values, std::string_view key, int fallback) {
    auto it = values.find(key);
    if (it == values.end() || !it->is_number_integer()) return fallback;
    // Read wide, so that 3000000000 fails the range test instead of wrapping when narrowed to int.
    auto v = it->get<long long>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(v);
}

std::string GetString(const nlohmann::json& values, std::string_view key,
                      std::string_view fallback) {
    auto it = values.find(key);
    if (it == values.end() || !it->is_string()) return std::string(fallback);
    return it->get<std::string>();
}

}  // namespace engine::JsonObjectFile
