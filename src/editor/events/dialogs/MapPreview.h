#pragma once
// The map a preview dialog shows: the map open in the map editor (the
// registered map store) is written to its file first, so the preview shows
// what is being edited, and a read-only view of that file is built.
class TileMapManager;

namespace MapPreview {

// The view takes no taps. Null when there is no map file to show (a failed
// save has been reported).
TileMapManager* OfCurrentMap();

}  // namespace MapPreview
