#pragma once
// The hero: its stats come from the current hero record's career at its level,
// its plus points and its equipment; its HP, experience, level, equipment and
// sheet live in the save game's record of the current hero, so they survive a
// change of hero and are saved with the game. It pays ammunition, uses goods,
// changes model and skin, and takes its moves from the input source.
#include <array>
#include <string>

#include "runtime/actors/RoleController.h"
#include "runtime/ports/DeviceInput.h"

class PlayerController : public RoleController, public HeroActions {
  public:
    using Stats = std::array<int, 5>;

    // The input source; null while no game screen is entered.
    void RegisterInput(IDeviceInput* input) { myinput = input; }
    IDeviceInput* InputSource() const { return myinput; }

    // The derived stats [maximum HP, att, def, agi, luc]; also takes the weapon
    // of the first equipment slot in hand.
    Stats GetActAttr(const ActorModel* actor, const CareerModel* career);
    // HeroActions: recomputes the stats of the current hero into parm.
    void RefreshData() override;
    const Stats& parm() const { return parm_; }

    // FighterValues: the stats of the last refresh; HP from the save game.
    int Hp() const override;
    int MaxHp() const override { return parm_[0]; }
    int Attack() const override { return parm_[1]; }
    int Defence() const override { return parm_[2]; }
    int Agility() const override { return parm_[3]; }
    int Luck() const override { return parm_[4]; }
    int Camp() const override { return 0; }
    void AddSubHp(int value) override;
    void FullHp() override;

    // ICombat.
    void Hurt(ICombat& attacker) override;

    void Fire() override;
    // Ammunition: spends one of the bullet's goods, playing the weapon's sounds.
    bool AllowFire(const BulletModel& bullet) override;

    // The common HP change with its floating number; HP 0 ends the game unless
    // the hero cannot die.
    void AddHp(int value);
    // HeroActions.
    void AddSubPow(int index, int value) override;
    void ChangeModel(int id) override;
    void ChangeSkin(const std::string& path) override;
    void AddExp(int value) override;
    void AddLv(int value) override;
    // Uses a goods item; false when a consumable one is not in the inventory.
    bool UseGood(const GoodsModel& goods);
    // The level-change test: whether the experience passes the threshold of
    // the next level (sign +1) or falls below that of the one below (-1).
    bool expCheck(int sign, int lv) const;

    using EventBaseController::InputMovement;

  protected:
    void InputMovement() override;

  private:
    void ShowHpOnHud(int hp, int maximum);
    void ShowEmptyHero();
    void PlayAnimationOnHero(int systemRolePosition);
    void PlaySound(const std::string& file);
    // The hero's sheet from the character folder; false when it cannot be read.
    bool TakeSheet(const std::string& path);

    IDeviceInput* myinput = nullptr;
    Stats parm_{};
};
