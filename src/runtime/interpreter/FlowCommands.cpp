// Text, choices, branches, loops and the additional command: the commands that
// shape the flow of a run.
#include <algorithm>

#include "data/CheckedAccess.h"
#include "data/CommandBlocks.h"
#include "data/CommandParams.h"
#include "data/SingleData.h"
#include "runtime/events/EventManager.h"
#include "runtime/interpreter/CommandTable.h"
#include "runtime/interpreter/Conditions.h"
#include "runtime/interpreter/Operands.h"
#include "runtime/interpreter/Params.h"

namespace {

RunWait BoxWait() {
    RunWait wait;
    wait.kind = WaitKind::Box;
    return wait;
}

}  // namespace

namespace Conditions {

bool GetJv(EventManager& evm, const Params<6>& parm) {
    using namespace DecideParm;
    const int* subject = evm.Variable(parm[kSubject]);
    // A missing variable makes the condition false whatever the comparison is, even one for
    // inequality.
    if (!subject) return false;
    return GetJv2(evm, *subject, parm);
}

bool GetJv2(EventManager& evm, int count, const Params<6>& parm) {
    using namespace DecideParm;
    int right = parm[kValue];
    // Here parm[kValue] is the number of a variable, not the value itself.
    if (parm[kValueFromVariable] == 1) {
        const int* v = evm.Variable(parm[kValue]);
        if (!v) return false;
        right = *v;
    }
    return Operands::CompareValues(count, parm[kCondition], right);
}

bool Evaluate(EventManager& evm, const Params<6>& parm, int ownEvent) {
    using namespace DecideParm;
    switch (parm[kKind]) {
        case Variable:
            return GetJv(evm, parm);
        case Switch: {
            const int* sw = evm.Switch(parm[kSubject]);
            // A switch that does not exist fails the test for off as well as the test for on.
            return sw && *sw == parm[kCondition];
        }
        case SelfSwitch: {
            // Common events have no self switches, and the 32 switches are the bits of one int, so
            // the number must lie in 0 to 31.
            if (ownEvent >= EventManager::kCommonIdBase || parm[kSubject] < 0 ||
                parm[kSubject] > 31)
                return false;
            const unsigned bits = static_cast<unsigned>(evm.SelfSwitches(ownEvent));
            // With bits 5 (binary 101), switch 2 reads 1 and switch 1 reads 0.
            return static_cast<int>((bits >> parm[kSubject]) & 1u) == parm[kCondition];
        }
        case Timer:
            // The fraction is cut off: 9.9 seconds left compares as 9.
            return GetJv2(evm, static_cast<int>(evm.timer), parm);
        case Goods:
        case Weapon:
        case Armor: {
            // Goods gives 0; Weapon and Armor must follow it directly in the enumeration to give
            // the 1 and 2 that CheckEqui expects.
            const int type = parm[kKind] - Goods;
            // Condition 2 asks whether the item is equipped, or bound to a shortcut button for
            // type 0; the count and the right-hand value are not used.
            if (parm[kCondition] == 2) return evm.CheckEqui(type, parm[kSubject]);
            const GoodsSaveInfo* held =
                evm.savedata ? evm.savedata->GetSave(type, parm[kSubject]) : nullptr;
            // An item not held counts 0, so "at least 1" is false for it.
            return GetJv2(evm, held ? held->count : 0, parm);
        }
        case Gold:
            return GetJv2(evm, evm.savedata ? evm.savedata->gold : 0, parm);
        default:
            // Every kind not listed above ends up here, unknown numbers included.
            return evm.savedata && evm.savedata->roleID == parm[kSubject];
    }
}

}  // namespace Conditions

namespace Commands {

void Execute(EventExecuteUpdate& run, const DialogModel& text) {
    EventManager& evm = *run.evmanager;
    // The remainder picks the box and values from 4 up turn the wait flag off: place 6 gives a =
    // 2, so dialog position 1 without waiting. Remainder 0 is the small box at an actor.
    const int a = text.place % 4;
    const bool wait = text.place < 4;
    const std::string content = text.content.value_or("");
    if (a <= 0) {
        const int id = text.targetID < 0 ? run.eventid : text.targetID;
        core::Vec3 anchor{};
        if (const MapActor* actor = evm.Actor(id)) {
            anchor = actor->Position();
            anchor.y += 0.8f * actor->SpriteHeight();
        }
        run.SetWait(BoxWait());
        evm.Hud().ShowMini(anchor, content, text.speed, wait);
        return;
    }
    // Set before the HUD call, so that a callback fired during the call is not overwritten by a
    // new wait.
    run.SetWait(BoxWait());
    // The HUD may keep the callback longer than the run lives; a weak reference neither prolongs
    // the run nor dangles.
    std::weak_ptr<EventExecuteUpdate> weak = run.weak_from_this();
    evm.Hud().ShowDialog(
        a - 1, text.showBg == 1, content, text.speed,
        [weak] {
            if (auto self = weak.lock()) self->ClearWait();
        },
        wait);
}

void Execute(EventExecuteUpdate& run, const OptionModel& choice) {
    EventManager& evm = *run.evmanager;
    const int depth = run.CurrentDepth();
    const int layer = choice.layer;
    const CommandList* list = run.Current().commandlist;
    std::weak_ptr<EventExecuteUpdate> weak = run.weak_from_this();
    run.SetWait(BoxWait());
    // The answer can come after this step, so the callback takes depth, layer and list by value;
    // references to the fragment or the command could be stale by then.
    evm.Hud().ShowOption(choice.optionlist, [weak, depth, layer, list](int k) {
        auto self = weak.lock();
        if (!self) return;
        auto* ef = self->FragmentAt(depth);
        // The stack may have changed since the question was shown; a fragment over another list
        // must not be moved.
        if (!ef || ef->commandlist != list) return;
        const CommandBlocks::Index& blocks = self->Blocks(*list);
        const int b = blocks.FindElse(ef->index, ef->end, layer, k);
        const int e2 = b >= ef->end ? ef->end : blocks.FindElseOrEnd(b + 1, ef->end, layer);
        const int end = ef->end;
        const int judgeEnd = blocks.FindEnd(e2, end, layer);
        ef->index = judgeEnd;
        self->Push(*list, b, e2, false);
    });
}

void Execute(EventExecuteUpdate& run, const DecideModel& item) {
    using namespace DecideParm;
    const Params<6> parm(item.parm);
    auto& cu = run.Current();
    const CommandList& list = *cu.commandlist;
    const int i = cu.index;
    const int layer = item.layer;
    const CommandBlocks::Index& blocks = run.Blocks(list);
    const int e = blocks.FindEnd(i + 1, cu.end, layer);
    // An otherwise line missing from the block ends the branch at its own end line.
    const int otherwise = std::min(blocks.FindElse(i + 1, cu.end, layer, 0), e);
    const bool holds = Conditions::Evaluate(*run.evmanager, parm, run.eventid);
    // Must come before Push, since cu refers into the stack's vector. DoEvent then steps over the
    // end line.
    cu.index = e;
    if (holds)
        run.Push(list, i + 1, parm[kHasElse] == 1 ? otherwise : e, false);
    else if (parm[kHasElse] == 1)
        run.Push(list, otherwise + 1 > e ? e : otherwise + 1, e, false);
}

void Execute(EventExecuteUpdate& run, const LoopModel& item) {
    auto& cu = run.Current();
    const CommandList& list = *cu.commandlist;
    const int i = cu.index;
    const int e = run.Blocks(list).FindEnd(i + 1, cu.end, item.layer);
    // The parent already stands on the end line while the body repeats, so leaving the loop needs
    // only a pop. If Push refuses, the loop is skipped.
    cu.index = e;
    run.Push(list, i + 1, e, true);
}

void Execute(EventExecuteUpdate& run, const MoreModel& item) {
    using namespace MoreParm;
    const Params<3> parm(item.parm);
    EventManager& evm = *run.evmanager;
    switch (parm[kKind]) {
        case Wait: {
            RunWait wait;
            wait.kind = WaitKind::Frames;
            wait.budget = evm.FrameTime() * static_cast<float>(CommandFrames(parm[1]));
            run.SetWait(wait);
            return;
        }
        case CommonEvent: {
            if (!SingleData::comeves) return;
            for (const CommonEvModel& common : *SingleData::comeves) {
                if (common.id != parm[1]) continue;
                // The new fragment points into this list, so the run must share its ownership. The
                // called lines run under the caller's eventid, and their self-switch tests read
                // the caller's switches.
                run.KeepAlive(SingleData::comeves);
                run.Push(common.commandList, 0, static_cast<int>(common.commandList.size()), false);
                return;
            }
            return;
        }
        case Animation: {
            const int id = parm[1] < 0 ? run.eventid : parm[1];
            const MapActor* actor = evm.Actor(id);
            if (actor && evm.Ports().animations)
                evm.Ports().animations->PlayAnimation(parm[2], actor->Position(), 1);
            return;
        }
        case Stop:
            // Ends the whole run, even from inside a called common event.
            run.StopAll();
            return;
        case NumberInput: {
            const int index = parm[1];
            EventManager* manager = &evm;
            run.SetWait(BoxWait());
            // The callback holds the manager by plain pointer, so the manager must outlive the
            // open input. The checks run after the value is stored, so they see it.
            evm.Hud().ShowInputText([manager, index](int value) {
                if (int* variable = manager->Variable(index)) *variable = value;
                manager->CheckEvent();
                manager->CheckComEvent();
            });
            return;
        }
        case SetEventId:
            // Mode 0 takes the number itself, 1 reads it from a variable, and any other value
            // restores the id the run began with. Later lines that mean "this event" follow the
            // new id.
            if (parm[2] == 0) {
                run.eventid = parm[1];
            } else if (parm[2] == 1) {
                if (const int* v = evm.Variable(parm[1])) run.eventid = *v;
            } else {
                run.eventid = run.oldid();
            }
            return;
        case Tap: {
            RunWait wait;
            wait.kind = WaitKind::Tap;
            wait.variable = parm[1];
            wait.mode = parm[2];
            run.SetWait(wait);
            return;
        }
        case LeaveLoop:
            // The search does not stop at a common event's edge: called from inside a loop, the
            // common event is left together with that loop.
            run.BreakLoop();
            return;
        default:
            return;
    }
}

}  // namespace Commands
