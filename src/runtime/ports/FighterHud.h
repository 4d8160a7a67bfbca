#pragma once
// What the fighters show on the HUD beside the run port: floating numbers over
// a fighter, the hero's name, level and HP, toasts that stack (rewards), and
// one HP bar per enemy on the HUD's HP panel. The HUD implements it; tests
// record the calls.
#include <memory>
#include <string>

#include "core/Geometry.h"

// One enemy's bar; it lives as long as the enemy and leaves the panel with it.
class HpBar {
  public:
    virtual ~HpBar() = default;
    virtual void SetVisible(bool shown) = 0;
    // 0 to 100.
    virtual void SetValue(float percent) = 0;
    // Top-left corner in screen pixels.
    virtual void SetPosition(core::Vec2 screen) = 0;
    virtual float Width() const = 0;
};

class FighterHud {
  public:
    virtual ~FighterHud() = default;
    // A number floating at a world point: red and dropping for a loss, green and rising otherwise.
    virtual void BouMessage(const std::string& text, core::Vec3 world, bool loss) = 0;
    // A toast that pushes the older ones up instead of dismissing them.
    virtual void StackMessage(const std::string& text) = 0;
    virtual void SetName(const std::string& name) = 0;
    virtual void SetLevel(int level) = 0;
    virtual void SetHp(int hp, int maximum) = 0;
    // A new bar on the HP panel, off screen, filled with the panel item `fillUrl`;
    // null when the HUD has no panel.
    virtual std::unique_ptr<HpBar> AddHpBar(const std::string& fillUrl) = 0;
    // Where an enemy's bar belongs for a world point, in screen pixels.
    virtual core::Vec2 GetHpPos(core::Vec3 world) const = 0;
};
