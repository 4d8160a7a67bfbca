#pragma once
// Stretches the object's sprite over the main camera's whole view, behind the scene.
#include "engine/SceneObject.h"

class AutoFill : public engine::Component {
  protected:
    void Start() override;
};
