/*
 * Reads one aspect of an object, stores it per page id and writes it back when the page changes.
 * Apply looks up the value with ValueFor, falls back to default_, and hands it to Set at once or
 * through a tween that passes through Pack and Unpack. UpdateState runs the other way and stores
 * what Current reads under the selected page. The two share the owner's gearLocked_ count, which
 * Set raises while it writes, so that a restored value is not taken for a change made from code.
 */
#include "ui/Gear.h"

#include <algorithm>

namespace ui {

Gear::Gear(Object* owner, GearKind kind) : owner_(owner), kind_(kind) {
    default_ = Current();
}

Gear::~Gear() {
    // The tween's callbacks hold a bare pointer to this gear, so the token ends before anything
    // else. The tween manager may already be gone at shutdown, hence the check before the kill.
    life_.End();
    if (UiTweensAlive()) UiTweens().Kill(tween_);
}

bool Gear::Tweening() const {
    return UiTweens().IsActive(tween_);
}

void Gear::SetController(Controller* c) {
    controller_ = c;
    // Takes the owner's present state as the new default, replacing one given earlier through
    // SetDefault; values stored per page stay.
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

// The pointer leads into values_, and adding a page there may move the entries. Use or copy the
// result before the next SetValue.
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
            v.color = owner_->GetColor().value_or(ui::Color32{});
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
    // A count instead of a flag, so nested writes unlock at the last one. Without it the frames of
    // a tween would be stored as the page's value by UpdateState.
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

engine::TweenValue Gear::Pack(GearKind kind, const GearValue& v) {
    engine::TweenValue t;
    switch (kind) {
        case GearKind::XY:
            t[0] = v.x, t[1] = v.y;
            break;
        case GearKind::Size:
            t[0] = v.x, t[1] = v.y, t[2] = v.sx, t[3] = v.sy;
            break;
        case GearKind::Look:
            // Grayed and touchable have no slot here because they cannot move gradually; Unpack
            // leaves them as they are in the value it is given.
            t[0] = v.alpha, t[1] = v.rotation;
            break;
        case GearKind::Color:
            t[0] = v.color.r, t[1] = v.color.g, t[2] = v.color.b, t[3] = v.color.a;
            break;
        default:
            break;
    }
    return t;
}

void Gear::Unpack(GearKind kind, const engine::TweenValue& t, GearValue& v) {
    // Rounds to the nearest byte, 127.6 becoming 128. The clamp covers easings that overshoot: 260
    // gives 255 and -3 gives 0, where a bare conversion would be undefined.
    auto byte = [](float f) { return std::uint8_t(std::clamp(f + 0.5f, 0.f, 255.f)); };
    switch (kind) {
        case GearKind::XY:
            v.x = t[0], v.y = t[1];
            break;
        case GearKind::Size:
            v.x = t[0], v.y = t[1], v.sx = t[2], v.sy = t[3];
            break;
        case GearKind::Look:
            v.alpha = t[0], v.rotation = t[1];
            break;
        case GearKind::Color:
            v.color = {byte(t[0]), byte(t[1]), byte(t[2]), byte(t[3])};
            break;
        default:
            break;
    }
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
    // The old tween must stop even when the new value is set at once, or it would go on writing
    // over it.
    UiTweens().Kill(tween_);
    if (tween && tweenable && owner_->OnStage() && duration > 0) {
        // Grey and touchable switch at once; the numbers move.
        if (kind_ == GearKind::Look) {
            // Starting from Current keeps alpha and rotation in place, so the tween sets out from
            // where the object is now, even halfway through a killed one.
            GearValue now = Current();
            now.grayed = v.grayed, now.touchable = v.touchable;
            Set(now);
        }
        // Has to match the slots Pack fills: two for XY and Look, four for Size and Color.
        int components = kind_ == GearKind::XY || kind_ == GearKind::Look ? 2 : 4;
        tween_ = UiTweens()
                     .To(
                         engine::TweenKind::Value, engine::TweenTarget(this, life_), components,
                         [this] { return Pack(kind_, Current()); },
                         [this, v](const engine::TweenValue& t) {
                             GearValue g = v;
                             Unpack(kind_, t, g);
                             Set(g);
                         },
                         Pack(kind_, v), duration)
                     .SetEase(ease)
                     .SetDelay(delay)
                     .OnComplete([this] { owner_->DispatchEvent(Events::kGearStop); });
        return;
    }
    Set(v);
}

void Gear::UpdateState() {
    if (!controller_ || owner_->GearLocked() || kind_ == GearKind::Display) return;
    SetValue(controller_->SelectedPageId(), Current());
}

}  // namespace ui
