/*
 * Builds the one-line text that shows a command in a list. ToString visits the command as its
 * exact class, LineOf picks the Line overload for that class, and the overload fills a pattern
 * with labels from EventConst and names from SingleData. Parameters are read through P and labels
 * through L, so a short parameter list or an unknown code gives 0 or an empty text. In most
 * patterns brackets set a name apart from a plain number. The texts are built anew on each call
 * and depend on the project data held by SingleData.
 */
#include "data/CommandDisplay.h"

#include "data/CheckedAccess.h"
#include "data/CommandParams.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "data/TextFormat.h"

namespace {
using TextFormat::Format;
using TextFormat::Num;

// A parameter missing from a short list reads as 0, and the switches below treat it like a written
// 0.
int P(const std::vector<int>& parm, int position) {
    return CheckedGet(parm, position, 0);
}
// The code is a long long so that callers can add an offset to an int without overflow. The result
// refers to the label in the list or to a static empty text, so callers may keep it by reference.
const std::string& L(const EventConst::Texts& list, long long code) {
    return CheckedLabel(list, code);
}
std::string Var(int index) {
    return SingleData::VariableName(index);
}
std::string Ev(int target) {
    return SingleData::GetEventName(target);
}

// Goods, weapon or armor names by item kind.
std::string ItemName(int kind, int id) {
    switch (kind) {
        case ItemKind::kGoods:
            return SingleData::GetGoodName(id);
        case ItemKind::kWeapon:
            return SingleData::GetWeaponName(id);
        case ItemKind::kArmor:
            return SingleData::GetArmorName(id);
        default:
            return "";
    }
}

// A value read as a variable number: its name, or Overrun when the list lacks it.
std::string VarOrOverrun(int index, bool* overrun) {
    // Sets the flag but never clears it, so one flag can gather the result of several calls; the
    // caller starts it at false.
    if (!SingleData::IsVariable(index)) *overrun = true;
    return SingleData::VariableName(index);
}

// The display line of each command class, one overload a class.

std::string Line(const AddModel&) {
    return EventConst::Add;
}
std::string Line(const LoopModel&) {
    return EventConst::Loop;
}
std::string Line(const JudgeEndModel&) {
    return EventConst::PhaseEnd;
}
std::string Line(const ElseModel& m) {
    // A case without content still gets its colon and the end word.
    return Format(":{0}{1}", {m.content.value_or(""), EventConst::ElseEnd});
}
std::string Line(const SysEveModel& m) {
    return L(EventConst::SysEveString, m.operate);
}
std::string Line(const ShopModel& m) {
    return L(EventConst::shopsele, m.sele);
}
std::string Line(const MoveItemModel& m) {
    return L(EventConst::MoveType, m.code);
}
std::string Line(const AudioModel& m) {
    return Format("{0}{1} {2}", {L(EventConst::AudioString, m.optiontype),
                                 L(EventConst::AudioType, m.loop), m.path.value_or("")});
}

// The older records are converted as they are read and never reach a list.
std::string Line(const OperateModel&) {
    return "";
}
std::string Line(const GotoModel&) {
    return "";
}
std::string Line(const WaitModel&) {
    return "";
}
std::string Line(const JudgeModel&) {
    return "";
}
std::string Line(const ImageModel&) {
    return "";
}
std::string Line(const CameraModel&) {
    return "";
}

std::string Line(const DialogModel& m) {
    // Place 4 counts as 0 and 5 as 1. A negative place keeps its sign in the remainder or gives 0,
    // so it takes the speaker's form below as well.
    const int place = m.place % 4;
    const std::string content = m.content.value_or("");
    // The numbers in a pattern are argument positions, not an order of appearance: here the
    // speaker comes first, then the word at {2}, then the quoted content at {1}. Changing the
    // argument list means renumbering the pattern.
    if (place <= 0) return Format("[{0}]{2}“{1}”", {Ev(m.targetID), content, EventConst::Say});
    return Format("{3} {0} [{1}] {2}",
                  {L(EventConst::DialogString, place), L(EventConst::BGSwitch, m.showBg), content,
                   EventConst::Word});
}

std::string Line(const OptionModel& m) {
    std::string joined;
    // The comma goes before each choice but the first: "Yes" and "No" give "[Yes,No]", and no
    // choices give "[]".
    for (std::size_t i = 0; i < m.optionlist.size(); ++i) {
        if (i) joined += ",";
        joined += m.optionlist[i];
    }
    return EventConst::Option + " [" + joined + "]";
}

std::string Line(const ShopItemModel& m) {
    const int kind = P(m.para, ShopItemPara::kKind);
    // An unknown kind leaves the whole line empty; without this check the record's number would
    // stand there with no name.
    if (kind < ItemKind::kGoods || kind > ItemKind::kArmor) return "";
    const int id = P(m.para, ShopItemPara::kRecord);
    // Records count from 0 and are shown from 1, so record 0 appears as number 1. Widening first
    // keeps the largest int from overflowing.
    return TextFormat::Num2(static_cast<long long>(id) + 1) + ItemName(kind, id);
}

std::string Line(const MoveModel& m) {
    // MoveOption holds the labels of three flags in pairs: loop at 0 and 1, wait at 2 and 3, must
    // at 4 and 5. Flags 1, 0 and 1 therefore take labels 1, 2 and 5.
    return Format(
        "{4} [{0}] {1} {2} {3}",
        {Ev(m.targetID), L(EventConst::MoveOption, m.loop), L(EventConst::MoveOption, m.wait + 2LL),
         L(EventConst::MoveOption, m.must + 4LL), EventConst::MoveLine});
}

// A jump step is a kind of move step with values; it has a line of its own.
std::string Line(const JumpItemModel& m) {
    using namespace JumpItemParm;
    const int code = m.code;
    const auto& p = m.parm;
    // The wait's label follows the three groups' labels.
    constexpr int kWaitLabel = MoveCode::JumpTo + 1;
    // The wait is handled before the range check because it belongs to none of the three groups
    // and has one value, its frames.
    if (code == MoveCode::kWait)
        return Format("{1}{0}", {Num(P(p, kFrames)), L(EventConst::MoveHighType, kWaitLabel)});
    // A step outside the codes with values has no text here. The check also means that GroupOf and
    // FormOf below are asked only about codes within that range.
    if (code < MoveCode::kFirstWithValues ||
        code > MoveCode::CodeOf(MoveCode::JumpTo, MoveCode::CellVariable))
        return "";
    const std::string& group = L(EventConst::MoveHighType, MoveCode::GroupOf(code));
    // The same target can be given as two numbers, as two variables or as one variable holding a
    // cell. Numbers 3 and 7 show as "3,7" after the group's label; the variable forms show names
    // in brackets instead.
    switch (MoveCode::FormOf(code)) {
        case MoveCode::Numbers:
            return Format("{2}:{0},{1}", {Num(P(p, kX)), Num(P(p, kY)), group});
        case MoveCode::Variables:
            return Format("{2}:[{0},{1}]", {Var(P(p, kX)), Var(P(p, kY)), group});
        default:
            return Format("{1}:[{0}]", {Var(P(p, kCellVariable)), group});
    }
}

std::string Line(const MoreModel& m) {
    using namespace MoreParm;
    const auto& p = m.parm;
    const auto& type = EventConst::MoreType;
    // The parameter positions after the kind are shared, so what a position holds depends on this
    // switch; read one only under its own kind.
    switch (P(p, kKind)) {
        case Wait:
            return L(type, Wait) + Num(P(p, kFrames));
        case CommonEvent:
            return L(type, CommonEvent) + " [" + SingleData::GetComName(P(p, kCommonEvent)) + "]";
        case Animation:
            return Format(
                "{2} [{0}][{1}]",
                {Ev(P(p, kTarget)), SingleData::GetAniName(P(p, kAnimation)), L(type, Animation)});
        case Stop:
            return L(type, Stop);
        case NumberInput:
            return Format("[{0}] = {1}", {Var(P(p, kVariable)), L(type, NumberInput)});
        case SetEventId: {
            const int source = P(p, kIdSource);
            // kIdValue is a number or a variable's number according to the source. Any other
            // source ignores it and shows the word for the original id.
            std::string value = source == IdGiven          ? Num(P(p, kIdValue))
                                : source == IdFromVariable ? Format("[{0}]", {Var(P(p, kIdValue))})
                                                           : EventConst::OrgID;
            return L(type, SetEventId) + " = " + value;
        }
        case Tap:
            return Format("[{0}] = {1}{2}", {Var(P(p, kVariable)), L(type, Tap),
                                             L(EventConst::touch, P(p, kTapPart))});
        // LeaveLoop has no case of its own: it arrives here together with any kind not listed
        // above.
        default:
            return L(type, LeaveLoop);
    }
}

std::string Line(const AttrModel& m) {
    using namespace AttrParm;
    const auto& p = m.parm;
    const int kind = P(p, kKind);
    const std::string& k = L(EventConst::AttrStrings, kind);
    const std::string& s = L(EventConst::AddSubString, P(p, kSubtract));
    // Any value but 0 means that kAmount is a variable's number; the amount is then shown as the
    // variable's name.
    const bool byVariable = P(p, kFromVariable) != 0;
    const std::string a = byVariable ? Var(P(p, kAmount)) : Num(P(p, kAmount));
    switch (kind) {
        case HP:
            // Both patterns take the same arguments and differ in the brackets around {2}, which
            // mark the amount as a variable. The target at {3} stands before the sign at {1}.
            return Format(byVariable ? "{0} [{3}]{1}[{2}]" : "{0} [{3}]{1}{2}",
                          {k, s, a, Ev(P(p, kTargetOrAbility))});
        case Experience:
        case Level:
            return Format(byVariable ? "{0} {1}[{2}]" : "{0} {1}{2}", {k, s, a});
        case Ability:
            // The position that holds an event target for HP and full recovery holds an ability's
            // index here, so it is looked up among the ability labels and not among the events.
            return Format(byVariable ? "{0} {3} {1}[{2}]" : "{0} {3} {1}{2}",
                          {k, s, a, L(EventConst::attrname, P(p, kTargetOrAbility))});
        case Equipment: {
            // Slot 0 holds the weapon, the others armor parts.
            const int slot = P(p, kSlot);
            // The slot decides which list kEquipment points into: the same number names a weapon
            // in slot 0 and an armor in another slot.
            const std::string worn = slot != 0 ? SingleData::GetArmorName(P(p, kEquipment))
                                               : SingleData::GetWeaponName(P(p, kEquipment));
            return Format("{0} {1} {2}=[{3}]", {k, SingleData::GetRoleName(P(p, kRole)),
                                                L(EventConst::equiname, slot), worn});
        }
        case FullRecovery:
            return Format("{0} [{1}]", {k, Ev(P(p, kTargetOrAbility))});
        case HeroPicture:
            return k + m.path.value_or("");
        default:
            return "AttrModel";
    }
}

// The comparison form shared by variables and items; the caller passes the subject already turned
// into a name, and t is the label of the kind. For subject "Keys" and value 3 it gives t,
// "[Keys]", the comparison's word and 3. When the value comes from a variable, 3 is that
// variable's number and its name appears in brackets.
std::string DecideCompare(const std::vector<int>& p, const std::string& subject,
                          const std::string& t) {
    using namespace DecideParm;
    const std::string& o = L(EventConst::DecideO, P(p, kCondition));
    if (P(p, kValueFromVariable) == 1)
        return Format("{3}[{0}] {1} [{2}]", {subject, o, Var(P(p, kValue)), t});
    return Format("{3}[{0}] {1} {2}", {subject, o, Num(P(p, kValue)), t});
}

std::string Line(const DecideModel& m) {
    using namespace DecideParm;
    const auto& p = m.parm;
    const int kind = P(p, kKind);
    const std::string& t = L(EventConst::DecideType, kind);
    const std::string& o = L(EventConst::DecideO, P(p, kCondition));
    const bool byVariable = P(p, kValueFromVariable) == 1;
    switch (kind) {
        case Variable:
            return DecideCompare(p, Var(P(p, kSubject)), t);
        // For both kinds of switch kCondition is a state and not a comparison, so its word comes
        // from SwitchString and `o` is not used.
        case Switch:
            return Format("{2}[{0}] {1}", {SingleData::SwitchName(P(p, kSubject)),
                                           L(EventConst::SwitchString, P(p, kCondition)), t});
        case SelfSwitch:
            return Format("{2}[{0}] {1}", {L(EventConst::SingleSwitchString, P(p, kSubject)),
                                           L(EventConst::SwitchString, P(p, kCondition)), t});
        case Timer:
            if (byVariable)
                return Format("{3} {0} [{1}]{2}", {o, Var(P(p, kValue)), EventConst::Sec, t});
            return Format("{3} {0} {1}{2}", {o, Num(P(p, kValue)), EventConst::Sec, t});
        case Goods:
        case Weapon:
        case Armor: {
            // Subtracting Goods turns the kind into an item kind for ItemName. This works while
            // Goods, Weapon and Armor follow one another in the order of the ItemKind codes, which
            // must start at 0; a new code between them would show names from the wrong list.
            const std::string name = ItemName(kind - Goods, P(p, kSubject));
            // For items the equal code asks whether the item is worn.
            if (P(p, kCondition) == Compare::kEqual)
                return Format("{2}[{0}] {1}", {name, EventConst::HaveEqui, t});
            return DecideCompare(p, name, t);
        }
        case Gold:
            if (byVariable) return Format("{2} {0} [{1}] ", {o, Var(P(p, kValue)), t});
            return Format("{2} {0} {1} ", {o, Num(P(p, kValue)), t});
        // The hero's check has no case of its own, so a kind not listed above is also shown with
        // the hero's label and a role name.
        default:
            return L(EventConst::DecideType, Hero) + SingleData::GetRoleName(P(p, kSubject));
    }
}

// The line of a command that sets a variable. The source decides what kOperand and kExtra mean:
// for Random they are the two bounds, for an event property the event and the property's index,
// for Constant the value and the index of a closing label. An unknown source gives an empty line.
std::string VariableSetLine(const std::vector<int>& p) {
    using namespace VariableParm;
    const std::string target = Var(P(p, kVariable));
    const std::string& op = L(EventConst::VarOperateString, P(p, kOperator));
    const std::string& t = L(EventConst::VarType, Variable);
    switch (P(p, kSource)) {
        case Constant:
            return Format("{4}[{0}] {1} {2} {3}", {target, op, Num(P(p, kOperand)),
                                                   L(EventConst::VarMapString, P(p, kExtra)), t});
        case FromVariable:
            return Format("{4}[{0}] {1} [{2}] {3}", {target, op, Var(P(p, kOperand)),
                                                     L(EventConst::VarMapString, P(p, kExtra)), t});
        case Random:
            // Operand 1 and extra 6 show as "[1..6]". RandomBetweenVariables has the same form,
            // but there both are variable numbers and two names appear.
            return Format("{4}[{0}] {1} [{2}..{3}]",
                          {target, op, Num(P(p, kOperand)), Num(P(p, kExtra)), t});
        case GoodsHeld:
            return Format(
                "{4}[{0}] {1} [{2}]{3}",
                {target, op, SingleData::GetGoodName(P(p, kOperand)), EventConst::HoldCount, t});
        case EventProperty:
            return Format("{4}[{0}] {1} [{2}]{3}", {target, op, Ev(P(p, kOperand)),
                                                    L(EventConst::VarRoleString, P(p, kExtra)), t});
        // Here kOperand is itself the index of a label, and kExtra is not read.
        case OtherValue:
            return Format("{3}[{0}] {1} {2}",
                          {target, op, L(EventConst::VarOtherString, P(p, kOperand)), t});
        case FighterAttribute:
            return Format("{4}[{0}] {1} [{2}]{3}", {target, op, Ev(P(p, kOperand)),
                                                    L(EventConst::VarAttrString, P(p, kExtra)), t});
        case RandomBetweenVariables:
            return Format("{4}[{0}] {1} [{2}..{3}]",
                          {target, op, Var(P(p, kOperand)), Var(P(p, kExtra)), t});
        default:
            return "";
    }
}

std::string Line(const VariableModel& m) {
    using namespace VariableParm;
    const auto& p = m.parm;
    // Names such as Goods, Switch and Timer come from VariableParm here and from DecideParm in the
    // branch's overload. A case moved between the two still compiles but may test another code or
    // read another position.
    const int kind = P(p, kKind);
    const std::string& t = L(EventConst::VarType, kind);
    switch (kind) {
        case Variable:
            return VariableSetLine(p);
        case Switch:
            return Format("{2}[{0}] {1}", {SingleData::SwitchName(P(p, kSwitch)),
                                           L(EventConst::SwitchString, P(p, kState)), t});
        case SelfSwitch:
            return Format("{2}[{0}] {1}", {L(EventConst::SingleSwitchString, P(p, kSwitch)),
                                           L(EventConst::SwitchString, P(p, kState)), t});
        case Timer: {
            // The stop's line is the timer's name and the off word alone.
            const int start = P(p, kTimerStart);
            const std::string& s = L(EventConst::SwitchString, start);
            // Tested before the seconds are read, so values left in the parameters of a stopped
            // timer do not show.
            if (start == 0) return t + s;
            if (P(p, kTimerFromVariable) == 1)
                return Format("{3}{0} [{1}]{2}", {s, Var(P(p, kTimerSeconds)), EventConst::Sec, t});
            return Format("{3}{0} {1}{2}", {s, Num(P(p, kTimerSeconds)), EventConst::Sec, t});
        }
        case Goods:
        case Weapons:
        case Armors: {
            // The same step from kind to item kind as in the branch's line: Goods, Weapons and
            // Armors must stay in a row and in ItemKind's order.
            const std::string name = ItemName(kind - Goods, P(p, kRecord));
            const std::string& s = L(EventConst::AddSubString, P(p, kRemove));
            if (P(p, kAmountFromVariable) == 1)
                return Format("{3}[{0}] {1} [{2}]", {name, s, Var(P(p, kAmount)), t});
            return Format("{3}[{0}] {1} {2}", {name, s, Num(P(p, kAmount)), t});
        }
        // Gold has no record, and its amount lies at kGoldAmount instead of kAmount. The remove
        // flag and the variable flag are at the positions the items use.
        case Gold: {
            const std::string& s = L(EventConst::AddSubString, P(p, kRemove));
            if (P(p, kAmountFromVariable) == 1)
                return Format("{2} {0} [{1}]", {s, Var(P(p, kGoldAmount)), t});
            return Format("{2} {0} {1}", {s, Num(P(p, kGoldAmount)), t});
        }
        case ChangeHero:
            return t + " [" + SingleData::GetRoleName(P(p, kRole)) + "]";
        default:
            return "";
    }
}

std::string Line(const JumpModel& m) {
    using namespace JumpParm;
    const auto& p = m.parm;
    // A negative number means that no Y variable is set. The text is then empty, and the forms
    // that use it show "[]" in its place.
    const std::string y = P(p, kYVariable) < 0 ? std::string() : Var(P(p, kYVariable));
    // The hero's word of the dialog's target labels.
    const std::string& hero = L(EventConst::DialogString2, 1);
    const bool ofHero = P(p, kTarget) == EventTarget::kHero;
    switch (P(p, kMode)) {
        case Direct:
            // Only the hero's jump shows a map; for another target the line names the event and
            // the destination, and kMap is left out.
            if (ofHero) {
                return Format("{3} {2} Map[{0}] {1}",
                              {Num(P(p, kMap)), Num(P(p, kCell)), EventConst::Goto, hero});
            }
            return Format("[{0}]{2} {1}", {Ev(P(p, kTarget)), Num(P(p, kCell)), EventConst::Goto});
        // In this mode the map and the cell parameters are variable numbers, and kCell gives the
        // first of two coordinates, with y as the second. In the direct mode kCell is a single
        // cell number.
        case FromVariables:
            if (ofHero) {
                return Format("{4} {3} Map[{0}] [{1}],[{2}]",
                              {Var(P(p, kMap)), Var(P(p, kCell)), y, EventConst::Goto, hero});
            }
            return Format("[{0}]{3} [{1}],[{2}]",
                          {Ev(P(p, kTarget)), Var(P(p, kCell)), y, EventConst::Goto});
        case TemplateDirect:
            return Format("{2}<{0}> {1}", {SingleData::GetStuffName(P(p, kTemplate)),
                                           Num(P(p, kCell)), EventConst::CreateTemp});
        // Creation from a template with its place in variables; a mode not listed above is shown
        // this way too.
        default:
            return Format("{3}<{0}> [{1}],[{2}]", {SingleData::GetStuffName(P(p, kTemplate)),
                                                   Var(P(p, kCell)), y, EventConst::CreateTemp});
    }
}

std::string Line(const PhotoModel& m) {
    using namespace PhotoParm;
    const auto& p = m.parm;
    const int kind = P(p, kOperation);
    const std::string no = CommandDisplay::getno(m);
    // Number, position, scale and rotation come from the public getters, so a variable missing
    // from the project shows as the Overrun word inside the line while the rest stays readable.
    switch (kind) {
        case Show:
        // Both operations share one argument list. Only {5} changes: the picture's path when it is
        // shown, the frame count after "@" when it is animated.
        case Animate:
            return Format(
                kind == Show ? "{6} [{0}]{1}({2},{3},{4}) {5}" : "{6} [{0}]{1}({2},{3},{4}) @{5}",
                {no, L(EventConst::pivot, P(p, kAnchor)), CommandDisplay::getpos(m),
                 CommandDisplay::getscale(m), CommandDisplay::getrot(m),
                 kind == Show ? m.path.value_or("") : Num(P(p, kFrames)),
                 L(EventConst::ImgType, kind)});
        // The remaining operations need nothing but the photo's number and their own label.
        default:
            return Format("{1} [{0}] ", {no, L(EventConst::ImgType, kind)});
    }
}

std::string Line(const PictureModel& m) {
    using namespace PictureParm;
    const auto& p = m.parm;
    const int kind = P(p, kEffect);
    const std::string& e = L(EventConst::PicType, kind);
    const std::string frames = Num(P(p, kFrames));
    // A fixed word of the line, the same in every language.
    const std::string w = P(p, kWait) == 1 ? "等待" : "";
    // The wait word enters the lines of Zoom and Move; the other effects do not show it, even when
    // kWait is 1.
    switch (kind) {
        // A follow over 0 frames adds the Relative word before the "@"; with any other count that
        // place stays empty.
        case Follow:
            return Format("{3} [{0}] {1}@{2}",
                          {Ev(P(p, kTarget)),
                           P(p, kFrames) == 0 ? EventConst::Relative : std::string(), frames, e});
        case Zoom:
            return Format("{3} {0} {1} @{2}",
                          {L(EventConst::CameraString2, P(p, kZoom)), w, frames, e});
        case Move:
            // One special target value means a fixed point, and only then are kPointX and kPointY
            // coordinates to show. Any other value is an event and is shown by name.
            if (P(p, kTarget) == kPointTarget)
                return Format("{4} ({0},{1}) {2} @{3}",
                              {Num(P(p, kPointX)), Num(P(p, kPointY)), w, frames, e});
            return Format("{3}:[{0}] {1} @{2}", {Ev(P(p, kTarget)), w, frames, e});
        // Tone and flash keep their four numbers at the same positions, so one pattern serves
        // both; the label at {5} tells them apart.
        case Tone:
        case Flash:
            return Format("{5} ({0},{1},{2},{3}) @{4}",
                          {Num(P(p, kRed)), Num(P(p, kGreen)), Num(P(p, kBlue)),
                           Num(P(p, kGreyOrStrength)), frames, e});
        case Shake:
            return Format("{4} {0},{1},{2}  @{3}",
                          {Num(P(p, kShakeSpeed)), Num(P(p, kShakeStrength)),
                           Num(P(p, kShakeSmoothing)), frames, e});
        case Weather:
            return Format("{0} {1} {2} @{3}", {e, L(EventConst::Weather, P(p, kWeatherKind)),
                                               Num(P(p, kWeatherStrength)), frames});
        default:
            return "";
    }
}
// The line of exactly T, reached through the visit of the record's exact
// class: a class derived from another (a jump step from a move step) has its own.
template <class T>
std::string LineOf(const T& command) {
    // The overload for exactly T: one for a base class would not do.
    constexpr std::string (*line)(const T&) = &Line;
    // Taking the address by the exact signature makes a class without its own overload fail to
    // compile, where a plain call could quietly fall back on the base class's line.
    return line(command);
}

}  // namespace

std::string CommandDisplay::getno(const PhotoModel& photo) {
    using namespace PhotoParm;
    const auto& p = photo.parm;
    // With the flag at 0 the parameter is the photo's number itself; otherwise it is the number of
    // a variable, and that variable's name is shown, not its value.
    if (P(p, kNumberFromVariable) == 0) return Num(P(p, kNumber));
    bool overrun = false;
    std::string name = VarOrOverrun(P(p, kNumber), &overrun);
    return overrun ? EventConst::Overrun : name;
}

std::string CommandDisplay::getpos(const PhotoModel& photo) {
    using namespace PhotoParm;
    const auto& p = photo.parm;
    if (P(p, kPositionFromVariables) == 0) return Num(P(p, kX)) + "," + Num(P(p, kY));
    bool overrun = false;
    // Both calls share the flag, so one missing variable is enough to replace the whole pair by
    // the Overrun word. The order in which they run does not matter, since neither clears it.
    std::string text = VarOrOverrun(P(p, kX), &overrun) + "," + VarOrOverrun(P(p, kY), &overrun);
    return overrun ? EventConst::Overrun : text;
}

std::string CommandDisplay::getscale(const PhotoModel& photo) {
    using namespace PhotoParm;
    const auto& p = photo.parm;
    if (P(p, kScaleFromVariables) == 0) return Num(P(p, kScaleX)) + "," + Num(P(p, kScaleY));
    bool overrun = false;
    // Percent signs are added in this form alone: two variables A and B give "A%,B%", while the
    // plain numbers 100 and 50 give "100,50".
    std::string text =
        VarOrOverrun(P(p, kScaleX), &overrun) + "%," + VarOrOverrun(P(p, kScaleY), &overrun) + "%";
    return overrun ? EventConst::Overrun : text;
}

std::string CommandDisplay::getrot(const PhotoModel& photo) {
    using namespace PhotoParm;
    const auto& p = photo.parm;
    if (P(p, kRotationFromVariable) == 0) return Num(P(p, kRotation));
    bool overrun = false;
    // The name is fetched even when the variable is missing; the flag decides afterwards whether
    // it is used.
    std::string name = VarOrOverrun(P(p, kRotation), &overrun);
    return overrun ? EventConst::Overrun : name;
}

std::string CommandDisplay::ToString(const CommandItemModel& command) {
    // The lambda is generic, so LineOf receives the exact class and not CommandItemModel. A new
    // command class therefore needs its own Line overload above before this compiles.
    return VisitCommand(command, [](const auto& line) { return LineOf(line); });
}

// Goes by the class index alone and not by the text: a command whose line comes out empty still
// answers true.
bool CommandDisplay::HasLine(const CommandItemModel& command) {
    return command.ClassIndex() < kCommandClassCount;
}

// The model's own method is defined here, which keeps labels and project names out of the model;
// it gives the same text as the call it forwards to.
std::string CommandItemModel::ToString() const {
    return CommandDisplay::ToString(*this);
}
