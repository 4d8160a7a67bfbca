#pragma once
// The manager of the map being played: one actor per map event, the active page of
// each, the three lists of command runs stepped once per frame, copies of event
// templates, the countdown and the play-time clock; with the triggers and collision
// tests (Triggers.cpp) and the save and restore of progress (Progress.cpp).
//
// It reaches the HUD, the actors, the camera, the screen effects, sound and the map
// files only through the ports it is given, so it runs without a window.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/Geometry.h"
#include "data/MapModels.h"
#include "data/SaveModels.h"
#include "runtime/interpreter/EventExecuteUpdate.h"
#include "runtime/launch/GameLaunch.h"
#include "runtime/ports/MapActor.h"
#include "runtime/ports/RunHud.h"
#include "runtime/ports/WorldPorts.h"

namespace engine {
class Random;
}

// The number of cells of a map, computed wide: sizes come from files.
inline long long CellCount(const MapInfoModel& map) {
    return map.Width > 0 && map.Height > 0 ? static_cast<long long>(map.Width) * map.Height : 0;
}

struct RuntimePorts {
    RunHud* hud = nullptr;
    ActorFactory* actors = nullptr;
    GameCamera* camera = nullptr;
    ScreenEffects* effects = nullptr;
    SoundChannels* sound = nullptr;
    AnimationPlayer* animations = nullptr;
    MapSource* maps = nullptr;
    HeroActions* heroActions = nullptr;
    engine::Random* random = nullptr;
    // Ends the run: the published game quits, a test play goes back to the map
    // editor. Tests put a recorder here.
    void (*quit)() = &GameLaunch::Quit;
};

class EventManager {
  public:
    using RunList = std::vector<RunPtr>;

    // Run ids above this name no actor: common events on the main queue and in the
    // parallel list run as kCommonIdBase + id.
    static constexpr int kCommonIdBase = 100000;
    static constexpr int kCloneIdBase = 10000;
    static constexpr int kMaxClones = 100;           // a copy is refused once more were made
    static constexpr int kMaxCountdown = 999999999;  // seconds; longer ones start at this
    static const std::array<core::Vec3, 4> movetemp;

    EventManager(RuntimePorts ports, std::shared_ptr<MapActor> hero);
    ~EventManager();
    void Init();
    void LoadScene(std::shared_ptr<MapInfoModel> mapInfo, std::shared_ptr<ArchiveModel> archive);
    void LoadSceneByID(int mapid);
    // The per-frame step with the frame's time in seconds.
    void Update(float frameTime);
    void Dispose();

    // Pages and common events.
    int GetAppearPageIndex(const MapElementModel& event) const;
    bool CheckEventCondition(int TriggerVarate, int Value, int TriggerSwitch, int TriggerInward,
                             int id) const;
    void CheckEvent();
    void CheckComEvent();
    // What a page condition reads, for the re-check after one change.
    enum class PageInput { None, Variable, Switch, SelfSwitches };
    // Chooses pages again only for the events with a page whose condition reads
    // what changed (variable or switch `index`, or the self switches of run id
    // `index`), in list order: what CheckEvent would do after that one change,
    // without visiting every event of a large map.
    void CheckEventsReading(PageInput input, int index);
    // A page input changed without a re-check (a tap stored into a variable): the
    // next re-check looks at every event.
    void NoteUncheckedChange() { uncheckedChange_ = true; }
    bool RemoveMainList(int eventid, int evpage) {
        return RemoveFrom(MainThreadList, eventid, evpage);
    }
    bool RemoveMultiList(int eventid, int evpage) {
        return RemoveFrom(MultiThreadList, eventid, evpage);
    }
    bool RemoveComList(int eventid, int evpage) {
        return RemoveFrom(ComThreadList, eventid, evpage);
    }
    void OperateIndepenes(int eventid, int order, int data);
    int SelfSwitches(int eventid);

    // Actors.
    void ChangeEventPos(int id, int pos);
    void ChangeEventPos(int id, int x, int y);
    void CreateEvent(int id, int pos);
    void CreateEvent(int id, int x, int y);
    MapActor* CopyTemp(int id);
    MapActor* Actor(int runId) const;
    std::shared_ptr<MapActor> ActorShared(int runId) const;

    // Countdown.
    void StartTimer(int timercount);
    void StopTimer();

    // Triggers and collision tests.
    std::vector<int> GetEventByPos(int pos) const;
    void CheckKayboardTriggerExecute();
    bool CheckKeyBoard(core::Vec3 pos, int face);
    int CheckEventCollider(core::Vec3 vPos, int evidex);
    bool CheckEventTriggerExecute(core::Vec3 vPos, int evindex);
    bool CheckEventCollider(core::Vec3 vPos) const;
    bool CheckEventColliderNoTrigger(core::Vec3 vPos) const { return CheckEventCollider(vPos); }
    // The bullets' wall test: is leaving pos toward dir closed by the tiles.
    bool IsCollider(core::Vec3 pos, core::Vec3 dir) const {
        return ports_.maps && ports_.maps->LeaveBlocked(pos, dir);
    }
    bool AddCommomEvent(int id);
    bool isAnimation() const;

    // Equipment.
    bool WearEqui(int role, int par, int id);
    bool CheckEqui(int type, int id) const;

    // Progress.
    void SaveProgress();
    void SaveEventPosDir();
    void LoadSaveEvent();
    void LoadSaveSystem();

    // Variables and switches by index, range-checked: null outside the lists.
    int* Variable(int index);
    int* Switch(int index);

    const RuntimePorts& Ports() const { return ports_; }
    RunHud& Hud() const { return *ports_.hud; }
    float FrameTime() const { return frameTime_; }
    // Counts map loads; a run that sees it change stops touching the lists.
    std::uint64_t MapGeneration() const { return mapGeneration_; }
    // The active page of the event at a list position, null when none.
    const EventPageModel* ActivePage(int mindex) const;
    int ActivePageIndex(int mindex) const;

    std::shared_ptr<MapInfoModel> mapdata;
    std::shared_ptr<ArchiveModel> savedata;
    std::map<int, std::shared_ptr<MapActor>> eventDic;
    std::vector<int> currentPageList;
    std::vector<std::shared_ptr<MapActor>> eventlist;
    std::vector<MapActor*> enemylist;
    RunList MainThreadList;
    RunList MultiThreadList;
    RunList ComThreadList;
    int cloneCount = 0;
    float timer = 0;
    float lastt = -1;
    float gametimer = 0;

  private:
    bool RemoveFrom(RunList& list, int eventid, int evpage);
    void CheckEventPage(MapActor* actor, const MapElementModel& event, int index);
    std::shared_ptr<MapActor> CreateEventObj(const MapElementModel& mod, int index);
    void StepParallel(RunList& list, std::uint64_t& generation);
    void QueueOnMain(const MapElementModel& event, int page);
    void TimeChange();
    void Reserve(RunList& list, std::size_t extra);

    void NoteReaders(const MapElementModel& event, int index);

    // List positions of the events with a page reading each input, ascending.
    struct PageReaders {
        std::unordered_map<int, std::vector<int>> variables, switches, selfSwitches;
        void Clear() {
            variables.clear();
            switches.clear();
            selfSwitches.clear();
        }
    };
    PageReaders readers_;
    bool uncheckedChange_ = false;
    RuntimePorts ports_;
    std::shared_ptr<MapActor> hero_;
    float frameTime_ = 0;
    std::uint64_t mapGeneration_ = 0;
    std::uint64_t multiGeneration_ = 0;
    std::uint64_t comGeneration_ = 0;
};
