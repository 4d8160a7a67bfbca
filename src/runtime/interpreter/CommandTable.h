#pragma once
// The dispatch of command lines: one visit over the closed list of command
// classes the data layer registers (VisitCommand). A class whose line role is
// one a run acts on (IsExecutable) is handled by its Commands::Execute
// overload, and a class of that role without one does not compile; every
// other line (insertion, case and closing lines, route steps, goods lines,
// and the older records that are converted when read) does nothing.
#include <string_view>
#include <vector>

#include "data/CommandModels.h"

class EventExecuteUpdate;

class CommandTable {
  public:
    using Handler = void (*)(EventExecuteUpdate& run, const CommandItemModel& item);

    // The handler of the class named `type`; null for a line that does nothing.
    static Handler Find(std::string_view type);
    static void Execute(EventExecuteUpdate& run, const CommandItemModel& item);

    static std::vector<std::string_view> HandledTypes();
    static std::vector<std::string_view> StructuralTypes();
};

// The handlers, one overload a class, in files named by their command family.
namespace Commands {
// Flow: text, choices, branches, loops and the additional command.
void Execute(EventExecuteUpdate& run, const DialogModel& text);
void Execute(EventExecuteUpdate& run, const OptionModel& choice);
void Execute(EventExecuteUpdate& run, const DecideModel& item);
void Execute(EventExecuteUpdate& run, const LoopModel& item);
void Execute(EventExecuteUpdate& run, const MoreModel& item);
// Game values.
void Execute(EventExecuteUpdate& run, const VariableModel& item);
void Execute(EventExecuteUpdate& run, const AttrModel& attr);
// World: transfers, copies, move routes.
void Execute(EventExecuteUpdate& run, const JumpModel& item);
void Execute(EventExecuteUpdate& run, const MoveModel& route);
// Media: pictures and sound.
void Execute(EventExecuteUpdate& run, const PhotoModel& photo);
void Execute(EventExecuteUpdate& run, const AudioModel& audio);
// Screen: camera and effects, system operations, shops.
void Execute(EventExecuteUpdate& run, const PictureModel& item);
void Execute(EventExecuteUpdate& run, const SysEveModel& item);
void Execute(EventExecuteUpdate& run, const ShopModel& item);
}  // namespace Commands
