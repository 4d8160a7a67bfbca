#pragma once
// The animation frame editor: composes the frames of one animation on the
// animation page's canvas. A strip of frame numbers picks the frame, sheet
// cells are dragged from the palette onto the canvas (16 a frame at most),
// cells are picked and moved by touch on the canvas and set exactly on the
// panel of cell mode. Every edit changes the canvas's record at once; the
// animation page writes it back into its list. Main thread only.
//
// Opened by the animation page with its canvas:
//     statemanager()->Push(CreateK<AniEditUIController>(canvasShared));
#include <memory>

#include "core/Geometry.h"
#include "editor/database/AniEditGeometry.h"
#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"

namespace engine {
class Texture;
}
namespace ui {
class Loader;
}
class EffectManager;

class AniEditUIController : public BaseController {
  public:
    static constexpr int cellwidth = AniEditGeometry::cellwidth;
    // The most cells one frame holds.
    static constexpr int kMaxCells = 16;
    // The modes, as pages of the view's controller.
    static constexpr int kPaletteMode = 0;
    static constexpr int kCellMode = 2;

    EventEditor::UI_EditAniPanel* View() const { return view.get(); }
    EffectManager* Canvas() const { return effectmanager; }
    bool CellMode() const;
    bool startdrag() const { return touch_.startdrag(); }
    core::Vec2 lastpos() const { return touch_.lastpos(); }

    // The canvas's world point under a position of the UI root, clamped to
    // the canvas's edges.
    core::Vec3 ConvertWorldPosint(core::Vec2 position) const;

    std::shared_ptr<EventEditor::UI_EditAniPanel> view;
    // The animation page's canvas; the page outlives the editor it opens.
    EffectManager* effectmanager = nullptr;
    ui::Loader* dummy = nullptr;

  protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;

  private:
    void ClickListItem();
    void renderlist(int index, ui::Object* item);
    void PlayClick();
    void SetClick();
    void DragStart(ui::EventContext& context);
    void DragEnd(ui::EventContext& context);
    void PaletteTouchBegin(ui::EventContext& context);
    void OnTouchBegin(ui::EventContext& context);
    void OnTouchMove(ui::EventContext& context);
    void OnTouchEnd(ui::EventContext& context);
    void ScrollUpClick();
    void ScrollDownClick();
    void TrachClick();
    void ReturnClick();
    void RefreshTexture(const std::shared_ptr<engine::Texture>& texture);
    void InitDrop();
    void InitNumberDrop();
    void RefreshViewData();
    void DetecionLimit();
    void EdgeDetection();
    // Selects cell `index` of the edited frame and picks its sprite, so the
    // panel's widgets act on it.
    void SelectCell(int index);
    void SetMode(int page);
    void ShowArrows(bool up, bool down);
    // The shown sheet's size in UI pixels (0 x 0 with no sheet).
    core::Vec2 ShownSheet() const;
    void SettingsClosed(const ScreenData& result);

    AniEditGeometry::CanvasTouch touch_;
    // Where the latest touch on the palette went down.
    int pressTouch_ = -1;
    // The canvas touch now down stopped the playback; it edits nothing.
    bool touchStoppedPlay_ = false;
    ui::Vec2 pressAt_;
    std::shared_ptr<engine::Texture> palette_;
    // The hand-over the editor was opened with, passed on to the settings page.
    ScreenData canvasData_;
};
