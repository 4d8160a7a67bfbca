// The map editor's event layer: taps open the event editor, long presses open
// the option pop (start point, copy, paste, delete, cut), and the run button
// starts a test play of the whole project.
#include <cmath>
#include <cstdio>

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/DeepCopy.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "editor/events/EventEditorUIController.h"
#include "editor/map/MapEditorUIController.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "frame/DialogManager.h"
#include "frame/PopupManager.h"
#include "frame/StateManager.h"
#include "screens/title/GameTittleUICtrl.h"
#include "mapengine/MapPointer.h"
#include "ui/Event.h"
#include "ui/List.h"
#include "ui/Root.h"
#include "ui/ScrollPane.h"
#include "ui/Timers.h"

namespace {

// Key of the finger check among this object's timer callbacks. Adding and removing must use the
// same number.
constexpr std::uintptr_t kCheckFinger = 40;
// This and the distances below are multiplied by the content scale, taken as at least 1. At scale
// 2 a held press becomes a drag beyond 40 screen pixels.
constexpr float kHoldDragDistance = 20;
constexpr float kTemplateMoveDistance = 10;
constexpr float kTemplateDragUp = 90;
constexpr float kTemplateDragDown = 60;

float Distance(ui::Vec2 a, ui::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

MapEditorUIController::Services MapEditorUIController::DefaultSeams() {
    Services s;
    // The editor takes a yes or no for linked, so any link other than 0 counts as linked.
    s.openEventEditor = [](const MapElementModel& event, Callback done, int link) -> UState* {
        return EventEditorUIController::Inst(event, std::move(done), link != 0);
    };
    s.createTitleScreen = []() -> UState* {
        return UState::Create<GameTittleUICtrl>(GameTittleUICtrl::kObjectName);
    };
    return s;
}

MapEditorUIController::Services& MapEditorUIController::Seams() {
    static Services seams = DefaultSeams();
    return seams;
}

// The start position is not an event. It lives in the system data as a map id and a cell, and both
// must match, because the same cell index exists on other maps.
bool MapEditorUIController::IsHeroPos(int index) const {
    return systemdata && systemdata->StartMapID == model.MapID && systemdata->StartPos == index;
}

// The hero head comes from the system data and not from the map's events, so it is set separately
// after the refresh, and on the start map alone.
void MapEditorUIController::ShowHeads() {
    if (!mapmanager) return;
    mapmanager->RefreshHead();
    if (systemdata && systemdata->StartMapID == model.MapID)
        mapmanager->SetEventHead(systemdata->StartPos, "hero", 0);
}

// Type 2 is a long press and type 1 a release. What a release means depends on fingerState: 1 ends
// a held press, 2 ends a drag, and anything else is a plain tap.
void MapEditorUIController::ClickEventElement(int clickType, int index) {
    if (clickType == 2) {
        Press_MapElement(index);
    } else if (clickType == 1) {
        if (fingerState == 1)
            PressStop_MapElement(index);
        else if (fingerState == 2)
            DragStop_MapElement(index);
        else
            Click_MapElement(index);
    }
}

// Opens the editor on an event and routes its answer: with stuff set the result goes to
// StuffCallBack, otherwise to EventCallBack. The callback holds a reference and not this, so an
// answer that arrives after this screen is gone is ignored.
void MapEditorUIController::OpenEditor(const MapElementModel& event, int link, bool stuff) {
    auto ref = engine::Ref<MapEditorUIController>(this);
    Callback done = [ref, stuff](const ScreenData& result) {
        if (auto* self = ref.Get())
            stuff ? self->StuffCallBack(result) : self->EventCallBack(result);
    };
    if (UState* editor = Seams().openEventEditor(event, std::move(done), link)) {
        StateManager::Instance()->Push(editor);
        return;
    }
    engine::Log::Info("the event editor is not part of this build");
}

// Opens the event editor for a cell: on a copy of its event, on the template the event is linked
// to, or on a new event when the cell is empty. The start position cannot be edited. Working on
// copies keeps the map unchanged until the editor hands back a result.
void MapEditorUIController::Click_MapElement(int index) {
    if (index < 0 || IsHeroPos(index) || !Events()) return;
    if (auto event = Events()->GetElementModel(index)) {
        if (event->link < 0) {
            OpenEditor(DeepCopy::CopyOjbect(*event), 0, false);
            return;
        }
        const auto stuff = SingleData::GetStuff(event->link);
        if (!stuff) {
            PopupManager::ShowMessage(EventConst::CantEditTempLost, true);
            return;
        }
        // The pages come from the template, while name, id and link come from the event on the
        // map. lastPressIndex tells StuffCallBack which cell the edit belongs to.
        MapElementModel copy = DeepCopy::CopyOjbect(*stuff);
        copy.Name = event->Name;
        copy.Id = event->Id;
        copy.link = event->link;
        lastPressIndex = index;
        OpenEditor(copy, 1, true);
        return;
    }
    const int id = Events()->GetNewID();
    if (id < 0) {
        // Every event id of the map is in use: no event could be told apart.
        PopupManager::ShowMessage(EventConst::MaxValue, true);
        return;
    }
    MapElementModel fresh;
    fresh.Pos = index;
    fresh.Id = id;
    char name[16];
    // Id 7 gives the name Ev007. Ids above 999 simply print more digits, and the buffer has room
    // for them.
    std::snprintf(name, sizeof name, "Ev%03d", id);
    fresh.Name = std::string(name);
    fresh.tag = -1;
    fresh.link = -1;
    // A new event starts with one default page.
    fresh.PageList = RecordList<EventPageModel>{EventPageModel()};
    OpenEditor(fresh, 0, false);
}

// The result may hold nothing or another type, in which case nothing changes. A refused add is
// reported as the limit being reached.
void MapEditorUIController::EventCallBack(const ScreenData& result) {
    const auto* event = result.Holds<MapElementModel>() ? result.Get<MapElementModel>() : nullptr;
    if (!event || !Events()) return;
    if (!Events()->AddEvent(*event)) {
        PopupManager::ShowMessage(EventConst::MaxValue, true);
        return;
    }
    ShowHeads();
}

// Takes back an edit of template pages. With lastPressIndex at -1 it began in the template list
// and the result is the template itself; otherwise it began at a linked event on the map, whose
// name and link are settled first.
void MapEditorUIController::StuffCallBack(const ScreenData& result) {
    const auto* returned =
        result.Holds<MapElementModel>() ? result.Get<MapElementModel>() : nullptr;
    if (!returned || !Events()) return;
    MapElementModel copy = *returned;
    if (lastPressIndex != -1) {
        const auto event = Events()->GetElementModel(lastPressIndex);
        if (!event) return;
        // The name stays with the event even while its pages belong to a template.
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
        // The result still carries the identity of the map event. If event 5 is linked to template
        // 2, it comes back with id 5, so the template's own name and id are restored before
        // Refresh receives it.
        copy.Name = stuff->Name;
        copy.Id = stuff->Id;
        copy.link = -1;
    }
    if (stuffdata) stuffdata->Refresh(copy);
    if (view) view->m_elist->RefreshVirtualList();
    ShowHeads();
}

// Starts a long press. On an event or the start position it begins watching the finger, since the
// press may turn into a drag; on an empty cell the option pop opens at once. fingerState becomes 1
// either way, so the release ends in PressStop_MapElement.
void MapEditorUIController::Press_MapElement(int index) {
    if (index < 0 || !Events()) return;
    lastPressIndex = index;
    fingerState = 1;
    if (Events()->GetElementModel(index) || IsHeroPos(index)) {
        if (view) view->m_c2->SetSelectedIndex(1);
        pressStart_ = PointerWindow();
        // Marks the coming drag as one of a map event and not of a template; CheckFingerPos reads
        // this.
        lasttemp = -1;
        ui::Timers::Inst().AddUpdate(ui::TimerCallback::Keyed(
            this, kCheckFinger, [this](const std::any& p) { CheckFingerPos(p); }));
        return;
    }
    if (view) view->m_c2->SetSelectedIndex(2);
    ShowCellInfo(index);
}

void MapEditorUIController::PressStop_MapElement(int index) {
    StopCheckFinger();
    if (view) view->m_c2->SetSelectedIndex(2);
    // A release outside the map gives a negative index, so the pressed cell is shown instead.
    ShowCellInfo(index >= 0 ? index : lastPressIndex);
}

void MapEditorUIController::ShowCellInfo(int index) {
    if (!view || !Events() || index < 0) return;
    // The lower bound of 1 prevents a division by zero on a map without width. On a map 20 cells
    // wide, index 47 shows as 07,02 47.
    const int width = std::max(Events()->Data->Width, 1);
    char line[48];
    std::snprintf(line, sizeof line, "%02d,%02d %d", index % width, index / width, index);
    view->m_info->SetText(line);
}

// The option is the clicked object's child index in the pop, so the order of children in the view
// must match the cases below. An unrecognised object gives -1, which just closes the pop.
void MapEditorUIController::PopMenuCLick(ui::EventContext& ctx) {
    auto* const* item = std::any_cast<ui::Object*>(&ctx.data);
    const int k =
        item && *item && view ? view->m_optionpop->GetChildIndex(*item) : -1;
    if (!Events() || lastPressIndex < 0) return;
    const int cell = lastPressIndex;
    const bool occupied = Events()->GetElementModel(cell) != nullptr;
    auto close = [this] {
        if (view) view->m_c2->SetSelectedIndex(0);
    };
    switch (k) {
        case 0:
            if (occupied) {
                PopupManager::ShowMessage(EventConst::CantSetStartPos, true);
                return;  // the pop stays open
            }
            // Choosing the current start cell again needs no change. Otherwise the head is handled
            // before the data is overwritten, because moving it needs the old StartPos.
            if (systemdata && !IsHeroPos(cell)) {
                if (systemdata->StartMapID == model.MapID)
                    mapmanager->MoveEventHead(systemdata->StartPos, cell);
                else
                    mapmanager->SetEventHead(cell, "hero", 0);
                systemdata->StartMapID = model.MapID;
                systemdata->StartPos = cell;
            }
            break;
        case 1:
            if (!Events()->Copy(cell)) PopupManager::ShowMessage(EventConst::NoDataCopy, true);
            break;
        case 2:
            // Paste needs an event copied or cut earlier, held in SingleData and not in this
            // screen.
            if (!SingleData::eventcopy) {
                PopupManager::ShowMessage(EventConst::NoDataPaste, true);
            } else if (Events()->Paste(cell)) {
                ShowHeads();
            }
            break;
        case 3:
            if (!Events()->Remove(cell)) {
                PopupManager::ShowMessage(EventConst::NoDataDele, true);
            } else {
                mapmanager->RemoveHeadIcon(cell);
            }
            break;
        case 4:
            if (!Events()->Cut(cell)) {
                PopupManager::ShowMessage(EventConst::NoDataShear, true);
            } else {
                mapmanager->RemoveHeadIcon(cell);
            }
            break;
        default:
            break;
    }
    close();
}

// Writes system data, the map and the map list, then pushes the title screen. The debug flag is
// set first and taken back if there is no title screen to show.
void MapEditorUIController::RunClick() {
    Config::isDebug = true;
    // The game reads the files: they are written first, each writer reporting its own failure.
    (void)DataManager::Save<SystemDataServer>();
    (void)edit_.Save();
    (void)DataManager::Save<MapInfoDataServer>();
    UState* title = Seams().createTitleScreen();
    if (!title) {
        Config::isDebug = false;
        engine::Log::Info("the game's screens are not part of this build; no test play");
        return;
    }
    ui::Root::Inst().SetButtonSound("");
    // Landscape unless the project's portrait switch is on.
    const bool portrait =
        systemdata && systemdata->menuSwitch.size() > 4 && systemdata->menuSwitch[4];
    Config::isLand = !portrait;
    StateManager::Instance()->Push(title);
}

// The first touch wins over the mouse pointer. The result is in window pixels, as the drag
// distances need, and is the origin without input.
ui::Vec2 MapEditorUIController::PointerWindow() const {
    engine::Input* input = MapPointer::CurrentInput();
    if (!input) return {0, 0};
    if (input->TouchCount() > 0) return {input->Touches()[0].x, input->Touches()[0].y};
    return {input->PointerX(), input->PointerY()};
}

// Converts window to root to panel coordinates. The zone limits and the drag proxy are measured in
// these and not in window pixels.
ui::Vec2 MapEditorUIController::PointerInPanel() const {
    const ui::Vec2 window = PointerWindow();
    const ui::Vec2 root = ui::Root::Inst().ScreenToRoot({window.x, window.y});
    return view ? view->GlobalToLocal(root) : root;
}

// Runs on each timer update while a press or drag lasts. In state 1 it waits until the finger has
// moved far enough, then switches to state 2 and swaps the template list for the drop hint. A drag
// from the template list enters with state 2 already set and skips the threshold.
void MapEditorUIController::CheckFingerPos(const std::any&) {
    if (!view) return;
    const float scale = ui::Root::Inst().ContentScale();
    if (fingerState != 2) {
        // Screen pixels: the threshold does not grow with the design's scale.
        if (Distance(PointerWindow(), pressStart_) <= kHoldDragDistance * std::max(scale, 1.f))
            return;
        view->m_c2->SetSelectedIndex(0);
        fingerState = 2;
        view->m_n29->SetVisible(true);
        view->m_elist->SetVisible(false);
    }
    const ui::Vec2 at = PointerInPanel();
    // Shown for map events alone, since a template dragged from the list is already a template.
    if (lasttemp == -1) view->m_n31->SetVisible(at.y > kTemplateZoneY);
    const bool onMap = mapmanager && mapmanager->SetSelectBoxPos();
    auto* proxy = view->m_dummy;
    // Over the map the select box marks the target, so the proxy appears only outside it, centred
    // on the finger: 80 wide at x 200, its left edge is at 160.
    if (!onMap) {
        proxy->SetVisible(true);
        proxy->SetXY(at.x - proxy->Width() / 2, at.y - proxy->Height() / 2);
    } else if (proxy->Visible()) {
        proxy->SetVisible(false);
    }
}

void MapEditorUIController::StopCheckFinger() {
    // The callback is matched by owner and key, so an empty body is enough to remove the one added
    // earlier.
    ui::Timers::Inst().Remove(ui::TimerCallback::Keyed(this, kCheckFinger, [](const std::any&) {}));
    fingerState = 0;
    if (!view) return;
    view->m_dummy->SetVisible(false);
    view->m_n31->SetVisible(false);
}

// Ends a drag of a map event or the start position. Released below the top of the template list,
// an event becomes a template; released on a free cell, it moves there. The watch is stopped
// first, so fingerState is 0 again on each way out.
void MapEditorUIController::DragStop_MapElement(int index) {
    StopCheckFinger();
    if (view) {
        view->m_elist->SetVisible(true);
        view->m_n29->SetVisible(false);
    }
    if (!Events() || lastPressIndex < 0) return;
    const bool hero = IsHeroPos(lastPressIndex);
    const auto event = hero ? nullptr : Events()->GetElementModel(lastPressIndex);
    const float listTop = view ? view->m_elist->Y() : kTemplateZoneY;
    if (event && PointerInPanel().y > listTop) {
        // An event that is already linked has a template, so it is not added twice.
        if (event->link >= 0) {
            PopupManager::ShowMessage(EventConst::CantAddRepeat, true);
            return;
        }
        if (!stuffdata) return;
        const MapElementModel& made = stuffdata->Add(*event);
        // From here on the pages live in the template, and the event keeps just its id as a link.
        event->link = made.Id;
        event->PageList = std::nullopt;
        RefreshTemplates();
        if (view && stuffdata->Count() > 0)
            view->m_elist->ScrollToView(stuffdata->Count() - 1);
        return;
    }
    // The target must be a different cell on the map that holds neither an event nor the start
    // position.
    if (index < 0 || index == lastPressIndex || Events()->GetElementModel(index) ||
        IsHeroPos(index))
        return;
    if (!hero && !event) return;
    mapmanager->MoveEventHead(lastPressIndex, index);
    if (hero)
        systemdata->StartPos = index;
    else
        event->Pos = index;
}

void MapEditorUIController::RefreshTemplates() {
    if (!view) return;
    const int count = stuffdata ? stuffdata->Count() : 0;
    view->m_elist->SetNumItems(count);
    view->m_n29->SetVisible(count == 0);
}

void MapEditorUIController::RenderItem(int index, ui::Object* obj) {
    auto* item = dynamic_cast<EventEditor::UI_EventItem*>(obj);
    const MapElementModel* stuff = stuffdata ? stuffdata->Get(index) : nullptr;
    if (!item || !stuff) return;
    item->m_title->SetText(stuff->Name.value_or(""));
    // The icon is taken from the first page; a template without pages or without a head picture
    // gets the default image.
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

// Stops map operation and finds the template under the finger. The move handler is attached only
// when there is one, so a touch on the empty part of the list cannot start a drag.
void MapEditorUIController::EListTouchStart(ui::EventContext& ctx) {
    if (mapmanager) mapmanager->SetIsOperateMap(false);
    pressStart_ = PointerWindow();
    isDrag = false;
    templateDragBegun_ = false;
    lasttemp = -1;
    ui::List* list = view ? view->m_elist : nullptr;
    if (!list || !ctx.HasInput()) return;
    ui::Vec2 local = list->GlobalToLocal(ctx.Input().position);
    if (auto* pane = list->GetScrollPane()) local.x += pane->PosX();
    // The scroll offset was added, so this counts cells from the start of the list: two and a half
    // cells in gives position 2. Negative values are caught before the cast, which would round
    // -0.3 to 0 and pick the first template.
    const int position = local.x < 0 ? -1 : static_cast<int>(local.x / kCell);
    if (position < 0 || !stuffdata || position >= stuffdata->Count()) return;
    lasttemp = position;
    // Released first: a second add of the same handler would be no second listener.
    listMove_.Release();
    listMove_ = ui::Connection::Listen(
        &ui::Root::Inst(), ui::Events::kTouchMove,
        ui::EventCallback::Method(this, &MapEditorUIController::EListTouchMove));
}

// Keeps two thresholds apart. A small move in any direction means the touch is no longer a tap, so
// scrolling sideways opens nothing; only a longer vertical move lifts the template out of the
// list. From then on the timer follows the finger and this handler is released.
void MapEditorUIController::EListTouchMove(ui::EventContext&) {
    const ui::Vec2 now = PointerWindow();
    const float scale = std::max(ui::Root::Inst().ContentScale(), 1.f);
    const float d = pressStart_.y - now.y;
    if (Distance(now, pressStart_) > kTemplateMoveDistance * scale) isDrag = true;
    if (d > kTemplateDragUp * scale || d < -kTemplateDragDown * scale) {
        fingerState = 2;
        templateDragBegun_ = true;
        ui::Timers::Inst().AddUpdate(ui::TimerCallback::Keyed(
            this, kCheckFinger, [this](const std::any& p) { CheckFingerPos(p); }));
        if (view) view->m_del->SetVisible(true);
        listMove_.Release();
    }
}

// Decides between tap, delete and placing. A tap opens the template in the editor, a release in
// the delete zone asks before removing it, and a release above the template zone places an event
// linked to it.
void MapEditorUIController::EListTouchEnd(ui::EventContext&) {
    StopCheckFinger();
    if (mapmanager) mapmanager->SetIsOperateMap(true);
    listMove_.Release();
    const MapElementModel* stuff = stuffdata && lasttemp >= 0 ? stuffdata->Get(lasttemp) : nullptr;
    if (!isDrag) {
        if (!stuff) return;
        // Tells StuffCallBack that the template itself was edited, with no map event behind it.
        lastPressIndex = -1;
        OpenEditor(DeepCopy::CopyOjbect(*stuff), 0, true);
        return;
    }
    isDrag = false;
    if (view) view->m_del->SetVisible(false);
    const float y = PointerInPanel().y;
    if (y > kDeleteZoneY) {
        if (!stuff) return;
        // The dialog answers later, so it keeps the position and not the pointer to the template,
        // and a reference in place of this.
        const int position = lasttemp;
        auto ref = engine::Ref<MapEditorUIController>(this);
        DialogManager::ShowNormal(EventConst::DeleteTempTip, [ref, position] {
            auto* self = ref.Get();
            if (!self || !self->stuffdata) return;
            self->stuffdata->Remove(position);
            self->RefreshTemplates();
            self->ShowHeads();
        });
        return;
    }
    // templateDragBegun_ rules out sideways scrolling, which sets isDrag without lifting a
    // template.
    if (y > kTemplateZoneY || !templateDragBegun_ || !stuff || !mapmanager ||
        mapmanager->_lastlongpressindex < 0 || !Events())
        return;
    const int cell = mapmanager->_lastlongpressindex;
    const int id = Events()->GetNewID();
    if (id < 0) {
        PopupManager::ShowMessage(EventConst::MaxValue, true);
        return;
    }
    // The placed event has its own id and cell but no pages; its link leads to the template, where
    // Click_MapElement looks them up.
    MapElementModel placed;
    placed.Pos = cell;
    placed.Id = id;
    placed.link = stuff->Id;
    placed.Name = stuff->Name;
    placed.PageList = RecordList<EventPageModel>{};
    lasttemp = -1;
    if (Events()->AddEvent(placed)) ShowHeads();
}
