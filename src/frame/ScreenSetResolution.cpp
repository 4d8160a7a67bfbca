#include "frame/ScreenSetResolution.h"

#include <cmath>

#include "engine/Window.h"

std::pair<int, int> ScreenSetResolution::Candidate(int w, int h) {
    if (w < 1 || h < 1) return {0, 0};
    // In single precision, so a display of exactly 9:16 takes the design size itself.
    const float x = float(w) / float(h);
    constexpr float kPortrait = 0.5625f;
    if (x > kPortrait) return {int(std::floor(x * 1280.f)), 1280};
    if (x < kPortrait) return {720, int(std::floor(720.f / x))};
    return {720, 1280};
}

void ScreenSetResolution::Awake() {
    app_ = engine::App::Current();
    if (app_)
        pauseListener_ = app_->AddPauseListener([this](bool paused) {
            if (!paused) Resumed();
        });
    // Starting is coming to the foreground too.
    if (!app_ || !app_->Paused()) Resumed();
}

void ScreenSetResolution::OnDestroy() {
    if (app_ && engine::App::Current() == app_) app_->RemovePauseListener(pauseListener_);
    app_ = nullptr;
}

void ScreenSetResolution::Resumed() {
    engine::Window* window = engine::Window::Current();
    if (!window) return;  // nothing renders: nothing to lower
    if (scaleWidth == 0 && scaleHeight == 0) {
        const engine::RectInt display = window->DisplayResolution();
        auto [w, h] = Candidate(display.width, display.height);
        if (w > 0 && w < display.width) {
            // An even width: odd ones upset some hardware scalers.
            scaleWidth = w % 2 == 1 ? w - 1 : w;
            scaleHeight = h;
        }
    }
    if (scaleWidth >= 1 && scaleHeight >= 1) window->SetResolution(scaleWidth, scaleHeight, true);
}
