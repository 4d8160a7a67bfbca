#pragma once
// The picture dialog: shows a picture of the project's picture folder on the
// game screen, moves, scales and turns a shown one over a number of frames,
// or hides it. Number, position, scale and rotation are each a constant or a
// variable read when the command runs. The preview shows the chosen picture
// with the rotation and scale set. Main thread only.
#include <optional>
#include <string>

#include "data/CommandModels.h"
#include "editor/events/dialogs/CommandDialog.h"
#include "frame/views/EventEditorViews.h"

class ImageUIController : public CommandDialog<PhotoModel, EventEditor::UI_ImagePanel> {
  public:
    void ClickSelect();
    // The picker's answer: a file name, or nothing (no change).
    void Callback(const std::optional<std::string>& obj);

  protected:
    void BindControls() override;
    void ShowRecord() override;
    bool WriteRecord(PhotoModel& out) override;

  private:
    void ShowPicture(const std::string& file);
    void UpdatePreview();
};
