/*
 * Finds the ends and cases of blocks in a flat command list and builds the lines of a new block.
 * The static searches scan the list on each call; Index gathers the case and closing lines by
 * layer once and then answers by binary search. Both forms report a miss by returning the caller's
 * `end`, and both look at one layer alone, which keeps nested blocks apart. NewBlock lays out
 * branches, choices and loops in the shape these searches read.
 */
#include "data/CommandBlocks.h"

#include <algorithm>

#include "data/CheckedAccess.h"
#include "data/CommandParams.h"
#include "data/EventConst.h"

namespace {

// A position outside the list or an empty slot matches no role, so the scans step over it.
bool IsLine(const CommandList& list, int i, LineRole role, int layer) {
    const auto* line = CheckedAt(list, i);
    return line && *line && RoleOf(**line) == role && (*line)->layer == layer;
}

// Bounds the scan, not the answer: a search that finds nothing still returns the `end` it was
// given, even one beyond the list.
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
        if (IsLine(list, i, LineRole::Closing, layer)) return i;
    }
    return end;
}

int CommandBlocks::FindElse(const CommandList& list, int start, int end, int layer, int caseNo) {
    int seen = 0;
    for (int i = std::max(start, 0); i < Clamp(list, end); ++i) {
        // The count rises only on a case line of this layer, since && stops before it otherwise.
        // With caseNo 1 the first match sees 0 and is passed, the second sees 1 and is returned.
        if (IsLine(list, i, LineRole::Case, layer) && seen++ == caseNo) return i;
    }
    return end;
}

int CommandBlocks::FindElseOrEnd(const CommandList& list, int start, int end, int layer) {
    for (int i = std::max(start, 0); i < Clamp(list, end); ++i) {
        if (IsLine(list, i, LineRole::Case, layer) || IsLine(list, i, LineRole::Closing, layer))
            return i;
    }
    return end;
}

// Keeps the address of the list, which must outlive the index. Walking upwards leaves each vector
// sorted, as the binary searches require.
CommandBlocks::Index::Index(const CommandList& list)
    : list_(&list), size_(static_cast<int>(list.size())) {
    for (int i = 0; i < size_; ++i) {
        const auto& line = list[static_cast<std::size_t>(i)];
        if (!line) continue;
        const LineRole role = RoleOf(*line);
        if (role == LineRole::Case)
            layers_[line->layer].elses.push_back(i);
        else if (role == LineRole::Closing)
            layers_[line->layer].ends.push_back(i);
    }
}

const CommandBlocks::Index::Marks* CommandBlocks::Index::At(int layer) const {
    auto it = layers_.find(layer);
    return it == layers_.end() ? nullptr : &it->second;
}

namespace {

// The first of the ascending positions at or after `start` and before `end`.
int FirstFrom(const std::vector<int>& positions, int start, int end, int size) {
    const int from = std::max(start, 0);
    auto it = std::lower_bound(positions.begin(), positions.end(), from);
    if (it == positions.end() || *it >= std::min(end, size)) return end;
    return *it;
}

}  // namespace

int CommandBlocks::Index::FindEnd(int start, int end, int layer) const {
    const Marks* marks = At(layer);
    return marks ? FirstFrom(marks->ends, start, end, size_) : end;
}

int CommandBlocks::Index::FindElse(int start, int end, int layer, int caseNo) const {
    const Marks* marks = At(layer);
    // A negative case must be turned away before it moves the iterator; the scanning form finds
    // nothing for it either.
    if (!marks || caseNo < 0) return end;
    const auto& elses = marks->elses;
    auto it = std::lower_bound(elses.begin(), elses.end(), std::max(start, 0));
    const auto left = elses.end() - it;
    // Compared before stepping, so the iterator never passes the end. With cases at 2, 5 and 9,
    // start 3 and caseNo 1, two are left from 5 on and the answer is 9.
    if (caseNo >= left) return end;
    const int at = *(it + caseNo);
    return at < std::min(end, size_) ? at : end;
}

int CommandBlocks::Index::FindElseOrEnd(int start, int end, int layer) const {
    const Marks* marks = At(layer);
    if (!marks) return end;
    const int e = FirstFrom(marks->elses, start, end, size_);
    const int j = FirstFrom(marks->ends, start, end, size_);
    // A hit lies below `end` and a miss equals it, so the smaller value is the nearer hit, or
    // `end` when both missed.
    return std::min(e, j);
}

bool CommandBlocks::IsExecutable(std::string_view type) {
    bool executable = false;
    ForEachCommandClass([&](auto kind) {
        using T = typename decltype(kind)::type;
        if (T::kTypeName == type) executable = ::IsExecutable(T::kRole);
    });
    return executable;
}

bool CommandBlocks::IsExecutable(const CommandItemModel& line) {
    return ::IsExecutable(RoleOf(line));
}

// An empty head gives an empty list. A branch with an otherwise case at layer 2 gives five lines:
// head 2, insertion 3, case 2, insertion 3, closing 2.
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
        // A route's steps, like a shop's goods below, get no closing line. Empty steps and
        // insertion lines among them are left out.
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
