/*
 * Opens a map's store with a fresh undo history; saving without an open map does nothing.
 */
#include "editor/map/MapEditState.h"

#include "data/DataManager.h"

void MapEditState::Open(const std::string& path, int mapId) {
    store_ = DataManager::Init<EventDataServer>(path);
    store_->Data->MapID = mapId;
    history_ = std::make_shared<PaintHistory>();
}

Status MapEditState::Save() {
    if (!store_ || !store_->Data) return {};
    return store_->SaveData();
}
