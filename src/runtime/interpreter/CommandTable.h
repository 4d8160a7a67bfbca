#pragma once
// The dispatch of command lines by type: one table over the closed list of
// command types the data layer registers. A type is either handled or declared a
// structural line that does nothing (insertion, case and end lines, route steps,
// goods lines, and the older records that are converted when read).
#include <string_view>
#include <vector>

#include "data/CommandModels.h"

class EventExecuteUpdate;

class CommandTable {
  public:
    using Handler = void (*)(EventExecuteUpdate& run, const CommandItemModel& item);

    // The handler of a type; null for a line that does nothing.
    static Handler Find(std::string_view type);
    static void Execute(EventExecuteUpdate& run, const CommandItemModel& item);

    static std::vector<std::string_view> HandledTypes();
    static std::vector<std::string_view> StructuralTypes();
};

// The handlers, in files named by their command family.
namespace Commands {
// Flow: text, choices, branches, loops and the additional command.
void Dialog(EventExecuteUpdate& run, const CommandItemModel& item);
void Option(EventExecuteUpdate& run, const CommandItemModel& item);
void Judge(EventExecuteUpdate& run, const CommandItemModel& item);
void LoopHead(EventExecuteUpdate& run, const CommandItemModel& item);
void More(EventExecuteUpdate& run, const CommandItemModel& item);
// Game values.
void Variable(EventExecuteUpdate& run, const CommandItemModel& item);
void Attr(EventExecuteUpdate& run, const CommandItemModel& item);
// World: transfers, copies, move routes.
void Jump(EventExecuteUpdate& run, const CommandItemModel& item);
void MoveList(EventExecuteUpdate& run, const CommandItemModel& item);
// Media: pictures and sound.
void Image(EventExecuteUpdate& run, const CommandItemModel& item);
void Audio(EventExecuteUpdate& run, const CommandItemModel& item);
// Screen: camera and effects, system operations, shops.
void Picture(EventExecuteUpdate& run, const CommandItemModel& item);
void SystemExe(EventExecuteUpdate& run, const CommandItemModel& item);
void Shop(EventExecuteUpdate& run, const CommandItemModel& item);
}  // namespace Commands
