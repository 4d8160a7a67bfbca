/*
 * Works out the operands and results of commands that calculate with or compare game values.
 * GetVariableValue chooses a source and hands map lookups to GetVarVar, attributes to GetAttr2 and
 * draws to RandomBetween; a caller then passes the number to ApplyOperator. Nothing is stored
 * here: game state is read through the EventManager and SingleData. Missing objects mostly give 0,
 * failed map lookups give -1, and a zero divisor gives no value, so callers must test for that
 * before writing.
 */
#include "runtime/interpreter/Operands.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

#include "data/CheckedAccess.h"
#include "data/CommandParams.h"
#include "data/DataClock.h"
#include "data/SingleData.h"
#include "engine/Random.h"
#include "runtime/events/EventManager.h"
#include "services/util/TimesTamp.h"

namespace Operands {

namespace {
// Signed overflow is undefined in C++, while unsigned arithmetic wraps modulo 2^32. The Wrap
// functions therefore calculate in unsigned and convert back with S.
std::uint32_t U(int v) {
    return static_cast<std::uint32_t>(v);
}
int S(std::uint32_t v) {
    return static_cast<int>(v);
}
// Converting a float outside the int range is undefined, so such values are clamped first, and NaN
// and infinities become 0. The fraction is cut toward zero: 3.9 gives 3 and -3.9 gives -3.
int Truncate(float v) {
    if (!std::isfinite(v)) return 0;
    // The literal rounds to 2147483648 as a float, so this test must be >= to catch the first
    // value that does not fit.
    if (v >= 2147483647.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}
}  // namespace

// INT_MAX plus 1 gives INT_MIN.
int WrapAdd(int a, int b) {
    return S(U(a) + U(b));
}
int WrapSub(int a, int b) {
    return S(U(a) - U(b));
}
// Only the low 32 bits are kept: 65536 times 65536 gives 0.
int WrapMul(int a, int b) {
    return S(U(a) * U(b));
}

std::optional<int> Divide(int a, int b) {
    if (b == 0) return std::nullopt;
    // The true quotient, 2147483648, does not fit in an int, and the plain division would be
    // undefined.
    if (a == INT_MIN && b == -1) return INT_MIN;
    return a / b;
}

std::optional<int> Remainder(int a, int b) {
    if (b == 0) return std::nullopt;
    // Every number divides evenly by -1. Answering early avoids INT_MIN % -1, which is undefined.
    if (b == -1) return 0;
    return a % b;
}

// Only division and remainder can yield no value; callers must leave the variable alone in that
// case.
std::optional<int> ApplyOperator(int op, int current, int operand) {
    using namespace VariableParm;
    switch (op) {
        case Set:
            return operand;
        case Add:
            return WrapAdd(current, operand);
        case Sub:
            return WrapSub(current, operand);
        case Mul:
            return WrapMul(current, operand);
        case Div:
            return Divide(current, operand);
        case Mod:
            return Remainder(current, operand);
        default:
            return current;
    }
}

bool CompareValues(int left, int op, int right) {
    switch (op) {
        case Compare::kGreater:
            return left > right;
        case Compare::kLess:
            return left < right;
        case Compare::kEqual:
            return left == right;
        case Compare::kGreaterOrEqual:
            return left >= right;
        case Compare::kLessOrEqual:
            return left <= right;
        case Compare::kNotEqual:
            return left != right;
        default:
            return false;
    }
}

int RandomBetween(engine::Random& random, int lower, int upper) {
    // Equal bounds return before the generator is used, so they consume no draw.
    if (lower == upper) return lower;
    // Range needs its bounds in order: 5 and 2 become 2 and 5, which can give 2, 3 or 4.
    if (upper < lower) std::swap(lower, upper);
    return random.Range(lower, upper);
}

int GetVarVar(const EventManager& evm, int value, int type) {
    using namespace VariableParm;
    if (type >= Layer1Tile && type <= Layer3Tile) {
        if (!evm.mapdata || !evm.mapdata->MapTileList) return -1;
        const auto* layer = CheckedAt(*evm.mapdata->MapTileList, type - 1);
        if (!layer) return -1;
        // The cell is checked against the map's size first; CheckedGet then also covers a layer
        // holding fewer entries than the map has cells.
        if (value < 0 || value >= CellCount(*evm.mapdata)) return -1;
        return CheckedGet(*layer, value, -1);
    }
    if (type == EventId) {
        if (!evm.mapdata) return -1;
        if (value < 0 || value >= CellCount(*evm.mapdata)) return -1;
        // List order decides when several actors share a cell: the first match wins.
        for (const auto& actor : evm.eventlist) {
            if (evm.mapdata->GetIndex(actor->Position()) == value) return actor->mindex;
        }
        return -1;
    }
    return value;
}

int GetAttr2(EventManager& evm, int id, int parm, int ownEvent) {
    // A common event has no actor of its own, so "this event" falls back to id 0, the hero.
    // GetVariableValue's position branch returns 0 in the same case instead.
    if (id == EventTarget::kThisEvent) id = ownEvent >= EventManager::kCommonIdBase ? 0 : ownEvent;
    if (parm == 0 || parm == 1) {
        // Level and experience are read from the hero's saved record, so any other id gives 0. A
        // stored level of 4 is returned as 5.
        if (id != 0 || !SingleData::actor) return 0;
        // Levels count from 1 here; a saved level at the top of the range stays there.
        return parm == 0 ? WrapAdd(std::min(SingleData::actor->level, INT_MAX - 1), 1)
                         : SingleData::actor->exp;
    }
    MapActor* actor = evm.Actor(id);
    FighterValues* fighter = actor ? actor->Fighter() : nullptr;
    if (!fighter) return 0;
    // The refresh must come before the switch, or the hero's figures would be read as they stood
    // before it.
    if (id == 0 && evm.Ports().heroActions) evm.Ports().heroActions->RefreshData();
    switch (parm) {
        case 2:
            return fighter->Hp();
        case 3:
            return fighter->MaxHp();
        case 4:
            return fighter->Attack();
        case 5:
            return fighter->Defence();
        case 6:
            return fighter->Agility();
        case 7:
            return fighter->Luck();
        case 8:
            return fighter->Camp();
        default:
            return 0;
    }
}

// An unreadable variable counts as 0 here. A command that must be skipped in that case has to
// check the index before calling, as ApplyVariable does.
int GetVariableValue(EventManager& evm, const Params<6>& parm, int ownEvent) {
    using namespace VariableParm;
    // The meaning of these two depends on the source: value and lookup type, lower and upper
    // bound, or id and property.
    const int a = parm[kOperand];
    const int b = parm[kExtra];
    auto variable = [&](int index) {
        const int* v = evm.Variable(index);
        return v ? *v : 0;
    };
    // A generator supplied through the ports takes precedence; the shared one is the fallback.
    engine::Random& random = evm.Ports().random ? *evm.Ports().random : engine::Random::Shared();
    switch (parm[kSource]) {
        case Constant:
            // With a = 12 and b = 2 this returns the tile at cell 12 of the second layer; with b =
            // 0 it returns 12 itself.
            return GetVarVar(evm, a, b);
        case FromVariable:
            return GetVarVar(evm, variable(a), b);
        case Random:
            return RandomBetween(random, a, b);
        case GoodsHeld: {
            const GoodsSaveInfo* held =
                evm.savedata ? evm.savedata->GetSave(ItemKind::kGoods, a) : nullptr;
            return held ? held->count : 0;
        }
        case EventProperty: {
            int id = a;
            if (id == EventTarget::kThisEvent) {
                if (ownEvent >= EventManager::kCommonIdBase) return 0;
                id = ownEvent;
            }
            const MapActor* actor = evm.Actor(id);
            if (!actor) return 0;
            const core::Vec3 p = actor->Position();
            switch (b) {
                case 0:
                    return Truncate(p.x);
                case 1:
                    // The sign is turned so that positions below the origin read as positive: a y
                    // of -3.5 gives 3.
                    return Truncate(-p.y);
                case 2:
                    return actor->Facing();
                case 3:
                    return Truncate(evm.Hud().GetScreenPos(p).x);
                case 4:
                    return Truncate(evm.Hud().GetScreenPos(p).y);
                case 5:
                    return evm.mapdata ? evm.mapdata->GetIndex(p) : 0;
                default:
                    return 0;
            }
        }
        case OtherValue: {
            switch (a) {
                case 0:
                    return evm.mapdata ? evm.mapdata->MapID : 0;
                case 1:
                    return evm.savedata ? evm.savedata->gold : 0;
                case 2:
                    return evm.savedata ? evm.savedata->timer : 0;
                case 3:
                    return evm.mapdata ? evm.mapdata->Width : 0;
                case 4:
                    return evm.mapdata ? evm.mapdata->Height : 0;
                case 5:
                    return Truncate(evm.gametimer);
                case 6:
                    return TimesTamp::ConvertDateTimeInt(DataClock::Now());
                default:
                    return 0;
            }
        }
        case FighterAttribute:
            return GetAttr2(evm, a, b, ownEvent);
        case RandomBetweenVariables:
            // The bounds are the variables' contents, with the upper one excluded: contents 1 and
            // 7 give 1 to 6.
            return RandomBetween(random, variable(a), variable(b));
        default:
            return 0;
    }
}

}  // namespace Operands
