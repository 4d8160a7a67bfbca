#pragma once
// Plays one database animation on its own scene object: the sheet is cut into
// 192-pixel cells, and each frame places a set of cells (moved, scaled, turned) on
// pooled child renderers. Frames change on the clock, 15 a second, whatever the
// HUD's run state. A player is free while its component is disabled.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/DatabaseModels.h"
#include "engine/CallbackList.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"

class AnimationCtrl : public engine::Component {
  public:
    static constexpr int PerWidth = 192;
    static constexpr float kPixelsPerUnit = 100;
    // Numbers a cell holds: cell, x, y, scale x, scale y, rotation.
    static constexpr std::size_t kCellFields = 6;

    // The cells of a sheet, numbered row by row from the top-left; whole cells only.
    static std::vector<engine::Sprite> CutSheet(const std::shared_ptr<engine::Texture>& sheet);

    // The animation to play (null: none); loads and cuts its sheet when it changed.
    void SetDate(const AnimationModel* record);
    void Play();
    void Pause() { SetEnabled(false); }
    int frameIndex() const { return currentFrameIndex; }
    void SetFrameIndex(int index);
    void ShowSprite();
    void HideSpriteRender();
    const std::shared_ptr<engine::Texture>& sprite() const { return sheet_; }
    const AnimationModel* Model() const { return model ? &*model : nullptr; }
    int CellCount() const { return static_cast<int>(frames.size()); }

    std::optional<AnimationModel> model;
    int currentFrameIndex = 0;
    double timer = 0;
    std::vector<engine::Sprite> frames;
    float framerate = 15;
    bool ignoreTimeScale = false;
    core::Color spritecolor = core::Color::White();
    // Raised each time the animation runs past its last frame.
    engine::CallbackList<> FinishEvent;
    std::vector<engine::SpriteRenderer*> spriteRenderer;

  protected:
    void Update() override;

  private:
    void Advance();
    double Now() const;
    engine::SpriteRenderer* FreeRenderer();
    std::shared_ptr<engine::Texture> sheet_;
};
