#pragma once
// The small key/value files of the program (preferences, settings): one JSON
// object a file, read whole and written whole through AtomicFile.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Status.h"

namespace engine::JsonObjectFile {

enum class ReadResult { Missing, Read, Damaged };

// Reads file into values when it holds a JSON object; values is left alone
// when the file is missing, cannot be read or holds anything else.
ReadResult Read(const std::filesystem::path& file, nlohmann::json& values);
// Writes values indented, with a closing newline; text that is not UTF-8 is
// stored with replacement characters rather than failing the write.
Status Write(const std::filesystem::path& file, const nlohmann::json& values, unsigned mode);

// A value of another type than asked for (or an int out of range) counts as
// missing.
int GetInt(const nlohmann::json& values, std::string_view key, int fallback);
std::string GetString(const nlohmann::json& values, std::string_view key,
                      std::string_view fallback);

}  // namespace engine::JsonObjectFile
