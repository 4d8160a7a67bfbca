/*
 * Attaches pickers to the screen tree and holds one set of replaceable services shared by all
 * pickers.
 */
#include "editor/pickers/PickerBase.h"

#include "engine/Log.h"

PickerBase::Services PickerBase::DefaultSeams() {
    Services s;
    s.openToolCentre = [] { engine::Log::Info("no tool centre in this build"); };
    return s;
}

PickerBase::Services& PickerBase::Seams() {
    static Services seams = DefaultSeams();
    return seams;
}

// The fallback order is the given parent, the current screen, then the navigator itself when no
// screen is open.
void PickerBase::AttachState(UState* picker, UState* parent) {
    if (!picker) return;
    if (!parent) parent = statemanager()->CurState();
    if (parent)
        parent->AddChild(picker);
    else
        statemanager()->AddChild(picker);
}
