/*
 * Sets the current application's target frame rate on construction, and does nothing when there is
 * no application.
 */
#include "services/scenekit/FPS.h"

#include "engine/App.h"

FPS::FPS() {
    if (engine::App* app = engine::App::Current()) app->SetTargetFrameRate(kTargetFrameRate);
}
