#include "data/CommandBlocks.h"

#include <algorithm>

#include "data/CheckedAccess.h"
#include "data/CommandParams.h"
#include "data/EventConst.h"

namespace {

bool IsLine(const CommandList& list, int i, std::string_view type, int layer) {
    const auto* line = CheckedAt(list, i);
    return line && *line && (*line)->type == type && (*line)->layer == layer;
}

int Clamp(const CommandList& list, int end) {
    return std::min(end, static_cast<int>(list.size()));
}

template <class T>
Poly<CommandItemModel> At(T line, int layer) {
    line.layer = layer;
    return Poly<CommandItemModel>(std::move(line));
}

}  // namespace

int CommandBlocks::FindEnd(const CommandList& list, int start, int end, int layer) {
    for (int i = std::max(start, 0); i < Clamp(list, end); ++i) {
        if (IsLine(list, i, "JudgeEndModel", layer)) return i;
    }
    return end;
}

int CommandBlocks::FindElse(const CommandList& list, int start, int end, int layer, int caseNo) {
    int seen = 0;
    for (int i = std::max(start, 0); i < Clamp(list, end); ++i) {
        if (IsLine(list, i, "ElseModel", layer) && seen++ == caseNo) return i;
    }
    return end;
}

int CommandBlocks::FindElseOrEnd(const CommandList& list, int start, int end, int layer) {
    for (int i = std::max(start, 0); i < Clamp(list, end); ++i) {
        if (IsLine(list, i, "ElseModel", layer) || IsLine(list, i, "JudgeEndModel", layer))
            return i;
    }
    return end;
}

bool CommandBlocks::IsExecutable(std::string_view type) {
    static constexpr std::string_view kRun[] = {
        "DialogModel", "MoreModel",     "JumpModel",   "PhotoModel",   "AudioModel",
        "MoveModel",   "OptionModel",   "DecideModel", "PictureModel", "SysEveModel",
        "ShopModel",   "VariableModel", "AttrModel",   "LoopModel"};
    return std::find(std::begin(kRun), std::end(kRun), type) != std::end(kRun);
}

CommandList CommandBlocks::NewBlock(const Poly<CommandItemModel>& head, int layer) {
    CommandList lines;
    if (!head) return lines;
    Poly<CommandItemModel> first = head;
    first->layer = layer;
    lines.push_back(first);
    const int body = layer + 1;
    if (auto* decide = head.As<DecideModel>()) {
        lines.push_back(At(AddModel{}, body));
        if (CheckedGet(decide->parm, DecideParm::kHasElse, 0) == 1) {
            ElseModel otherwise;
            otherwise.content = EventConst::Unqualified;
            lines.push_back(At(otherwise, layer));
            lines.push_back(At(AddModel{}, body));
        }
        lines.push_back(At(JudgeEndModel{}, layer));
    } else if (auto* option = head.As<OptionModel>()) {
        for (const auto& text : option->optionlist) {
            ElseModel choice;
            choice.content = text;
            lines.push_back(At(choice, layer));
            lines.push_back(At(AddModel{}, body));
        }
        lines.push_back(At(JudgeEndModel{}, layer));
    } else if (head.As<LoopModel>()) {
        lines.push_back(At(AddModel{}, body));
        lines.push_back(At(JudgeEndModel{}, layer));
    } else if (auto* move = head.As<MoveModel>()) {
        for (const auto& step : move->moveList) {
            if (!step || step.As<AddModel>()) continue;
            Poly<CommandItemModel> copy = step;
            copy->layer = body;
            lines.push_back(copy);
        }
    } else if (auto* shop = head.As<ShopModel>()) {
        for (const auto& goods : shop->stuffs) {
            if (!goods) continue;
            Poly<CommandItemModel> copy = goods;
            copy->layer = body;
            lines.push_back(copy);
        }
    }
    return lines;
}
