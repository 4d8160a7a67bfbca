#pragma once
// What the map editor changes of one map: the map's store (the record the
// editor paints and places events in, registered for the other screens as
// before) and the undo history of its painting, which the map view paints
// into while the editor shows it. The map is written only when what would be
// written differs from what its file holds (the data writer leaves a file
// that holds its text already); a failed write is reported once, by the
// writer (a toast), and handed back. Main thread only.
#include <memory>
#include <string>

#include "data/MapStores.h"
#include "data/Result.h"
#include "mapengine/PaintHistory.h"

class MapEditState {
  public:
    // Opens the map file at `path` for map `mapId` with an empty history; a
    // missing or damaged file opens as an empty map, which differs from the file.
    void Open(const std::string& path, int mapId);

    const std::shared_ptr<EventDataServer>& Store() const { return store_; }
    MapInfoModel* Map() const { return store_ ? store_->Data.get() : nullptr; }
    // Shared with the map view, which may be destroyed after this state's screen.
    const std::shared_ptr<PaintHistory>& History() const { return history_; }

    // Writes the map when it changed.
    Status Save();

  private:
    std::shared_ptr<EventDataServer> store_;
    std::shared_ptr<PaintHistory> history_ = std::make_shared<PaintHistory>();
};
