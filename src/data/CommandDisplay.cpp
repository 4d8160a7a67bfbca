#include "data/CommandDisplay.h"

#include "data/CheckedAccess.h"
#include "data/EventConst.h"
#include "data/SingleData.h"
#include "data/TextFormat.h"

namespace {
using TextFormat::Format;
using TextFormat::Num;

int P(const std::vector<int>& parm, int position) {
    return CheckedGet(parm, position, 0);
}
const std::string& L(const EventConst::Texts& list, long long code) {
    return CheckedLabel(list, code);
}
std::string Var(int index) {
    return SingleData::VariableName(index);
}
std::string Ev(int target) {
    return SingleData::GetEventName(target);
}

// Goods, weapon or armor names by item kind 0, 1, 2.
std::string ItemName(int kind, int id) {
    switch (kind) {
        case 0:
            return SingleData::GetGoodName(id);
        case 1:
            return SingleData::GetWeaponName(id);
        case 2:
            return SingleData::GetArmorName(id);
        default:
            return "";
    }
}

// A value read as a variable number: its name, or Overrun when the list lacks it.
std::string VarOrOverrun(int index, bool* overrun) {
    if (!SingleData::IsVariable(index)) *overrun = true;
    return SingleData::VariableName(index);
}

std::string DialogLine(const DialogModel& m) {
    const int place = m.place % 4;
    const std::string content = m.content.value_or("");
    if (place <= 0) return Format("[{0}]{2}“{1}”", {Ev(m.targetID), content, EventConst::Say});
    return Format("{3} {0} [{1}] {2}",
                  {L(EventConst::DialogString, place), L(EventConst::BGSwitch, m.showBg), content,
                   EventConst::Word});
}

std::string OptionLine(const OptionModel& m) {
    std::string joined;
    for (std::size_t i = 0; i < m.optionlist.size(); ++i) {
        if (i) joined += ",";
        joined += m.optionlist[i];
    }
    return EventConst::Option + " [" + joined + "]";
}

std::string ShopItemLine(const ShopItemModel& m) {
    const int kind = P(m.para, 0);
    if (kind < 0 || kind > 2) return "";
    const int id = P(m.para, 1);
    return TextFormat::Num2(static_cast<long long>(id) + 1) + ItemName(kind, id);
}

std::string MoveLine(const MoveModel& m) {
    return Format(
        "{4} [{0}] {1} {2} {3}",
        {Ev(m.targetID), L(EventConst::MoveOption, m.loop), L(EventConst::MoveOption, m.wait + 2LL),
         L(EventConst::MoveOption, m.must + 4LL), EventConst::MoveLine});
}

std::string JumpItemLine(const JumpItemModel& m) {
    const int code = m.code;
    const auto& p = m.parm;
    if (code == 38) return Format("{1}{0}", {Num(P(p, 0)), L(EventConst::MoveHighType, 3)});
    if (code < 29 || code > 37) return "";
    const std::string& group = L(EventConst::MoveHighType, (code - 29) / 3);
    switch ((code - 29) % 3) {
        case 0:
            return Format("{2}:{0},{1}", {Num(P(p, 0)), Num(P(p, 1)), group});
        case 1:
            return Format("{2}:[{0},{1}]", {Var(P(p, 0)), Var(P(p, 1)), group});
        default:
            return Format("{1}:[{0}]", {Var(P(p, 0)), group});
    }
}

std::string MoreLine(const MoreModel& m) {
    const auto& p = m.parm;
    const auto& type = EventConst::MoreType;
    switch (P(p, 0)) {
        case 0:
            return L(type, 0) + Num(P(p, 1));
        case 1:
            return L(type, 1) + " [" + SingleData::GetComName(P(p, 1)) + "]";
        case 2:
            return Format("{2} [{0}][{1}]",
                          {Ev(P(p, 1)), SingleData::GetAniName(P(p, 2)), L(type, 2)});
        case 3:
            return L(type, 3);
        case 4:
            return Format("[{0}] = {1}", {Var(P(p, 1)), L(type, 4)});
        case 5: {
            const int source = P(p, 2);
            std::string value = source == 0   ? Num(P(p, 1))
                                : source == 1 ? Format("[{0}]", {Var(P(p, 1))})
                                              : EventConst::OrgID;
            return L(type, 5) + " = " + value;
        }
        case 6:
            return Format("[{0}] = {1}{2}",
                          {Var(P(p, 1)), L(type, 6), L(EventConst::touch, P(p, 2))});
        default:
            return L(type, 7);
    }
}

std::string AttrLine(const AttrModel& m) {
    const auto& p = m.parm;
    const int kind = P(p, 0);
    const std::string& k = L(EventConst::AttrStrings, kind);
    const std::string& s = L(EventConst::AddSubString, P(p, 1));
    const bool byVariable = P(p, 2) != 0;
    const std::string a = byVariable ? Var(P(p, 3)) : Num(P(p, 3));
    switch (kind) {
        case 0:
            return Format(byVariable ? "{0} [{3}]{1}[{2}]" : "{0} [{3}]{1}{2}",
                          {k, s, a, Ev(P(p, 4))});
        case 1:
        case 2:
            return Format(byVariable ? "{0} {1}[{2}]" : "{0} {1}{2}", {k, s, a});
        case 3:
            return Format(byVariable ? "{0} {3} {1}[{2}]" : "{0} {3} {1}{2}",
                          {k, s, a, L(EventConst::attrname, P(p, 4))});
        case 4: {
            const int slot = P(p, 2);
            const std::string worn =
                slot != 0 ? SingleData::GetArmorName(P(p, 3)) : SingleData::GetWeaponName(P(p, 3));
            return Format("{0} {1} {2}=[{3}]", {k, SingleData::GetRoleName(P(p, 1)),
                                                L(EventConst::equiname, slot), worn});
        }
        case 5:
            return Format("{0} [{1}]", {k, Ev(P(p, 4))});
        case 6:
            return k + m.path.value_or("");
        default:
            return "AttrModel";
    }
}

std::string DecideCompare(const std::vector<int>& p, const std::string& subject,
                          const std::string& t) {
    const std::string& o = L(EventConst::DecideO, P(p, 2));
    if (P(p, 4) == 1) return Format("{3}[{0}] {1} [{2}]", {subject, o, Var(P(p, 3)), t});
    return Format("{3}[{0}] {1} {2}", {subject, o, Num(P(p, 3)), t});
}

std::string DecideLine(const DecideModel& m) {
    const auto& p = m.parm;
    const int kind = P(p, 0);
    const std::string& t = L(EventConst::DecideType, kind);
    const std::string& o = L(EventConst::DecideO, P(p, 2));
    switch (kind) {
        case 0:
            return DecideCompare(p, Var(P(p, 1)), t);
        case 1:
            return Format("{2}[{0}] {1}", {SingleData::SwitchName(P(p, 1)),
                                           L(EventConst::SwitchString, P(p, 2)), t});
        case 2:
            return Format("{2}[{0}] {1}", {L(EventConst::SingleSwitchString, P(p, 1)),
                                           L(EventConst::SwitchString, P(p, 2)), t});
        case 3:
            if (P(p, 4) == 1)
                return Format("{3} {0} [{1}]{2}", {o, Var(P(p, 3)), EventConst::Sec, t});
            return Format("{3} {0} {1}{2}", {o, Num(P(p, 3)), EventConst::Sec, t});
        case 4:
        case 5:
        case 6: {
            const std::string name = ItemName(kind - 4, P(p, 1));
            if (P(p, 2) == 2) return Format("{2}[{0}] {1}", {name, EventConst::HaveEqui, t});
            return DecideCompare(p, name, t);
        }
        case 7:
            if (P(p, 4) == 1) return Format("{2} {0} [{1}] ", {o, Var(P(p, 3)), t});
            return Format("{2} {0} {1} ", {o, Num(P(p, 3)), t});
        default:
            return L(EventConst::DecideType, 8) + SingleData::GetRoleName(P(p, 1));
    }
}

std::string VariableSetLine(const std::vector<int>& p) {
    const std::string target = Var(P(p, 2));
    const std::string& op = L(EventConst::VarOperateString, P(p, 1));
    const std::string& t = L(EventConst::VarType, 0);
    switch (P(p, 3)) {
        case 0:
            return Format("{4}[{0}] {1} {2} {3}",
                          {target, op, Num(P(p, 4)), L(EventConst::VarMapString, P(p, 5)), t});
        case 1:
            return Format("{4}[{0}] {1} [{2}] {3}",
                          {target, op, Var(P(p, 4)), L(EventConst::VarMapString, P(p, 5)), t});
        case 2:
            return Format("{4}[{0}] {1} [{2}..{3}]", {target, op, Num(P(p, 4)), Num(P(p, 5)), t});
        case 3:
            return Format("{4}[{0}] {1} [{2}]{3}",
                          {target, op, SingleData::GetGoodName(P(p, 4)), EventConst::HoldCount, t});
        case 4:
            return Format("{4}[{0}] {1} [{2}]{3}",
                          {target, op, Ev(P(p, 4)), L(EventConst::VarRoleString, P(p, 5)), t});
        case 5:
            return Format("{3}[{0}] {1} {2}",
                          {target, op, L(EventConst::VarOtherString, P(p, 4)), t});
        case 6:
            return Format("{4}[{0}] {1} [{2}]{3}",
                          {target, op, Ev(P(p, 4)), L(EventConst::VarAttrString, P(p, 5)), t});
        case 7:
            return Format("{4}[{0}] {1} [{2}..{3}]", {target, op, Var(P(p, 4)), Var(P(p, 5)), t});
        default:
            return "";
    }
}

std::string VariableLine(const VariableModel& m) {
    const auto& p = m.parm;
    const int kind = P(p, 0);
    switch (kind) {
        case 0:
            return VariableSetLine(p);
        case 1:
            return Format("{2}[{0}] {1}",
                          {SingleData::SwitchName(P(p, 2)), L(EventConst::SwitchString, P(p, 1)),
                           L(EventConst::VarType, 1)});
        case 2:
            return Format("{2}[{0}] {1}",
                          {L(EventConst::SingleSwitchString, P(p, 2)),
                           L(EventConst::SwitchString, P(p, 1)), L(EventConst::VarType, 2)});
        case 3: {
            const std::string& t = L(EventConst::VarType, 3);
            if (P(p, 1) == 0) return t + L(EventConst::SwitchString, 0);
            const std::string& s = L(EventConst::SwitchString, P(p, 1));
            if (P(p, 4) == 1)
                return Format("{3}{0} [{1}]{2}", {s, Var(P(p, 2)), EventConst::Sec, t});
            return Format("{3}{0} {1}{2}", {s, Num(P(p, 2)), EventConst::Sec, t});
        }
        case 4:
        case 5:
        case 6: {
            const std::string name = ItemName(kind - 4, P(p, 2));
            const std::string& s = L(EventConst::AddSubString, P(p, 1));
            const std::string& t = L(EventConst::VarType, kind);
            if (P(p, 4) == 1) return Format("{3}[{0}] {1} [{2}]", {name, s, Var(P(p, 3)), t});
            return Format("{3}[{0}] {1} {2}", {name, s, Num(P(p, 3)), t});
        }
        case 7: {
            const std::string& s = L(EventConst::AddSubString, P(p, 1));
            const std::string& t = L(EventConst::VarType, 7);
            if (P(p, 4) == 1) return Format("{2} {0} [{1}]", {s, Var(P(p, 2)), t});
            return Format("{2} {0} {1}", {s, Num(P(p, 2)), t});
        }
        case 8:
            return L(EventConst::VarType, 8) + " [" + SingleData::GetRoleName(P(p, 1)) + "]";
        default:
            return "";
    }
}

std::string JumpLine(const JumpModel& m) {
    const auto& p = m.parm;
    const std::string y = P(p, 4) < 0 ? std::string() : Var(P(p, 4));
    switch (P(p, 0)) {
        case 0:
            if (P(p, 1) == 0) {
                return Format("{3} {2} Map[{0}] {1}", {Num(P(p, 3)), Num(P(p, 2)), EventConst::Goto,
                                                       L(EventConst::DialogString2, 1)});
            }
            return Format("[{0}]{2} {1}", {Ev(P(p, 1)), Num(P(p, 2)), EventConst::Goto});
        case 1:
            if (P(p, 1) == 0) {
                return Format("{4} {3} Map[{0}] [{1}],[{2}]",
                              {Var(P(p, 3)), Var(P(p, 2)), y, EventConst::Goto,
                               L(EventConst::DialogString2, 1)});
            }
            return Format("[{0}]{3} [{1}],[{2}]", {Ev(P(p, 1)), Var(P(p, 2)), y, EventConst::Goto});
        case 2:
            return Format("{2}<{0}> {1}", {SingleData::GetStuffName(P(p, 1)), Num(P(p, 2)),
                                           EventConst::CreateTemp});
        default:
            return Format("{3}<{0}> [{1}],[{2}]", {SingleData::GetStuffName(P(p, 1)), Var(P(p, 2)),
                                                   y, EventConst::CreateTemp});
    }
}

std::string PhotoLine(const PhotoModel& m) {
    const auto& p = m.parm;
    const int kind = P(p, 0);
    const std::string no = CommandDisplay::getno(m);
    switch (kind) {
        case 0:
        case 1:
            return Format(
                kind == 0 ? "{6} [{0}]{1}({2},{3},{4}) {5}" : "{6} [{0}]{1}({2},{3},{4}) @{5}",
                {no, L(EventConst::pivot, P(p, 6)), CommandDisplay::getpos(m),
                 CommandDisplay::getscale(m), CommandDisplay::getrot(m),
                 kind == 0 ? m.path.value_or("") : Num(P(p, 7)), L(EventConst::ImgType, kind)});
        default:
            return Format("{1} [{0}] ", {no, L(EventConst::ImgType, kind)});
    }
}

std::string PictureLine(const PictureModel& m) {
    const auto& p = m.parm;
    const int kind = P(p, 0);
    const std::string& e = L(EventConst::PicType, kind);
    // A fixed word of the line, the same in every language.
    const std::string w = P(p, 4) == 1 ? "等待" : "";
    switch (kind) {
        case 0:
            return Format("{3} [{0}] {1}@{2}",
                          {Ev(P(p, 1)), P(p, 5) == 0 ? EventConst::Relative : std::string(),
                           Num(P(p, 5)), e});
        case 1:
            return Format("{3} {0} {1} @{2}",
                          {L(EventConst::CameraString2, P(p, 1)), w, Num(P(p, 5)), e});
        case 2:
            if (P(p, 1) == -2)
                return Format("{4} ({0},{1}) {2} @{3}",
                              {Num(P(p, 2)), Num(P(p, 3)), w, Num(P(p, 5)), e});
            return Format("{3}:[{0}] {1} @{2}", {Ev(P(p, 1)), w, Num(P(p, 5)), e});
        case 3:
        case 4:
            return Format("{5} ({0},{1},{2},{3}) @{4}", {Num(P(p, 1)), Num(P(p, 2)), Num(P(p, 3)),
                                                         Num(P(p, 4)), Num(P(p, 5)), e});
        case 5:
            return Format("{4} {0},{1},{2}  @{3}",
                          {Num(P(p, 2)), Num(P(p, 3)), Num(P(p, 4)), Num(P(p, 5)), e});
        case 6:
            return Format("{0} {1} {2} @{3}",
                          {e, L(EventConst::Weather, P(p, 1)), Num(P(p, 3)), Num(P(p, 5))});
        default:
            return "";
    }
}
}  // namespace

std::string CommandDisplay::getno(const PhotoModel& photo) {
    const auto& p = photo.parm;
    if (P(p, 12) == 0) return Num(P(p, 1));
    bool overrun = false;
    std::string name = VarOrOverrun(P(p, 1), &overrun);
    return overrun ? EventConst::Overrun : name;
}

std::string CommandDisplay::getpos(const PhotoModel& photo) {
    const auto& p = photo.parm;
    if (P(p, 9) == 0) return Num(P(p, 2)) + "," + Num(P(p, 3));
    bool overrun = false;
    std::string text = VarOrOverrun(P(p, 2), &overrun) + "," + VarOrOverrun(P(p, 3), &overrun);
    return overrun ? EventConst::Overrun : text;
}

std::string CommandDisplay::getscale(const PhotoModel& photo) {
    const auto& p = photo.parm;
    if (P(p, 10) == 0) return Num(P(p, 4)) + "," + Num(P(p, 5));
    bool overrun = false;
    std::string text =
        VarOrOverrun(P(p, 4), &overrun) + "%," + VarOrOverrun(P(p, 5), &overrun) + "%";
    return overrun ? EventConst::Overrun : text;
}

std::string CommandDisplay::getrot(const PhotoModel& photo) {
    const auto& p = photo.parm;
    if (P(p, 11) == 0) return Num(P(p, 8));
    bool overrun = false;
    std::string name = VarOrOverrun(P(p, 8), &overrun);
    return overrun ? EventConst::Overrun : name;
}

std::string CommandDisplay::ToString(const CommandItemModel& command) {
    const CommandItemModel* c = &command;
    if (dynamic_cast<const AddModel*>(c)) return EventConst::Add;
    if (dynamic_cast<const LoopModel*>(c)) return EventConst::Loop;
    if (dynamic_cast<const JudgeEndModel*>(c)) return EventConst::PhaseEnd;
    if (auto* m = dynamic_cast<const ElseModel*>(c))
        return Format(":{0}{1}", {m->content.value_or(""), EventConst::ElseEnd});
    if (auto* m = dynamic_cast<const SysEveModel*>(c))
        return L(EventConst::SysEveString, m->operate);
    if (auto* m = dynamic_cast<const ShopModel*>(c)) return L(EventConst::shopsele, m->sele);
    // A jump step is a kind of move step with values; it has a line of its own.
    if (auto* m = dynamic_cast<const JumpItemModel*>(c)) return JumpItemLine(*m);
    if (auto* m = dynamic_cast<const MoveItemModel*>(c)) return L(EventConst::MoveType, m->code);
    if (auto* m = dynamic_cast<const OptionModel*>(c)) return OptionLine(*m);
    if (auto* m = dynamic_cast<const AudioModel*>(c)) {
        return Format("{0}{1} {2}", {L(EventConst::AudioString, m->optiontype),
                                     L(EventConst::AudioType, m->loop), m->path.value_or("")});
    }
    if (auto* m = dynamic_cast<const ShopItemModel*>(c)) return ShopItemLine(*m);
    if (auto* m = dynamic_cast<const MoveModel*>(c)) return MoveLine(*m);
    if (auto* m = dynamic_cast<const DialogModel*>(c)) return DialogLine(*m);
    if (auto* m = dynamic_cast<const MoreModel*>(c)) return MoreLine(*m);
    if (auto* m = dynamic_cast<const AttrModel*>(c)) return AttrLine(*m);
    if (auto* m = dynamic_cast<const DecideModel*>(c)) return DecideLine(*m);
    if (auto* m = dynamic_cast<const VariableModel*>(c)) return VariableLine(*m);
    if (auto* m = dynamic_cast<const JumpModel*>(c)) return JumpLine(*m);
    if (auto* m = dynamic_cast<const PhotoModel*>(c)) return PhotoLine(*m);
    if (auto* m = dynamic_cast<const PictureModel*>(c)) return PictureLine(*m);
    return "";
}

std::string CommandItemModel::ToString() const {
    return CommandDisplay::ToString(*this);
}
