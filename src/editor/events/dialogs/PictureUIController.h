#pragma once
// The screen-effect dialog: the game camera follows an actor, zooms to one of
// three levels or moves to an actor or a map position; or the screen gets a
// tone, a flash, a shake or a weather. One page a kind. The current map shows
// in the mini camera's viewport, and tone, flash, zoom and weather are
// previewed on it as the values change, through a screen-effect component on
// the mini camera that lives while the dialog is entered.
#include <memory>
#include <optional>

#include "editor/events/dialogs/CommandDialog.h"
#include "editor/events/dialogs/MiniCameraLease.h"
#include "engine/SceneObject.h"
#include "engine/SceneRenderer.h"
#include "frame/views/EventEditorViews.h"

class RenderScene;
class TileMapManager;

class PictureUIController : public CommandDialog<PictureModel, EventEditor::UI_PicturePanel> {
  public:
    // Loads the page of the current kind from the record as it was handed in,
    // after clearing the preview.
    void RefreshView();
    void SetColor();
    void SetFlash();
    void ResetColor();
    void ResetFlash();
    void ScaleChange();
    void WeatherChange();

    RenderScene* Effect() const { return renderscene.Get(); }
    TileMapManager* Preview() const { return tilemapmanager.Get(); }
    // Where the weather's particles show inside the dialog.
    ui::Graph* ParticleHost() const { return particleUI_.get(); }

  protected:
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;
    void BindControls() override;
    void ShowRecord() override;
    bool WriteRecord(PictureModel& out) override;

  private:
    void DrawParticles(const ui::HostContext& c);
    int Parm(int i) const;

    engine::Ref<TileMapManager> tilemapmanager;
    engine::Ref<RenderScene> renderscene;
    std::optional<MiniCameraLease> lease_;
    std::shared_ptr<ui::Graph> particleUI_;
    engine::SceneRenderer particleRenderer_;
};
