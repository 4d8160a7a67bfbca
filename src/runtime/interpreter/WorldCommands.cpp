// Transfers, copies of event templates and move routes.
#include "data/CommandParams.h"
#include "runtime/events/EventManager.h"
#include "runtime/interpreter/CommandTable.h"
#include "runtime/interpreter/Params.h"

namespace Commands {

// Moves the hero or an event, or creates an event from a template. The mode decides whether map
// and cell are given directly or through variables.
void Execute(EventExecuteUpdate& run, const JumpModel& item) {
    using namespace JumpParm;
    const Params<6> parm(item.parm);
    EventManager& evm = *run.evmanager;
    // The caller picks the fallback for an unreadable variable: -1 marks a coordinate as absent, 0
    // stands in for the map.
    auto variable = [&](int index, int fallback) {
        const int* v = evm.Variable(index);
        return v ? *v : fallback;
    };
    int target = parm[kTarget];
    switch (parm[kMode]) {
        case Direct:
            if (target == EventTarget::kHero) {
                // The scene is loaded before the hero is placed, because the cell number refers to
                // the new map.
                evm.LoadSceneByID(parm[kMap]);
                evm.ChangeEventPos(0, parm[kCell]);
                return;
            }
            if (target == EventTarget::kThisEvent) target = run.eventid;
            // Common events have no place on the map, so there is nothing to move.
            if (target >= EventManager::kCommonIdBase) return;
            evm.ChangeEventPos(target, parm[kCell]);
            return;
        case FromVariables: {
            // Both coordinates are read before any scene is loaded.
            const int x = variable(parm[kCell], -1);
            const int y = variable(parm[kYVariable], -1);
            if (target == EventTarget::kHero) {
                evm.LoadSceneByID(variable(parm[kMap], 0));
            } else {
                if (target == EventTarget::kThisEvent) target = run.eventid;
                if (target >= EventManager::kCommonIdBase) return;
            }
            // Without a usable y, x is taken as a cell number: x 25 with y -1 means cell 25, while
            // x 5 with y 2 is a coordinate pair.
            if (y >= 0)
                evm.ChangeEventPos(target, x, y);
            else
                evm.ChangeEventPos(target, x);
            return;
        }
        case TemplateDirect:
            evm.CreateEvent(parm[kTemplate], parm[kCell]);
            return;
        // Every remaining mode lands here and reads the template's position from variables, with
        // the same rule for y.
        default: {
            const int x = variable(parm[kCell], -1);
            const int y = variable(parm[kYVariable], -1);
            if (y >= 0)
                evm.CreateEvent(parm[kTemplate], x, y);
            else
                evm.CreateEvent(parm[kTemplate], x);
            return;
        }
    }
}

void Execute(EventExecuteUpdate& run, const MoveModel& route) {
    EventManager& evm = *run.evmanager;
    // Any negative target means the running event itself.
    const int id = route.targetID < 0 ? run.eventid : route.targetID;
    MapActor* actor = evm.Actor(id);
    if (!actor) return;
    actor->Input(route);
    if (route.wait == 1) {
        RunWait wait;
        wait.kind = WaitKind::Route;
        // The wait records the actor's id, not the pointer, and is set only after the route has
        // been handed over.
        wait.actor = id;
        run.SetWait(wait);
    }
}

}  // namespace Commands
