#pragma once
// The swipes on the map editor's bar: a swipe down locks the bars (the
// palette folds and stays folded while the map is painted), a swipe up on the
// tile layers unlocks them again or folds the palette back as the layer wants
// it. While a finger is on the bar the map is not painted. The map editor
// owns one for each opening and wires it through its own list of handlers.
// Main thread only.
#include <memory>

#include "engine/SceneObject.h"
#include "frame/views/EventEditorViews.h"
#include "mapengine/TileMapManager.h"
#include "ui/Connection.h"
#include "ui/Event.h"

namespace mapedit {

// The layer the bar's layer switch shows (3 the event layer).
int EditLayer(const EventEditor::UI_MapEditPanel& panel);
// Folds or opens the palette (the panel's page 1 or 0).
void SetPaletteCollapsed(EventEditor::UI_MapEditPanel& panel, bool collapsed);
// Where a touch or mouse event happened, in root units; the origin without input.
inline ui::Vec2 TouchAt(const ui::EventContext& ctx) {
    return ctx.Input().position;
}

}  // namespace mapedit

class MapBarGestures {
  public:
    // Screen pixels a swipe must travel.
    static constexpr float kSwipe = 90;

    MapBarGestures(EventEditor::UI_MapEditPanel& panel, engine::Ref<TileMapManager> map,
                   ui::Connections& wiring);
    ~MapBarGestures();
    MapBarGestures(const MapBarGestures&) = delete;
    MapBarGestures& operator=(const MapBarGestures&) = delete;

    bool Locked() const { return locked_; }

  private:
    void TouchStart(ui::EventContext& ctx);
    void TouchMove(ui::EventContext& ctx);
    void TouchEnd(ui::EventContext& ctx);

    EventEditor::UI_MapEditPanel& panel_;
    std::weak_ptr<ui::Object> panelLife_;
    engine::Ref<TileMapManager> map_;
    // On the root while a touch that began on the bar lasts.
    ui::Connection move_, end_;
    ui::Vec2 start_{0, 0};
    bool swiped_ = false;
    bool locked_ = false;
};
