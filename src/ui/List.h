#pragma once
// Lists lay out rows in a column, a row, or flowing; keep a pool of item
// objects; select one, several or none; and in virtual mode bind only the
// rows in view, keeping the selection in the data so it survives scrolling.
// A combo box shows one of its items and picks another from a pop-up list.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/Object.h"

namespace ui {

enum class ListLayoutType { SingleColumn, SingleRow, FlowHorizontal, FlowVertical };
enum class SelectionMode { Single, Multiple, MultipleSingleClick, None };

class List : public Component {
  public:
    List();
    ~List() override;

    std::string defaultItem;  // item URL of new rows
    ListLayoutType layout = ListLayoutType::SingleColumn;
    int lineGap = 0, columnGap = 0;
    int lineCount = 0, columnCount = 0;  // fixed lines or columns of the flow layouts (0: fit)
    bool autoResizeItem = true;
    SelectionMode selectionMode = SelectionMode::Single;
    bool scrollItemToViewOnClick = true;
    // Fills a row for its index (virtual mode and numItems).
    Delegate<int, Object*> itemRenderer;
    // The item URL for an index; empty means the default item.
    std::function<std::string(int)> itemProvider;
    void SetLayout(ListLayoutType t);

    // The pool: rows removed to it are reused by the next add.
    ObjectPtr GetFromPool(const std::string& url = {});
    void ReturnToPool(ObjectPtr obj);
    Object* AddItemFromPool(const std::string& url = {});
    void RemoveChildToPoolAt(int index);
    void RemoveChildToPool(Object* child);
    void RemoveChildrenToPool(int begin = 0, int end = -1);
    int PoolSize() const;

    // Row count. In virtual mode this many rows exist in the data; otherwise
    // rows are added or removed to match, each passed to the renderer.
    int NumItems() const;
    void SetNumItems(int n);
    void SetVirtual();
    bool IsVirtual() const { return virtual_; }
    void RefreshVirtualList();
    // Lines of rows in the current layout.
    int NumLines() const;

    int SelectedIndex() const;
    void SetSelectedIndex(int index);
    void AddSelection(int index, bool scrollItToView = false);
    void RemoveSelection(int index);
    void ClearSelection();
    void SelectAll();
    std::vector<int> GetSelection() const;
    bool IsSelected(int index) const;

    void ScrollToView(int index, bool animated = false, bool setFirst = false);
    int ChildIndexToItemIndex(int childIndex) const;
    int ItemIndexToChildIndex(int itemIndex) const;
    // Sizes the list to show the first itemCount rows without scrolling.
    void ResizeToFit(int itemCount, int minSize = 0);
    Vec2 ItemSize();

    void UpdateBeforeDraw() override;
    const char* KindName() const override { return "list"; }
    void SetupFromLayout(const ObjectLayout& layout) override;
    void HandleSizeChanged() override;
    void Dispose() override;

  protected:
    void UpdateBounds() override;

  private:
    void OnItemClick(EventContext& ctx);
    void OnScroll(EventContext& ctx);
    void SetItemSelected(Object* item, bool s);
    void Prepare(Object* item);
    Rect VirtualItemRect(int index);
    int ColumnsPerLine();
    void ArrangeNonVirtual();

    std::map<std::string, std::vector<ObjectPtr>> pool_;
    bool virtual_ = false;
    int numItems_ = 0;
    std::vector<char> selectedData_;  // virtual: selection per row
    std::vector<int> childItem_;      // virtual: the row each child shows (-1: free)
    Vec2 itemSize_;
    bool itemSizeKnown_ = false;
    bool virtualDirty_ = true;
    int lastSelected_ = -1;
    bool arranging_ = false;
    std::vector<char> scratchBound_;
    std::vector<int> scratchFree_;
};

class ComboBox : public Component {
  public:
    ComboBox();
    ~ComboBox() override;
    void SetItems(std::vector<std::string> items);
    void SetValues(std::vector<std::string> values);
    void SetIcons(std::vector<std::string> icons) { icons_ = std::move(icons); }
    const std::vector<std::string>& Items() const { return items_; }
    const std::vector<std::string>& Values() const { return values_; }
    int SelectedIndex() const { return selected_; }
    // Shows the item; no change event (only a pick by the user fires one).
    void SetSelectedIndex(int index);
    // The value of the selected item; none when nothing (or an unknown value) is selected.
    std::optional<std::string> Value() const;
    void SetValue(const std::string& v);
    std::string Text() const override;
    void SetText(const std::string& t) override;
    int visibleItemCount = 10;
    std::string dropdownUrl;  // the pop-up component; its child "list" holds the rows

    void ShowDropdown();
    void HideDropdown();
    Component* Dropdown() const { return dropdown_.get(); }
    List* DropdownList() const { return list_; }

    void ConstructFromLayout(const ComponentLayout& layout) override;
    void SetupFromLayout(const ObjectLayout& layout) override;
    const char* KindName() const override { return "comboBox"; }
    void Dispose() override;

  private:
    void OnClickSelf(EventContext& ctx);
    void OnClickItem(EventContext& ctx);
    void CreateDropdown();
    std::vector<std::string> items_, values_, icons_;
    int selected_ = -1;
    Object* title_ = nullptr;
    Object* icon_ = nullptr;
    std::shared_ptr<Component> dropdown_;
    List* list_ = nullptr;
    std::string text_;
};

// A plain row: a button with a "title" text and up/down pages (lists without a default item).
std::shared_ptr<Button> MakeTextRow(float w, float h, int fontSize = 24);

}  // namespace ui
