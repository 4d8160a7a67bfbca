#pragma once
// The sound dialog: plays the background music, the ambient sound or a sound
// effect from the channel's project folder, or stops or continues a channel.
// Play is the dialog's result; stop and continue go into the command list at
// once, through the editing engine, and the dialog closes without a result.
// The chosen file can be heard first; every sound the editor plays stops when
// the channel changes and when the dialog is left. Main thread only.
#include <array>
#include <string>

#include "data/CommandModels.h"
#include "editor/events/dialogs/CommandDialog.h"
#include "frame/views/EventEditorViews.h"

class AudioUIController : public CommandDialog<AudioModel, EventEditor::UI_AudioPanel> {
  public:
    static constexpr int kChannels = 3;
    // The folder of a channel (0 music, 1 ambient, 2 effects).
    static std::string ChannelFolder(int channel);

    int Channel() const;
    // The file picked for each channel while the dialog is open.
    const std::array<std::string, kChannels>& audiocachepath() const { return cache_; }

    void ClickSelect();
    void ClickStop() { HandOver(0); }
    void ClickContinue() { HandOver(2); }
    void ClickPreview();

  protected:
    void BindControls() override;
    void ShowRecord() override;
    bool WriteRecord(AudioModel& out) override;
    void OnExit() override;

  private:
    void ChannelChanged();
    void ClickTab(ui::EventContext& ctx);
    void ReleasePreview();
    std::string Shown() const;
    void Show(const std::string& file);
    // Stop (0) or continue (2): straight into the edited list.
    void HandOver(int operation);
    std::array<std::string, kChannels> cache_;
};
