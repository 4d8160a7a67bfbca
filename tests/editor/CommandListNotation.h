#pragma once
// A short written form of command lists for the editor's tests, so a case
// reads as the list it builds and the list it expects.
//
// Tokens are separated by spaces, each `kind[:label]/layer`:
//   X/0         a text command (DialogModel) whose content is X (any name
//               starting with an upper-case letter that is no kind below)
//   Add/0       insertion line        End/0    closing line
//   Else:txt/0  case line             Loop/0   loop head
//   Decide/0    branch head (Decide:else/0 asks for the otherwise case)
//   Option:a|b/0   choices head with its choices
//   Move:n/0    route head with n steps; Step/1 a route line
//   Shop:n/0    shop head with n goods; Goods/1 a goods line
#include <sstream>
#include <string>
#include <vector>

#include "data/CommandModels.h"
#include "data/CommandParams.h"

namespace notation {

inline Poly<CommandItemModel> Make(const std::string& token) {
    const auto slash = token.rfind('/');
    const std::string head = token.substr(0, slash);
    const int layer = std::stoi(token.substr(slash + 1));
    const auto colon = head.find(':');
    const std::string kind = head.substr(0, colon);
    const std::string label = colon == std::string::npos ? "" : head.substr(colon + 1);
    Poly<CommandItemModel> line;
    if (kind == "Add") {
        line = AddModel{};
    } else if (kind == "End") {
        line = JudgeEndModel{};
    } else if (kind == "Else") {
        ElseModel e;
        e.content = label;
        line = e;
    } else if (kind == "Loop") {
        line = LoopModel{};
    } else if (kind == "Decide") {
        DecideModel d;
        d.parm[DecideParm::kHasElse] = label == "else" ? 1 : 0;
        line = d;
    } else if (kind == "Option") {
        OptionModel o;
        std::stringstream in(label);
        for (std::string choice; std::getline(in, choice, '|');) o.optionlist.push_back(choice);
        line = o;
    } else if (kind == "Move") {
        MoveModel m;
        m.moveList.clear();
        for (int i = 0; i < std::stoi(label); ++i) m.moveList.push_back(MoveItemModel(i));
        m.moveList.push_back(AddModel{});
        line = m;
    } else if (kind == "Step") {
        line = MoveItemModel{};
    } else if (kind == "Shop") {
        ShopModel s;
        for (int i = 0; i < std::stoi(label); ++i) s.stuffs.push_back(ShopItemModel(0, i, -1));
        line = s;
    } else if (kind == "Goods") {
        line = ShopItemModel{};
    } else {
        DialogModel text;
        text.content = kind;
        line = text;
    }
    line->layer = layer;
    return line;
}

inline CommandList Parse(const std::string& text) {
    CommandList list;
    std::stringstream in(text);
    for (std::string token; in >> token;) list.push_back(Make(token));
    return list;
}

inline std::string Describe(const CommandItemModel& line) {
    std::string kind;
    const std::string& t = line.type;
    if (t == "AddModel") {
        kind = "Add";
    } else if (t == "JudgeEndModel") {
        kind = "End";
    } else if (t == "ElseModel") {
        kind = "Else:" + static_cast<const ElseModel&>(line).content.value_or("");
    } else if (t == "LoopModel") {
        kind = "Loop";
    } else if (t == "DecideModel") {
        kind = "Decide";
    } else if (t == "OptionModel") {
        kind = "Option:";
        const auto& choices = static_cast<const OptionModel&>(line).optionlist;
        for (std::size_t i = 0; i < choices.size(); ++i) kind += (i ? "|" : "") + choices[i];
    } else if (t == "MoveModel") {
        kind = "Move";
    } else if (t == "MoveItemModel" || t == "JumpItemModel") {
        kind = "Step";
    } else if (t == "ShopModel") {
        kind = "Shop";
    } else if (t == "ShopItemModel") {
        kind = "Goods";
    } else if (t == "DialogModel") {
        kind = static_cast<const DialogModel&>(line).content.value_or("");
    } else {
        kind = t;
    }
    return kind + "/" + std::to_string(line.layer);
}

inline std::string Describe(const CommandList& list) {
    std::string out;
    for (const auto& line : list) {
        if (!out.empty()) out += ' ';
        out += line ? Describe(*line) : "null";
    }
    return out;
}

}  // namespace notation
