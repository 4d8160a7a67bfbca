/*
 * Turns a vertical drag that begins on the panel's top bar into a lock state and a palette fold.
 * The touch start stops map operation and hooks move and end handlers on the root, so the finger
 * may leave the bar. The move handler acts once per touch, as soon as the drag is long enough, and
 * the end handler lets the map be operated again.
 */
#include "editor/map/MapBarGestures.h"

#include "ui/Root.h"

namespace mapedit {

int EditLayer(const EventEditor::UI_MapEditPanel& panel) {
    return panel.m_top->m_c1->SelectedIndex();
}

void SetPaletteCollapsed(EventEditor::UI_MapEditPanel& panel, bool collapsed) {
    if (panel.m_c1->SelectedIndex() != (collapsed ? 1 : 0))
        panel.m_c1->SetSelectedIndex(collapsed ? 1 : 0);
}

}  // namespace mapedit

MapBarGestures::MapBarGestures(EventEditor::UI_MapEditPanel& panel, engine::Ref<TileMapManager> map,
                               ui::Connections& wiring)
    : panel_(panel), panelLife_(panel.weak_from_this()), map_(map) {
    wiring.Listen(panel_.m_top, ui::Events::kTouchBegin,
                  ui::EventCallback::Method(this, &MapBarGestures::TouchStart));
}

MapBarGestures::~MapBarGestures() {
    move_.Release();
    end_.Release();
    // The panel is kept for the next opening, which starts unlocked.
    if (!panelLife_.expired()) panel_.m_top->m_lock->SetVisible(false);
}

void MapBarGestures::TouchStart(ui::EventContext& ctx) {
    if (TileMapManager* map = map_.Get()) map->SetIsOperateMap(false);
    start_ = mapedit::TouchAt(ctx);
    swiped_ = false;
    ui::Root& root = ui::Root::Inst();
    // Released first: a second add of the same handler would be no second listener.
    move_.Release();
    end_.Release();
    move_ = ui::Connection::Listen(&root, ui::Events::kTouchMove,
                                   ui::EventCallback::Method(this, &MapBarGestures::TouchMove));
    end_ = ui::Connection::Listen(&root, ui::Events::kTouchEnd,
                                  ui::EventCallback::Method(this, &MapBarGestures::TouchEnd));
}

void MapBarGestures::TouchMove(ui::EventContext& ctx) {
    if (swiped_) return;
    // Screen pixels, positive when the finger went up.
    const float d = (start_.y - mapedit::TouchAt(ctx).y) * ui::Root::Inst().ContentScale();
    // At scale 1 a finger going from y 500 to 400 gives d = 100 and counts; at scale 0.5 the same
    // path gives 50 and is ignored.
    if (d >= -kSwipe && d <= kSwipe) return;
    auto* bar = panel_.m_top;
    if (d < -kSwipe) {
        locked_ = true;
        bar->m_lock->SetVisible(true);
        mapedit::SetPaletteCollapsed(panel_, true);
    } else if (panel_.m_c1->SelectedIndex() == 0) {
        // After a swipe down the palette is folded, so the next swipe up takes the branch below
        // and leaves the lock on. With the palette open again, another swipe up clears it.
        locked_ = !locked_;
        bar->m_lock->SetVisible(locked_);
    } else {
        mapedit::SetPaletteCollapsed(panel_, mapedit::EditLayer(panel_) > 2);
    }
    swiped_ = true;
    move_.Release();
}

void MapBarGestures::TouchEnd(ui::EventContext&) {
    if (TileMapManager* map = map_.Get()) map->SetIsOperateMap(true);
    move_.Release();
    end_.Release();
}
