#include "ui/Gear.h"

#include <algorithm>

namespace ui {

Gear::Gear(Object* owner, GearKind kind) : owner_(owner), kind_(kind) {
    default_ = Current();
}

Gear::~Gear() {
    if (tweening_) Timers::Inst().Remove(TimerCallback::Method(this, &Gear::Tick));
}

void Gear::SetController(Controller* c) {
    controller_ = c;
    default_ = Current();
}

void Gear::SetValue(const std::string& pageId, GearValue v) {
    for (auto& [id, val] : values_)
        if (id == pageId) {
            val = std::move(v);
            return;
        }
    values_.emplace_back(pageId, std::move(v));
}

const GearValue* Gear::ValueFor(const std::string& pageId) const {
    for (auto& [id, val] : values_)
        if (id == pageId) return &val;
    return nullptr;
}

GearValue Gear::Current() const {
    GearValue v;
    switch (kind_) {
        case GearKind::XY:
            v.x = owner_->X(), v.y = owner_->Y();
            break;
        case GearKind::Size:
            v.x = owner_->Width(), v.y = owner_->Height();
            v.sx = owner_->ScaleX(), v.sy = owner_->ScaleY();
            break;
        case GearKind::Look:
            v.alpha = owner_->Alpha(), v.rotation = owner_->Rotation();
            v.grayed = owner_->Grayed(), v.touchable = owner_->Touchable();
            break;
        case GearKind::Color:
            v.color = owner_->GetColor().value_or(ui::Color{});
            break;
        case GearKind::Text:
            v.text = owner_->Text();
            break;
        case GearKind::Icon:
            v.text = owner_->Icon();
            break;
        default:
            break;
    }
    return v;
}

void Gear::Set(const GearValue& v) {
    owner_->gearLocked_++;
    switch (kind_) {
        case GearKind::XY:
            owner_->SetXY(v.x, v.y);
            break;
        case GearKind::Size:
            owner_->SetSize(v.x, v.y);
            owner_->SetScale(v.sx, v.sy);
            break;
        case GearKind::Look:
            owner_->SetAlpha(v.alpha);
            owner_->SetRotation(v.rotation);
            owner_->SetGrayed(v.grayed);
            owner_->SetTouchable(v.touchable);
            break;
        case GearKind::Color:
            owner_->SetColor(v.color);
            break;
        case GearKind::Text:
            owner_->SetText(v.text);
            break;
        case GearKind::Icon:
            owner_->SetIcon(v.text);
            break;
        default:
            break;
    }
    owner_->gearLocked_--;
}

void Gear::Apply() {
    if (!controller_) return;
    std::string page = controller_->SelectedPageId();
    if (kind_ == GearKind::Display) {
        bool show = std::find(visiblePages.begin(), visiblePages.end(), page) != visiblePages.end();
        if (owner_->gearDisplay_ != show) {
            owner_->gearDisplay_ = show;
            owner_->HandleVisibleChanged();
            if (owner_->Parent()) owner_->Parent()->SetBoundsChanged();
        }
        return;
    }
    const GearValue* target = ValueFor(page);
    GearValue v = target ? *target : default_;
    bool tweenable = kind_ == GearKind::XY || kind_ == GearKind::Size || kind_ == GearKind::Look ||
                     kind_ == GearKind::Color;
    if (tween && tweenable && owner_->OnStage() && duration > 0) {
        from_ = Current();
        to_ = v;
        elapsed_ = -delay;
        if (!tweening_) {
            tweening_ = true;
            Timers::Inst().AddUpdate(TimerCallback::Method(this, &Gear::Tick));
        }
        return;
    }
    if (tweening_) {
        tweening_ = false;
        Timers::Inst().Remove(TimerCallback::Method(this, &Gear::Tick));
    }
    Set(v);
}

void Gear::Tick(const std::any&) {
    elapsed_ += Timers::Inst().DeltaTime();
    float t = elapsed_ < 0 ? 0 : Evaluate(ease, elapsed_ / duration);
    GearValue v = to_;
    auto lerp = [t](float a, float b) { return a + (b - a) * t; };
    v.x = lerp(from_.x, to_.x), v.y = lerp(from_.y, to_.y);
    v.sx = lerp(from_.sx, to_.sx), v.sy = lerp(from_.sy, to_.sy);
    v.alpha = lerp(from_.alpha, to_.alpha), v.rotation = lerp(from_.rotation, to_.rotation);
    auto lc = [t](std::uint8_t a, std::uint8_t b) { return std::uint8_t(a + (b - a) * t + 0.5f); };
    v.color = {lc(from_.color.r, to_.color.r), lc(from_.color.g, to_.color.g),
               lc(from_.color.b, to_.color.b), lc(from_.color.a, to_.color.a)};
    Set(v);
    if (elapsed_ >= duration) {
        tweening_ = false;
        Timers::Inst().Remove(TimerCallback::Method(this, &Gear::Tick));
        owner_->DispatchEvent(Events::kGearStop);
    }
}

void Gear::UpdateState() {
    if (!controller_ || owner_->GearLocked() || kind_ == GearKind::Display) return;
    SetValue(controller_->SelectedPageId(), Current());
}

}  // namespace ui
