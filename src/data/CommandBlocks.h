#pragma once
// The block structure of a flat command list. A branch, choice or loop head at
// layer L is closed by the first JudgeEndModel after it at L; the cases of a
// choice or branch are the ElseModel lines at L before that end; bodies lie at
// L + 1 and end with an AddModel. The interpreter and the editor find blocks
// only through these functions, so they agree.
#include <string_view>

#include "data/CommandModels.h"

class CommandBlocks {
  public:
    // The first position from `start` up to (not including) `end` whose line is
    // a JudgeEndModel at `layer`; `end` when there is none.
    static int FindEnd(const CommandList& list, int start, int end, int layer);
    // The position of the case-th ElseModel (from 0) at `layer`; `end` when none.
    static int FindElse(const CommandList& list, int start, int end, int layer, int caseNo);
    // The first ElseModel or JudgeEndModel at `layer`; `end` when none.
    static int FindElseOrEnd(const CommandList& list, int start, int end, int layer);

    // True for the command types a run acts on; the structural lines
    // (AddModel, ElseModel, JudgeEndModel, step, jump-step and goods lines) do nothing.
    static bool IsExecutable(std::string_view type);

    // The lines a new command occupies in a list at `layer`: the head, then its
    // block (a branch's body and optional otherwise case, a choice's cases, a
    // loop's body, a route's step copies, a shop's goods copies) at `layer` + 1.
    static CommandList NewBlock(const Poly<CommandItemModel>& head, int layer);
};
