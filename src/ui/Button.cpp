/*
 * Drives two widgets built from layouts: a push, check or radio button and a progress bar. In the
 * button, touches, hovering, enabling and selection change flags that UpdateState turns into one
 * page of the controller named "button", and a related controller can mirror the selection in both
 * directions. The progress bar redraws its title and bar from its range and value through Update.
 * For both, ConstructFromLayout must come first, as it finds the child parts; SetupFromLayout then
 * applies the values given for one instance.
 */
#include "ui/Button.h"

#include <cmath>

#include "ui/Package.h"
#include "ui/Root.h"

namespace ui {

Button::Button() {
    opaque_ = true;
    AddListener(Events::kTouchBegin, EventCallback::Method(this, &Button::OnTouchBegin));
    AddListener(Events::kTouchEnd, EventCallback::Method(this, &Button::OnTouchEnd));
    AddListener(Events::kClick, EventCallback::Method(this, &Button::OnClickSelf));
    AddListener(Events::kRollOver, EventCallback::Keyed(this, 1, [this](EventContext&) {
                    over_ = true;
                    UpdateState();
                }));
    AddListener(Events::kRollOut, EventCallback::Keyed(this, 2, [this](EventContext&) {
                    over_ = false;
                    UpdateState();
                }));
}

// The mode is changed first. Clearing a selected button here also sends the related controller to
// its off page, if one is set.
void Button::SetMode(ButtonMode m) {
    mode_ = m;
    if (mode_ == ButtonMode::Common) SetSelected(false);
}

// Shows a page by name, falling back to a plainer one: a missing selected-over page becomes the
// down page. When the fallback is missing too, the controller keeps its current page.
void Button::SetState(const char* page) {
    if (!buttonController_) return;
    int i = buttonController_->PageIndexByName(page);
    // A layout without the over pages uses the plain ones.
    if (i < 0 && std::string(page) == kSelectedOver) i = buttonController_->PageIndexByName(kDown);
    if (i < 0 && std::string(page) == kOver) i = buttonController_->PageIndexByName(kUp);
    if (i < 0 && std::string(page) == kSelectedDisabled)
        i = buttonController_->PageIndexByName(kDown);
    if (i < 0 && std::string(page) == kDisabled) i = buttonController_->PageIndexByName(kUp);
    if (i >= 0) buttonController_->SetSelectedIndex(i);
}

// Disabled wins over pressed, pressed over hovered, hovered over idle. An idle selected button
// shows the same page as a pressed one.
void Button::UpdateState() {
    if (!enabled_) {
        SetState(selected_ ? kSelectedDisabled : kDisabled);
    } else if (down_) {
        SetState(kDown);
    } else if (over_) {
        SetState(selected_ ? kSelectedOver : kOver);
    } else {
        SetState(selected_ ? kDown : kUp);
    }
}

// Raises no changed event itself; OnClickSelf does that, so listeners hear of taps and not of
// selection set by code.
void Button::SetSelected(bool s) {
    if (mode_ == ButtonMode::Common) s = false;
    if (s == selected_) return;
    // Set before the related controller is switched, so that OnRelatedChanged finds the state
    // already matching and stops there.
    selected_ = s;
    ShowSelection();
    if (selected_ && relatedController && !relatedPageId.empty())
        relatedController->SetSelectedPageId(relatedPageId);
    else if (!selected_ && relatedController && !relatedPageOffId.empty())
        relatedController->SetSelectedPageId(relatedPageOffId);
}

void Button::SetEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    UpdateState();
}

void Button::HandleGrayedChanged() {
    // A grayed button shows its disabled page when it has one.
    if (buttonController_ && buttonController_->PageIndexByName(kDisabled) >= 0) {
        // Writes the flag directly, so removing the gray also enables a button that SetEnabled had
        // turned off.
        enabled_ = !grayed_;
        UpdateState();
    }
}

// The plain title, even while the selected one is on display.
std::string Button::Text() const {
    return titleText_;
}

void Button::SetText(const std::string& t) {
    titleText_ = t;
    // While selected, the selected title stays on screen; the new text appears after deselection.
    if (title_) title_->SetText(selected_ && !selectedTitle.empty() ? selectedTitle : t);
    UpdateGear(GearKind::Text);
}

std::string Button::Icon() const {
    return iconUrl_;
}

void Button::SetIcon(const std::string& url) {
    iconUrl_ = url;
    if (icon_) icon_->SetIcon(selected_ && !selectedIcon.empty() ? selectedIcon : url);
    UpdateGear(GearKind::Icon);
}

std::optional<ui::Color32> Button::GetColor() const {
    return title_ ? title_->GetColor() : std::nullopt;
}
void Button::SetColor(ui::Color32 c) {
    if (title_) title_->SetColor(c);
}

// Moves the button's subscription from the old controller to the new one. Null only detaches and
// leaves the selection as it was.
void Button::SetRelatedController(Controller* c, std::string pageId, std::string offPageId) {
    if (relatedController)
        relatedController->RemoveListener(Events::kChanged,
                                          EventCallback::Method(this, &Button::OnRelatedChanged));
    relatedController = c;
    relatedPageId = std::move(pageId);
    relatedPageOffId = std::move(offPageId);
    if (c) {
        c->AddListener(Events::kChanged, EventCallback::Method(this, &Button::OnRelatedChanged));
        // Taken from the controller's current page directly, not through SetSelected, which could
        // switch that page in turn.
        selected_ = c->SelectedPageId() == relatedPageId;
        ShowSelection();
    }
}

// The selected title and icon follow the selection however it changes: a tap,
// code, or the related controller's page.
void Button::ShowSelection() {
    if (title_ && !selectedTitle.empty()) title_->SetText(selected_ ? selectedTitle : titleText_);
    if (icon_ && !selectedIcon.empty()) icon_->SetIcon(selected_ ? selectedIcon : iconUrl_);
    UpdateState();
}

void Button::OnRelatedChanged(EventContext&) {
    if (!relatedController) return;
    bool s = relatedController->SelectedPageId() == relatedPageId;
    if (mode_ == ButtonMode::Common) return;
    if (s != selected_) {
        // Set directly: going through SetSelected on deselection would push the off page and undo
        // the page change just announced.
        selected_ = s;
        ShowSelection();
    }
}

void Button::OnTouchBegin(EventContext& ctx) {
    if (!enabled_ || ctx.Input().button == 1) return;
    down_ = true;
    UpdateState();
    ctx.CaptureTouch();
}

void Button::OnTouchEnd(EventContext&) {
    // Ignores the end of a touch that OnTouchBegin did not accept. The enabled flag is not
    // checked, so a button disabled while pressed is still released.
    if (!down_) return;
    down_ = false;
    UpdateState();
}

// The sound plays for any accepted click, even when changeStateOnClick is off. After that a check
// button toggles, a radio button can only become selected, and a common button just switches the
// related controller's page.
void Button::OnClickSelf(EventContext& ctx) {
    // Only the button's own click: one bubbling up from a nested button is the nested one's.
    if (ctx.initiator != this && dynamic_cast<Button*>(ctx.initiator) != nullptr) return;
    if (!enabled_) return;
    if (!sound.empty())
        Root::Inst().PlaySound(sound, soundVolume);
    else
        Root::Inst().PlayButtonSound();
    if (!changeStateOnClick) return;
    if (mode_ == ButtonMode::Check) {
        SetSelected(!selected_);
        // Sent after the selection has changed, so listeners read the new state.
        DispatchEvent(Events::kChanged);
    } else if (mode_ == ButtonMode::Radio) {
        // Tapping a selected radio button changes nothing and raises no event; it is deselected by
        // code or by its related controller leaving the page.
        if (!selected_) {
            SetSelected(true);
            DispatchEvent(Events::kChanged);
        }
    } else if (relatedController && !relatedPageId.empty()) {
        relatedController->SetSelectedPageId(relatedPageId);
    }
}

// Finds the parts by fixed names; each may be missing, and the other methods check for that. The
// texts found are remembered so they can return after deselection.
void Button::BindParts() {
    buttonController_ = GetController("button");
    title_ = GetChild("title");
    icon_ = GetChild("icon");
    if (title_) titleText_ = title_->Text();
    if (icon_) iconUrl_ = icon_->Icon();
    UpdateState();
}

// Raises the click event the constructor subscribed to rather than calling OnClickSelf; the
// argument is not used.
void Button::FireClick(bool) {
    EventContext ctx;
    BubbleEvent(Events::kClick, ctx);
}

Object* Button::HitTest(Vec2 local) {
    return Component::HitTest(local);
}

void Button::ConstructFromLayout(const ComponentLayout& layout) {
    // The base class builds the children first, otherwise BindParts would find none.
    Component::ConstructFromLayout(layout);
    BindParts();
    const ButtonLayout& b = layout.button;
    // An unknown mode falls back to common. It must be set before SetSelected below, which refuses
    // selection in common mode.
    mode_ = b.mode == "check"   ? ButtonMode::Check
            : b.mode == "radio" ? ButtonMode::Radio
                                : ButtonMode::Common;
    sound = b.sound;
    soundVolume = b.volume;
    if (b.title) SetText(*b.title);
    if (b.icon) SetIcon(*b.icon);
    if (b.selectedTitle) selectedTitle = *b.selectedTitle;
    if (b.selectedIcon) selectedIcon = *b.selectedIcon;
    // Comes after the selected title and icon are stored, so that selecting shows them.
    if (b.selected) SetSelected(*b.selected);
    UpdateState();
}

void Button::SetupFromLayout(const ObjectLayout& layout) {
    Component::SetupFromLayout(layout);
    if (!layout.button) return;
    const ButtonLayout& b = *layout.button;
    if (b.title) SetText(*b.title);
    if (b.icon) SetIcon(*b.icon);
    if (b.selectedTitle) selectedTitle = *b.selectedTitle;
    if (b.selectedIcon) selectedIcon = *b.selectedIcon;
    if (b.titleColor) SetColor(*b.titleColor);
    if (b.titleFontSize)
        if (auto* tf = dynamic_cast<TextField*>(title_)) tf->SetFontSize(*b.titleFontSize);
    if (!b.sound.empty()) sound = b.sound;
    if (b.selected) SetSelected(*b.selected);
    // Attached last, so the controller's current page overrides the selected value given above,
    // and that value does not switch the controller.
    if (!b.relatedController.empty() && parent_) {
        if (Controller* c = parent_->GetController(b.relatedController))
            SetRelatedController(c, b.relatedPage, b.relatedPageOff);
    }
}

// ---------------------------------------------------------------- ProgressBar

void ProgressBar::SetValue(double v) {
    // Stored unclamped; only the ratio in Update is limited, so a value title may read "250/200".
    value_ = v;
    Update();
}
void ProgressBar::SetMax(double m) {
    max_ = m;
    Update();
}
void ProgressBar::SetMin(double m) {
    min_ = m;
    Update();
}

std::string ProgressBar::Text() const {
    return title_ ? title_->Text() : std::string();
}

// With min 0, max 200 and value 50 the ratio is 0.25: the title reads "25%" and a bar 120 wide at
// full becomes 30. An empty or inverted range counts as 0 instead of dividing by it.
void ProgressBar::Update() {
    double range = max_ - min_;
    double p = range > 0 ? std::clamp((value_ - min_) / range, 0.0, 1.0) : 0.0;
    if (title_) {
        auto num = [](double d) {
            double r = std::round(d);
            return std::to_string(static_cast<long long>(r));
        };
        switch (titleType) {
            case TitleType::Percent:
                title_->SetText(num(p * 100) + "%");
                break;
            case TitleType::ValueAndMax:
                title_->SetText(num(value_) + "/" + num(max_));
                break;
            case TitleType::Value:
                title_->SetText(num(value_));
                break;
            case TitleType::Max:
                title_->SetText(num(max_));
                break;
        }
    }
    if (bar_) {
        float w = std::round(float(barMaxWidth_ * p));
        // Keeps the right edge fixed, and must run before the resize because it needs the old
        // width: from x 10 and width 100, a new width of 25 gives x 85.
        if (reverse) bar_->SetX(bar_->X() + bar_->Width() - w);
        bar_->SetSize(w, bar_->Height());
    }
}

void ProgressBar::HandleSizeChanged() {
    Component::HandleSizeChanged();
}

void ProgressBar::ConstructFromLayout(const ComponentLayout& layout) {
    Component::ConstructFromLayout(layout);
    title_ = GetChild("title");
    bar_ = GetChild("bar");
    // The full width has to be taken before the first Update shrinks the bar.
    if (bar_) barMaxWidth_ = bar_->Width();
    const ProgressBarLayout& p = layout.progressBar;
    titleType = p.titleType == "valueAndMax" ? TitleType::ValueAndMax
                : p.titleType == "value"     ? TitleType::Value
                : p.titleType == "max"       ? TitleType::Max
                                             : TitleType::Percent;
    reverse = p.reverse;
    // The fields are written directly so that a single Update sees the whole range.
    if (p.min) min_ = *p.min;
    if (p.max) max_ = *p.max;
    if (p.value) value_ = *p.value;
    Update();
}

// Only the values given for this instance replace those from construction; the full bar width is
// kept.
void ProgressBar::SetupFromLayout(const ObjectLayout& layout) {
    Component::SetupFromLayout(layout);
    if (!layout.progressBar) return;
    if (layout.progressBar->min) min_ = *layout.progressBar->min;
    if (layout.progressBar->max) max_ = *layout.progressBar->max;
    if (layout.progressBar->value) value_ = *layout.progressBar->value;
    Update();
}

}  // namespace ui
