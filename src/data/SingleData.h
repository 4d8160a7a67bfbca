#pragma once
// The shared state of the open project and of the running game. The editing
// clipboards live here for the whole run: nothing clears them, so a copy made
// in one project can be pasted into the next one opened. Each holds a copy made
// when copying; pasting takes a further copy (DeepCopy), so an entry pastes any
// number of times.
#include <optional>

#include "data/CommandModels.h"
#include "data/EventModels.h"

class SingleData {
  public:
    static inline std::optional<MapElementModel> eventcopy;
    static inline std::optional<EventPageModel> pagecopy;
    static inline std::optional<CommandList> commandcopy;
};
