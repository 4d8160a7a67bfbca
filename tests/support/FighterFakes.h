#pragma once
// Recording stand-ins for what fighters reach beyond the run port: the HUD's
// floating numbers, hero status, stacking toasts and enemy HP bars, the bullet
// launcher and the frame-animation player.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "runtime/ports/BulletSpawner.h"
#include "runtime/ports/FighterHud.h"
#include "runtime/ports/WorldPorts.h"

namespace rt {

class FakeHpBar : public HpBar {
  public:
    bool visible = true;
    float value = 100;
    core::Vec2 position{-1000, -1000};
    std::string fill;
    bool* removed = nullptr;
    ~FakeHpBar() override {
        if (removed) *removed = true;
    }
    void SetVisible(bool shown) override { visible = shown; }
    void SetValue(float percent) override { value = percent; }
    void SetPosition(core::Vec2 screen) override { position = screen; }
    float Width() const override { return 80; }
};

class FakeFighterHud : public FighterHud {
  public:
    // "-12 loss", "+5 gain" style lines of the floating numbers, in order.
    std::vector<std::string> numbers;
    std::vector<std::string> toasts;
    std::string name = "?";
    int level = -1, hp = -1, maximum = -1;
    std::vector<FakeHpBar*> bars;  // owned by the enemies
    void BouMessage(const std::string& text, core::Vec3, bool loss) override {
        numbers.push_back(text + (loss ? " loss" : " gain"));
    }
    void StackMessage(const std::string& text) override { toasts.push_back(text); }
    void SetName(const std::string& n) override { name = n; }
    void SetLevel(int l) override { level = l; }
    void SetHp(int h, int m) override {
        hp = h;
        maximum = m;
    }
    std::unique_ptr<HpBar> AddHpBar(const std::string& fillUrl) override {
        auto bar = std::make_unique<FakeHpBar>();
        bar->fill = fillUrl;
        bars.push_back(bar.get());
        return bar;
    }
    core::Vec2 GetHpPos(core::Vec3 world) const override { return {world.x * 10, -world.y * 10}; }
};

class FakeBullets : public BulletSpawner {
  public:
    struct Shot {
        int bullet;
        core::Vec3 from;
        float degrees;
        ICombat* owner;
    };
    std::vector<Shot> shots;
    void Fire(const BulletModel& record, core::Vec3 from, float degrees, ICombat& owner) override {
        shots.push_back({record.id, from, degrees, &owner});
    }
};

class FakeAnimations : public AnimationPlayer {
  public:
    // "id facing" per play.
    std::vector<std::string> played;
    int stops = 0;
    void PlayAnimation(int id, core::Vec3, int facing) override {
        played.push_back(std::to_string(id) + " " + std::to_string(facing));
    }
    void StopBullets() override { ++stops; }
};

}  // namespace rt
