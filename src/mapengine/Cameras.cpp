/*
 * Sets up the main and mini cameras and switches between them. Awake works out both starting
 * positions and a first saved state; after that the static calls go through Inst. A dialog calls
 * MarkMini before it changes the mini camera, may call SetMini for the picker viewport, and calls
 * ResetMini when done. There is one saved state, so a second MarkMini before ResetMini overwrites
 * the first.
 */
#include "mapengine/Cameras.h"

#include "data/Config.h"
#include "engine/SceneSingleton.h"

Cameras* Cameras::Inst() {
    return engine::FindOrAddSingleton<Cameras>("MiniCamera");
}

engine::Camera* Cameras::mini() {
    Cameras* c = Inst();
    return c ? c->miniCamera : nullptr;
}

engine::Camera* Cameras::main() {
    Cameras* c = Inst();
    return c ? c->mainCamera : nullptr;
}

engine::Vec3 Cameras::TopLeftOnOrigin(const engine::Camera& camera) {
    // The corner's offset from the camera does not depend on where the camera stands.
    const engine::Vec3 at = camera.Object()->Position();
    // The top-left corner of the viewport is (0, 1). With the camera at (0, 0) and that corner at
    // (-5, 5), the result is (5, -5), which brings the corner to the origin.
    const engine::Vec3 corner = camera.ViewportToWorldPoint({0, 1, 0});
    return {at.x - corner.x, at.y - corner.y, at.z};
}

void Cameras::Awake() {
    mainCamera = engine::Camera::Main();
    miniCamera = Object()->GetComponent<engine::Camera>();
    if (!miniCamera) miniCamera = Object()->AddComponent<engine::Camera>();
    miniCamera->orthographicSize = 5;
    miniCamera->backgroundColor = engine::Color::Black();
    miniCamera->clearFlags = engine::ClearFlags::SolidColor;
    miniCamera->cullingMask = static_cast<std::uint32_t>(-33);  // all but the UI layer 5
    miniCamera->nearClip = -20;
    miniCamera->farClip = 10;
    if (mainCamera) {
        // The size is set before measuring, because the corner's offset depends on it.
        mainCamera->orthographicSize = static_cast<float>(Config::DefaultCameraSize);
        initMainPos = TopLeftOnOrigin(*mainCamera);
    }
    // The picker viewport is set only while its starting position is measured, then the full
    // viewport returns.
    miniCamera->rect = kPickerRect;
    initMiniPos = TopLeftOnOrigin(*miniCamera);
    miniCamera->rect = {0, 0, 1, 1};
    // Filling the saved state here gives ResetMini usable values even if MarkMini was never
    // called.
    markRect = miniCamera->rect;
    markPos = Object()->Position();
    markColor = miniCamera->backgroundColor;
    markSize = miniCamera->orthographicSize;
    miniCamera->SetEnabled(false);
}

void Cameras::MarkMini() {
    Cameras* c = Inst();
    if (!c || !c->miniCamera) return;
    if (c->mainCamera) c->mainCamera->SetEnabled(false);
    c->miniCamera->SetEnabled(true);
    c->markRect = c->miniCamera->rect;
    c->markColor = c->miniCamera->backgroundColor;
    c->markSize = c->miniCamera->orthographicSize;
    c->markPos = c->miniCamera->Object()->Position();
}

void Cameras::SetMini() {
    Cameras* c = Inst();
    if (!c || !c->miniCamera) return;
    // The size is left as it is, while initMiniPos was measured at size 5.
    c->miniCamera->rect = kPickerRect;
    c->miniCamera->Object()->SetPosition(c->initMiniPos);
}

void Cameras::ResetMini() {
    Cameras* c = Inst();
    if (!c || !c->miniCamera) return;
    c->miniCamera->rect = c->markRect;
    c->miniCamera->backgroundColor = c->markColor;
    c->miniCamera->Object()->SetPosition(c->markPos);
    c->miniCamera->orthographicSize = c->markSize;
    // The target texture is not part of the saved state, so it is cleared rather than restored.
    c->miniCamera->targetTexture = nullptr;
    c->miniCamera->SetEnabled(false);
    if (c->mainCamera) c->mainCamera->SetEnabled(true);
}

void Cameras::ResetMain() {
    Cameras* c = Inst();
    if (!c || !c->mainCamera) return;
    c->mainCamera->Object()->SetPosition(c->initMainPos);
    // initMainPos was measured at this size, so the two are set together.
    c->mainCamera->orthographicSize = static_cast<float>(Config::DefaultCameraSize);
}
