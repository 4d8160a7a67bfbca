#pragma once
// A text that rises and fades, then takes its object away.
#include "engine/Renderer.h"
#include "engine/SceneObject.h"

class Score : public engine::Component {
  public:
    static constexpr double kLifetime = 2.5;
    static constexpr float kFadePerFrame = 0.02f;

    engine::Renderer* mtext = nullptr;
    float speed = 0;  // world units a second, set in the scene

  protected:
    void Start() override;
    void Update() override;
};
