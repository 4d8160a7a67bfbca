#include "editor/map/MapEditState.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "data/DataManager.h"

namespace {

// The file's bytes as they are; none when it cannot be read. Only a regular
// file is read: a pipe of that name would hold the editor waiting for a writer.
std::optional<std::string> FileBytes(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void MapEditState::Open(const std::string& path, int mapId) {
    store_ = DataManager::Init<EventDataServer>(path);
    store_->Data->MapID = mapId;
    history_ = std::make_shared<PaintHistory>();
}

bool MapEditState::Changed() const {
    if (!store_ || !store_->Data) return false;
    return FileBytes(store_->path) != store_->FileText();
}

Status MapEditState::Save() {
    if (!store_ || !store_->Data) return {};
    const std::string text = store_->FileText();
    if (FileBytes(store_->path) == text) return {};
    return DataManager::WriteFile(store_->path, text);
}
