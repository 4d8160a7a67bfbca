// Which events stand on a tile, whether an actor may enter it, and which pages the
// action key, a touch or a shortcut start. Runs started here go to the main queue,
// never repeat, and carry the event's Id (or 100000 + id for a common event).
#include "data/SingleData.h"
#include "runtime/events/EventManager.h"

namespace {
// A page starts only with more than its closing line.
bool HasCommands(const EventPageModel& page) {
    return page.CommandList.size() > 1;
}
// An event without a picture never blocks, whatever its Pass value, and neither does one without
// an active page.
bool IsSolid(const EventPageModel* page) {
    return page && page->HeadPath && !page->HeadPath->empty() && page->Pass == 0;
}
}  // namespace

// Unlike the trigger checks below, this keeps actors whose mindex is negative, so callers must
// test a result before using it as an index into MapEventList.
std::vector<int> EventManager::GetEventByPos(int pos) const {
    std::vector<int> found;
    if (!mapdata) return found;
    for (const auto& actor : eventlist) {
        if (mapdata->GetIndex(actor->Position()) == pos) found.push_back(actor->mindex);
    }
    return found;
}

// The page number must be valid for the event; callers get it from ActivePageIndex after
// ActivePage returned a page.
void EventManager::QueueOnMain(const MapElementModel& event, int page) {
    const EventPageModel& model = (*event.PageList)[static_cast<std::size_t>(page)];
    auto run = std::make_shared<EventExecuteUpdate>(model, false, event.Id, page, this);
    // The run stores only a pointer to the page's command list, so it must share ownership of the
    // map that holds the list.
    run->KeepAlive(mapdata);
    Reserve(MainThreadList, 1);
    MainThreadList.push_back(std::move(run));
}

// The hero's own tile is tried first, without turning anyone, then the tile ahead.
void EventManager::CheckKayboardTriggerExecute() {
    if (!hero_ || !mapdata) return;
    const core::Vec3 p = hero_->Position();
    const int d = hero_->Facing();
    CheckKeyBoard(p, -1);
    // The facing indexes movetemp, so a value outside the table ends the check here.
    if (d < 0 || d >= eDir::kCount) return;
    const core::Vec3 step = movetemp[static_cast<std::size_t>(d)];
    const core::Vec3 ahead{p.x + step.x, p.y + step.y, p.z + step.z};
    // Only a tile the hero cannot walk onto is started by the key (a counter, a
    // solid event): events on free tiles start by being touched.
    const bool closed = ports_.maps && ports_.maps->NextClosed(p, step);
    // The one-argument CheckEventCollider starts nothing. 3 - d is the facing handed to the event:
    // 0 becomes 3 and 1 becomes 2.
    if (closed || CheckEventCollider(ahead)) CheckKeyBoard(ahead, 3 - d);
}

// True means only that the position is off the map or no map is loaded; the result does not tell
// whether a page was queued.
bool EventManager::CheckKeyBoard(core::Vec3 pos, int face) {
    if (!mapdata || !mapdata->IsValidTilePos(pos)) return true;
    const int cell = mapdata->GetIndex(pos);
    for (const auto& actor : eventlist) {
        if (actor->mindex < 0 || mapdata->GetIndex(actor->Position()) != cell) continue;
        const EventPageModel* page = ActivePage(actor->mindex);
        if (!page || page->Execute != 0 || !HasCommands(*page)) continue;
        const MapElementModel& event =
            mapdata->MapEventList[static_cast<std::size_t>(actor->mindex)];
        const int p = ActivePageIndex(actor->mindex);
        if (!RemoveMainList(event.Id, p)) continue;
        QueueOnMain(event, p);
        // Reached only when the page was queued, so an event that stays idle does not turn.
        if (face >= 0) actor->BeFaceTo(face);
    }
    return false;
}

// Returns 1 when the tile is blocked or off the map, 2 when actors stand there but none blocks,
// and 0 when it is empty. A negative evidex selects pages with Execute 1, an event's index those
// with Execute 2.
int EventManager::CheckEventCollider(core::Vec3 vPos, int evidex) {
    if (!mapdata || !mapdata->IsValidTilePos(vPos)) return 1;
    const int cell = mapdata->GetIndex(vPos);
    bool anybody = false;
    // Starting a run may change the actor list (a copy); walk by position.
    for (std::size_t i = 0; i < eventlist.size(); ++i) {
        MapActor* other = eventlist[i].get();
        if (mapdata->GetIndex(other->Position()) != cell) continue;
        // Set before the mover itself is skipped, so a mover found on its own tile still gives 2.
        anybody = true;
        const int k = other->mindex;
        if (k == evidex) continue;
        auto start = [&](int index) {
            const EventPageModel* page = ActivePage(index);
            const int p = ActivePageIndex(index);
            const MapElementModel& event = mapdata->MapEventList[static_cast<std::size_t>(index)];
            if (page && HasCommands(*page) && RemoveMainList(event.Id, p)) QueueOnMain(event, p);
        };
        // The actor met has no map event, so the page that may start is the mover's own. A mover
        // without an active page is not stopped by it.
        if (k < 0) {
            const EventPageModel* mover = ActivePage(evidex);
            if (!mover) continue;
            if (mover->Execute == 2) start(evidex);
            return 1;
        }
        const EventPageModel* page = ActivePage(k);
        if (!IsSolid(page)) continue;
        if (evidex >= 0) {
            if (page->Execute == 2) start(k);
        } else if (page->Execute == 1) {
            start(k);
        }
        // The first solid event settles the answer, even if its page did not start: event 5
        // meeting a solid event with Execute 1 is blocked and queues nothing.
        return 1;
    }
    return anybody ? 2 : 0;
}

// Solidity plays no part here, and every matching event on the tile is queued, not just the first.
// True also comes back for a position off the map.
bool EventManager::CheckEventTriggerExecute(core::Vec3 vPos, int evindex) {
    if (!mapdata || !mapdata->IsValidTilePos(vPos)) return true;
    const int cell = mapdata->GetIndex(vPos);
    const int wanted = evindex < 0 ? 1 : 2;
    bool queued = false;
    for (std::size_t i = 0; i < eventlist.size(); ++i) {
        MapActor* other = eventlist[i].get();
        const int k = other->mindex;
        if (k < 0 || k == evindex || mapdata->GetIndex(other->Position()) != cell) continue;
        const EventPageModel* page = ActivePage(k);
        if (!page || page->Execute != wanted || !HasCommands(*page)) continue;
        const MapElementModel& event = mapdata->MapEventList[static_cast<std::size_t>(k)];
        const int p = ActivePageIndex(k);
        if (!RemoveMainList(event.Id, p)) continue;
        QueueOnMain(event, p);
        queued = true;
    }
    return queued;
}

// Asks only whether the tile is blocked and queues nothing; an actor with a negative mindex always
// blocks.
bool EventManager::CheckEventCollider(core::Vec3 vPos) const {
    if (!mapdata || !mapdata->IsValidTilePos(vPos)) return true;
    const int cell = mapdata->GetIndex(vPos);
    for (const auto& actor : eventlist) {
        if (mapdata->GetIndex(actor->Position()) != cell) continue;
        if (actor->mindex < 0 || IsSolid(ActivePage(actor->mindex))) return true;
    }
    return false;
}

// False means only that RemoveMainList refused; an unknown id queues nothing and still gives true.
// Id 7 runs as 100007, which keeps it apart from map events.
bool EventManager::AddCommomEvent(int id) {
    if (!SingleData::comeves) return true;
    for (const CommonEvModel& common : *SingleData::comeves) {
        if (common.id != id) continue;
        if (!RemoveMainList(id + kCommonIdBase, 0)) return false;
        auto run = std::make_shared<EventExecuteUpdate>(common.commandList, false,
                                                        id + kCommonIdBase, 0, this, -1, -1, 0, -1);
        run->KeepAlive(SingleData::comeves);
        Reserve(MainThreadList, 1);
        MainThreadList.push_back(std::move(run));
        return true;
    }
    return true;
}
