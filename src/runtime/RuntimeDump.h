#pragma once
// The "runtime" section of the state dump: the run state, the three run queues,
// the current wait, the save game's values, every actor, the front text box, the
// camera, the pictures and the quit state; sorted and stable, so a scenario can be
// checked frame by frame from outside.
#include <string>

#include "engine/StateDump.h"

class EventManager;

void DumpRuntime(const EventManager& evm, std::string& out);
// Adds the section to a dump; the manager must outlive it (remove the id first).
engine::StateDump::Id AddRuntimeSection(engine::StateDump& dump, const EventManager& evm);
