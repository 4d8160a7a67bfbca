#pragma once
// The variable and switch picker: a full page listing the project's variable
// or switch names, where the user picks one, renames one or appends one. The
// list is the project's own (never a copy), so renames and additions reach the
// system record at once. A button bound through AddUI keeps the picked index in
// its user-data slot and shows the name. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"

class ValueUIController : public BaseController {
  public:
    using NameList = std::shared_ptr<std::vector<std::string>>;
    static constexpr int kMaxNames = 500;

    struct Info {
        Info(int index, NameList list, std::string title)
            : dataList(std::move(list)), index(index), title(std::move(title)) {}
        NameList dataList;
        int index = 0;
        std::string title;
    };

    // Opens the picker over `list` as a child of the current screen, with the
    // row of the index `button` holds preselected; a confirmed pick stores the
    // index in the button's data and shows its name there.
    static ValueUIController* AddUI(ui::Object* button, NameList list, const std::string& title);
    // The index a button holds, or none when its slot is empty (or holds
    // something that is no index).
    static std::optional<int> HeldIndex(const ui::Object* button);
    // Binds the button to the list entry at index (its slot and its text).
    static void Bind(ui::Object* button, const NameList& list, int index);

    // "01:name": the row's position + 1 in at least two digits, a colon, the name.
    static std::string RowText(int position, const std::string& name);

    void Add();
    void Rename();
    int SelectedIndex() const;
    const NameList& model() const { return model_; }
    EventEditor::UI_ValuePanel* View() const { return view_.get(); }

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnDispose() override;
    void ClickConfirm() override;

  private:
    void RenderItem(int index, ui::Object* row);
    std::shared_ptr<EventEditor::UI_ValuePanel> view_;
    NameList model_;
};
