#pragma once
// Buttons (common, check, radio) drive their "button" controller through the
// pages up, down, over, selectedOver, disabled, selectedDisabled; bind the
// children named "title" and "icon"; join a radio group through a related
// controller of the parent; and play the root's button sound. Progress bars
// show a value against a maximum, the title as a percentage.
#include "ui/Object.h"

namespace ui {

class Loader;

enum class ButtonMode { Common, Check, Radio };

class Button : public Component {
  public:
    Button();
    static constexpr const char* kUp = "up";
    static constexpr const char* kDown = "down";
    static constexpr const char* kOver = "over";
    static constexpr const char* kSelectedOver = "selectedOver";
    static constexpr const char* kDisabled = "disabled";
    static constexpr const char* kSelectedDisabled = "selectedDisabled";

    ButtonMode Mode() const { return mode_; }
    void SetMode(ButtonMode m);
    bool Selected() const { return selected_; }
    // Changes the selection; check and radio buttons fire onChanged when it
    // changes through a click, not through this call.
    void SetSelected(bool s);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);
    std::string Text() const override;
    void SetText(const std::string& t) override;
    std::string Icon() const override;
    void SetIcon(const std::string& url) override;
    std::string selectedTitle, selectedIcon;
    // A sound of its own; empty uses the root's button sound.
    std::string sound;
    float soundVolume = 1;
    bool changeStateOnClick = true;
    // Radio groups: selecting this button sets that controller of the parent to relatedPage.
    Controller* relatedController = nullptr;
    std::string relatedPageId;
    void SetRelatedController(Controller* c, std::string pageId);
    Object* TitleObject() const { return title_; }
    Object* IconObject() const { return icon_; }
    Controller* ButtonController() const { return buttonController_; }
    // Finds the "button" controller and the "title" and "icon" children.
    void BindParts();
    // Presses the button as a tap would.
    void FireClick(bool downEffect = true);

    void ConstructFromLayout(const ComponentLayout& layout) override;
    void SetupFromLayout(const ObjectLayout& layout) override;
    std::optional<ui::Color> GetColor() const override;
    void SetColor(ui::Color c) override;
    void HandleGrayedChanged() override;
    const char* KindName() const override { return "button"; }
    Object* HitTest(Vec2 local) override;

  private:
    void OnTouchBegin(EventContext& ctx);
    void OnTouchEnd(EventContext& ctx);
    void OnClickSelf(EventContext& ctx);
    void OnRelatedChanged(EventContext& ctx);
    void SetState(const char* page);
    void UpdateState();
    void ShowSelection();
    ButtonMode mode_ = ButtonMode::Common;
    bool selected_ = false, enabled_ = true, down_ = false, over_ = false;
    Object* title_ = nullptr;
    Object* icon_ = nullptr;
    Controller* buttonController_ = nullptr;
    std::string titleText_, iconUrl_;
};

class ProgressBar : public Component {
  public:
    enum class TitleType { Percent, ValueAndMax, Value, Max };
    double Value() const { return value_; }
    void SetValue(double v);
    double Max() const { return max_; }
    void SetMax(double m);
    double Min() const { return min_; }
    void SetMin(double m);
    TitleType titleType = TitleType::Percent;
    bool reverse = false;
    std::string Text() const override;
    void ConstructFromLayout(const ComponentLayout& layout) override;
    void SetupFromLayout(const ObjectLayout& layout) override;
    void HandleSizeChanged() override;
    const char* KindName() const override { return "progressBar"; }

  private:
    void Update();
    double value_ = 50, max_ = 100, min_ = 0;
    Object* title_ = nullptr;
    Object* bar_ = nullptr;
    float barMaxWidth_ = 0;
};

}  // namespace ui
