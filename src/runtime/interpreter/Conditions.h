#pragma once
// The branch conditions: a value against the command's right-hand side.
#include "runtime/interpreter/Params.h"

class EventManager;

namespace Conditions {
// Variable parm[1] against the right-hand value; false for an invalid index.
bool GetJv(EventManager& evm, const Params<6>& parm);
// A count against the right-hand value (parm[3], or variable parm[3] when parm[4] is 1).
bool GetJv2(EventManager& evm, int count, const Params<6>& parm);
// The whole condition of a branch for a run whose own event is ownEvent.
bool Evaluate(EventManager& evm, const Params<6>& parm, int ownEvent);
}  // namespace Conditions
