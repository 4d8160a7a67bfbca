#pragma once
// The arithmetic and comparisons of the variable and branch commands, and the
// readers of their operands. Integer maths wraps like 32-bit machine integers.
#include <optional>

#include "data/MapModels.h"
#include "runtime/interpreter/Params.h"

class EventManager;
namespace engine {
class Random;
}

namespace Operands {

int WrapAdd(int a, int b);
int WrapSub(int a, int b);
int WrapMul(int a, int b);
// Quotient cut toward zero; INT_MIN / -1 wraps to INT_MIN. None for a zero divisor.
std::optional<int> Divide(int a, int b);
// Remainder with the sign of a; INT_MIN % -1 is 0. None for a zero divisor.
std::optional<int> Remainder(int a, int b);

// The variable operators 0 set, 1 add, 2 subtract, 3 multiply, 4 divide, 5 remainder.
// None: a zero divisor, the command ends without change. Any other operator keeps
// the value.
std::optional<int> ApplyOperator(int op, int current, int operand);

// Operator codes 0 >, 1 <, 2 ==, 3 >=, 4 <=, 5 !=, the tested value on the left;
// false for another code.
bool CompareValues(int left, int op, int right);

// A random whole number from lower (included) to upper (excluded); equal bounds
// give lower, reversed ones are swapped.
int RandomBetween(engine::Random& random, int lower, int upper);

// The map lookup applied to a constant or variable operand: 1 to 3 the tile number
// at cell `value` of layer type - 1 (-1 outside the layer), 4 the list position of
// the first actor on that cell (-1 none), any other type the value itself.
int GetVarVar(const EventManager& evm, int value, int type);

// An attribute of an actor: 0 the hero's shown level, 1 its experience, 2 to 8 a
// fighter's HP, maximum HP, attack, defence, agility, luck and camp; 0 otherwise.
int GetAttr2(EventManager& evm, int id, int parm, int ownEvent);

// The operand of a variable operation from the command's six parameters.
int GetVariableValue(EventManager& evm, const Params<6>& parm, int ownEvent);

}  // namespace Operands
