// The commands that change game values: variables, switches, self switches, the
// countdown, inventory, gold and the hero (VariableModel), and the attributes of
// the hero and the fighters (AttrModel). Both run to completion and never wait.
#include "data/CheckedAccess.h"
#include "data/CommandParams.h"
#include "data/SingleData.h"
#include "runtime/events/EventManager.h"
#include "runtime/interpreter/CommandTable.h"
#include "runtime/interpreter/Operands.h"
#include "runtime/interpreter/Params.h"

namespace {

// A value given directly, or read from a variable when the flag is 1; none for a
// variable index outside the list (the command is then skipped).
std::optional<int> Amount(EventManager& evm, int value, int fromVariable) {
    if (fromVariable != 1) return value;
    const int* v = evm.Variable(value);
    if (!v) return std::nullopt;
    return *v;
}

// Applies one variable command; false when it ends early, without the page re-check.
bool ApplyVariable(EventExecuteUpdate& run, const Params<6>& parm) {
    using namespace VariableParm;
    EventManager& evm = *run.evmanager;
    if (!evm.savedata) return false;
    switch (parm[kKind]) {
        case Variable: {
            int* target = evm.Variable(parm[kVariable]);
            if (!target) return false;
            const int source = parm[kSource];
            if ((source == FromVariable && !evm.Variable(parm[kOperand])) ||
                (source == RandomBetweenVariables &&
                 (!evm.Variable(parm[kOperand]) || !evm.Variable(parm[kExtra]))))
                return false;
            const int v = Operands::GetVariableValue(evm, parm, run.eventid);
            const auto result = Operands::ApplyOperator(parm[kOperator], *target, v);
            if (!result) return false;
            // The operand may have re-read the list; look the target up again.
            *evm.Variable(parm[kVariable]) = *result;
            return true;
        }
        case Switch: {
            if (int* sw = evm.Switch(parm[kSwitch])) *sw = parm[kState];
            return true;
        }
        case SelfSwitch:
            if (run.eventid >= EventManager::kCommonIdBase) return false;
            if (parm[kSwitch] < 0 || parm[kSwitch] > 3) return true;
            evm.OperateIndepenes(run.eventid, parm[kSwitch], parm[kState] != 0 ? 1 : 0);
            return true;
        case Timer: {
            const auto n = Amount(evm, parm[kTimerSeconds], parm[kTimerFromVariable]);
            if (!n) return true;
            if (parm[kTimerStart] == 1)
                evm.StartTimer(*n);
            else
                evm.StopTimer();
            return true;
        }
        case Goods:
        case Weapons:
        case Armors: {
            const auto n = Amount(evm, parm[kAmount], parm[kAmountFromVariable]);
            if (!n) return true;
            const int type = parm[kKind] - Goods;
            if (parm[1] == 0)
                evm.savedata->AddCheck(type, parm[kRecord], *n);
            else
                evm.savedata->Sub(type, parm[kRecord], *n);
            return true;
        }
        case Gold: {
            const auto n = Amount(evm, parm[kGoldAmount], parm[kAmountFromVariable]);
            if (!n) return true;
            evm.savedata->AddGold(parm[1] == 0 ? *n : Operands::WrapSub(0, *n));
            return true;
        }
        case ChangeHero:
            if (evm.Ports().heroActions) evm.Ports().heroActions->ChangeModel(parm[kRole]);
            return true;
        default:
            return true;
    }
}

}  // namespace

namespace Commands {

void Execute(EventExecuteUpdate& run, const VariableModel& item) {
    const Params<6> parm(item.parm);
    if (!ApplyVariable(run, parm)) return;
    // A page or common event that the change enables is queued within this step.
    // Of the map's events only those whose pages read the changed value can
    // choose another page.
    using Input = EventManager::PageInput;
    EventManager& evm = *run.evmanager;
    switch (parm[VariableParm::kKind]) {
        case VariableParm::Variable:
            evm.CheckEventsReading(Input::Variable, parm[VariableParm::kVariable]);
            break;
        case VariableParm::Switch:
            evm.CheckEventsReading(Input::Switch, parm[VariableParm::kSwitch]);
            break;
        case VariableParm::SelfSwitch:
            evm.CheckEventsReading(Input::SelfSwitches, run.eventid);
            break;
        default:
            evm.CheckEventsReading(Input::None, 0);
            break;
    }
    evm.CheckComEvent();
}

void Execute(EventExecuteUpdate& run, const AttrModel& attr) {
    using namespace AttrParm;
    const Params<5> parm(attr.parm);
    EventManager& evm = *run.evmanager;
    HeroActions* hero = evm.Ports().heroActions;
    int n = parm[kAmount];
    if (parm[kFromVariable] != 0) {
        const int* v = evm.Variable(parm[kAmount]);
        n = v ? *v : 0;
    }
    const int signedAmount = parm[kSubtract] == 0 ? n : Operands::WrapSub(0, n);
    auto fighter = [&]() -> FighterValues* {
        int id = parm[kTargetOrAbility];
        if (id == EventTarget::kThisEvent) id = run.eventid;
        MapActor* actor = evm.Actor(id);
        return actor ? actor->Fighter() : nullptr;
    };
    switch (parm[kKind]) {
        case HP:
            if (FighterValues* f = fighter()) f->AddSubHp(signedAmount);
            return;
        case Experience:
            if (hero) hero->AddExp(signedAmount);
            return;
        case Level:
            if (hero) hero->AddLv(signedAmount);
            return;
        case Ability:
            if (hero && parm[kTargetOrAbility] >= 0 && parm[kTargetOrAbility] <= 4)
                hero->AddSubPow(parm[kTargetOrAbility], signedAmount);
            return;
        case Equipment:
            evm.WearEqui(parm[kRole], parm[kSlot], parm[kEquipment]);
            return;
        case FullRecovery:
            if (FighterValues* f = fighter()) f->FullHp();
            return;
        case HeroPicture:
            if (hero) hero->ChangeSkin(attr.path.value_or(""));
            return;
        default:
            return;
    }
}

}  // namespace Commands
