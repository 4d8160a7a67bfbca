#pragma once
// The editing engine of one command list (a map-event page's or a common
// event's): an edit context (the line operated on, the layer for new lines,
// replace or insert, the other end of a selected range) and the operations that
// place, find, remove, copy, cut and paste whole blocks, so that the list keeps
// the shapes the interpreter runs (CommandBlocks). The list belongs to its page
// or common event and is edited in place. The registered engine
// (DataManager::Get<CommandDataServer>) is the one every dialog result goes to.
//
// No operation moves the context: after an insertion or a removal it keeps its
// numbers, whatever line now stands there; the editors set it anew before the
// next operation. Main thread only.
#include <any>
#include <memory>
#include <vector>

#include "data/CommandModels.h"
#include "data/DataManager.h"

class CommandDataServer : public IData {
  public:
    enum class EventType { Global = 0, Local = 1 };

    // The start parameter: the list to edit (not copied) and what kind of
    // list it is. The owner is a share of the record that holds the list (a
    // page, a common event); the engine keeps it, so the list stays alive while
    // the engine is registered even after its record has left its table.
    // Without an owner the list must outlive the engine's use.
    struct Info {
        ::CommandList* CommandList = nullptr;
        EventType MyType = EventType::Local;
        std::shared_ptr<const void> Owner;
    };

    // Binds the list of a CommandDataServer::Info (or a pointer to one); any
    // other value leaves the engine on an empty list of its own.
    void InitData(const std::any& data) override;
    // The list is saved with the file that owns it.
    Status SaveData() override { return {}; }

    ::CommandList& GetData() { return *CommandList; }
    const ::CommandList& GetData() const { return *CommandList; }

    // The whole context; every tap, drag and range selection sets it.
    void OperateItem(int layer, int pos, bool isset, int endpos);
    void isSet(bool set) { _set = set; }
    int GetPos() const { return _prepos; }
    int GetLayer() const { return _prelayer; }
    int GetEndPosOfRange() const { return _endpos; }

    // Places a command at the context at the context layer: replaces the line
    // there in replace mode (answers -1), else goes in before it (answers the
    // context line's new position).
    int OperateItem(Poly<CommandItemModel> item);
    // Block heads with their blocks. In replace mode the existing block is
    // kept and adjusted: bodies stay with their position.
    void OperateLogicItem(const DecideModel& record);
    void OperateOptionItem(const OptionModel& record);
    void OperateLoopItem(const LoopModel& record);
    // The route or goods lines after a head OperateItem has just placed.
    void OperateMoveItem(const ::CommandList& moveList);
    void OperateShopItem(const ::CommandList& stuffs);

    // What belongs to the line at pos: a block's body with its closing line, a
    // route's lines, a shop's goods lines. False when there is nothing (or, for
    // a damaged list, no closing line inside the enclosing body).
    bool GetLogicRemove(int pos, int& removeStart, int& removeCount) const;
    bool GetMoveRemove(int pos, int& removeStart, int& removeCount) const;
    bool GetShopRemove(int pos, int& removeStart, int& removeCount) const;
    // Whichever of the three the line's role calls for; false for a line
    // with no block.
    bool GetBlockRemove(int pos, int& removeStart, int& removeCount) const;
    void RemoveLogicItem(int pos);
    void RemoveMoveItem(int pos);
    void RemoveShopItem(int pos);
    // One line with what belongs to it.
    void RemoveEventItem(int index);

    // The end (exclusive) of what a range from min to max covers: whole blocks,
    // never an insertion line, never beyond the level of its first line.
    int GetEndPos(int min, int max) const;

    // Appends the line at pos with what belongs to it to the clipboard.
    void CopyOneItem(int pos);
    // The menu operations on the context, a single line or a range. A range
    // that starts on a case, closing, route or goods line is taken from its
    // block's head so that no block is cut apart; false (nothing changes) when
    // there is no head to take it from, or a lone structural line is the
    // context. Copy then leaves the clipboard as it was.
    bool CopyItem();
    // Inserts a copy of the clipboard before the context line, its layers
    // shifted so that the first line takes that line's layer; false when the
    // clipboard is absent or empty or the context holds no line.
    bool PasteItem();
    bool CutItem();
    bool RemoveEventItem();

    // Plain list edits, bounds-checked (an out-of-range place does nothing).
    void AddEventItem(Poly<CommandItemModel> item);
    void AddEventItemAt(Poly<CommandItemModel> item, int pos);
    void AddEventRange(int start, const ::CommandList& lines);
    void RemoveEventRange(int start, int count);

    // The first and last (exclusive) lines a context operation acts on, after
    // taking a range back to its head; false when the operation is refused.
    bool ContextExtent(int& start, int& end) const;

    ::CommandList* CommandList = nullptr;
    EventType CurrentEventType = EventType::Local;
    int _endpos = 0;
    int _prepos = 0;
    int _prelayer = 0;
    bool _set = false;

  private:
    int Count() const { return static_cast<int>(CommandList->size()); }
    void ReplaceLine(int pos, const CommandItemModel& record, int layer);
    const CommandItemModel* Line(int pos) const;
    bool Is(int pos, LineRole role) const;
    // The head of the block, route or shop the structural line at pos belongs
    // to; -1 when there is none.
    int HeadOf(int pos) const;
    void InsertLines(int pos, ::CommandList lines);

    ::CommandList own_;
    std::shared_ptr<const void> owner_;
};
