#pragma once
// The editor's and the game's view of the UI root: the three display layers
// (normal, fixed, pop-up, drawn in that order), the design size with its
// letterbox corner, and the switch between portrait and landscape. A scene
// component on the persistent object "UIRoot". Main thread only.
#include "engine/SceneObject.h"
#include "ui/Geometry.h"
#include "ui/Object.h"

class UIRoot : public engine::Component {
  public:
    static constexpr int width = 720;
    static constexpr int height = 1280;
    // The top-left corner of the centred design area inside the root view.
    static inline ui::Vec2 lefttop{0, 0};

    // Made on first use; a stale object "UIRoot" is replaced.
    static UIRoot* Instance();
    // Drops the instance (tests; the object goes with its scene).
    static void Reset();

    static ui::Component* RootView();
    static ui::Component* NormalRoot();
    static ui::Component* FixedRoot();
    static ui::Component* PopupRoot();

    // Lay the content out for landscape (1280 x 720) or portrait (720 x 1280)
    // and ask the platform for that orientation; nothing when the content is
    // laid out so already.
    static void ChangeToLand();
    static void ChangeToPro();
    // Whether the content is laid out for landscape.
    static bool IsLand();

    static void NormalRootAddChild(ui::ObjectPtr gc);
    static void PushNormalView(ui::ObjectPtr view);
    static void PopNormalView(ui::Object* view, bool dispose);
    static void PushPopupView(ui::ObjectPtr view);
    static void PopPopupView(bool isDispose);
    static void PopPopupView(ui::Object* view, bool dispose);

  protected:
    void OnDestroy() override;
};
