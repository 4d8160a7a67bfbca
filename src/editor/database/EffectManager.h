#pragma once
// The animation canvas: one animation record drawn through the mini camera
// into a 720 x 750 texture, with the cell operations of the frame editor. The
// animation page owns it; the settings page and the frame editor borrow it
// (handed over as ScreenData holding the page's std::shared_ptr<EffectManager>,
// read with data.Get<EffectManager>()).
//
// Three scene objects stand at the preview stage (Config::PreviewPos, the
// animation's origin): the main player "effectctr" that draws the edited
// frame, the ghost "eff" that draws the frame before it, faint, and the target
// figure "tar" drawn behind the cells. The mini camera (orthographic size 3)
// sees 5.76 x 6 world units around the stage, so cell coordinates run from
// -288 to 288 across and -300 to 300 up, in hundredths of a unit.
//
// The canvas keeps its own copy of the record; the players draw from theirs,
// which the canvas keeps in step (edits of a number write both in place, so a
// drag allocates nothing). The page writes the canvas record back into its
// list. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "data/DatabaseModels.h"
#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/RenderTarget.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"
#include "runtime/effects/AnimationCtrl.h"

// Draws a box around every shown cell of the player on its object, after each
// camera that has drawn the scene: the selected cell bright, the others faint.
class ShowBoxCollider : public engine::Component {
  public:
    AnimationCtrl* ac = nullptr;
    engine::Color color{1, 1, 1, 0.2f};
    engine::Color activColor{1, 1, 1, 1};
    // The selected cell of the player's frame; -1 none.
    int index = -1;

    // The boxes drawn now (world units) and which of them is the selected one;
    // what the post-render pass draws, for callers that test or measure it.
    struct Box {
        engine::Rect bounds;
        bool selected = false;
    };
    void CollectBoxes(std::vector<Box>& out) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Draw(engine::Batch& batch) const;
    void Detach();
    struct Hook {
        engine::Ref<engine::Camera> camera;
        int id = 0;
    };
    std::vector<Hook> hooks_;
};

class EffectManager {
  public:
    static constexpr int kTextureWidth = 720;
    static constexpr int kTextureHeight = 750;
    static constexpr float kCameraSize = 3;
    // Hundredths of a world unit per unit.
    static constexpr float kCellUnit = 100;

    EffectManager();
    ~EffectManager();
    EffectManager(const EffectManager&) = delete;
    EffectManager& operator=(const EffectManager&) = delete;

    // The record shown and edited.
    const AnimationModel& model() const { return model_; }
    AnimationModel& model() { return model_; }
    // Takes a copy of the record; both players take it too (the sheet loaded
    // and cut when it changed), nothing redrawn until a frame is chosen.
    void SetDate(const AnimationModel& record);

    // The frame shown: the main player's; setting it shows frame v and the
    // ghost frame v - 1.
    int FrameIndex() const;
    void SetFrameIndex(int v);
    int frameindex = 0;
    // Cells in frame `frameindex`.
    int Count() const;

    // The selected cell of frame `frameindex` (-1 none); setting it keeps the
    // old one as `lastselect`.
    int SelectIndex() const;
    void SetSelectIndex(int v);
    int lastselect = -1;
    // The selected cell's six numbers; null without a valid selection.
    std::vector<int>* SelectImageData();
    bool CheckIsNotSelect() const;

    // The sheet texture of the record (null without one) and the canvas
    // texture (null without a graphics context).
    std::shared_ptr<engine::Texture> texture() const;
    const std::shared_ptr<engine::RenderTarget>& rt() const { return rt_; }

    void ShowOutline(bool on);
    void ShowDummy(bool on);
    bool dummy = false;

    // The figure shown behind the cells: cell `index` of a character sheet.
    // Kept by the canvas only, never stored in the record.
    void SetTarget(const std::string& path, int index);
    std::string tarpath;
    int tarindex = 0;

    // Claims the mini camera for the canvas and draws the shown frame;
    // StopPreview gives the camera back and hides the cells.
    void StartPreview();
    void StopPreview();
    bool Previewing() const { return previewing_; }

    // Plays the record once from frame 0 with its sound, ghost and outline
    // hidden; PlayEnd (also called at its finish) shows the edited frame again.
    void PreviewEffect();
    void PlayEnd();
    bool Playing() const;

    // Touch picking and dragging, p a world point: SelectImage picks the last
    // shown cell whose box holds p (the selection is -1 when none does);
    // MoveImage puts the picked cell under p, keeping where it was grabbed.
    void SelectImage(engine::Vec3 p);
    void MoveImage(engine::Vec3 p);
    // The picked cell's numbers set exactly (x, y in hundredths, scales in
    // percent, rotation in degrees); nothing unless a cell is picked.
    void MoveImageX(float x);
    void MoveImageY(float y);
    void ScaleImageX(float x);
    void ScaleImageY(float y);
    void RotateImage(float r);
    void ChangeNo(int n);
    // Makes the cell that draws the selected cell the picked one (after the
    // selection moved by other means than a touch). False when none draws it.
    bool PickSelected();
    bool HasPicked() const { return selectobj_.Get() != nullptr; }
    // Appends the cell [n, x, y, 100, 100, 0] at world point p to frame
    // `frameindex` and selects it. The 16-cell limit is the caller's.
    void InsertSprite(int n, engine::Vec3 p);
    // Removes the selected cell from frame `frameindex`.
    void RemoveSprite();

    // The canvas's scene objects (null once disposed).
    AnimationCtrl* effectani() const { return effectani_.Get(); }
    AnimationCtrl* dummyani() const { return dummyani_.Get(); }
    engine::SpriteRenderer* target() const { return target_.Get(); }
    ShowBoxCollider* outline() const { return outline_.Get(); }

    // The world point of a viewport point (0..1 across, 0..1 up) of the
    // canvas, as the mini camera sees it while the canvas previews.
    static engine::Vec3 ViewportToWorld(float vx, float vy);

    // Destroys the scene objects that still exist.
    void Dispose();

  private:
    std::vector<int>* CellAt(int index);
    // Selects cell v and picks the cell that draws it; `lastselect` stays.
    void Pick(int v);
    // The renderer of the main player that draws cell `index` of the shown
    // frame; null when none does.
    engine::SpriteRenderer* RendererOf(int index) const;
    int IndexOf(const engine::SpriteRenderer* renderer) const;
    // Writes one number of the picked cell into both records.
    bool SetPicked(std::size_t position, int value);
    // The main player takes the record again and redraws the shown frame.
    void Redraw();

    AnimationModel model_;
    std::shared_ptr<engine::RenderTarget> rt_;
    engine::Ref<AnimationCtrl> effectani_;
    engine::Ref<AnimationCtrl> dummyani_;
    engine::Ref<engine::SpriteRenderer> target_;
    engine::Ref<ShowBoxCollider> outline_;
    engine::Ref<engine::SpriteRenderer> selectobj_;
    engine::Vec3 offset_;
    int finishHook_ = 0;
    bool previewing_ = false;
};
