/*
 * Cuts a character sheet into equal cells and shows one of them on a sprite renderer, moving on
 * with time. SetSpriteCharSet stores a sheet and has it cut, while SetSpriteSet stores a single
 * fixed picture and empties the frame list, which makes UpdateAnim return at once. Both setters
 * and the per-frame update end in Show, the one place here that changes the renderer's sprite or
 * switches it on and off.
 */
#include "runtime/actors/CharAnimationController.h"

#include <cmath>

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "engine/App.h"
#include "runtime/launch/GameLaunch.h"

namespace {

// Compares texture and rectangle only; sprites that differ just in pivot or scale count as the
// same.
bool SameSprite(const engine::Sprite& a, const engine::Sprite& b) {
    return a.texture == b.texture && a.rect.x == b.rect.x && a.rect.y == b.rect.y &&
           a.rect.width == b.rect.width && a.rect.height == b.rect.height;
}

}  // namespace

void CharAnimationController::Awake() {
    if (!render) render = Object()->GetComponentInChildren<engine::SpriteRenderer>(true);
    if (engine::SpriteRenderer* renderer = render.Get(); renderer && GameLaunch::role)
        renderer->material = GameLaunch::role;
    CreateSpriteFrames();
}

void CharAnimationController::Update() {
    engine::App* app = engine::App::Current();
    if (app) UpdateAnim(static_cast<float>(app->GetClock().DeltaTime()));
}

void CharAnimationController::SetSpriteCharSet(const engine::Sprite& sheet) {
    // Setting the same sheet again costs no new cutting. After a fixed picture the shortcut must
    // not apply, since the frame list is empty then.
    if (sprite_ && !fixedImage_ && SameSprite(*sprite_, sheet)) return;
    sprite_ = sheet;
    fixedImage_ = false;
    CreateSpriteFrames();
    if (render) Show(GetCurrentSprite(m_currentDir));
}

const engine::Sprite* CharAnimationController::SpriteSet() const {
    if (!m_spriteFrames.empty()) return GetCurrentSprite(m_currentDir);
    return sprite_ ? &*sprite_ : nullptr;
}

void CharAnimationController::SetSpriteSet(std::optional<engine::Sprite> image) {
    sprite_ = std::move(image);
    fixedImage_ = sprite_.has_value();
    m_spriteFrames.clear();
    Show(sprite_ ? &*sprite_ : nullptr);
}

const engine::Sprite* CharAnimationController::GetCurrentSprite(int dir) const {
    // Frames lie one direction after another: with AnimFrames 4, direction 2 and frame 1 give
    // index 9. The product is taken in long long so that large values cannot overflow int.
    return CheckedAt(m_spriteFrames, static_cast<long long>(AnimFrames) * dir + m_internalFrame);
}

void CharAnimationController::CreateSpriteFrames() {
    m_spriteFrames.clear();
    if (!sprite_ || fixedImage_) return;
    const engine::Rect sheet = sprite_->rect;
    const int w = static_cast<int>(std::trunc(sheet.width)) / kCuts;
    const int h = static_cast<int>(std::trunc(sheet.height)) / kCuts;
    // A sheet under 4 pixels across or high has cells of no size: no frames, where
    // cutting would never end.
    if (w <= 0 || h <= 0) return;
    const float left = sheet.x, right = sheet.x + sheet.width;
    const float bottom = sheet.y, top = sheet.y + sheet.height;
    m_spriteFrames.reserve(static_cast<std::size_t>(kCuts * kCuts));
    // A rectangle's y is its bottom edge, so rows are cut downwards from the top: height 128 from
    // y 0 with cells of 32 starts at 96 and ends at 0.
    for (float rowBottom = top - static_cast<float>(h); rowBottom >= bottom;
         rowBottom -= static_cast<float>(h)) {
        for (float x = left; x + static_cast<float>(w) <= right; x += static_cast<float>(w)) {
            m_spriteFrames.push_back(engine::Sprite::Of(
                sprite_->texture,
                engine::Rect{x, rowBottom, static_cast<float>(w), static_cast<float>(h)},
                {Config::CharPivot.x, Config::CharPivot.y}, kPixelsPerUnit));
        }
    }
}

void CharAnimationController::UpdateAnim(float dt) {
    if (!render || m_spriteFrames.empty()) return;
    if (IsAnimated) {
        // Counts in frames, not seconds: speed 4 over 0.125 seconds adds exactly 1.
        m_curFrameTime += static_cast<double>(AnimSpeed) * dt * 2;
        if (m_curFrameTime >= 1 && AnimFrames > 0) {
            // Several frames may pass in one step; counted at once, so a huge speed
            // from a save file cannot stall the frame.
            const double passed = std::floor(m_curFrameTime);
            m_curFrameTime -= passed;
            // The remainder is taken before the cast, so the number fits an int: 9 passed frames
            // of 4 advance by 1, and from frame 3 that wraps to 0.
            const int advance = static_cast<int>(std::fmod(passed, AnimFrames));
            m_internalFrame = (m_internalFrame + advance) % AnimFrames;
        }
    } else {
        m_internalFrame = DefaultFrame;
    }
    Show(GetCurrentSprite(m_currentDir));
}

void CharAnimationController::Show(const engine::Sprite* sprite) {
    engine::SpriteRenderer* renderer = render.Get();
    if (!renderer) return;
    // Nothing to draw switches the renderer off and leaves its old sprite in place; the next
    // drawable sprite switches it on again.
    if (!sprite || !sprite->texture) {
        if (renderer->Component::Enabled()) renderer->SetEnabled(false);
        return;
    }
    if (!SameSprite(renderer->sprite, *sprite)) renderer->sprite = *sprite;
    if (!renderer->Component::Enabled()) renderer->SetEnabled(true);
}
