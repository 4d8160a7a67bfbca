#pragma once
// The animation page of the database: the list of animations, the selected
// one's first frame on the canvas, a play button that plays it once, and an
// edit button that opens the frame editor, or first the settings page while
// the animation has no sheet. The canvas holds the shown record; the frame
// editor and the settings page edit it there, and it goes back into the list
// when another row is chosen or the page goes. Writes "animations.json" when
// it goes. Main thread only.
#include <memory>

#include "data/DatabaseModels.h"
#include "editor/database/DatabasePage.h"
#include "editor/database/EffectManager.h"
#include "frame/views/EventEditorViews.h"

class AniUIController : public DatabasePage<AnimationModel, EventEditor::UI_AnimaPanel> {
  public:
    // The frame editor's registered class name; it is made through the
    // registry, with the canvas as its data.
    static constexpr const char* kFrameEditor = "AniEditUIController";

    // Opens the frame editor on the canvas (ScreenData holding the page's
    // std::shared_ptr<EffectManager>): pushed over the current screen, or in
    // place of it with `replace`. False (and a warning) while no frame editor
    // is registered.
    static bool OpenFrameEditor(const ScreenData& canvas, bool replace = false);

    // The canvas; made with the page, disposed with it.
    std::shared_ptr<EffectManager> effectmag;

    void EditClick();
    void PreviewClick();

  protected:
    void InitForm(EventEditor::UI_AnimaPanel& panel) override;
    void ShowRecord(EventEditor::UI_AnimaPanel& panel, AnimationModel& record) override;
    void StoreRecord(EventEditor::UI_AnimaPanel& panel, AnimationModel& record) override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;
};
