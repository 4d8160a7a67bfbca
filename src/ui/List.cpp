/*
 * Arranges rows in a scrolling list, recycles them through a pool and tracks their selection; a
 * combo box uses such a list as its popup. In plain mode items are children. In virtual mode
 * RefreshVirtualList keeps children for the rows in view, childItem_ runs parallel to children_
 * and says which item each shows, and selectedData_ remembers the selection of rows that have no
 * child. ComboBox fills its list when it opens and gets the pick back through kClickItem. Whoever
 * adds or removes children in virtual mode must keep childItem_ in step.
 */
#include "ui/List.h"

#include <algorithm>
#include <cmath>

#include "ui/Image.h"
#include "ui/Package.h"
#include "ui/Root.h"
#include "ui/ScrollPane.h"
#include "ui/TextField.h"

namespace ui {

std::shared_ptr<Button> MakeTextRow(float w, float h, int fontSize) {
    auto b = std::make_shared<Button>();
    b->SetSize(w, h);
    Controller* c = b->AddController("button");
    for (const char* p : {Button::kUp, Button::kDown, Button::kOver, Button::kSelectedOver})
        c->AddPage(p);
    auto bg = std::make_shared<Graph>();
    bg->DrawRect(w, h, 0, {0, 0, 0, 0}, {0x33, 0x99, 0xff, 255});
    bg->name = "bg";
    bg->AddRelation(b.get(), RelationType::Size);
    Gear* g = bg->GetGear(GearKind::Display);
    g->SetController(c);
    // Pages 1 and 3 are kDown and kSelectedOver by the order in which they were added above, so
    // reordering that list changes when the highlight shows.
    g->visiblePages = {c->PageId(1), c->PageId(3)};
    b->AddChild(bg);
    // Sets the highlight's visibility for the page selected now, without waiting for the next page
    // change.
    bg->ApplyController(c);
    auto t = std::make_shared<TextField>();
    t->name = "title";
    t->SetFontSize(fontSize);
    // Centres one line, taken as 1.3 times the font size: a height of 60 with size 20 gives (60 -
    // 26) / 2 = 17. The floor keeps the text on a whole pixel.
    t->SetXY(8, std::floor((h - fontSize * 1.3f) / 2));
    b->AddChild(t);
    b->BindParts();
    return b;
}

// ---------------------------------------------------------------- List

List::List() {
    SetOverflow(Overflow::Scroll, ScrollType::Vertical);
    AddListener(Events::kScroll, EventCallback::Method(this, &List::OnScroll));
}

List::~List() = default;

void List::SetLayout(ListLayoutType t) {
    layout = t;
    ScrollType st = (t == ListLayoutType::SingleRow || t == ListLayoutType::FlowVertical)
                        ? ScrollType::Horizontal
                        : ScrollType::Vertical;
    // A pane that already scrolls the right way is kept. A vertical flow fills columns that follow
    // one another to the right, so it scrolls horizontally.
    if (!GetScrollPane() || GetScrollPane()->Type() != st) SetOverflow(Overflow::Scroll, st);
    SetBoundsChanged();
}

// An empty url stands for defaultItem, and if that is empty too, a built-in text row is made. The
// result is null when the package yields no object, so callers check it.
ObjectPtr List::GetFromPool(const std::string& urlIn) {
    std::string url = urlIn.empty() ? defaultItem : urlIn;
    auto& v = pool_[url];
    if (!v.empty()) {
        ObjectPtr o = v.back();
        v.pop_back();
        return o;
    }
    ObjectPtr o = url.empty() ? MakeTextRow(Width(), 60) : Package::CreateObjectFromUrl(url);
    // Records the key under which the row was asked for, so that ReturnToPool puts it back where
    // the next request for that url looks.
    if (o) o->resourceUrl = url;
    return o;
}

void List::ReturnToPool(ObjectPtr obj) {
    if (!obj) return;
    pool_[obj->resourceUrl].push_back(std::move(obj));
}

int List::PoolSize() const {
    int n = 0;
    for (auto& [k, v] : pool_) n += int(v.size());
    return n;
}

void List::Prepare(Object* item) {
    // RemoveChildToPoolAt takes this listener off again; otherwise a reused row would gather
    // listeners and report one tap several times. The button's own state change is switched off
    // because OnItemClick decides the selection.
    item->AddListener(Events::kClick, EventCallback::Method(this, &List::OnItemClick));
    if (auto* b = dynamic_cast<Button*>(item)) b->changeStateOnClick = false;
}

Object* List::AddItemFromPool(const std::string& url) {
    ObjectPtr o = GetFromPool(url);
    if (!o) return nullptr;
    Prepare(o.get());
    // A row from the pool may still be marked from its last use.
    SetItemSelected(o.get(), false);
    return AddChild(o);
}

// Leaves childItem_ alone, so in virtual mode the caller removes the matching entry itself, as
// RefreshVirtualList does.
void List::RemoveChildToPoolAt(int index) {
    ObjectPtr o = RemoveChildAt(index);
    if (!o) return;
    o->RemoveListener(Events::kClick, EventCallback::Method(this, &List::OnItemClick));
    ReturnToPool(std::move(o));
}

void List::RemoveChildToPool(Object* child) {
    RemoveChildToPoolAt(GetChildIndex(child));
}

void List::RemoveChildrenToPool(int begin, int end) {
    if (end < 0 || end >= NumChildren()) end = NumChildren() - 1;
    // Runs from the end because each removal shifts the indexes behind it.
    for (int i = end; i >= begin; --i) RemoveChildToPoolAt(i);
}

int List::NumItems() const {
    return virtual_ ? numItems_ : NumChildren();
}

void List::SetVirtual() {
    if (virtual_) return;
    // Only the rows in view exist, so the rows beyond must be reached by
    // scrolling, whatever overflow the layout gave the list.
    if (!GetScrollPane()) SetLayout(layout);
    RemoveChildrenToPool();
    virtual_ = true;
    // The children have just gone to the pool, and this array has to stay as long as the child
    // list.
    childItem_.clear();
    virtualDirty_ = true;
}

// Measures one default item and gives it back to the pool, then keeps the result until a resize of
// the list clears it. The fallbacks of 100 and 40 stand in for a missing or empty item, so that
// line sizes do not start from zero.
Vec2 List::ItemSize() {
    if (!itemSizeKnown_) {
        ObjectPtr proto = GetFromPool();
        if (proto) {
            itemSize_ = {proto->Width(), proto->Height()};
            ReturnToPool(proto);
        }
        if (itemSize_.x <= 0) itemSize_.x = 100;
        if (itemSize_.y <= 0) itemSize_.y = 40;
        if (autoResizeItem && layout == ListLayoutType::SingleColumn) itemSize_.x = Width();
        if (autoResizeItem && layout == ListLayoutType::SingleRow) itemSize_.y = Height();
        itemSizeKnown_ = true;
    }
    return itemSize_;
}

int List::ColumnsPerLine() {
    Vec2 s = ItemSize();
    switch (layout) {
        case ListLayoutType::SingleColumn:
            return 1;
        case ListLayoutType::SingleRow:
            return 1;
        case ListLayoutType::FlowHorizontal:
            if (columnCount > 0) return columnCount;
            // A line of n items needs n widths but n - 1 gaps, so one gap is added to the space
            // before dividing: width 320, items of 100 and gap 10 give 330 / 110 = 3. The result
            // is at least 1 because callers divide by it.
            return std::max(1, int((Width() + columnGap) / (s.x + columnGap)));
        case ListLayoutType::FlowVertical:
            // In a vertical flow a line is a column, and lineCount says how many items stand in
            // it.
            if (lineCount > 0) return lineCount;
            return std::max(1, int((Height() + lineGap) / (s.y + lineGap)));
    }
    return 1;
}

int List::NumLines() const {
    if (!virtual_) {
        if (NumChildren() == 0) return 0;
        // Count distinct line positions.
        std::vector<float> ys;
        bool horizontal =
            layout == ListLayoutType::SingleRow || layout == ListLayoutType::FlowVertical;
        for (auto& c : children_) ys.push_back(horizontal ? c->X() : c->Y());
        std::sort(ys.begin(), ys.end());
        // Rows on the same line share an exact position, and unique merges neighbours only, hence
        // the sort before it.
        return int(std::unique(ys.begin(), ys.end()) - ys.begin());
    }
    // The cast is needed because ColumnsPerLine may measure and cache the item size. The division
    // below rounds up: 10 items at 3 per line make 4 lines.
    int per = const_cast<List*>(this)->ColumnsPerLine();
    return (numItems_ + per - 1) / per;
}

Rect List::VirtualItemRect(int index) {
    Vec2 s = ItemSize();
    int per = ColumnsPerLine();
    int line = index / per, col = index % per;
    switch (layout) {
        case ListLayoutType::SingleColumn:
            return {0, line * (s.y + lineGap), s.x, s.y};
        case ListLayoutType::SingleRow:
            return {line * (s.x + columnGap), 0, s.x, s.y};
        case ListLayoutType::FlowHorizontal:
            return {col * (s.x + columnGap), line * (s.y + lineGap), s.x, s.y};
        case ListLayoutType::FlowVertical:
            return {line * (s.x + columnGap), col * (s.y + lineGap), s.x, s.y};
    }
    return {};
}

void List::SetNumItems(int n) {
    n = std::max(0, n);
    if (!virtual_) {
        while (NumChildren() < n) {
            std::string url = itemProvider ? itemProvider(NumChildren()) : std::string();
            // A row that cannot be made ends the loop, since the child count would not grow and
            // the loop would not finish.
            if (!AddItemFromPool(url)) break;
        }
        while (NumChildren() > n) RemoveChildToPoolAt(NumChildren() - 1);
        for (int i = 0; i < NumChildren(); ++i) itemRenderer(i, children_[i].get());
        ArrangeNonVirtual();
        return;
    }
    numItems_ = n;
    // Items that remain keep their selection and added ones start unselected.
    selectedData_.resize(std::size_t(n), 0);
    if (lastSelected_ >= n) lastSelected_ = -1;
    // Every bound row shows data again: the rows may have changed.
    for (auto& ci : childItem_) ci = -1;
    virtualDirty_ = true;
    RefreshVirtualList();
}

// Works out which items are in view, keeps the children already showing one of them, binds free or
// new children to the rest and sends leftovers to the pool. Runs on scrolling, on a new item count
// and before drawing when marked dirty.
void List::RefreshVirtualList() {
    if (!virtual_) return;
    virtualDirty_ = false;
    Vec2 s = ItemSize();
    int per = ColumnsPerLine();
    int lines = (numItems_ + per - 1) / per;
    bool horizontal = layout == ListLayoutType::SingleRow || layout == ListLayoutType::FlowVertical;
    float lineSize = horizontal ? s.x + columnGap : s.y + lineGap;
    // The last line has no gap after it: 5 rows of 40 with gap 10 take 5 * 50 - 10 = 240.
    float content = lines > 0 ? lines * lineSize - (horizontal ? columnGap : lineGap) : 0;
    ScrollPane* sp = GetScrollPane();
    if (horizontal)
        sp->SetContentSize(content, Height());
    else
        sp->SetContentSize(layout == ListLayoutType::FlowHorizontal ? Width() : s.x, content);

    float pos = horizontal ? sp->PosX() : sp->PosY();
    float view = horizontal ? sp->ViewSize().x : sp->ViewSize().y;
    int firstLine = std::max(0, int(std::floor(pos / lineSize)));
    int lastLine = std::min(lines - 1, int(std::floor((pos + view - 1) / lineSize)));
    // Whole lines are shown, and the last one may be cut short by the item count.
    int first = firstLine * per, last = std::min(numItems_ - 1, (lastLine + 1) * per - 1);
    if (numItems_ == 0) first = 0, last = -1;

    // Free the children showing rows out of view; keep the rest where they are.
    // Scratch kept between refreshes: scrolling allocates nothing for itself.
    std::vector<char>& bound = scratchBound_;
    std::vector<int>& freeChildren = scratchFree_;
    bound.assign(std::size_t(std::max(0, last - first + 1)), 0);
    freeChildren.clear();
    for (int ci = 0; ci < int(childItem_.size()); ++ci) {
        int idx = childItem_[ci];
        // The range test comes first so that bound is indexed inside its size. A second child
        // claiming the same item is freed.
        if (idx >= first && idx <= last && !bound[idx - first]) {
            bound[idx - first] = 1;
        } else {
            childItem_[ci] = -1;
            freeChildren.push_back(ci);
        }
    }
    for (int idx = first; idx <= last; ++idx) {
        if (bound[idx - first]) continue;
        int ci;
        if (!freeChildren.empty()) {
            ci = freeChildren.back();
            freeChildren.pop_back();
        } else {
            std::string url = itemProvider ? itemProvider(idx) : std::string();
            ObjectPtr o = GetFromPool(url);
            if (!o) continue;
            Prepare(o.get());
            AddChild(o);
            // The index is looked up and not assumed to be the last; the new entry goes in at the
            // same place to stay parallel. This branch runs with freeChildren empty, so the
            // insertion shifts no index held there.
            ci = GetChildIndex(o.get());
            childItem_.insert(childItem_.begin() + ci, -1);
        }
        childItem_[ci] = idx;
        Object* item = children_[ci].get();
        Rect r = VirtualItemRect(idx);
        item->SetXY(r.x, r.y);
        if (autoResizeItem && layout == ListLayoutType::SingleColumn)
            item->SetSize(s.x, item->Height());
        item->SetVisible(true);
        itemRenderer(idx, item);
        // Comes after the renderer, so the stored selection has the last word on how the row
        // looks.
        SetItemSelected(item, selectedData_[idx] != 0);
    }
    // Children left over go back to the pool, so only the rows in view exist.
    std::sort(freeChildren.rbegin(), freeChildren.rend());
    // The indexes are sorted from high to low, so removing one leaves those still to come valid.
    for (int ci : freeChildren) {
        childItem_.erase(childItem_.begin() + ci);
        RemoveChildToPoolAt(ci);
    }
}

void List::OnScroll(EventContext&) {
    if (virtual_) RefreshVirtualList();
}

void List::HandleSizeChanged() {
    Component::HandleSizeChanged();
    if (virtual_) {
        // An auto-sized item takes its width or height from the list, so the cached size is stale
        // after a resize.
        if (autoResizeItem) itemSizeKnown_ = false;
        virtualDirty_ = true;
    } else {
        SetBoundsChanged();
    }
}

void List::UpdateBeforeDraw() {
    if (virtual_ && virtualDirty_) RefreshVirtualList();
    Component::UpdateBeforeDraw();
}

void List::UpdateBounds() {
    if (!virtual_) ArrangeNonVirtual();
    Component::UpdateBounds();
}

void List::ArrangeNonVirtual() {
    // Moving and sizing children can lead back into this method; the flag ends such a nested call.
    if (arranging_) return;
    arranging_ = true;
    float x = 0, y = 0, lineExtent = 0, maxX = 0, maxY = 0;
    int inLine = 0;
    for (auto& c : children_) {
        if (!c->InternalVisible()) continue;
        switch (layout) {
            case ListLayoutType::SingleColumn:
                if (autoResizeItem) c->SetSize(Width(), c->Height());
                c->SetXY(0, y);
                y += c->Height() + lineGap;
                break;
            case ListLayoutType::SingleRow:
                c->SetXY(x, 0);
                x += c->Width() + columnGap;
                break;
            case ListLayoutType::FlowHorizontal:
                // With columnCount set the line breaks by count, otherwise by width. At width 320
                // with items of 100 and gap 10, the third ends at exactly 320 and fits, and the
                // fourth wraps. The inLine test lets an item wider than the list stand on a line
                // of its own without an empty line before it.
                if (inLine > 0 && ((columnCount > 0 && inLine >= columnCount) ||
                                   (columnCount == 0 && x + c->Width() > Width()))) {
                    x = 0, y += lineExtent + lineGap, lineExtent = 0, inLine = 0;
                }
                c->SetXY(x, y);
                x += c->Width() + columnGap;
                lineExtent = std::max(lineExtent, c->Height());
                ++inLine;
                break;
            case ListLayoutType::FlowVertical:
                if (inLine > 0 && ((lineCount > 0 && inLine >= lineCount) ||
                                   (lineCount == 0 && y + c->Height() > Height()))) {
                    y = 0, x += lineExtent + columnGap, lineExtent = 0, inLine = 0;
                }
                c->SetXY(x, y);
                y += c->Height() + lineGap;
                lineExtent = std::max(lineExtent, c->Width());
                ++inLine;
                break;
        }
        // Measured from the items' far edges, so the gap after the last one does not enlarge the
        // content.
        maxX = std::max(maxX, c->X() + c->Width());
        maxY = std::max(maxY, c->Y() + c->Height());
    }
    if (GetScrollPane()) GetScrollPane()->SetContentSize(maxX, maxY);
    arranging_ = false;
    // Cleared last, so a mark set by the moves above does not ask for another pass.
    boundsChanged_ = false;
}

void List::SetItemSelected(Object* item, bool s) {
    if (auto* b = dynamic_cast<Button*>(item)) {
        // A Common button turns into a Radio one when first selected, and deselecting leaves the
        // mode as it is. Items that are not buttons are passed over.
        if (b->Mode() == ButtonMode::Common && s) b->SetMode(ButtonMode::Radio);
        b->SetSelected(s);
    }
}

bool List::IsSelected(int index) const {
    if (virtual_) return index >= 0 && index < numItems_ && selectedData_[index];
    auto* b = dynamic_cast<Button*>(GetChildAt(index));
    return b && b->Selected();
}

std::vector<int> List::GetSelection() const {
    std::vector<int> out;
    for (int i = 0; i < NumItems(); ++i)
        if (IsSelected(i)) out.push_back(i);
    return out;
}

int List::SelectedIndex() const {
    for (int i = 0; i < NumItems(); ++i)
        if (IsSelected(i)) return i;
    return -1;
}

void List::SetSelectedIndex(int index) {
    ClearSelection();
    if (index >= 0) AddSelection(index);
}

void List::AddSelection(int index, bool scrollItToView) {
    if (selectionMode == SelectionMode::None || index < 0 || index >= NumItems()) return;
    if (selectionMode == SelectionMode::Single) ClearSelection();
    lastSelected_ = index;
    if (virtual_) {
        selectedData_[index] = 1;
        // A row out of view has no child; its mark in selectedData_ is enough, and the refresh
        // that brings it into view applies it.
        int ci = ItemIndexToChildIndex(index);
        if (ci >= 0) SetItemSelected(children_[ci].get(), true);
    } else {
        SetItemSelected(children_[index].get(), true);
    }
    if (scrollItToView) ScrollToView(index);
}

void List::RemoveSelection(int index) {
    if (index < 0 || index >= NumItems()) return;
    if (virtual_) {
        selectedData_[index] = 0;
        int ci = ItemIndexToChildIndex(index);
        if (ci >= 0) SetItemSelected(children_[ci].get(), false);
    } else {
        SetItemSelected(children_[index].get(), false);
    }
}

void List::ClearSelection() {
    // The stored marks cover rows out of view, the loop below those on screen.
    if (virtual_) std::fill(selectedData_.begin(), selectedData_.end(), 0);
    for (auto& c : children_) SetItemSelected(c.get(), false);
}

void List::SelectAll() {
    for (int i = 0; i < NumItems(); ++i) AddSelection(i);
}

int List::ChildIndexToItemIndex(int childIndex) const {
    if (!virtual_) return childIndex;
    return childIndex >= 0 && childIndex < int(childItem_.size()) ? childItem_[childIndex] : -1;
}

int List::ItemIndexToChildIndex(int itemIndex) const {
    if (!virtual_) return itemIndex >= 0 && itemIndex < NumChildren() ? itemIndex : -1;
    for (int i = 0; i < int(childItem_.size()); ++i)
        if (childItem_[i] == itemIndex) return i;
    return -1;
}

void List::ScrollToView(int index, bool animated, bool setFirst) {
    if (index < 0 || index >= NumItems()) return;
    Rect r;
    if (virtual_) {
        r = VirtualItemRect(index);
    } else {
        // Children have dependable positions only after pending arranging is done; virtual rows
        // are computed and need no such step.
        EnsureBoundsCorrect();
        Object* c = children_[index].get();
        r = {c->X(), c->Y(), c->Width(), c->Height()};
    }
    if (GetScrollPane()) GetScrollPane()->ScrollToView(r, animated, setFirst);
    // Builds the rows at the new position right away, so the caller finds them as children on
    // return.
    if (virtual_) RefreshVirtualList();
}

void List::ResizeToFit(int itemCount, int minSize) {
    EnsureBoundsCorrect();
    float h = 0;
    if (virtual_) {
        Vec2 s = ItemSize();
        int lines = (std::min(itemCount, numItems_) + ColumnsPerLine() - 1) / ColumnsPerLine();
        // Three rows of 40 with gap 10 give 140. The count is capped by the items there are, and
        // minSize sets the lower limit below.
        h = lines > 0 ? lines * (s.y + lineGap) - lineGap : 0;
    } else {
        int n = std::min(itemCount, NumChildren());
        if (n > 0) h = children_[n - 1]->Y() + children_[n - 1]->Height();
    }
    SetSize(Width(), std::max(h, float(minSize)));
}

void List::OnItemClick(EventContext& ctx) {
    Object* item = ctx.sender;
    int ci = GetChildIndex(item);
    int index = ChildIndexToItemIndex(ci);
    // A child that is bound to no item has no index, so the tap is dropped.
    if (index < 0) return;
    switch (selectionMode) {
        case SelectionMode::None:
            break;
        case SelectionMode::Single:
            SetSelectedIndex(index);
            break;
        case SelectionMode::Multiple:
        case SelectionMode::MultipleSingleClick:
            if (IsSelected(index))
                RemoveSelection(index);
            else
                AddSelection(index);
            break;
    }
    if (scrollItemToViewOnClick && GetScrollPane() && virtual_) {
        // Keep the tapped row whole on screen.
        Rect r = VirtualItemRect(index);
        GetScrollPane()->ScrollToView(r);
    }
    // Sent after the selection has changed, so listeners read the new state; data carries the
    // tapped row as an Object pointer, which ComboBox::OnClickItem casts back.
    EventContext c;
    c.type = Events::kClickItem;
    c.sender = c.initiator = this;
    c.SetInput(ctx.HasInput() ? &ctx.Input() : nullptr);
    c.data = item;
    // A listener may drop the last reference to this list; the copy keeps it alive until the call
    // returns.
    auto keep = shared_from_this();
    events_.Call(c, keep);
}

void List::Dispose() {
    // Pooled rows are not children, so the component's own Dispose would not reach them.
    for (auto& [k, v] : pool_)
        for (auto& o : v) o->Dispose();
    pool_.clear();
    Component::Dispose();
}

void List::SetupFromLayout(const ObjectLayout& l) {
    Component::SetupFromLayout(l);
    const ListLayout& L = l.list;
    ListLayoutType t = L.layout == "row"              ? ListLayoutType::SingleRow
                       : L.layout == "flowHorizontal" ? ListLayoutType::FlowHorizontal
                       : L.layout == "flowVertical"   ? ListLayoutType::FlowVertical
                                                      : ListLayoutType::SingleColumn;
    SetLayout(t);
    lineGap = L.lineGap, columnGap = L.columnGap, lineCount = L.lineCount,
    columnCount = L.columnCount;
    // Must be set before the items are added below, because an item with an empty url is made from
    // it.
    defaultItem = L.defaultItem;
    autoResizeItem = L.autoResizeItem;
    selectionMode = L.selectionMode == "multiple"              ? SelectionMode::Multiple
                    : L.selectionMode == "multipleSingleClick" ? SelectionMode::MultipleSingleClick
                    : L.selectionMode == "none"                ? SelectionMode::None
                                                               : SelectionMode::Single;
    // SetLayout has just made sure of a scroll pane, so another overflow has to be put in place
    // after it.
    if (l.overflow != Overflow::Scroll) SetOverflow(l.overflow);
    for (auto& [url, title] : L.items) {
        if (Object* o = AddItemFromPool(url)) o->SetText(title);
    }
}

// ---------------------------------------------------------------- ComboBox

ComboBox::ComboBox() {
    opaque_ = true;
    AddListener(Events::kClick, EventCallback::Method(this, &ComboBox::OnClickSelf));
}

ComboBox::~ComboBox() = default;

void ComboBox::SetItems(std::vector<std::string> items) {
    items_ = std::move(items);
    if (selected_ >= int(items_.size())) selected_ = -1;
    // Called even when the index is unchanged, because the text at that index may be new.
    SetSelectedIndex(selected_);
}

void ComboBox::SetValues(std::vector<std::string> values) {
    values_ = std::move(values);
}

void ComboBox::SetSelectedIndex(int index) {
    // An index out of range counts as no selection, which clears the text and the icon. The icons
    // may be fewer than the items; those without one get an empty icon.
    if (index < -1 || index >= int(items_.size())) index = -1;
    selected_ = index;
    text_ = index >= 0 ? items_[index] : std::string();
    if (title_) title_->SetText(text_);
    if (icon_)
        icon_->SetIcon(index >= 0 && index < int(icons_.size()) ? icons_[index] : std::string());
}

std::optional<std::string> ComboBox::Value() const {
    // Values match items by index and may be fewer, in which case there is none to give.
    if (selected_ < 0 || selected_ >= int(values_.size())) return std::nullopt;
    return values_[selected_];
}

void ComboBox::SetValue(const std::string& v) {
    auto it = std::find(values_.begin(), values_.end(), v);
    SetSelectedIndex(it == values_.end() ? -1 : int(it - values_.begin()));
}

std::string ComboBox::Text() const {
    return text_;
}

void ComboBox::SetText(const std::string& t) {
    // Changes the shown text alone; the selected index stays until the next SetSelectedIndex,
    // which writes the text anew.
    text_ = t;
    if (title_) title_->SetText(t);
    UpdateGear(GearKind::Text);
}

void ComboBox::CreateDropdown() {
    if (dropdown_) return;
    if (!dropdownUrl.empty()) {
        dropdown_ = std::dynamic_pointer_cast<Component>(Package::CreateObjectFromUrl(dropdownUrl));
        if (dropdown_) list_ = dynamic_cast<List*>(dropdown_->GetChild("list"));
        // A dropdown without a List child named "list" is unusable, so it is dropped and the plain
        // one below is built instead.
        if (!list_) dropdown_.reset();
    }
    if (!dropdown_) {
        dropdown_ = std::make_shared<Component>();
        dropdown_->SetOpaque(true);
        auto bg = std::make_shared<Graph>();
        bg->DrawRect(Width(), 100, 1, {0x88, 0x88, 0x88, 255}, {255, 255, 255, 255});
        bg->AddRelation(dropdown_.get(), RelationType::Size);
        dropdown_->AddChild(bg);
        auto list = std::make_shared<List>();
        list->name = "list";
        list->AddRelation(dropdown_.get(), RelationType::Size);
        dropdown_->AddChild(list);
        list_ = list.get();
    }
    dropdown_->name = "dropdown";
    // The early return at the top makes this run once per dropdown, so a pick is reported once.
    list_->AddListener(Events::kClickItem, EventCallback::Method(this, &ComboBox::OnClickItem));
}

void ComboBox::ShowDropdown() {
    CreateDropdown();
    // Rows are filled anew on every opening, which picks up changes to the items; the pool
    // supplies the row objects again.
    list_->RemoveChildrenToPool();
    for (int i = 0; i < int(items_.size()); ++i) {
        Object* row = list_->AddItemFromPool();
        if (!row) break;
        row->SetText(items_[i]);
        row->SetIcon(i < int(icons_.size()) ? icons_[i] : std::string());
    }
    float rowH = list_->NumChildren() > 0 ? list_->GetChildAt(0)->Height() : 40;
    int shown = std::min(int(items_.size()), std::max(1, visibleItemCount));
    // Five rows of 30 with gap 2 give 5 * 30 + 4 * 2 = 158. Items beyond the visible count are
    // reached by scrolling.
    float listH = shown * rowH + std::max(0, shown - 1) * list_->lineGap;
    // The frame around the list, measured before either is resized: a dropdown 120 high with a
    // list of 100 keeps 20. A dropdown of height zero has no frame to measure.
    float extraH = dropdown_->Height() - list_->Height();
    float extraW = dropdown_->Width() - list_->Width();
    if (dropdown_->Height() == 0) extraH = 0, extraW = 0;
    dropdown_->SetSize(Width(), listH + std::max(0.f, extraH));
    // Set after the dropdown, whose resize may move the list's size along through a relation.
    list_->SetSize(Width() - std::max(0.f, extraW), listH);
    list_->SetSelectedIndex(selected_);
    list_->EnsureBoundsCorrect();
    Root::Inst().ShowPopup(dropdown_, this, true);
}

void ComboBox::HideDropdown() {
    if (dropdown_) Root::Inst().HidePopup(dropdown_.get());
}

void ComboBox::OnClickSelf(EventContext& ctx) {
    if (Root::Inst().PopupClosedByThisTouch(this)) return;  // this tap closed the list
    if (dropdown_ && Root::Inst().IsPopupShown(dropdown_.get())) {
        HideDropdown();
        return;
    }
    if (!items_.empty()) ShowDropdown();
}

void ComboBox::OnClickItem(EventContext& ctx) {
    auto* item = std::any_cast<Object*>(&ctx.data);
    if (!item) return;
    // Read while the row is still a child of the list, before the dropdown closes.
    int index = list_->ChildIndexToItemIndex(list_->GetChildIndex(*item));
    HideDropdown();
    // Precedes the event so that listeners read the new index, text and value.
    SetSelectedIndex(index);
    // Fired on every pick, also when the same item is picked again.
    DispatchEvent(Events::kChanged);
}

void ComboBox::ConstructFromLayout(const ComponentLayout& layout) {
    Component::ConstructFromLayout(layout);
    // The parts are looked up before SetSelectedIndex below, which writes into them.
    title_ = GetChild("title");
    icon_ = GetChild("icon");
    const ComboBoxLayout& c = layout.comboBox;
    items_ = c.items, values_ = c.values, icons_ = c.icons;
    dropdownUrl = c.dropdown;
    visibleItemCount = c.visibleItemCount;
    SetSelectedIndex(c.selectedIndex.value_or(items_.empty() ? -1 : 0));
    // An explicit title comes last, since selecting an index overwrites the text.
    if (c.title) SetText(*c.title);
}

void ComboBox::SetupFromLayout(const ObjectLayout& layout) {
    Component::SetupFromLayout(layout);
    if (!layout.comboBox) return;
    const ComboBoxLayout& c = *layout.comboBox;
    // Empty lists leave those of the component in force, while the visible count is taken over
    // whenever this block is present.
    if (!c.items.empty()) items_ = c.items;
    if (!c.values.empty()) values_ = c.values;
    if (!c.icons.empty()) icons_ = c.icons;
    if (!c.dropdown.empty()) dropdownUrl = c.dropdown;
    visibleItemCount = c.visibleItemCount;
    SetSelectedIndex(c.selectedIndex.value_or(items_.empty() ? -1 : 0));
    if (c.title) SetText(*c.title);
}

void ComboBox::Dispose() {
    HideDropdown();
    if (dropdown_) dropdown_->Dispose();
    dropdown_.reset();
    // list_ points into the dropdown without owning it, so it is cleared together with it.
    list_ = nullptr;
    Component::Dispose();
}

}  // namespace ui
