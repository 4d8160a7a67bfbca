#pragma once
// What the fighters of a running game show on the HUD: their floating numbers
// and stacking reward toasts on the pop-up layer, the hero's name, level and HP
// on the HUD panel, and one HP bar per enemy on the panel's HP layer.
#include "runtime/ports/FighterHud.h"

class GameRunUICtrl;

class RunFighterHud : public FighterHud {
  public:
    // Where the bars wait until their enemy is first placed: off the screen.
    static constexpr float kHiddenAt = -1000;
    static constexpr float kEnemyBarScale = 0.5f;

    explicit RunFighterHud(GameRunUICtrl& hud) : hud_(hud) {}

    void BouMessage(const std::string& text, core::Vec3 world, bool loss) override;
    void StackMessage(const std::string& text) override;
    void SetName(const std::string& name) override;
    void SetLevel(int level) override;
    void SetHp(int hp, int maximum) override;
    std::unique_ptr<HpBar> AddHpBar(const std::string& fillUrl) override;
    core::Vec2 GetHpPos(core::Vec3 world) const override;

  private:
    GameRunUICtrl& hud_;
};
