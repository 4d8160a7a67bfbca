#pragma once
// Lowers the render resolution of a screen larger than the design size to the
// design shape (720 wide in portrait, 1280 high otherwise), to spare the GPU
// pixels nobody can tell apart on a phone. A scene component that no code
// adds: a scene may carry it. When it is created and whenever the app comes
// back from the background, while no size is stored, it works the size out
// from the display's resolution and keeps it when it is narrower than the
// display; a stored size is then applied, full screen, through the window.
// Main thread only.
#include <utility>

#include "engine/App.h"
#include "engine/SceneObject.h"

class ScreenSetResolution : public engine::Component {
  public:
    // The stored size; 0 x 0 until one is worked out.
    int scaleWidth = 0;
    int scaleHeight = 0;

    // The design-shaped size for a display w x h, before the narrower-than-the-
    // display check: 1280 high on a display wider than 9:16, 720 wide on a
    // narrower one, 720 x 1280 on a 9:16 one.
    static std::pair<int, int> Candidate(int w, int h);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void Resumed();

    engine::App* app_ = nullptr;
    engine::HookId pauseListener_ = 0;
};
