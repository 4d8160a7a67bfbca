#pragma once
// What the map editor changes of one map: the map's store (the record the
// editor paints and places events in, registered for the other screens as
// before). The map is written only when what would be written differs from
// what its file holds; a failed write is reported once, by the writer (a
// toast), and handed back. Main thread only.
#include <memory>
#include <string>

#include "data/MapStores.h"
#include "data/Result.h"

class MapEditState {
  public:
    // Opens the map file at `path` for map `mapId`; a missing or damaged file
    // opens as an empty map, which differs from the file.
    void Open(const std::string& path, int mapId);

    const std::shared_ptr<EventDataServer>& Store() const { return store_; }
    MapInfoModel* Map() const { return store_ ? store_->Data.get() : nullptr; }

    // Whether the map differs from its file.
    bool Changed() const;
    // Writes the map when it changed.
    Status Save();

  private:
    std::shared_ptr<EventDataServer> store_;
};
