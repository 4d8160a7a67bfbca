/*
 * Implements the map runtime's ports with in-memory objects that draw nothing, play nothing and
 * read no files. What the runtime asks for is kept in public fields, as text in `calls` or as
 * boxes holding their callbacks, and what it asks about is answered from public fields that a test
 * sets. Nothing advances with time: a running route, a box state or a zoom stays as it is until a
 * later call or the test changes it. The builders at the end make the command lines, pages and
 * events to run against these objects.
 */
#pragma once
// Recording stand-ins for what a running map reaches through its ports (HUD,
// actors, camera, effects, sound, map files), and builders of command lines and
// events, shared by the runtime tests and benchmarks.
#include <array>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/CommandModels.h"
#include "data/SingleData.h"
#include "runtime/events/EventManager.h"

namespace rt {

// An actor that takes routes without walking them. Input only marks a route as running, and it
// stays so until ClearMove or the test clears routeRunning; a test that wants the actor elsewhere
// sets pos itself.
class FakeActor : public MapActor {
  public:
    core::Vec3 pos{};
    int facing = 0;
    // -1 means no facing is saved, and RecoveryFace then leaves the current one alone.
    int savedFacing = -1;
    int frame = 0;
    bool routeRunning = false;
    int routesTaken = 0;
    float speed = 3;
    int frequency = 2;
    const EventPageModel* page = nullptr;
    int setDataCalls = 0;
    std::optional<FighterValues*> fighter;

    core::Vec3 Position() const override { return pos; }
    void SetPos(const core::Vec3& world) override { pos = world; }
    int Facing() const override { return facing; }
    int Frame() const override { return frame; }
    // Only one earlier facing is kept: from 0, turning to 2 and then to 3 leaves 2 saved, so
    // recovery returns to 2.
    void BeFaceTo(int f) override {
        savedFacing = facing;
        facing = f;
    }
    void RecoveryFace() override {
        if (savedFacing >= 0) facing = savedFacing;
        savedFacing = -1;
    }
    void ClearMove() override { routeRunning = false; }
    // Keeps the bare pointer, so the page must outlive its use here. The count rises even when the
    // same page is given again, which lets a test notice repeated calls.
    void SetData(const EventPageModel* p) override {
        page = p;
        ++setDataCalls;
    }
    void Input(const MoveModel&) override {
        routeRunning = true;
        ++routesTaken;
    }
    bool RouteRunning() const override { return routeRunning; }
    float MoveSpeed() const override { return speed; }
    int MoveFrequency() const override { return frequency; }
    // A negative field leaves the present value alone. A saved position is a cell index that the
    // current map turns into a world position, so SingleData::mapdata must be set when pos is 0 or
    // more. The saved dir is divided by four: 9 becomes facing 2.
    void SetSave(const ArchiveModel::EventModel& saved) override {
        if (saved.pos >= 0) pos = SingleData::mapdata->GetPos(saved.pos);
        if (saved.dir >= 0) facing = saved.dir / 4;
        if (saved.speed >= 0) speed = static_cast<float>(saved.speed);
        if (saved.frequ >= 0) frequency = saved.frequ;
    }
};

class FakeFactory : public ActorFactory {
  public:
    // In order of creation. Sharing ownership keeps each actor readable after the runtime has let
    // go of it.
    std::vector<std::shared_ptr<FakeActor>> made;
    std::shared_ptr<MapActor> CreateActor(const MapElementModel&, int, std::shared_ptr<const EnemyModel>) override {
        made.push_back(std::make_shared<FakeActor>());
        return made.back();
    }
};

// A message or question the runtime put up, with the callback that answers it. A dialog carries
// `confirmed`, a choice or number carries `picked`, and a bubble carries neither. The callbacks
// are stored and not run, so a test plays the player by calling them.
struct Box {
    std::string kind;  // "bubble", "dialog", "choice", "number"
    std::string text;
    std::function<void()> confirmed;
    std::function<void(int)> picked;
};

// Showing a box sets runState to 1 and opening a screen sets it to 0. No method here puts it back
// to 2 or removes a box, so after answering one the test does both itself.
class FakeHud : public RunHud {
  public:
    int runState = 2;
    std::deque<Box> boxes;
    std::vector<std::string> calls;
    std::optional<core::Vec3> tap;
    Shown shown;  // what Showing answers

    int RunState() const override { return runState; }
    Shown Showing() const override { return shown; }
    void ShowMini(core::Vec3, const std::string& content, int, bool) override {
        boxes.push_back({"bubble", content, nullptr, nullptr});
        runState = 1;
    }
    void ShowDialog(int, bool, const std::string& content, int, std::function<void()> confirmed,
                    bool) override {
        boxes.push_back({"dialog", content, std::move(confirmed), nullptr});
        runState = 1;
    }
    void ShowOption(const std::vector<std::string>&, std::function<void(int)> picked) override {
        boxes.push_back({"choice", "", nullptr, std::move(picked)});
        runState = 1;
    }
    void ShowInputText(std::function<void(int)> entered) override {
        boxes.push_back({"number", "", nullptr, std::move(entered)});
        runState = 1;
    }
    void ShowTimer(const std::string& text) override { calls.push_back("timer " + text); }
    void HideTimer() override { calls.push_back("hide timer"); }
    void ShowImage(int number, const std::string& file, float, float, float, float, core::Vec2,
                   float) override {
        calls.push_back("show image " + std::to_string(number) + " " + file);
    }
    // Records only the number, the horizontal scale and the time, with fixed decimals so that
    // tests can compare whole strings: picture 3 to scale 100 in half a second reads "animate
    // image 3 scale 100 over 0.500".
    void AniImage(int number, float, float, float sx, float, float, float seconds) override {
        char buf[96];
        std::snprintf(buf, sizeof buf, "animate image %d scale %.0f over %.3f", number,
                      static_cast<double>(sx), static_cast<double>(seconds));
        calls.push_back(buf);
    }
    void HideImage(int number) override { calls.push_back("hide image " + std::to_string(number)); }
    void HideAllImg() override { calls.push_back("hide all images"); }
    void Open(const char* what) {
        calls.push_back(std::string("open ") + what);
        runState = 0;
    }
    void OpenFinsh() override { Open("ending"); }
    void OpenTitle() override { Open("title"); }
    void OpenMenu() override { Open("menu"); }
    void OpenSeve() override { Open("save"); }
    void OpenRead() override { Open("load"); }
    void OpenGood() override { Open("items"); }
    void OpenEqu() override { Open("equipment"); }
    // The two values are copied out during the call, so a test can check them after the shop model
    // is gone.
    void OpenShop(const ShopModel& shop) override {
        shopSele = shop.sele;
        shopGoods = shop.stuffs.size();
        Open("shop");
    }
    int shopSele = -1;
    std::size_t shopGoods = 0;
    void ShowInput(bool shown) override { calls.push_back(shown ? "show input" : "hide input"); }
    void ShowInfo(bool shown) override { calls.push_back(shown ? "show info" : "hide info"); }
    // A fixed ten screen units to one world unit, with z ignored: world (3, 2) is at (30, 20).
    core::Vec2 GetScreenPos(core::Vec3 world) const override {
        return {world.x * 10, world.y * 10};
    }
    std::optional<core::Vec3> TapThisFrame() const override { return tap; }
    void Toast(const std::string& text) override { calls.push_back("toast " + text); }
    // The oldest box as kind, space, text. Choices and numbers have no text, so theirs end in the
    // space, as in "choice "; with no boxes the result is empty.
    std::string FrontBox() const override {
        return boxes.empty() ? std::string() : boxes.front().kind + " " + boxes.front().text;
    }
};

// Answers with the state last set and never moves by itself. The followed actor is a bare pointer
// that the camera does not own.
class FakeCamera : public GameCamera {
  public:
    const MapActor* follow = nullptr;
    float size = 9;
    bool zooming = false, moving = false;
    int rowsBelow = -1;  // never set
    std::vector<std::string> calls;
    void SetRowsBelowMap(int rows) override { rowsBelow = rows; }
    void SetMapSize(int, int) override {}
    int lastSmooth = 0;  // the length the last follow, zoom or move was given
    void SetFollow(const MapActor* actor, int smooth) override {
        follow = actor;
        lastSmooth = smooth;
    }
    const MapActor* Following() const override { return follow; }
    // The size takes its final value at once. A positive length only raises `zooming`, which stays
    // up until the test clears it or a scale with length 0 comes: after SetScale(6, 30), Size() is
    // 6 and Zooming() is true.
    void SetScale(float s, int smooth) override {
        size = s;
        lastSmooth = smooth;
        zooming = smooth > 0;
    }
    // Only logs the request. Position() and Moving() keep answering from their own fields, which
    // the test sets to act out the move.
    void SetPos(core::Vec3 world, int smooth) override {
        lastSmooth = smooth;
        char buf[64];
        std::snprintf(buf, sizeof buf, "pos %.1f %.1f", static_cast<double>(world.x),
                      static_cast<double>(world.y));
        calls.push_back(buf);
    }
    void StartShake(core::Vec3 power, float speed, int cycles, int) override {
        char buf[96];
        std::snprintf(buf, sizeof buf, "shake %.2f %.2f %d", static_cast<double>(power.x),
                      static_cast<double>(speed), cycles);
        calls.push_back(buf);
    }
    std::optional<core::Vec3> position;
    std::optional<core::Vec3> Position() const override { return position; }
    bool Zooming() const override { return zooming; }
    bool Moving() const override { return moving; }
    float Size() const override { return size; }
    float Zoom() const override { return 1; }
};

// The tone, flash and weather calls share lastFrames, so read it before the next of them
// overwrites it. Flash values are kept, while tone values are dropped.
class FakeEffects : public ScreenEffects {
  public:
    std::vector<std::string> calls;
    int lastFrames = 0;
    void SetColor(float, float, float, float, int frames) override {
        calls.push_back("color");
        lastFrames = frames;
    }
    std::array<float, 4> lastFlash{};
    void SetFlash(float r, float g, float b, float strength, int frames) override {
        calls.push_back("flash");
        lastFlash = {r, g, b, strength};
        lastFrames = frames;
    }
    void Weather(int kind, int power, int frames) override {
        calls.push_back("weather " + std::to_string(kind) + " " + std::to_string(power));
        lastFrames = frames;
    }
};

// Channel calls and effects go into one list, so their order relative to each other can be
// checked.
class FakeSound : public SoundChannels {
  public:
    std::vector<std::string> calls;
    void Play(int channel, const std::string& file) override {
        calls.push_back("play " + std::to_string(channel) + " " + file);
    }
    void Stop(int channel) override { calls.push_back("stop " + std::to_string(channel)); }
    void Pause(int channel) override { calls.push_back("pause " + std::to_string(channel)); }
    void PlayEffect(const std::string& file) override { calls.push_back("effect " + file); }
};

// A map source backed by a table, with passability decided by two lists of cells instead of tile
// data. Both lists hold indices in the map last given to Show.
class FakeMaps : public MapSource {
  public:
    std::map<int, MapInfoModel> maps;
    std::vector<int> counterCells;  // cells whose way in is closed
    std::shared_ptr<MapInfoModel> shown;
    // Each call copies the stored map, so asking twice for one id gives two separate objects. An
    // unknown id gives null.
    std::shared_ptr<MapInfoModel> MapById(int id) override {
        auto it = maps.find(id);
        if (it == maps.end()) return nullptr;
        return std::make_shared<MapInfoModel>(it->second);
    }
    void Show(const std::shared_ptr<MapInfoModel>& map) override { shown = map; }
    // Looks at the cell the step leads into: from (2, 3) with step (1, 0) it tests the cell at (3,
    // 3). With no map shown, nothing is closed.
    bool NextClosed(core::Vec3 pos, core::Vec3 step) const override {
        if (!shown) return false;
        const int cell = shown->GetIndex(core::Vec3{pos.x + step.x, pos.y + step.y, 0});
        for (int c : counterCells)
            if (c == cell) return true;
        return false;
    }
    bool StepBlocked(core::Vec3, core::Vec3) const override { return false; }
    std::vector<int> wallCells;  // cells nothing leaves (bullets stop in them)
    // Looks at the cell stood on and ignores the step. Unlike NextClosed, it answers true with no
    // map shown or a position off the map, and that test must come before GetIndex is asked for a
    // cell.
    bool LeaveBlocked(core::Vec3 pos, core::Vec3) const override {
        if (!shown || !shown->IsValidTilePos(pos)) return true;
        const int cell = shown->GetIndex(pos);
        for (int c : wallCells)
            if (c == cell) return true;
        return false;
    }
};

// Command lines.
inline Poly<CommandItemModel> At(Poly<CommandItemModel> line, int layer) {
    line->layer = layer;
    return line;
}
// Places the arguments in the parameter order of a variable command: SetVar(5, 10) gives {0, 0, 5,
// 0, 10, 0}, with op in the second place. VarCmd takes the whole list for other forms.
inline Poly<CommandItemModel> SetVar(int index, int value, int op = 0, int layer = 0) {
    VariableModel v;
    v.parm = {0, op, index, 0, value, 0};
    v.layer = layer;
    return Poly<CommandItemModel>(std::move(v));
}
inline Poly<CommandItemModel> VarCmd(std::vector<int> parm, int layer = 0) {
    VariableModel v;
    v.parm = std::move(parm);
    v.layer = layer;
    return Poly<CommandItemModel>(std::move(v));
}
inline Poly<CommandItemModel> More(int kind, int a = 0, int b = 0, int layer = 0) {
    MoreModel m;
    m.parm = {kind, a, b};
    m.layer = layer;
    return Poly<CommandItemModel>(std::move(m));
}
inline Poly<CommandItemModel> Text(const std::string& content, int place = 3, int layer = 0) {
    DialogModel d;
    d.place = place;
    d.content = content;
    d.layer = layer;
    return Poly<CommandItemModel>(std::move(d));
}
inline Poly<CommandItemModel> Branch(std::vector<int> parm, int layer = 0) {
    DecideModel d;
    d.parm = std::move(parm);
    d.layer = layer;
    return Poly<CommandItemModel>(std::move(d));
}
// For commands that need nothing but a layer. T does not appear in the arguments, so callers must
// name it.
template <class T>
Poly<CommandItemModel> Line(int layer) {
    T t;
    t.layer = layer;
    return Poly<CommandItemModel>(std::move(t));
}
inline Poly<CommandItemModel> Else(int layer) {
    return Line<ElseModel>(layer);
}
inline Poly<CommandItemModel> End(int layer) {
    return Line<JudgeEndModel>(layer);
}
inline Poly<CommandItemModel> Add(int layer) {
    return Line<AddModel>(layer);
}
inline Poly<CommandItemModel> LoopLine(int layer) {
    return Line<LoopModel>(layer);
}
// Adds the closing AddModel line at layer 0 itself, so callers leave it out; an empty vector still
// gives a list of one line.
inline CommandList List(std::vector<Poly<CommandItemModel>> lines) {
    CommandList list;
    for (auto& l : lines) list.push_back(std::move(l));
    list.push_back(Add(0));
    return list;
}

// Sets the trigger and the commands, and leaves the page's other fields at their defaults.
inline EventPageModel Page(int execute, CommandList list) {
    EventPageModel page;
    page.Execute = execute;
    page.CommandList = std::move(list);
    return page;
}
// The name follows from the id, so event 7 is "Ev7". Pages keep the order given.
inline MapElementModel Event(int id, int pos, RecordList<EventPageModel> pages) {
    MapElementModel e;
    e.Id = id;
    e.Pos = pos;
    e.Name = "Ev" + std::to_string(id);
    e.PageList = std::move(pages);
    return e;
}

}  // namespace rt
