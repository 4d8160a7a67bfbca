#include "screens/hud/RunFighterHud.h"

#include "frame/PopupManager.h"
#include "screens/hud/GameRunUICtrl.h"
#include "screens/views/RunUIViews.h"
#include "ui/Loader.h"

namespace {

// An enemy's bar on the HP layer. The enemy may outlive the panel (the HUD
// disposes its panel before its world), so the bar keeps its view alive and
// leaves whatever parent it still has.
class PanelHpBar : public HpBar {
  public:
    explicit PanelHpBar(std::shared_ptr<RunUI::UI_HpBar> view) : view_(std::move(view)) {}
    ~PanelHpBar() override { view_->RemoveFromParent(); }
    void SetVisible(bool shown) override { view_->SetVisible(shown); }
    void SetValue(float percent) override { view_->SetValue(percent); }
    void SetPosition(core::Vec2 screen) override { view_->SetXY(screen.x, screen.y); }
    float Width() const override { return view_->Width() * view_->ScaleX(); }

  private:
    std::shared_ptr<RunUI::UI_HpBar> view_;
};

}  // namespace

void RunFighterHud::BouMessage(const std::string& text, core::Vec3 world, bool loss) {
    const core::Vec2 at = hud_.GetScreenPos(world);
    PopupManager::BouMessage(text, {at.x, at.y}, loss);
}

void RunFighterHud::StackMessage(const std::string& text) {
    PopupManager::ShowMessage(text, false);
}

void RunFighterHud::SetName(const std::string& name) {
    hud_.SetName(name);
}

void RunFighterHud::SetLevel(int level) {
    hud_.SetLevel(level);
}

void RunFighterHud::SetHp(int hp, int maximum) {
    hud_.SetHp(hp, maximum);
}

std::unique_ptr<HpBar> RunFighterHud::AddHpBar(const std::string& fillUrl) {
    RunUI::UI_DialogComponent* panel = GameRunUICtrl::hppanel;
    if (!panel) return nullptr;
    std::shared_ptr<RunUI::UI_HpBar> bar = RunUI::UI_HpBar::CreateInstance();
    if (!bar) return nullptr;
    bar->m_bar->SetUrl(fillUrl);
    bar->SetTouchable(false);
    // Half the size of the hero's bar: about a character's width.
    bar->SetScale(kEnemyBarScale, kEnemyBarScale);
    bar->SetXY(kHiddenAt, kHiddenAt);
    panel->AddChild(bar);
    return std::make_unique<PanelHpBar>(std::move(bar));
}

core::Vec2 RunFighterHud::GetHpPos(core::Vec3 world) const {
    return GameRunUICtrl::GetHpPos(world);
}
