#pragma once
// The body of the twin pickers of one project folder's pictures or sounds:
// the folder's files by extension under a none row, the preselected file, a
// preview while a row is held for 0.6 s (ended by lifting or scrolling), and
// the chosen file name as the result ("" for none, nothing for cancel). The
// twins say only what differs: title, extensions, device picker, the preview
// and its end, the toast of a confirm without a row, the paint button.
// Main thread only.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "editor/pickers/FilePicker.h"
#include "frame/views/EventEditorViews.h"
#include "ui/Connection.h"

class FolderPicker : public FilePicker {
  public:
    static constexpr double kHoldTime = 0.6;

    EventEditor::UI_SelectImagePanel* View() const { return view_.get(); }
    // The name last held down (first the preselected one).
    const std::string& selectpath() const { return selectpath_; }
    bool PreviewPending() const { return starttime; }

  protected:
    struct Kind {
        std::string title;
        std::vector<std::string> extensions;
        std::string noRowToast;
        bool paint = false;
    };
    virtual Kind Describe() const = 0;
    // Starts showing (or playing) `file` of the folder.
    virtual void StartPreview(const std::string& file) = 0;
    virtual void EndPreview() = 0;

    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;
    void ConfirmPick() override;

  private:
    void LoadData();
    void RenderItem(int index, ui::Object* row);
    void ClickItem(ui::EventContext& ctx);
    void StartTouchItem(ui::EventContext& ctx);
    void EndTouchItem();
    void Jishi(const std::any& param);

    std::shared_ptr<EventEditor::UI_SelectImagePanel> view_;
    // The list's scroll ends a hold; listened to only while a row is held.
    ui::Connection scroll_;
    double touchtimer = 0;
    bool starttime = false;
    std::string selectpath_;
};
