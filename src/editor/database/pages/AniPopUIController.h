#pragma once
// The settings page of an animation: its sheet, sound, number of frames and
// position type, and the character figure the canvas shows behind it while
// editing. Works on a copy of the canvas record; confirming needs a sheet.
// Opened from the frame editor it hands the edited AnimationModel back as its
// result; opened from the animation page it gives the record to the canvas
// and makes way for the frame editor. Cancelled, it hands back nothing.
// Data: the canvas (ScreenData holding std::shared_ptr<EffectManager>).
// Main thread only.
#include <memory>
#include <string>

#include "data/DatabaseModels.h"
#include "editor/database/EffectManager.h"
#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"

class AniPopUIController : public BaseController {
  public:
    static constexpr int kMinFrames = 1;
    static constexpr int kMaxFrames = 100;

    std::shared_ptr<EventEditor::UI_AniSetPanel> view;
    // The record edited here: a copy of the canvas's.
    AnimationModel model;
    // The canvas the page was opened for.
    EffectManager* em = nullptr;
    // The chosen cell of the target figure's sheet.
    int ind = 0;

    void SelectImg();
    void SelectAudio();
    void SelectTarget();
    void ClickConfirm() override;

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnDispose() override;

  private:
    // Keeps the canvas alive while the page borrows it.
    ScreenData canvas_;
};
