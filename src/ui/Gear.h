#pragma once
// Gears tie one property of an object to the pages of a controller of its
// parent: on a page change the object takes the value stored for the new page
// (or the default), at once or tweened. Setting the property from code while
// a gear exists stores the value for the current page.
#include <string>
#include <vector>

#include "ui/Ease.h"
#include "ui/Object.h"

namespace ui {

struct GearValue {
    float x = 0, y = 0;             // XY: position; Size: width, height
    float sx = 1, sy = 1;           // Size: scale
    float alpha = 1, rotation = 0;  // Look
    bool grayed = false, touchable = true;
    ui::Color32 color;
    std::string text;  // Text, Icon
};

class Gear {
  public:
    Gear(Object* owner, GearKind kind);
    ~Gear();

    GearKind Kind() const { return kind_; }
    Controller* GetController() const { return controller_; }
    void SetController(Controller* c);

    // Display gear: the pages on which the object shows.
    std::vector<std::string> visiblePages;
    // Other gears: the value per page id; pages without one use the default.
    void SetValue(const std::string& pageId, GearValue v);
    void SetDefault(GearValue v) { default_ = std::move(v); }
    const GearValue* ValueFor(const std::string& pageId) const;

    bool tween = false;
    float duration = 0.3f;
    float delay = 0;
    Ease ease = Ease::OutQuad;

    void Apply();
    // The owner's property changed from code: remember it for the current page.
    void UpdateState();
    bool Tweening() const;

  private:
    GearValue Current() const;
    void Set(const GearValue& v);
    static engine::TweenValue Pack(GearKind kind, const GearValue& v);
    static void Unpack(GearKind kind, const engine::TweenValue& t, GearValue& v);
    Object* owner_;
    GearKind kind_;
    Controller* controller_ = nullptr;
    std::vector<std::pair<std::string, GearValue>> values_;
    GearValue default_;
    engine::TweenHandle tween_;
    engine::LifeToken life_;  // a destroyed gear's tween ends without touching it
};

}  // namespace ui
