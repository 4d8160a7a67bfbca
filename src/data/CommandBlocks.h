#pragma once
// The block structure of a flat command list, read from each line's role
// (LineRole). A branch, choice or loop head at layer L is closed by the first
// closing line (JudgeEndModel) after it at L; the cases of a choice or branch
// are the case lines (ElseModel) at L before that end; bodies lie at L + 1 and
// end with an insertion line (AddModel). The interpreter and the editor find
// blocks only through these functions, so they agree.
#include <string_view>
#include <unordered_map>
#include <vector>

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

    // The same three searches over one list, answered from positions gathered in
    // one pass, so a run that meets a block head again and again (a loop over a
    // long list) does not scan the list each time. Built for a list that does not
    // change while it is used.
    class Index {
      public:
        explicit Index(const CommandList& list);
        const CommandList* List() const { return list_; }
        int FindEnd(int start, int end, int layer) const;
        int FindElse(int start, int end, int layer, int caseNo) const;
        int FindElseOrEnd(int start, int end, int layer) const;

      private:
        struct Marks {
            std::vector<int> elses, ends;  // positions, ascending
        };
        const Marks* At(int layer) const;
        const CommandList* list_;
        int size_ = 0;
        std::unordered_map<int, Marks> layers_;
    };

    // True for the command classes a run acts on (by their line role); the
    // structural lines (insertion, case, closing, route-step and goods lines)
    // and the older records do nothing. By class name, or by the line's class.
    static bool IsExecutable(std::string_view type);
    static bool IsExecutable(const CommandItemModel& line);

    // The lines a new command occupies in a list at `layer`: the head, then its
    // block (a branch's body and optional otherwise case, a choice's cases, a
    // loop's body, a route's step copies, a shop's goods copies) at `layer` + 1.
    static CommandList NewBlock(const Poly<CommandItemModel>& head, int layer);
};
