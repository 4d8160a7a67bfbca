/*
 * Edits the flat list of event commands that CommandList points to, where blocks exist only
 * through the order of the lines and their layers. A caller first records the target with the
 * four-argument OperateItem; the insert, edit, copy, cut and paste calls then work from that
 * stored position. Logic, option and loop blocks run from a head to a closing line on the same
 * layer, while a route or shop is a head followed directly by its own lines. GetBlockRemove finds
 * the extent of either kind, which lets copying and removing take a head together with its block.
 */
#include "editor/events/commandlist/CommandDataServer.h"

#include <algorithm>
#include <utility>

#include "data/CheckedAccess.h"
#include "data/CommandBlocks.h"
#include "data/CommandParams.h"
#include "data/EventConst.h"
#include "data/SingleData.h"

namespace {

bool HasBlock(LineRole role) {
    return role == LineRole::Head || role == LineRole::RouteHead || role == LineRole::ShopHead;
}

template <class T>
Poly<CommandItemModel> LineAt(T line, int layer) {
    line.layer = layer;
    return Poly<CommandItemModel>(std::move(line));
}

Poly<CommandItemModel> CaseLine(const std::string& text, int layer) {
    ElseModel line;
    line.content = text;
    return LineAt(std::move(line), layer);
}

}  // namespace

void CommandDataServer::InitData(const std::any& data) {
    // The data may hold an Info or a pointer to one. This form of any_cast returns null on a type
    // mismatch instead of throwing, so both can be tried in turn.
    const Info* info = std::any_cast<Info>(&data);
    if (!info) {
        if (auto* const* pointer = std::any_cast<Info*>(&data)) info = *pointer;
    }
    // Without an Info, or with one whose list is null, edits go to this object's own list. owner_
    // is cleared in the same case, so it never stays paired with a list it did not come with.
    CommandList = (info && info->CommandList) ? info->CommandList : &own_;
    owner_ = (info && info->CommandList) ? info->Owner : nullptr;
    if (info) CurrentEventType = info->MyType;
}

// Only records the target. Edits do not move _prepos when they add or remove lines, so a caller
// must set it again before working on another line. An endpos of -1 means a single line, not a
// range.
void CommandDataServer::OperateItem(int layer, int pos, bool isset, int endpos) {
    _prelayer = layer;
    _prepos = pos;
    _set = isset;
    _endpos = endpos;
}

const CommandItemModel* CommandDataServer::Line(int pos) const {
    if (!CommandList) return nullptr;
    const auto* line = CheckedAt(*CommandList, pos);
    return (line && *line) ? line->get() : nullptr;
}

bool CommandDataServer::Is(int pos, LineRole role) const {
    const auto* line = Line(pos);
    return line && RoleOf(*line) == role;
}

void CommandDataServer::InsertLines(int pos, ::CommandList lines) {
    // A position outside the list moves to the nearer end, so 12 in a list of 10 appends. Callers
    // must have made sure that CommandList is set.
    pos = std::clamp(pos, 0, Count());
    CommandList->insert(CommandList->begin() + pos, std::make_move_iterator(lines.begin()),
                        std::make_move_iterator(lines.end()));
}

// Returns the position just below an inserted line. It returns -1 both after a replacement and
// when nothing was done, so -1 alone does not mean failure.
int CommandDataServer::OperateItem(Poly<CommandItemModel> item) {
    if (!CommandList || !item) return -1;
    const int p = _prepos;
    item->layer = _prelayer;
    if (_set) {
        if (!Line(p)) return -1;
        (*CommandList)[p] = std::move(item);
        return -1;
    }
    // A position equal to Count() is allowed and appends.
    if (p < 0 || p > Count()) return -1;
    CommandList->insert(CommandList->begin() + p, std::move(item));
    return p + 1;
}

// Inserts a new condition block, or edits the one at _prepos. An edit changes only the head and
// the presence of the else branch, so the commands in the branches that remain are kept.
void CommandDataServer::OperateLogicItem(const DecideModel& record) {
    if (!CommandList) return;
    const int p = _prepos;
    const int layer = _prelayer;
    if (!_set) {
        if (p < 0 || p > Count()) return;
        InsertLines(p, CommandBlocks::NewBlock(Poly<CommandItemModel>(record), layer));
        return;
    }
    const auto* head = Line(p);
    if (!head) return;
    const int own = head->layer;
    int start = 0, count = 0;
    if (GetLogicRemove(p, start, count)) {
        // The range starts below the head and includes the closing line: a head at 4 with its
        // closing line at 9 gives start 5, count 5 and end 9.
        const int end = start + count - 1;  // the closing line
        int caseLine = -1;
        for (int i = p + 1; i < end; ++i) {
            // Nested blocks have case lines too, but on deeper layers, so the layer test passes
            // over them.
            if (Is(i, LineRole::Case) && Line(i)->layer == own) {
                caseLine = i;
                break;
            }
        }
        const bool wantsCase = CheckedGet(record.parm, DecideParm::kHasElse, 0) == 1;
        if (wantsCase && caseLine < 0) {
            ::CommandList added;
            added.push_back(CaseLine(EventConst::Unqualified, own));
            added.push_back(LineAt(AddModel{}, own + 1));
            // Inserting at end pushes the closing line down, so it stays last. The new branch is a
            // case line on the head's layer with an insertion line one layer deeper.
            InsertLines(end, std::move(added));
        } else if (!wantsCase && caseLine >= 0) {
            // With the case line at 7 and the closing line at 9 this removes 7 and 8, the whole
            // branch, and keeps the closing line.
            RemoveEventRange(caseLine, end - caseLine);
        }
    }
    // Lines were added or removed only below p, so it still names the head. The record is written
    // even when no closing line was found; the branches are then left alone.
    ReplaceLine(p, record, own);
}

void CommandDataServer::ReplaceLine(int pos, const CommandItemModel& record, int layer) {
    // The replacement keeps the depth of the line it replaces.
    Poly<CommandItemModel> replacement(record);
    replacement->layer = layer;
    (*CommandList)[pos] = std::move(replacement);
}

// Inserts a new choice block or edits one in place. Existing branches are matched to the choices
// by order, not by text: the first choice renames the first branch, and each matched branch keeps
// its commands.
void CommandDataServer::OperateOptionItem(const OptionModel& record) {
    if (!CommandList) return;
    const int p = _prepos;
    const int layer = _prelayer;
    if (!_set) {
        if (p < 0 || p > Count()) return;
        InsertLines(p, CommandBlocks::NewBlock(Poly<CommandItemModel>(record), layer));
        return;
    }
    const auto* head = Line(p);
    if (!head) return;
    const int own = head->layer;
    int start = 0, count = 0;
    if (GetLogicRemove(p, start, count)) {
        const int end = start + count - 1;  // the closing line
        const auto& choices = record.optionlist;
        std::size_t k = 0;
        int surplus = -1;
        for (int i = p + 1; i < end; ++i) {
            // GetLogicRemove fails on an empty entry, so each entry between the head and the
            // closing line holds a line here.
            auto* line = (*CommandList)[i].As<ElseModel>();
            if (!line || line->layer != own) continue;
            if (k < choices.size()) {
                line->content = choices[k++];
            } else {
                surplus = i;
                break;
            }
        }
        if (surplus >= 0) {
            // Cuts from the first surplus branch down to the closing line. Going from three
            // choices to two, with cases at 3, 6 and 9 and the closing line at 12, removes 9 to
            // 11.
            RemoveEventRange(surplus, end - surplus);
        } else {
            ::CommandList added;
            // k has stopped at the first choice without a branch, so only the new ones are added;
            // with equal counts nothing is inserted.
            for (; k < choices.size(); ++k) {
                added.push_back(CaseLine(choices[k], own));
                added.push_back(LineAt(AddModel{}, own + 1));
            }
            InsertLines(end, std::move(added));
        }
    }
    ReplaceLine(p, record, own);
}

void CommandDataServer::OperateLoopItem(const LoopModel& record) {
    if (!CommandList) return;
    const int p = _prepos;
    if (!_set) {
        if (p < 0 || p > Count()) return;
        InsertLines(p, CommandBlocks::NewBlock(Poly<CommandItemModel>(record), _prelayer));
        return;
    }
    const auto* head = Line(p);
    if (!head) return;
    // A loop has no branches to match up, so replacing the head alone is enough and the body stays
    // untouched.
    ReplaceLine(p, record, head->layer);
}

void CommandDataServer::OperateMoveItem(const ::CommandList& moveList) {
    if (!CommandList || !Line(_prepos)) return;
    const int p = _prepos;
    // The old steps must go first. A route ends only where its steps stop, so any left behind
    // would run on from the new ones as part of the same route.
    if (_set) RemoveMoveItem(p);
    ::CommandList lines;
    // The route's own closing insertion line is never shown in the command list.
    for (const auto& step : moveList) {
        if (!step || step.As<AddModel>()) continue;
        Poly<CommandItemModel> copy = step;
        copy->layer = _prelayer + 1;
        lines.push_back(std::move(copy));
    }
    InsertLines(p + 1, std::move(lines));
}

// Writes only the goods lines, one layer below _prelayer; the line they belong to must already
// stand at _prepos. An empty list in an edit just removes the old goods.
void CommandDataServer::OperateShopItem(const ::CommandList& stuffs) {
    if (!CommandList || !Line(_prepos)) return;
    const int p = _prepos;
    if (_set) RemoveShopItem(p);
    ::CommandList lines;
    for (const auto& goods : stuffs) {
        if (!goods) continue;
        Poly<CommandItemModel> copy = goods;
        copy->layer = _prelayer + 1;
        lines.push_back(std::move(copy));
    }
    InsertLines(p + 1, std::move(lines));
}

// Finds the lines below a head, up to and including its closing line. When it returns false the
// two outputs are left as they were, so callers must test the result first.
bool CommandDataServer::GetLogicRemove(int pos, int& removeStart, int& removeCount) const {
    const auto* head = Line(pos);
    if (!head) return false;
    const int layer = head->layer;
    for (int i = pos + 1; i < Count(); ++i) {
        const auto* line = Line(i);
        if (!line) return false;
        // A line above the head's level means the enclosing body ended: a
        // damaged list whose head lost its closing line. Nothing beyond the
        // enclosing body is ever taken for the block.
        if (line->layer < layer) return false;
        // Closing lines of nested blocks are deeper and do not match, and case lines on the head's
        // own layer are passed over.
        if (line->layer == layer && RoleOf(*line) == LineRole::Closing) {
            removeStart = pos + 1;
            removeCount = i - pos;
            return true;
        }
    }
    return false;
}

namespace {
bool RunAfter(const ::CommandList& list, int pos, LineRole role, int& removeStart,
              int& removeCount) {
    int i = pos + 1;
    while (i >= 1 && i < static_cast<int>(list.size()) && list[i] && RoleOf(*list[i]) == role) ++i;
    // An empty run counts as no block, so callers treat the head as a single line.
    if (i == pos + 1 || pos < 0) return false;
    removeStart = pos + 1;
    removeCount = i - (pos + 1);
    return true;
}
}  // namespace

bool CommandDataServer::GetMoveRemove(int pos, int& removeStart, int& removeCount) const {
    if (!CommandList) return false;
    return RunAfter(*CommandList, pos, LineRole::RouteStep, removeStart, removeCount);
}

bool CommandDataServer::GetShopRemove(int pos, int& removeStart, int& removeCount) const {
    if (!CommandList) return false;
    return RunAfter(*CommandList, pos, LineRole::GoodsLine, removeStart, removeCount);
}

void CommandDataServer::RemoveLogicItem(int pos) {
    int start = 0, count = 0;
    if (GetLogicRemove(pos, start, count)) RemoveEventRange(start, count);
}

void CommandDataServer::RemoveMoveItem(int pos) {
    int start = 0, count = 0;
    if (GetMoveRemove(pos, start, count)) RemoveEventRange(start, count);
}

void CommandDataServer::RemoveShopItem(int pos) {
    int start = 0, count = 0;
    if (GetShopRemove(pos, start, count)) RemoveEventRange(start, count);
}

bool CommandDataServer::GetBlockRemove(int pos, int& removeStart, int& removeCount) const {
    const auto* line = Line(pos);
    if (!line) return false;
    switch (RoleOf(*line)) {
        case LineRole::Head:
            return GetLogicRemove(pos, removeStart, removeCount);
        case LineRole::RouteHead:
            return GetMoveRemove(pos, removeStart, removeCount);
        case LineRole::ShopHead:
            return GetShopRemove(pos, removeStart, removeCount);
        default:
            return false;
    }
}

void CommandDataServer::RemoveEventItem(int index) {
    if (!Line(index)) return;
    int start = 0, count = 0;
    // The block goes before its head, because removing the head first would shift the lines and
    // make start wrong. A head without a closing line loses only itself.
    if (GetBlockRemove(index, start, count)) RemoveEventRange(start, count);
    RemoveEventRange(index, 1);
}

// Returns the position one past the last line taken, which may lie beyond max because a block is
// never split. With min 2, max 4 and a head at 3 closing at 8, the result is 9.
int CommandDataServer::GetEndPos(int min, int max) const {
    if (max < min || !CommandList) return min;
    const auto* first = Line(min);
    if (!first) return min;
    const int firstLayer = first->layer;
    int i = min;
    while (i <= max && i < Count()) {
        const auto* line = Line(i);
        if (!line) break;
        int start = 0, count = 0;
        const LineRole role = RoleOf(*line);
        if (HasBlock(role)) {
            // Lands on the block's last line, and the increment below then steps past it.
            if (GetBlockRemove(i, start, count)) i = start + count - 1;
        } else if (role == LineRole::Insertion || line->layer < firstLayer) {
            // An insertion line, or a line above the first one's layer, marks the end of the body
            // where the selection began, so the range stops before it.
            break;
        }
        ++i;
    }
    return i;
}

// Finds the head that a case, closing, route or goods line belongs to, or -1 when there is none or
// the line is of another kind.
int CommandDataServer::HeadOf(int pos) const {
    const auto* line = Line(pos);
    if (!line) return -1;
    const LineRole role = RoleOf(*line);
    if (role == LineRole::Case || role == LineRole::Closing) {
        const int layer = line->layer;
        for (int i = pos - 1; i >= 0; --i) {
            const auto* above = Line(i);
            if (!above || above->layer < layer) return -1;
            // Deeper lines are the contents of branches and are skipped; sibling cases are passed
            // too, but a different line on this layer means that no head owns the line.
            if (above->layer > layer) continue;
            if (RoleOf(*above) == LineRole::Head) {
                int start = 0, count = 0;
                // The head found must own the line: its block reaches down to it.
                if (GetLogicRemove(i, start, count) && start + count - 1 >= pos) return i;
                return -1;
            }
            if (RoleOf(*above) != LineRole::Case) return -1;
        }
        return -1;
    }
    if (role == LineRole::RouteStep || role == LineRole::GoodsLine) {
        const LineRole head =
            role == LineRole::RouteStep ? LineRole::RouteHead : LineRole::ShopHead;
        int i = pos - 1;
        while (const auto* above = Line(i)) {
            const LineRole aboveRole = RoleOf(*above);
            if (aboveRole == role) {
                --i;
                continue;
            }
            return aboveRole == head ? i : -1;
        }
    }
    return -1;
}

// Works out the lines a copy, cut or delete acts on, from start up to but not including end, so
// that whole blocks are taken.
bool CommandDataServer::ContextExtent(int& start, int& end) const {
    const auto* line = Line(_prepos);
    if (_endpos == -1) {
        // A lone case, closing, insertion, route or goods line is never
        // operated on by itself: the editors never offer one, and taking it
        // alone would leave a block without part of its shape.
        if (!line || !CommandBlocks::IsExecutable(*line)) return false;
        start = _prepos;
        end = _prepos + 1;
        int s = 0, c = 0;
        if (GetBlockRemove(_prepos, s, c)) end = s + c;
        return true;
    }
    // The range may have been selected upwards: _prepos 7 with _endpos 3 gives 3 to 7.
    int min = std::min(_prepos, _endpos);
    const int max = std::max(_prepos, _endpos);
    const auto* first = Line(min);
    if (!first) return false;
    if (IsBlockPart(RoleOf(*first))) {
        // A selection that begins inside a block's own shape is widened up to its head; otherwise
        // the copy or removal would hold a case or closing line without its head.
        min = HeadOf(min);
        if (min < 0) return false;
    }
    start = min;
    end = GetEndPos(min, max);
    return true;
}

void CommandDataServer::CopyOneItem(int pos) {
    const auto* line = Line(pos);
    if (!line) return;
    // Adds to what the clipboard already holds, unlike CopyItem, which replaces it; repeated calls
    // can therefore gather several commands.
    if (!SingleData::commandcopy) SingleData::commandcopy.emplace();
    int end = pos + 1;
    int s = 0, c = 0;
    if (GetBlockRemove(pos, s, c)) end = s + c;
    for (int i = pos; i < end; ++i) SingleData::commandcopy->push_back((*CommandList)[i]);
}

bool CommandDataServer::CopyItem() {
    int start = 0, end = 0;
    if (!ContextExtent(start, end)) return false;
    ::CommandList copies;
    // The max keeps a negative length from turning into a huge unsigned size.
    copies.reserve(static_cast<std::size_t>(std::max(end - start, 0)));
    for (int i = start; i < end; ++i) copies.push_back((*CommandList)[i]);
    SingleData::commandcopy = std::move(copies);
    return true;
}

bool CommandDataServer::PasteItem() {
    const auto& clip = SingleData::commandcopy;
    if (!clip || clip->empty() || !(*clip)[0]) return false;
    const auto* target = Line(_prepos);
    if (!target) return false;
    // One shift for all lines keeps their nesting. With a first line copied from layer 2 and a
    // target on layer 0 the shift is -2, so a body line on layer 3 lands on layer 1.
    const int shift = target->layer - (*clip)[0]->layer;
    ::CommandList copies;
    copies.reserve(clip->size());
    for (const auto& line : *clip) {
        if (!line) continue;
        Poly<CommandItemModel> copy = line;
        copy->layer += shift;
        copies.push_back(std::move(copy));
    }
    // The copies go in above the target line, and the clipboard is left as it was, so it can be
    // pasted again.
    InsertLines(_prepos, std::move(copies));
    return true;
}

bool CommandDataServer::CutItem() {
    // When nothing can be copied, nothing is removed. Copying leaves the list unchanged, so the
    // removal works out the same extent.
    if (!CopyItem()) return false;
    return RemoveEventItem();
}

bool CommandDataServer::RemoveEventItem() {
    int start = 0, end = 0;
    if (!ContextExtent(start, end)) return false;
    RemoveEventRange(start, end - start);
    return true;
}

void CommandDataServer::AddEventItem(Poly<CommandItemModel> item) {
    if (CommandList && item) CommandList->push_back(std::move(item));
}

void CommandDataServer::AddEventItemAt(Poly<CommandItemModel> item, int pos) {
    // The item keeps the layer it came with, unlike in OperateItem, so the caller must have set
    // it.
    if (!CommandList || !item || pos < 0 || pos > Count()) return;
    CommandList->insert(CommandList->begin() + pos, std::move(item));
}

void CommandDataServer::AddEventRange(int start, const ::CommandList& lines) {
    if (!CommandList || start < 0 || start > Count()) return;
    CommandList->insert(CommandList->begin() + start, lines.begin(), lines.end());
}

void CommandDataServer::RemoveEventRange(int start, int count) {
    if (!CommandList || start < 0 || count <= 0 || start >= Count()) return;
    const int end = std::min(start + count, Count());
    CommandList->erase(CommandList->begin() + start, CommandList->begin() + end);
}
