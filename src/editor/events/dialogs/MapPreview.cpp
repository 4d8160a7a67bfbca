#include "editor/events/dialogs/MapPreview.h"

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/MapStores.h"
#include "mapengine/CameraController.h"
#include "mapengine/TileMapManager.h"

namespace MapPreview {

TileMapManager* OfCurrentMap() {
    // A failed write is reported by the store; the file on disk is then the
    // last one written, which is still the best picture of the map.
    (void)DataManager::Save<EventDataServer>();
    if (Config::MapPath.empty()) return nullptr;
    // A new view takes the camera's taps as it is built; this one is only
    // looked at, and whoever had the taps keeps them.
    CameraController* controller = CameraController::Inst();
    CameraController::ClickAction taps = controller->clickAction;
    const float minScale = controller->minScale, maxScale = controller->maxScale;
    TileMapManager* view = TileMapManager::GenerateMap(Config::MapPath);
    if (view) view->SetIsOperateMap(false);
    controller->SetClickAction(std::move(taps));
    controller->SetScaleLimit(minScale, maxScale);
    return view;
}

}  // namespace MapPreview
