/*
 * Turns touches on the event layer and on the template list into changes of the map's events and
 * of the shared templates. The map view reports to ClickEventElement, where fingerState_ tells
 * what a lift ends: 0 a tap, 1 a hold, 2 a drag. The list handlers start a drag of their own that
 * shares the CheckFingerPos timer with it. lastPressIndex_ keeps the cell that was held or whose
 * linked event is being edited, and -1 when a template itself is edited. Editing works on copies,
 * which come back through EventEdited or TemplateEdited.
 */
#include "editor/map/MapEventLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/DeepCopy.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/map/MapEditorUIController.h"
#include "editor/map/MapPalette.h"
#include "engine/Log.h"
#include "frame/BaseController.h"
#include "frame/DialogManager.h"
#include "frame/PopupManager.h"
#include "frame/StateManager.h"
#include "mapengine/MapPointer.h"
#include "ui/List.h"
#include "ui/Root.h"
#include "ui/ScrollPane.h"
#include "ui/Timers.h"

namespace {

// Together with the owner this identifies the drag timer, so starting it from the map or from the
// list uses the same entry, and StopCheckFinger removes either.
constexpr std::uintptr_t kCheckFinger = 40;
// A window distance, multiplied by the content scale but by no less than 1: a hold becomes a drag
// past 30 at scale 1.5 and past 20 at scale 0.5.
constexpr float kHoldDragDistance = 20;
constexpr float kTemplateMoveDistance = 10;
constexpr float kTemplateDragUp = 90;
constexpr float kTemplateDragDown = 60;

float Distance(ui::Vec2 a, ui::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

// The handlers bind this object directly, so the caller has to release wiring before the layer
// goes. The panel is held by plain reference, with panelLife_ as a weak pointer to it that does
// not keep it alive.
MapEventLayer::MapEventLayer(EventEditor::UI_MapEditPanel& panel, engine::Ref<TileMapManager> map,
                             MapEditState& edit, int mapId, std::shared_ptr<SystemModel> system,
                             ui::Connections& wiring)
    : panel_(panel),
      panelLife_(panel.weak_from_this()),
      map_(map),
      edit_(edit),
      mapId_(mapId),
      system_(std::move(system)),
      stuffdata_(DataManager::Get<StuffDataServer>()) {
    wiring.Listen(panel_.m_optionpop, ui::Events::kClickItem,
                  ui::EventCallback::Method(this, &MapEventLayer::PopMenuClick));
    ui::List* list = panel_.m_elist;
    // The renderer is in place before the list becomes virtual and before RefreshTemplates gives
    // it a count, as the items are filled through it.
    wiring.Render(list, ui::Delegate<int, ui::Object*>::Method(this, &MapEventLayer::RenderItem));
    list->SetVirtual();
    wiring.Listen(list, ui::Events::kTouchBegin,
                  ui::EventCallback::Method(this, &MapEventLayer::ListTouchStart));
    wiring.Listen(list, ui::Events::kTouchEnd,
                  ui::EventCallback::Method(this, &MapEventLayer::ListTouchEnd));
}

// The drag timer and the move listener are not part of the shared wiring and both point at this
// object, so they have to be taken off here.
MapEventLayer::~MapEventLayer() {
    StopCheckFinger();
    listMove_.Release();
}

bool MapEventLayer::IsHeroPos(int index) const {
    return system_ && system_->StartMapID == mapId_ && system_->StartPos == index;
}

void MapEventLayer::ShowHeads() {
    TileMapManager* map = map_.Get();
    if (!map) return;
    map->RefreshHead();
    // The hero's start is not one of the map's events but a field of the system data, so its head
    // is added separately after the refresh.
    if (system_ && system_->StartMapID == mapId_) map->SetEventHead(system_->StartPos, "hero", 0);
}

// A long press at cell 12 sets state 1. Lifting there runs PressStop, while moving far enough
// first sets state 2 and the lift runs DragStop. Both put the state back to 0, so the next short
// touch is a tap again. Other click types are ignored.
void MapEventLayer::ClickEventElement(int clickType, int index) {
    if (clickType == 2) {
        Press(index);
    } else if (clickType == 1) {
        if (fingerState_ == 1)
            PressStop(index);
        else if (fingerState_ == 2)
            DragStop(index);
        else
            Click(index);
    }
}

// stuff chooses who receives the result: TemplateEdited when true, EventEdited when false. link
// just goes to the editor. A linked event is opened with 1 and true, a template from the list with
// 0 and true, a plain or new event with 0 and false.
void MapEventLayer::OpenEditor(const MapElementModel& event, int link, bool stuff) {
    // The editor's result may come back after this opening of the map editor ended.
    BaseController::Callback done = [layer = weak_from_this(), stuff](const ScreenData& result) {
        if (auto self = layer.lock())
            stuff ? self->TemplateEdited(result) : self->EventEdited(result);
    };
    if (UState* editor =
            MapEditorUIController::Seams().openEventEditor(event, std::move(done), link)) {
        StateManager::Instance()->Push(editor);
        return;
    }
    engine::Log::Info("the event editor is not part of this build");
}

// Opens the editor for what the cell holds: a plain event, a linked event shown through its
// template, or a new event on an empty cell. The hero's start cell and places off the map do
// nothing.
void MapEventLayer::Click(int index) {
    if (index < 0 || IsHeroPos(index) || !Events()) return;
    if (auto event = Events()->GetElementModel(index)) {
        if (event->link < 0) {
            // The editor gets a copy, so the map's own event stays as it was until a result
            // arrives.
            OpenEditor(DeepCopy::CopyOjbect(*event), 0, false);
            return;
        }
        const auto stuff = SingleData::GetStuff(event->link);
        if (!stuff) {
            PopupManager::ShowMessage(EventConst::CantEditTempLost, true);
            return;
        }
        // Shows the template's pages under the event's own identity. For event 7 linked to
        // template 3 the copy has Id 7, link 3 and the pages of 3; TemplateEdited later splits the
        // two apart again and finds the event through lastPressIndex_.
        MapElementModel copy = DeepCopy::CopyOjbect(*stuff);
        copy.Name = event->Name;
        copy.Id = event->Id;
        copy.link = event->link;
        lastPressIndex_ = index;
        OpenEditor(copy, 1, true);
        return;
    }
    const int id = Events()->GetNewID();
    if (id < 0) {
        // Every event id of the map is in use: no event could be told apart.
        PopupManager::ShowMessage(EventConst::MaxValue, true);
        return;
    }
    // The new event lives just in this record until the editor returns it, so abandoning the
    // editor leaves the cell empty.
    MapElementModel fresh;
    fresh.Pos = index;
    fresh.Id = id;
    char name[16];
    // Pads to three digits: id 7 gives Ev007, while id 1000 gives Ev1000.
    std::snprintf(name, sizeof name, "Ev%03d", id);
    fresh.Name = std::string(name);
    fresh.tag = -1;
    fresh.link = -1;
    fresh.PageList = RecordList<EventPageModel>{EventPageModel()};
    OpenEditor(fresh, 0, false);
}

// Receives plain events, new or edited. A result that holds no event changes nothing.
void MapEventLayer::EventEdited(const ScreenData& result) {
    const auto* event = result.Holds<MapElementModel>() ? result.Get<MapElementModel>() : nullptr;
    if (!event || !Events()) return;
    if (!Events()->AddEvent(*event)) {
        PopupManager::ShowMessage(EventConst::MaxValue, true);
        return;
    }
    ShowHeads();
}

// With lastPressIndex_ at -1 the result is the template itself and goes straight to the store.
// Otherwise it is a linked event in its template's clothes: the name belongs to the event, the
// rest to the template.
void MapEventLayer::TemplateEdited(const ScreenData& result) {
    const auto* returned =
        result.Holds<MapElementModel>() ? result.Get<MapElementModel>() : nullptr;
    if (!returned || !Events()) return;
    MapElementModel copy = *returned;
    if (lastPressIndex_ != -1) {
        const auto event = Events()->GetElementModel(lastPressIndex_);
        if (!event) return;
        event->Name = copy.Name;
        if (copy.link < 0) {
            // Unlinked in the editor: the event keeps the pages it was shown.
            event->link = -1;
            event->PageList = copy.PageList;
            event->tag = copy.tag;
            ShowHeads();
            return;
        }
        const auto stuff = SingleData::GetStuff(copy.link);
        if (!stuff) return;
        // Turns the copy back into the template. If event 7 "Door" is linked to template 3 "Gate",
        // the event has already taken the name Door, and the store receives the edited pages as Id
        // 3, "Gate", with no link.
        copy.Name = stuff->Name;
        copy.Id = stuff->Id;
        copy.link = -1;
    }
    if (stuffdata_) stuffdata_->Refresh(copy);
    if (PanelShown()) panel_.m_elist->RefreshVirtualList();
    ShowHeads();
}

// An occupied cell may be the start of a drag, so its menu waits for the lift in PressStop and the
// timer watches the finger meanwhile. An empty cell has nothing to drag and gets its menu at once.
void MapEventLayer::Press(int index) {
    if (index < 0 || !Events()) return;
    lastPressIndex_ = index;
    fingerState_ = 1;
    if (Events()->GetElementModel(index) || IsHeroPos(index)) {
        if (PanelShown()) panel_.m_c2->SetSelectedIndex(1);
        pressStart_ = PointerWindow();
        // Tells CheckFingerPos that an event from the map is being dragged, not a template from
        // the list.
        lastTemplate_ = -1;
        ui::Timers::Inst().AddUpdate(ui::TimerCallback::Keyed(
            this, kCheckFinger, [this](const std::any& p) { CheckFingerPos(p); }));
        return;
    }
    if (PanelShown()) panel_.m_c2->SetSelectedIndex(2);
    ShowCellInfo(index);
}

void MapEventLayer::PressStop(int index) {
    StopCheckFinger();
    if (PanelShown()) panel_.m_c2->SetSelectedIndex(2);
    // A lift off the map reports -1, so the text then falls back to the cell that was pressed.
    ShowCellInfo(index >= 0 ? index : lastPressIndex_);
}

void MapEventLayer::ShowCellInfo(int index) {
    if (!PanelShown() || !Events() || index < 0) return;
    // At least 1, as the width divides below. On a map 20 cells wide, index 45 is shown as 05,02
    // 45: column, row, index.
    const int width = std::max(Events()->Data->Width, 1);
    char line[48];
    std::snprintf(line, sizeof line, "%02d,%02d %d", index % width, index / width, index);
    panel_.m_info->SetText(line);
}

// Acts on the cell remembered in lastPressIndex_. Event data of another type gives a null pointer
// instead of an exception, k becomes -1, and the menu then closes without an action.
void MapEventLayer::PopMenuClick(ui::EventContext& ctx) {
    auto* const* item = std::any_cast<ui::Object*>(&ctx.data);
    const int k = item && *item && PanelShown() ? panel_.m_optionpop->GetChildIndex(*item) : -1;
    if (!Events() || lastPressIndex_ < 0) return;
    const int cell = lastPressIndex_;
    const bool occupied = Events()->GetElementModel(cell) != nullptr;
    TileMapManager* map = map_.Get();
    switch (k) {
        case 0:
            if (occupied) {
                PopupManager::ShowMessage(EventConst::CantSetStartPos, true);
                return;  // the pop stays open
            }
            if (system_ && !IsHeroPos(cell)) {
                // The head is moved before StartPos is overwritten, since the move needs the old
                // cell. If the start was on another map there is no head here to move, so one is
                // placed.
                if (map) {
                    if (system_->StartMapID == mapId_)
                        map->MoveEventHead(system_->StartPos, cell);
                    else
                        map->SetEventHead(cell, "hero", 0);
                }
                system_->StartMapID = mapId_;
                system_->StartPos = cell;
            }
            break;
        case 1:
            if (!Events()->Copy(cell)) PopupManager::ShowMessage(EventConst::NoDataCopy, true);
            break;
        case 2:
            // Checked apart from Paste, so the message stands for an empty copy; a paste that
            // fails for another reason shows nothing.
            if (!SingleData::eventcopy) {
                PopupManager::ShowMessage(EventConst::NoDataPaste, true);
            } else if (Events()->Paste(cell)) {
                ShowHeads();
            }
            break;
        case 3:
            if (!Events()->Remove(cell)) {
                PopupManager::ShowMessage(EventConst::NoDataDele, true);
            } else if (map) {
                map->RemoveHeadIcon(cell);
            }
            break;
        case 4:
            if (!Events()->Cut(cell)) {
                PopupManager::ShowMessage(EventConst::NoDataShear, true);
            } else if (map) {
                map->RemoveHeadIcon(cell);
            }
            break;
        default:
            break;
    }
    if (PanelShown()) panel_.m_c2->SetSelectedIndex(0);
}

// Prefers the first touch and falls back to the mouse pointer; without an input it gives 0,0.
ui::Vec2 MapEventLayer::PointerWindow() const {
    engine::Input* input = MapPointer::CurrentInput();
    if (!input) return {0, 0};
    if (input->TouchCount() > 0) return {input->Touches()[0].x, input->Touches()[0].y};
    return {input->PointerX(), input->PointerY()};
}

// Goes from window to root to panel coordinates, the last being those in which the drop zones are
// compared. Without the panel the root position is returned.
ui::Vec2 MapEventLayer::PointerInPanel() const {
    const ui::Vec2 window = PointerWindow();
    const ui::Vec2 root = ui::Root::Inst().ScreenToRoot({window.x, window.y});
    return PanelShown() ? panel_.GlobalToLocal(root) : root;
}

// Runs each frame while the timer is on. In state 1 it waits for the finger to travel far enough
// and then turns the hold into a drag. A template drag arrives with state 2 already set, so it
// skips that step and leaves the list visible.
void MapEventLayer::CheckFingerPos(const std::any&) {
    if (!PanelShown()) return;
    const float scale = ui::Root::Inst().ContentScale();
    if (fingerState_ != 2) {
        // Screen pixels: the threshold does not grow with the design's scale.
        if (Distance(PointerWindow(), pressStart_) <= kHoldDragDistance * std::max(scale, 1.f))
            return;
        panel_.m_c2->SetSelectedIndex(0);
        fingerState_ = 2;
        panel_.m_n29->SetVisible(true);
        panel_.m_elist->SetVisible(false);
    }
    const ui::Vec2 at = PointerInPanel();
    // Shown just for an event dragged from the map, once the pointer is low enough to be over the
    // template area.
    if (lastTemplate_ == -1) panel_.m_n31->SetVisible(at.y > kTemplateZoneY);
    TileMapManager* map = map_.Get();
    const bool onMap = map && map->SetSelectBoxPos();
    auto* proxy = panel_.m_dummy;
    // On the map the selection box marks the target; elsewhere the dummy, centred on the pointer,
    // takes over.
    if (!onMap) {
        proxy->SetVisible(true);
        proxy->SetXY(at.x - proxy->Width() / 2, at.y - proxy->Height() / 2);
    } else if (proxy->Visible()) {
        proxy->SetVisible(false);
    }
}

// Also resets fingerState_, so callers must have read it before. The timer goes even when the
// panel is gone, because the destructor relies on that.
void MapEventLayer::StopCheckFinger() {
    ui::Timers::Inst().Remove(ui::TimerCallback::Keyed(this, kCheckFinger, [](const std::any&) {}));
    fingerState_ = 0;
    if (!PanelShown()) return;
    panel_.m_dummy->SetVisible(false);
    panel_.m_n31->SetVisible(false);
}

// Ends a drag from the map. Dropped below the list's top edge, an event becomes a template;
// dropped on a free cell, the event or the hero moves there; elsewhere nothing changes.
void MapEventLayer::DragStop(int index) {
    StopCheckFinger();
    if (PanelShown()) {
        panel_.m_elist->SetVisible(true);
        panel_.m_n29->SetVisible(false);
    }
    if (!Events() || lastPressIndex_ < 0) return;
    const bool hero = IsHeroPos(lastPressIndex_);
    // Null for the hero, which can therefore be moved but not made into a template.
    const auto event = hero ? nullptr : Events()->GetElementModel(lastPressIndex_);
    const float listTop = PanelShown() ? panel_.m_elist->Y() : kTemplateZoneY;
    if (event && PointerInPanel().y > listTop) {
        if (event->link >= 0) {
            PopupManager::ShowMessage(EventConst::CantAddRepeat, true);
            return;
        }
        if (!stuffdata_) return;
        // The pages move to the template and the event keeps just a link. If the new template gets
        // Id 5, the event ends with link 5 and no page list of its own.
        const MapElementModel& made = stuffdata_->Add(*event);
        event->link = made.Id;
        event->PageList = std::nullopt;
        RefreshTemplates();
        if (PanelShown() && stuffdata_->Count() > 0)
            panel_.m_elist->ScrollToView(stuffdata_->Count() - 1);
        return;
    }
    if (index < 0 || index == lastPressIndex_ || Events()->GetElementModel(index) ||
        IsHeroPos(index))
        return;
    if (!hero && !event) return;
    // The head moves first, while lastPressIndex_ and the stored position still name the same
    // cell. In the branch below system_ is not null, as IsHeroPos has tested it.
    if (TileMapManager* map = map_.Get()) map->MoveEventHead(lastPressIndex_, index);
    if (hero)
        system_->StartPos = index;
    else
        event->Pos = index;
}

void MapEventLayer::RefreshTemplates() {
    if (!PanelShown()) return;
    const int count = stuffdata_ ? stuffdata_->Count() : 0;
    panel_.m_elist->SetNumItems(count);
    panel_.m_n29->SetVisible(count == 0);
}

// Items are reused by the virtual list, so the title and the icon are set on both paths; otherwise
// a template without a head picture could show that of the item's previous use. The picture comes
// from the first page.
void MapEventLayer::RenderItem(int index, ui::Object* obj) {
    auto* item = dynamic_cast<EventEditor::UI_EventItem*>(obj);
    const MapElementModel* stuff = stuffdata_ ? stuffdata_->Get(index) : nullptr;
    if (!item || !stuff) return;
    item->m_title->SetText(stuff->Name.value_or(""));
    const EventPageModel* page =
        stuff->PageList && !stuff->PageList->empty() ? &stuff->PageList->front() : nullptr;
    if (page && page->HeadPath && !page->HeadPath->empty()) {
        item->m_icon->SetUrl("[cutqtr://][file:///" + Config::CharacterLibFolder() +
                             *page->HeadPath + "][ui://glvlvwg8sixe2u][" +
                             std::to_string(page->HeadIndex) + "]");
    } else {
        item->m_icon->SetUrl("ui://glvlvwg8sixe2u");
    }
}

void MapEventLayer::ListTouchStart(ui::EventContext& ctx) {
    // Keeps the map from reacting to a touch that belongs to the list; ListTouchEnd allows it
    // again.
    if (TileMapManager* map = map_.Get()) map->SetIsOperateMap(false);
    pressStart_ = PointerWindow();
    isDrag_ = false;
    templateDragBegun_ = false;
    lastTemplate_ = -1;
    ui::List* list = PanelShown() ? panel_.m_elist : nullptr;
    if (!list || !ctx.HasInput()) return;
    ui::Vec2 local = list->GlobalToLocal(ctx.Input().position);
    // The scroll offset turns the visible position into one along the whole row. If cells were 100
    // wide, a touch at 50 with the list scrolled by 300 would give 350 and so template 3.
    if (auto* pane = list->GetScrollPane()) local.x += pane->PosX();
    // Tested before the cast, which rounds towards zero and would make a slightly negative
    // position the first template. A place without a template leaves lastTemplate_ at -1.
    const int position = local.x < 0 ? -1 : static_cast<int>(local.x / MapPalette::kCell);
    if (position < 0 || !stuffdata_ || position >= stuffdata_->Count()) return;
    lastTemplate_ = position;
    // Released first: a second add of the same handler would be no second listener.
    listMove_.Release();
    // Listens on the root, as the finger leaves the list when a template is dragged out.
    listMove_ =
        ui::Connection::Listen(&ui::Root::Inst(), ui::Events::kTouchMove,
                               ui::EventCallback::Method(this, &MapEventLayer::ListTouchMove));
}

void MapEventLayer::ListTouchMove(ui::EventContext&) {
    const ui::Vec2 now = PointerWindow();
    const float scale = std::max(ui::Root::Inst().ContentScale(), 1.f);
    // Positive upwards. At scale 1 a touch that began at y 500 starts a drag above y 410 or below
    // y 560. Sideways movement sets isDrag_ at most, so it neither opens the editor on release nor
    // starts a template drag.
    const float d = pressStart_.y - now.y;
    if (Distance(now, pressStart_) > kTemplateMoveDistance * scale) isDrag_ = true;
    if (d > kTemplateDragUp * scale || d < -kTemplateDragDown * scale) {
        fingerState_ = 2;
        templateDragBegun_ = true;
        ui::Timers::Inst().AddUpdate(ui::TimerCallback::Keyed(
            this, kCheckFinger, [this](const std::any& p) { CheckFingerPos(p); }));
        if (PanelShown()) panel_.m_del->SetVisible(true);
        // From here the timer follows the finger, so the move events are no longer needed.
        listMove_.Release();
    }
}

// Without movement the touch opens the template in the editor. After a drag, the delete zone asks
// whether to remove it, and a release above the template area places a linked event on the map.
void MapEventLayer::ListTouchEnd(ui::EventContext&) {
    StopCheckFinger();
    TileMapManager* map = map_.Get();
    if (map) map->SetIsOperateMap(true);
    listMove_.Release();
    const MapElementModel* stuff =
        stuffdata_ && lastTemplate_ >= 0 ? stuffdata_->Get(lastTemplate_) : nullptr;
    if (!isDrag_) {
        if (!stuff) return;
        // Marks the coming result as the template itself, so TemplateEdited does not look for an
        // event on the map.
        lastPressIndex_ = -1;
        OpenEditor(DeepCopy::CopyOjbect(*stuff), 0, true);
        return;
    }
    isDrag_ = false;
    if (PanelShown()) panel_.m_del->SetVisible(false);
    const float y = PointerInPanel().y;
    if (y > kDeleteZoneY) {
        if (!stuff) return;
        // The question is answered later, when lastTemplate_ may already belong to another touch,
        // so the position is captured by value.
        const int position = lastTemplate_;
        DialogManager::ShowNormal(EventConst::DeleteTempTip, [layer = weak_from_this(), position] {
            auto self = layer.lock();
            if (!self || !self->stuffdata_) return;
            self->stuffdata_->Remove(position);
            self->RefreshTemplates();
            self->ShowHeads();
        });
        return;
    }
    // Placing needs a drag that went far enough up or down, a release above the template area and
    // a cell known to the map view, where a negative index means none.
    if (y > kTemplateZoneY || !templateDragBegun_ || !stuff || !map ||
        map->_lastlongpressindex < 0 || !Events())
        return;
    const int cell = map->_lastlongpressindex;
    const int id = Events()->GetNewID();
    if (id < 0) {
        PopupManager::ShowMessage(EventConst::MaxValue, true);
        return;
    }
    // The event gets its own id and the template's name, but no pages: a drop of template 5 stores
    // link 5 and an empty list, and the content stays in the template.
    MapElementModel placed;
    placed.Pos = cell;
    placed.Id = id;
    placed.link = stuff->Id;
    placed.Name = stuff->Name;
    placed.PageList = RecordList<EventPageModel>{};
    lastTemplate_ = -1;
    if (Events()->AddEvent(placed)) ShowHeads();
}
