#pragma once
// The picture picker: one project folder's ".png" and ".jpg" files; a held row
// shows its picture growing into the preview; the paint button opens the tool
// centre. Input `SelectFile::Info`; result the chosen file name ("" for none),
// nothing for cancel. Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "editor/pickers/FolderPicker.h"

class SelectImgUIController : public FolderPicker {
  public:
    static constexpr float kGrowTime = 0.5f;
    using Picked = std::function<void(std::optional<std::string>)>;

    // Opens the picker over `folder` with `current` preselected, as a child of
    // `parent` (the current screen when none); `picked` gets the file name
    // ("" for none) after a confirm, nothing after a cancel.
    static SelectImgUIController* Open(const std::string& folder, const std::string& current,
                                       Picked picked, UState* parent = nullptr);

  protected:
    Kind Describe() const override;
    void OpenSystemPicker() override;
    void StartPreview(const std::string& file) override;
    void EndPreview() override;
};
