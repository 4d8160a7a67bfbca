#pragma once
// A map event that fights as an enemy record: stats from the record and its
// weapon, moves from a weighted choice among the record's behaviours, an HP bar
// on the HUD, rewards for the hero's side when that side defeats it, and death
// as the event's self switch D, so that the event's pages decide what a
// defeated enemy looks like. Its HP lives in the actor and is not saved.
#include <memory>

#include "runtime/actors/BehaviourChoice.h"
#include "runtime/actors/RoleController.h"

class EnemyController : public RoleController {
  public:
    // Behaviour actions.
    static constexpr int kOwnMovement = 0, kNothing = 1, kAttack = 2, kStepAway = 3,
                         kRandomStep = 4, kStepToward = 5, kFaceTarget = 6;

    ~EnemyController() override;

    using EventBaseController::SetData;
    // Sets the enemy up from its record; null (the tag names no record) makes a
    // dead enemy without a bar.
    void SetData(std::shared_ptr<const EnemyModel> record);
    const EnemyModel* enemy() const { return enemy_.get(); }

    int MaxHp() const override;
    int Attack() const override;
    int Defence() const override;
    int Agility() const override;
    int Luck() const override;
    int Camp() const override;
    void AddSubHp(int value) override;
    void FullHp() override;
    void Hurt(ICombat& attacker) override;

    void Dead();
    void Revive();
    // Pays the hero's side the gold, experience and drops of a defeat.
    void PlayerGetStuff();
    // The nearest foe inside the sight rectangle, null for none.
    RoleController* GetRangeEnemy(int x, int y, int w, int h) const;
    using RoleController::GetRangeEnemy;
    bool Condation(const std::vector<int>& behave, RoleController*& target) const;
    int GetBehave(RoleController*& target);

    // The bar's fill value for the current HP, 0 to 100 (0 for a maximum of 0).
    float HpPercent() const;
    // The action chosen last and the clock time until which it holds.
    int lastbahave = 0;
    float standTimer = 0;
    RoleController* Target() const { return tar; }
    const HpBar* Bar() const { return hpui.get(); }

    using EventBaseController::InputMovement;
    void SetSprite(std::optional<engine::Sprite> image) override;
    void SetCharSprite(const engine::Sprite& sheet) override;

  protected:
    void InputMovement() override;
    void SmoothMovement() override;
    // A saved self switch D puts the enemy into the dead state.
    void RestoreSelfSwitches(int indepenes) override;

  private:
    void ShowBar(bool shown);
    void SetSelfSwitchD(bool on);
    // The target if it is still one of the map's fighters, else null.
    RoleController* LiveTarget() const;
    int StatWithWeapon(int index) const;

    std::shared_ptr<const EnemyModel> enemy_;
    std::unique_ptr<HpBar> hpui;
    RoleController* tar = nullptr;
    BehaviourChoice choice_;
};
