#pragma once
// The sound picker: one project folder's ".mp3", ".wav" and ".ogg" files; a
// held row plays its sound, looping on the background channel, until the
// finger lifts; leaving the picker stops it. No paint button. Input
// `SelectFile::Info`; result the chosen file name ("" for none), nothing for
// cancel. Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "editor/pickers/FolderPicker.h"

class SelectAudioUIController : public FolderPicker {
  public:
    using Picked = std::function<void(std::optional<std::string>)>;

    static SelectAudioUIController* Open(const std::string& folder, const std::string& current,
                                         Picked picked, UState* parent = nullptr);
    // Binds a sound choice to a button: opens the picker over `folder` with
    // the button's title preselected, as a child of the current screen; a pick
    // shows the name on the button and keeps it as its data (none: "无" and no
    // data); a cancel leaves the button as it was.
    static SelectAudioUIController* AddUI(ui::Object* button, const std::string& folder);

  protected:
    Kind Describe() const override;
    void OpenSystemPicker() override;
    void StartPreview(const std::string& file) override;
    void EndPreview() override;
    void OnExit() override;
};
