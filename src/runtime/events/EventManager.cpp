/*
 * Keeps map events on the page their conditions call for and steps the command runs that pages and
 * common events start. LoadScene builds the actors, notes which events read which inputs, then
 * chooses pages; later changes come in through CheckEvent or CheckEventsReading, and a page change
 * ends old runs and may queue a new one. Update moves the clock, then steps the head of the main
 * queue and the runs of both parallel lists. A run may itself load another map, so generation
 * counters tell the stepping code that its lists were emptied.
 */
#include "runtime/events/EventManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

#include "data/CheckedAccess.h"
#include "data/SingleData.h"
#include "engine/Log.h"

// Runs keep pointers to the pages' command lists; appending a copy to the map's
// event list must move the events, never copy them, so those lists stay put.
static_assert(std::is_nothrow_move_constructible_v<MapElementModel>);

namespace {
// The world point an actor stands on for a cell given by column and row: the
// cell's top-left corner (x, -y) moved to its centre, as for a cell index.
core::Vec3 CellCorner(int x, int y) {
    return core::Vec3{static_cast<float>(x) + Config::EventPosOffset.x,
                      static_cast<float>(-y) + Config::EventPosOffset.y, 0};
}
}  // namespace

// Unit steps down, left, right and up; world y grows upwards while map rows grow downwards.
const std::array<core::Vec3, 4> EventManager::movetemp = {
    core::Vec3{0, -1, 0}, core::Vec3{-1, 0, 0}, core::Vec3{1, 0, 0}, core::Vec3{0, 1, 0}};

EventManager::EventManager(RuntimePorts ports, std::shared_ptr<MapActor> hero)
    : ports_(ports), hero_(std::move(hero)) {}

EventManager::~EventManager() = default;

void EventManager::Init() {
    MainThreadList.clear();
    MultiThreadList.clear();
    ComThreadList.clear();
    currentPageList.clear();
    eventDic.clear();
    eventlist.clear();
    enemylist.clear();
    // Set both ways: the camera component outlives a run, and the next one may be
    // of the other shape.
    if (ports_.camera)
        ports_.camera->SetRowsBelowMap(Config::isLand ? 0 : GameCamera::kPortraitRowsBelow);
}

// Lets go of the runs and actors but keeps mapdata and savedata. enemylist holds bare pointers, so
// it has to be emptied along with the two containers that own the actors.
void EventManager::Dispose() {
    MainThreadList.clear();
    MultiThreadList.clear();
    ComThreadList.clear();
    eventDic.clear();
    eventlist.clear();
    enemylist.clear();
}

// The pointer leads into the save data itself, so a write through it changes the progress at once
// but chooses no pages; the writer has to ask for that re-check.
int* EventManager::Variable(int index) {
    return savedata ? CheckedAt(savedata->variables, index) : nullptr;
}

int* EventManager::Switch(int index) {
    return savedata ? CheckedAt(savedata->switches, index) : nullptr;
}

void EventManager::Reserve(RunList& list, std::size_t extra) {
    // A walk may append each of its runs once more; room for that is made when a run
    // is queued, so the per-frame step never grows a list.
    const std::size_t want = 2 * (list.size() + extra) + 8;
    // With 5 runs and one more coming, want is 2 * 6 + 8 = 20: six entries, six re-appended ones
    // and eight spare.
    if (list.capacity() < want) list.reserve(want);
}

void EventManager::LoadScene(std::shared_ptr<MapInfoModel> mapInfo,
                             std::shared_ptr<ArchiveModel> archive) {
    // Counted up before anything is cleared, so a run that loads a map from inside its own step is
    // noticed when it returns. comGeneration_ stays as it is because ComThreadList is not emptied
    // here: parallel common runs carry on across maps.
    ++mapGeneration_;
    ++multiGeneration_;
    cloneCount = 0;
    mapdata = std::move(mapInfo);
    // From here on both pointers are set, which lets the rest of the load use them unchecked.
    if (!mapdata) mapdata = std::make_shared<MapInfoModel>();
    savedata = std::move(archive);
    if (!savedata) savedata = std::make_shared<ArchiveModel>();
    SingleData::mapdata = mapdata;
    SingleData::archve = savedata;

    // The run that asked for this load may be in one of these lists; Update and StepParallel hold
    // their own reference to it, so clearing does not destroy it in the middle of its step.
    MultiThreadList.clear();
    MainThreadList.clear();
    currentPageList.clear();
    readers_.Clear();
    eventDic.clear();
    eventlist.clear();
    enemylist.clear();

    if (ports_.camera) {
        ports_.camera->SetMapSize(mapdata->Width, mapdata->Height);
        ports_.camera->SetFollow(hero_.get(), 0);
        const auto levels = Config::CameraScaleLevel();
        // A saved scale outside the level list falls back to the second level.
        const int* level = CheckedAt(levels, savedata->scale);
        ports_.camera->SetScale(static_cast<float>(level ? *level : levels[1]), 0);
    }
    if (ports_.animations) ports_.animations->StopBullets();
    if (ports_.maps) ports_.maps->Show(mapdata);
    // A map without music leaves the current track and its saved name alone.
    if (mapdata->music && !mapdata->music->empty()) {
        savedata->bp = 1;
        savedata->Bgm = mapdata->music;
        if (ports_.sound) {
            ports_.sound->Stop(0);
            ports_.sound->Play(0, *mapdata->music);
        }
    }

    if (hero_) {
        // The hero has no entry in the map's event list, hence position -1, for which ActivePage
        // gives null. It takes run id 0 and the first place in both lists.
        hero_->mindex = -1;
        eventDic[0] = hero_;
        eventlist.push_back(hero_);
        enemylist.push_back(hero_.get());
    }
    bool complete = true;
    for (std::size_t i = 0; i < mapdata->MapEventList.size(); ++i) {
        MapElementModel& event = mapdata->MapEventList[i];
        if (event.link >= 0) {
            const auto stuff = SingleData::GetStuff(event.link);
            if (!stuff) {
                if (ports_.hud) ports_.hud->Toast("模版丢失");
                // Loading stops at the first missing template: the actors made so far stay, but no
                // page is chosen, no common event is started and no saved event state is restored.
                complete = false;
                break;
            }
            event.tag = stuff->tag;
            event.PageList = stuff->PageList;
        }
        CreateEventObj(event, static_cast<int>(i));
    }
    Reserve(MainThreadList, mapdata->MapEventList.size());
    Reserve(MultiThreadList, mapdata->MapEventList.size());
    Reserve(ComThreadList, SingleData::comeves ? SingleData::comeves->size() : 0);
    if (!complete) return;
    // Pages come first, because each slot still holds -1 from CreateEventObj and the first check
    // therefore installs every qualifying page.
    CheckEvent();
    CheckComEvent();
    LoadSaveEvent();
}

std::shared_ptr<MapActor> EventManager::CreateEventObj(const MapElementModel& mod, int index) {
    std::shared_ptr<const EnemyModel> enemy = mod.tag >= 0 ? SingleData::GetEnemy(mod.tag) : nullptr;
    std::shared_ptr<MapActor> actor =
        ports_.actors ? ports_.actors->CreateActor(mod, index, enemy) : nullptr;
    if (!actor) return nullptr;
    actor->SetPos(mapdata->GetPos(mod.Pos));
    actor->mindex = index;
    if (mod.tag >= 0) enemylist.push_back(actor.get());
    eventDic[mod.Id] = actor;
    eventlist.push_back(actor);
    // Slots follow the map's event list, not the actors made. If the factory gave nothing for
    // positions 2 and 3, position 4 grows the list to five entries and the gap reads -1, no page.
    if (currentPageList.size() <= static_cast<std::size_t>(index))
        currentPageList.resize(static_cast<std::size_t>(index) + 1, -1);
    currentPageList[static_cast<std::size_t>(index)] = -1;
    NoteReaders(mod, index);
    return actor;
}

void EventManager::NoteReaders(const MapElementModel& event, int index) {
    if (!event.PageList) return;
    auto note = [index](std::vector<int>& positions) {
        // Looking at the last entry is enough to avoid duplicates, because events are noted in
        // ascending position and one event's pages directly after each other. If pages 0 and 2 of
        // event position 7 both read variable 12, that variable lists 7 once.
        if (positions.empty() || positions.back() != index) positions.push_back(index);
    };
    for (const EventPageModel& page : *event.PageList) {
        if (page.TriggerVarate >= 0) note(readers_.variables[page.TriggerVarate]);
        if (page.TriggerSwitch >= 0) note(readers_.switches[page.TriggerSwitch]);
        // Self switches belong to an event, so the key is the event's id and not the switch
        // number.
        if (page.TriggerInward >= 0) note(readers_.selfSwitches[event.Id]);
    }
}

MapActor* EventManager::Actor(int runId) const {
    // Common event 3 runs as 100003 and gets null here, even if the map has an event 3.
    if (runId >= kCommonIdBase) return nullptr;
    auto it = eventDic.find(runId);
    return it == eventDic.end() ? nullptr : it->second.get();
}

std::shared_ptr<MapActor> EventManager::ActorShared(int runId) const {
    if (runId >= kCommonIdBase) return nullptr;
    auto it = eventDic.find(runId);
    return it == eventDic.end() ? nullptr : it->second;
}

int EventManager::ActivePageIndex(int mindex) const {
    return CheckedGet(currentPageList, mindex, -1);
}

const EventPageModel* EventManager::ActivePage(int mindex) const {
    if (!mapdata) return nullptr;
    const MapElementModel* event = CheckedAt(mapdata->MapEventList, mindex);
    if (!event || !event->PageList) return nullptr;
    return CheckedAt(*event->PageList, ActivePageIndex(mindex));
}

int EventManager::SelfSwitches(int eventid) {
    if (!savedata || !mapdata) return 0;
    return savedata->GetEvent(mapdata->MapID, eventid).indepenes;
}

// A negative trigger means that the condition is not used, and those in use must all hold. A page
// with none qualifies as soon as there is save data.
bool EventManager::CheckEventCondition(int TriggerVarate, int Value, int TriggerSwitch,
                                       int TriggerInward, int id) const {
    if (!savedata) return false;
    if (TriggerVarate >= 0) {
        const int* variable = CheckedAt(savedata->variables, TriggerVarate);
        // Strictly greater: a variable equal to the value fails.
        if (!variable || *variable <= Value) return false;
    }
    if (TriggerSwitch >= 0) {
        const int* sw = CheckedAt(savedata->switches, TriggerSwitch);
        if (!sw || *sw != 1) return false;
    }
    if (TriggerInward >= 0) {
        const int bits = const_cast<EventManager*>(this)->SelfSwitches(id);
        // The word is shifted as unsigned so that bit 31 is read like the others. With bits 5
        // (binary 101), switch 2 is on and switch 1 is off; switch 34 reads bit 2 again.
        if (((static_cast<unsigned>(bits) >> (TriggerInward % 32)) & 1u) == 0) return false;
    }
    return true;
}

int EventManager::GetAppearPageIndex(const MapElementModel& event) const {
    if (!event.PageList) return -1;
    // From the last page to the first: of several qualifying pages the highest wins.
    for (int p = static_cast<int>(event.PageList->size()) - 1; p >= 0; --p) {
        const EventPageModel& page = (*event.PageList)[static_cast<std::size_t>(p)];
        if (CheckEventCondition(page.TriggerVarate, page.Value, page.TriggerSwitch,
                                page.TriggerInward, event.Id))
            return p;
    }
    return -1;
}

void EventManager::CheckEventPage(MapActor* actor, const MapElementModel& event, int index) {
    const int p = GetAppearPageIndex(event);
    int* current = CheckedAt(currentPageList, index);
    // An unchanged page ends here, so repeated checks neither restart its runs nor set the actor's
    // data again.
    if (!current || p == *current) return;
    *current = p;
    if (p < 0) {
        // No run queued here carries page -1, so this takes out the event's runs of whichever
        // page: waiting ones are dropped, a running one finishes without repeating.
        RemoveMainList(event.Id, -1);
        RemoveMultiList(event.Id, -1);
        if (actor) actor->SetData(nullptr);
        return;
    }
    const EventPageModel& page = (*event.PageList)[static_cast<std::size_t>(p)];
    // The removal has to stand before the Execute test: runs of the old page must end even when
    // the new page starts none by itself. It returns false when this page already has a run in the
    // list, which prevents a second one.
    if (RemoveMainList(event.Id, p) && page.Execute == 3) {
        auto run = std::make_shared<EventExecuteUpdate>(page, true, event.Id, p, this);
        // The run points into the map's command lists, so it holds the map until it ends, even
        // after another map is loaded.
        run->KeepAlive(mapdata);
        Reserve(MainThreadList, 1);
        MainThreadList.push_back(std::move(run));
    }
    if (RemoveMultiList(event.Id, p) && page.Execute == 4) {
        auto run = std::make_shared<EventExecuteUpdate>(page, true, event.Id, p, this);
        run->KeepAlive(mapdata);
        Reserve(MultiThreadList, 1);
        MultiThreadList.push_back(std::move(run));
    }
    if (actor) actor->SetData(&page);
}

void EventManager::CheckEvent() {
    if (!mapdata) return;
    // Reset before the walk, since this pass looks at every input and so covers the noted change.
    uncheckedChange_ = false;
    for (std::size_t i = 0; i < mapdata->MapEventList.size(); ++i) {
        const MapElementModel& event = mapdata->MapEventList[i];
        if (i >= currentPageList.size()) break;  // actors after a missing template
        CheckEventPage(Actor(event.Id), event, static_cast<int>(i));
    }
}

void EventManager::CheckEventsReading(PageInput input, int index) {
    if (!mapdata) return;
    // A change noted without a re-check could concern any event, so the short way through the
    // readers is not enough; this applies even when the caller names no input.
    if (uncheckedChange_) {
        CheckEvent();
        return;
    }
    if (input == PageInput::None) return;
    const auto& byInput = input == PageInput::Variable ? readers_.variables
                          : input == PageInput::Switch ? readers_.switches
                                                       : readers_.selfSwitches;
    auto it = byInput.find(index);
    if (it == byInput.end()) return;
    // A page change queues runs and changes graphics; it adds no events, so the
    // positions stay put while they are walked.
    for (std::size_t k = 0; k < it->second.size(); ++k) {
        const int i = it->second[k];
        const MapElementModel* event = CheckedAt(mapdata->MapEventList, i);
        if (!event || static_cast<std::size_t>(i) >= currentPageList.size()) continue;
        CheckEventPage(Actor(event->Id), *event, i);
    }
}

void EventManager::CheckComEvent() {
    if (!SingleData::comeves) return;
    const auto& commons = SingleData::comeves;
    for (const CommonEvModel& common : *commons) {
        if (common.triggerSwitch < 0) continue;
        const int* sw = Switch(common.triggerSwitch);
        if (!sw || *sw != 1) continue;
        // Parallel common runs carry the same id as main-queue ones, so commands
        // acting on "this event" never reach a map event sharing the number.
        const int runId = common.id + kCommonIdBase;
        RunList* list = nullptr;
        // Common events have a single page, numbered 0. A run already in the list makes the
        // removal return false, so checking again while the switch stays on queues no duplicate.
        if (common.execute == 1 && RemoveMainList(runId, 0))
            list = &MainThreadList;
        else if (common.execute == 2 && RemoveComList(runId, 0))
            list = &ComThreadList;
        if (!list) continue;
        auto run = std::make_shared<EventExecuteUpdate>(common.commandList, true, runId, 0, this,
                                                        common.triggerSwitch, -1, 0, -1);
        run->KeepAlive(commons);
        Reserve(*list, 1);
        list->push_back(std::move(run));
    }
}

// True means that the caller may queue a run for evpage; false means one is already there. Runs of
// other pages met on the way are ended: one in progress only loses its loop, one not yet started
// is set to null. Entries are not erased, because StepParallel may be walking this list by index.
bool EventManager::RemoveFrom(RunList& list, int eventid, int evpage) {
    for (RunPtr& entry : list) {
        if (!entry || entry->oldid() != eventid) continue;
        if (entry->eventpage == evpage) return false;
        if (entry->isRun)
            entry->isloop = false;
        else
            entry.reset();
    }
    return true;
}

void EventManager::OperateIndepenes(int eventid, int order, int data) {
    if (!savedata || !mapdata) return;
    auto& record = savedata->GetEvent(mapdata->MapID, eventid);
    // A negative remainder is brought back into 0 to 31, as a shift by a negative count is
    // undefined: order -1 gives bit 31, order 34 gives bit 2.
    const unsigned bit = static_cast<unsigned>(order % 32 + (order % 32 < 0 ? 32 : 0));
    unsigned word = static_cast<unsigned>(record.indepenes);
    // The bit is cleared first so that data 0 switches it off. With word 1, order 2 and data 1 the
    // result is 5. Pages are not chosen again here.
    word &= ~(1u << bit);
    word |= (static_cast<unsigned>(data) << bit);
    record.indepenes = static_cast<int>(word);
}

void EventManager::ChangeEventPos(int id, int pos) {
    MapActor* actor = Actor(id);
    if (!actor || !mapdata) return;
    // A cell outside the map would put the actor where nothing can reach it.
    if (pos < 0 || pos >= CellCount(*mapdata)) return;
    actor->ClearMove();
    actor->SetPos(mapdata->GetPos(pos));
    if (ports_.camera && ports_.camera->Following() == actor)
        ports_.camera->SetPos(actor->Position(), 0);
}

void EventManager::ChangeEventPos(int id, int x, int y) {
    MapActor* actor = Actor(id);
    if (!actor || !mapdata) return;
    if (!mapdata->IsValidTilePos(x, y)) return;
    actor->ClearMove();
    actor->SetPos(CellCorner(x, y));
}

MapActor* EventManager::CopyTemp(int id) {
    // The test comes before the count goes up: at 100 a copy is still made, at 101 it is refused.
    // Loading a map starts the count again.
    if (!mapdata || cloneCount > kMaxClones) return nullptr;
    const auto stuff = SingleData::GetStuff(id);
    if (!stuff) {
        if (ports_.hud) ports_.hud->Toast("模版丢失");
        return nullptr;
    }
    MapElementModel copy;
    copy.tag = stuff->tag;
    copy.PageList = stuff->PageList;
    copy.Name = stuff->Name;
    // The list only grows while a map is played, so its size gives each copy a new id: with 20
    // events the first copy is 10020 at position 20.
    copy.Id = static_cast<int>(mapdata->MapEventList.size()) + kCloneIdBase;
    // Appending may move the elements, so references to events taken earlier are no longer valid;
    // the code below goes through back().
    mapdata->MapEventList.push_back(std::move(copy));
    ++cloneCount;
    const int index = static_cast<int>(mapdata->MapEventList.size()) - 1;
    // The bare pointer stays good after the temporary is gone because eventDic and eventlist own
    // the actor.
    return CreateEventObj(mapdata->MapEventList.back(), index).get();
}

void EventManager::CreateEvent(int id, int pos) {
    // Checked before copying, so a bad cell adds no event and uses up none of the allowed copies.
    if (!mapdata || pos < 0 || pos >= CellCount(*mapdata)) return;
    MapActor* actor = CopyTemp(id);
    if (!actor) return;
    actor->clone = true;
    actor->SetPos(mapdata->GetPos(pos));
    // The new event came after the map's page check, so it gets its first page here, once it
    // stands on its cell.
    CheckEventPage(actor, mapdata->MapEventList.back(),
                   static_cast<int>(mapdata->MapEventList.size()) - 1);
}

void EventManager::CreateEvent(int id, int x, int y) {
    if (!mapdata || !mapdata->IsValidTilePos(x, y)) return;
    MapActor* actor = CopyTemp(id);
    if (!actor) return;
    actor->clone = true;
    actor->SetPos(CellCorner(x, y));
    CheckEventPage(actor, mapdata->MapEventList.back(),
                   static_cast<int>(mapdata->MapEventList.size()) - 1);
}

void EventManager::LoadSceneByID(int mapid) {
    if (!savedata || mapid == savedata->mapID || !ports_.maps) return;
    auto map = ports_.maps->MapById(mapid);
    if (!map) return;
    // Must come before the next two lines, while mapdata and mapID still name the map being left.
    SaveEventPosDir();
    savedata->mapID = mapid;
    LoadScene(std::move(map), savedata);
}

void EventManager::StartTimer(int timercount) {
    // The clock is a float that is read back as an int: kept where both are exact.
    timercount = std::min(timercount, kMaxCountdown);
    timer = lastt = static_cast<float>(timercount);
    if (ports_.hud) ports_.hud->ShowTimer(std::to_string(timercount) + " 秒");
}

void EventManager::StopTimer() {
    timer = 0;
    lastt = -1;
    if (savedata) savedata->timer = 0;
    if (ports_.hud) ports_.hud->HideTimer();
}

void EventManager::TimeChange() {
    // Play time runs on whether or not a countdown is active.
    gametimer += frameTime_;
    if (lastt <= -1) return;
    timer -= frameTime_;
    if (lastt > timer) {
        // lastt is the mark below which the text changes next. From 10 with frames of 0.02, timer
        // falls to 9.98, the text shows 9 and the mark becomes 8.98. While timer is above 0 the
        // mark stays above -1, so a live countdown is not taken for a stopped one.
        lastt = timer - 1;
        if (timer <= 0) {
            StopTimer();
        } else {
            savedata->timer = static_cast<int>(timer);
            // The countdown's text changes about once a second; building it then
            // is the only allocation of a steady frame with a countdown.
            if (ports_.hud) ports_.hud->ShowTimer(std::to_string(savedata->timer) + " 秒");
        }
    }
}

bool EventManager::isAnimation() const {
    // Only the head counts, being the one main run that is stepped; a dropped entry there is no
    // wait.
    if (MainThreadList.empty() || !MainThreadList.front()) return false;
    return MainThreadList.front()->iswait();
}

void EventManager::Update(float frameTime) {
    // Stored before any step, because the clock and the runs read the frame's time from here.
    frameTime_ = frameTime;
    TimeChange();

    if (!MainThreadList.empty()) {
        if (!MainThreadList.front()) {
            // A dropped run costs the frame in which it reaches the head.
            for (auto it = MainThreadList.begin(); it != MainThreadList.end(); ++it) {
                if (!*it) {
                    MainThreadList.erase(it);
                    break;
                }
            }
        } else {
            // The copy keeps the run alive if its step empties the list.
            RunPtr run = MainThreadList.front();
            const std::uint64_t generation = mapGeneration_;
            const bool goesOn = run->DoEvent();
            // A run that changed maps is in no list any more.
            if (!goesOn && generation == mapGeneration_) {
                if (MapActor* actor = Actor(run->eventid)) actor->RecoveryFace();
                for (auto it = MainThreadList.begin(); it != MainThreadList.end(); ++it) {
                    // Searched by identity, since the step may have changed the queue and the head
                    // need not be this run any more.
                    if (*it == run) {
                        MainThreadList.erase(it);
                        break;
                    }
                }
            }
        }
    }
    StepParallel(MultiThreadList, multiGeneration_);
    StepParallel(ComThreadList, comGeneration_);
}

void EventManager::StepParallel(RunList& list, std::uint64_t& generation) {
    // The count is fixed at the start, so runs added or put back during the walk wait for the next
    // frame; otherwise a looping run that ends at once could keep the walk going for ever.
    const std::size_t n = list.size();
    const std::uint64_t started = generation;
    for (std::size_t i = 0; i < n; ++i) {
        // Asked before each run because a step may change the state. Leaving by break still
        // reaches the cleaning up of empty entries below.
        if (ports_.hud && ports_.hud->RunState() < 2) break;
        if (generation != started || i >= list.size()) return;
        if (!list[i]) continue;
        RunPtr run = list[i];
        const bool goesOn = run->DoEvent();
        // A map change emptied the list under us: touch nothing of it.
        if (generation != started) return;
        if (goesOn) continue;
        const bool again = run->Loop();
        // Removed by identity: the run may have moved if the list changed.
        for (RunPtr& entry : list) {
            if (entry == run) {
                // Emptied rather than erased, so the positions still to be visited do not shift.
                entry.reset();
                break;
            }
        }
        // A looping run goes to the back: from A, B, C with B finished the list becomes A, empty,
        // C, B, and after the cleaning up A, C, B.
        if (again) {
            if (list.size() == list.capacity()) Reserve(list, 1);
            list.push_back(std::move(run));
        }
    }
    // Walked from the back, so an erase moves only entries that were already looked at.
    for (std::size_t i = list.size(); i-- > 0;) {
        if (!list[i]) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
