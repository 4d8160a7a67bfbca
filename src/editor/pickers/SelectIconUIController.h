#pragma once
// The icon picker: the project's item icon sheet (16 square icons a row,
// numbered row by row from the top-left) shown one and a half screens wide
// with a frame over the chosen icon; a tap on the sheet moves the frame.
// Input the current icon number; result the chosen number, nothing for back.
// Without an icon sheet nothing is shown and confirm hands the input back.
// Main thread only.
#include <functional>
#include <memory>
#include <optional>

#include "editor/pickers/PickerBase.h"
#include "frame/views/EventEditorViews.h"

class SelectIconUIController : public PickerBase {
  public:
    static constexpr int kPerRow = 16;
    using Picked = std::function<void(std::optional<int>)>;

    // Opens the picker on icon `icon` as a child of `parent` (the current
    // screen when none); `picked` gets the chosen number or nothing.
    static SelectIconUIController* Open(int icon, Picked picked, UState* parent = nullptr);

    int index = 0;
    void SetSelectPos(int pos);
    // A tap on the sheet at a point in the sheet's own coordinates.
    void ChooseAt(float x, float y);
    EventEditor::UI_SelectIconPanel* View() const { return view_.get(); }

  protected:
    void OnInit() override;
    void OnDispose() override;
    void ClickConfirm() override;

  private:
    void LoadData();
    void SelectIconClick(ui::EventContext& ctx);
    std::shared_ptr<EventEditor::UI_SelectIconPanel> view_;
    // Without a sheet the frame's laid-out size means nothing: taps choose nothing.
    bool sheetShown_ = false;
};
