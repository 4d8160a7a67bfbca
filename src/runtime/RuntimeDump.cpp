/*
 * Writes the state of a running game as text lines appended to one string. DumpRuntime takes its
 * values from the event manager, the HUD and camera reached through its ports, and a few
 * program-wide holders such as SingleData, BulletPool and GameLaunch. The small helpers above it
 * each append a line or format one value, so numbers and texts look alike throughout.
 * AddRuntimeSection hooks the whole into a state dump as a callback. Parts that may be absent are
 * tested first, and then either print a placeholder or leave their lines out.
 */
#include "runtime/RuntimeDump.h"

#include <cstdio>
#include <optional>

#include "data/Config.h"
#include "data/SingleData.h"
#include "runtime/effects/BulletPool.h"
#include "runtime/events/EventManager.h"
#include "runtime/launch/GameLaunch.h"
#include "runtime/ports/ICombat.h"
#include "runtime/ports/MapActor.h"

namespace {

// Each value follows a space, so 3 and 5 under "tone" give "tone 3 5", and an empty vector still
// leaves its name on a line of its own.
void Ints(std::string& out, const char* name, const std::vector<int>& values) {
    out += name;
    for (int v : values) out += " " + std::to_string(v);
    out += "\n";
}

void Queue(std::string& out, const char* name, const EventManager::RunList& list) {
    out += name;
    out += list.empty() ? " empty\n" : "\n";
    // A null entry gets a line too, so the lines below the name match the queue's entries one for
    // one and in order.
    for (const RunPtr& run : list) {
        if (!run) {
            out += "  null\n";
            continue;
        }
        out += "  run " + std::to_string(run->oldid()) + " page " + std::to_string(run->eventpage) +
               " own " + std::to_string(run->eventid) + " wait " + WaitKindName(run->Wait().kind);
        const auto& fragments = run->Fragments();
        out += " depth " + std::to_string(fragments.size());
        // Just the last fragment's position is written, as index/end. The test is needed because
        // back() on an empty container is undefined; such a run ends at "depth 0".
        if (!fragments.empty())
            out += " line " + std::to_string(fragments.back().index) + "/" +
                   std::to_string(fragments.back().end);
        out += "\n";
    }
}

// Fixed at four decimals, so 1.5 always reads "1.5000" and dumps can be compared as text. snprintf
// stops at the buffer's size, terminator included.
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(v));
    return buf;
}

// One line a text: a line break or a backslash inside it is written as "\n" or "\\".
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The backslash has to be escaped along with the breaks: otherwise a text holding a real
        // backslash and an "n" would read the same as a line break.
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

// A missing or empty text becomes "-", so the labels and values of a space-separated line keep
// their places.
std::string Name(const Text& text) {
    return text && !text->empty() ? OneLine(*text) : "-";
}

// Each entry is written as id, "x", count: two of item 3 give "3x2".
void Items(std::string& out, const char* name, const std::vector<GoodsSaveInfo>& list) {
    out += name;
    for (const auto& item : list)
        out += " " + std::to_string(item.id) + "x" + std::to_string(item.count);
    out += "\n";
}

}  // namespace

// Appends to `out` without clearing it, so text already there stays in front.
void DumpRuntime(const EventManager& evm, std::string& out) {
    const RunHud* hud = evm.Ports().hud;
    out += "isRun " + std::to_string(hud ? hud->RunState() : 0) + "\n";
    Queue(out, "main", evm.MainThreadList);
    Queue(out, "parallel", evm.MultiThreadList);
    Queue(out, "common", evm.ComThreadList);
    // Null both for an empty queue and for a null first entry; the wait line prints "none" in
    // either case.
    const RunPtr head = evm.MainThreadList.empty() ? nullptr : evm.MainThreadList.front();
    out += std::string("wait ") + (head ? WaitKindName(head->Wait().kind) : "none") + "\n";
    // Without a HUD a default Shown stands in, so the box, number field and picture lines below
    // are still written.
    const RunHud::Shown shown = hud ? hud->Showing() : RunHud::Shown{};
    // With no save loaded, everything from the "save" line to "pictures" is left out, while the
    // sections after it still appear.
    if (const auto& save = evm.savedata) {
        out += "save mapID " + std::to_string(save->mapID) + " Bgm " + Name(save->Bgm) + " Evn " +
               Name(save->Evn) + " bp " + std::to_string(save->bp) + " ep " +
               std::to_string(save->ep) + " inputhide " + std::to_string(save->inputhide) +
               " hphide " + std::to_string(save->hphide) + " scale " + std::to_string(save->scale) +
               "\n";
        Ints(out, "variables", save->variables);
        Ints(out, "switches", save->switches);
        // Only events with a non-zero value are listed, as id:value; the full list with its zeros
        // follows under "eventlist".
        out += "selfswitches";
        for (const auto& event : save->eventlist)
            if (event.indepenes != 0)
                out += " " + std::to_string(event.id) + ":" + std::to_string(event.indepenes);
        out += "\n";
        out += "eventlist " + std::to_string(save->eventlist.size()) + "\n";
        for (const auto& event : save->eventlist)
            out += "  event " + std::to_string(event.id) + " dir " + std::to_string(event.dir) +
                   " pos " + std::to_string(event.pos) + " speed " + std::to_string(event.speed) +
                   " indepenes " + std::to_string(event.indepenes) + " frequ " +
                   std::to_string(event.frequ) + "\n";
        Items(out, "items", save->items);
        Items(out, "weapons", save->weapons);
        Items(out, "armors", save->armors);
        out += "gold " + std::to_string(save->gold) + "\n";
        // What the player sees of the countdown, not the saved whole seconds.
        out += "countdown " + (evm.lastt <= -1 ? std::string("stopped") : Num(evm.timer)) +
               " shown " + (shown.timer ? "1" : "0") + " text " + OneLine(shown.timerText) + "\n";
        Ints(out, "tone", save->color);
        out += "weather " + std::to_string(save->weather) + " power " +
               std::to_string(save->power) + "\n";
        out += "pictures";
        for (const auto& img : save->imgs) {
            out += " [";
            // The space goes between numbers only, so numbers 1 and 2 with path "a" give "[1 2
            // a]".
            for (std::size_t i = 0; i < img.ii.size(); ++i)
                out += (i ? " " : "") + std::to_string(img.ii[i]);
            out += " " + img.path.value_or("") + "]";
        }
        out += "\n";
    }
    // Without map data the cell reads -1. A negative mindex gives page -1 directly, so
    // ActivePageIndex is not asked about it.
    for (const auto& [id, actor] : evm.eventDic) {
        const core::Vec3 p = actor->Position();
        out += "actor " + std::to_string(id) + " pos " + Num(p.x) + "," + Num(p.y) + " cell " +
               std::to_string(evm.mapdata ? evm.mapdata->GetIndex(p) : -1) + " facing " +
               std::to_string(actor->Facing()) + " state " + actor->StateName() + " route " +
               (actor->RouteRunning() ? "1" : "0") + " speed " + Num(actor->MoveSpeed()) +
               " frequency " + std::to_string(actor->MoveFrequency()) + " page " +
               std::to_string(actor->mindex < 0 ? -1 : evm.ActivePageIndex(actor->mindex)) + "\n";
    }
    // The party member's progress and every fighter's HP: what a fight leaves behind.
    if (const ActorModel* member = SingleData::actor.get())
        out += "hero level " + std::to_string(member->level) + " exp " +
               std::to_string(member->exp) + " hp " + std::to_string(member->hp) + "\n";
    // A second pass over the same actors keeps the fighter lines together after the actor lines.
    // Actors without fighter values are skipped, and one without a combat part reads "dead 0".
    for (const auto& [id, actor] : evm.eventDic) {
        const FighterValues* fighter = actor->Fighter();
        if (!fighter) continue;
        const ICombat* combat = actor->Combat();
        out += "fighter " + std::to_string(id) + " hp " + std::to_string(fighter->Hp()) + "/" +
               std::to_string(fighter->MaxHp()) + " camp " + std::to_string(fighter->Camp()) +
               " dead " + (combat && combat->IsDead() ? "1" : "0") + "\n";
    }
    // Bullets in flight, where they are: they fly on whatever the run state.
    out += "bullets";
    // Existing() may give null, which leaves the bare word "bullets". The loop starts at 1, so a
    // list's entry 0 is never printed, and the null and IsReady tests come before the position is
    // read.
    if (BulletPool* bullets = BulletPool::Existing())
        for (const auto& [record, list] : bullets->pool)
            for (std::size_t i = 1; i < list.size(); ++i)
                if (const BulletSolid* b = list[i].Get(); b && b->IsReady()) {
                    const engine::Vec3 at = b->Object()->Position();
                    out += " " + Num(at.x) + "," + Num(at.y);
                }
    out += "\n";
    out += "box " + (hud ? hud->FrontBox() : std::string()) + "\n";
    // The entry count comes first, then one "content" line per entry, so a reader knows how many
    // lines belong to the box.
    out += "frontbox type " + std::to_string(shown.boxType) + " entries " +
           std::to_string(shown.boxContent.size()) + "\n";
    for (const auto& entry : shown.boxContent) out += "  content " + OneLine(entry) + "\n";
    out += "numberfield " + OneLine(shown.numberField) + "\n";
    out += "shownpictures";
    for (int number : shown.pictures) out += " " + std::to_string(number);
    out += "\n";
    out += std::string("hppanel ") + (shown.info ? "1" : "0") + " controller " +
           (shown.controller ? "1" : "0") + "\n";
    out += "gametimer " + Num(evm.gametimer) + "\n";
    if (const GameCamera* camera = evm.Ports().camera) {
        // The camera may have no position, which prints "-" while size and zoom are still given;
        // with no camera at all the whole line is missing.
        const std::optional<core::Vec3> at = camera->Position();
        out += "camera pos " + (at ? Num(at->x) + "," + Num(at->y) : std::string("-")) + " size " +
               Num(camera->Size()) + " zoom " + Num(camera->Zoom()) + " zooming " +
               (camera->Zooming() ? "1" : "0") + "\n";
    }
    out += std::string("isDebug ") + (Config::isDebug ? "1" : "0") + " quit " +
           (GameLaunch::QuitRequested() ? "1" : "0") + "\n";
}

// The callback holds a reference to the manager, not a copy of its values, so each call reports
// the state at that moment.
engine::StateDump::Id AddRuntimeSection(engine::StateDump& dump, const EventManager& evm) {
    return dump.Add("runtime", [&evm](std::string& out) { DumpRuntime(evm, out); });
}
