#pragma once
// Caps the application's frame rate at 30 frames a second once it is created.
#include "engine/SceneObject.h"

class FPS : public engine::Component {
  public:
    static constexpr int kTargetFrameRate = 30;
    FPS();
};
