#include "frame/UIRoot.h"

#include "engine/Log.h"
#include "engine/Window.h"
#include "ui/Root.h"

namespace {

UIRoot* instance = nullptr;
// What was last asked for, for runs without a window.
engine::Orientation requested = engine::Orientation::Portrait;

// The UI lays itself out for the screen the window shows now, not the one it
// showed at the last frame drawn.
void SyncScreen() {
    engine::Window* w = engine::Window::Current();
    if (!w) return;
    const engine::RectInt c = w->ContentRect();
    ui::Root& root = ui::Root::Inst();
    if (c.width > 0 && c.height > 0 &&
        (c.width != root.ScreenWidth() || c.height != root.ScreenHeight()))
        root.SetScreenSize(c.width, c.height);
}

// The desktop window takes the new shape at once. Without a window the screen
// is a phone's, which turns a quarter when the other orientation is asked for.
void Request(engine::Orientation o) {
    if (engine::Window* w = engine::Window::Current()) {
        w->SetOrientation(o);
        SyncScreen();
        return;
    }
    if (requested == o) return;
    requested = o;
    ui::Root& root = ui::Root::Inst();
    root.SetScreenSize(root.ScreenHeight(), root.ScreenWidth());
}

// Lays the content out for a design size and puts the letterbox corner where
// the design area now stands.
void Layout(int designW, int designH) {
    ui::Root& root = ui::Root::Inst();
    root.SetContentScale(designW, designH);
    UIRoot::lefttop = root.Margin();
}

}  // namespace

UIRoot* UIRoot::Instance() {
    if (instance) return instance;
    if (engine::SceneObject* stale = engine::SceneObject::Find("UIRoot"))
        engine::SceneObject::DestroyImmediate(stale);
    engine::SceneObject* o = engine::SceneObject::Create("UIRoot");
    instance = o->AddComponent<UIRoot>();
    SyncScreen();
    ui::Root& root = ui::Root::Inst();
    root.SetContentScale(width, height);
    // The margins follow from the root view's shape: above and below on a taller
    // screen, left and right on a wider one.
    const float a = root.Height() / root.Width();
    constexpr float tall = 16.f / 9.f;
    if (a > tall)
        lefttop = {0, (a - tall) * width * 0.5f};
    else
        lefttop = {(1 / a - 0.5625f) * height * 0.5f, 0};
    engine::SceneObject::DontDestroyOnLoad(o);
    return instance;
}

void UIRoot::Reset() {
    if (instance) engine::SceneObject::DestroyImmediate(instance->Object());
    instance = nullptr;
    lefttop = {0, 0};
    requested = engine::Orientation::Portrait;
}

void UIRoot::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// The toolkit's root already holds the three layers in drawing order (normal,
// fixed, pop-up), so they are the program's layers: one set of layers serves
// screens, dialogs and the toolkit's own pop-ups alike.
ui::Component* UIRoot::RootView() {
    Instance();
    return &ui::Root::Inst();
}
ui::Component* UIRoot::NormalRoot() {
    return RootView(), ui::Root::Inst().NormalLayer();
}
ui::Component* UIRoot::FixedRoot() {
    return RootView(), ui::Root::Inst().FixedLayer();
}
ui::Component* UIRoot::PopupRoot() {
    return RootView(), ui::Root::Inst().PopupLayer();
}

bool UIRoot::IsLand() {
    const ui::Vec2 design = ui::Root::Inst().DesignSize();
    return design.x > design.y;
}

// Whether to switch is the UI's own layout to say, not the platform's report:
// the desktop window reports an orientation as soon as it is asked for one (and
// opens in landscape for a landscape start), while the content may still be laid
// out for the other.
void UIRoot::ChangeToLand() {
    Instance();
    if (IsLand()) return;
    engine::Log::Info("change to landscape");
    Request(engine::Orientation::Landscape);
    Layout(height, width);
}

void UIRoot::ChangeToPro() {
    Instance();
    if (!IsLand()) return;
    engine::Log::Info("change to portrait");
    Request(engine::Orientation::Portrait);
    Layout(width, height);
}

void UIRoot::NormalRootAddChild(ui::ObjectPtr gc) {
    if (gc) NormalRoot()->AddChild(std::move(gc));
}

void UIRoot::PushNormalView(ui::ObjectPtr view) {
    if (!view) return;
    ui::Object* v = NormalRoot()->AddChild(std::move(view));
    v->MakeFullScreen();
}

void UIRoot::PopNormalView(ui::Object* view, bool dispose) {
    if (view && view->Parent() == NormalRoot()) NormalRoot()->RemoveChild(view, dispose);
}

void UIRoot::PushPopupView(ui::ObjectPtr view) {
    if (!view) return;
    ui::Object* v = PopupRoot()->AddChild(std::move(view));
    v->SetPivot(0.5f, 0.5f);
    v->SetXY(360, 640);
    v->MakeFullScreen();
}

void UIRoot::PopPopupView(bool isDispose) {
    ui::Component* layer = PopupRoot();
    if (layer->NumChildren() > 0) layer->RemoveChildAt(layer->NumChildren() - 1, isDispose);
}

void UIRoot::PopPopupView(ui::Object* view, bool dispose) {
    if (view && view->Parent() == PopupRoot()) PopupRoot()->RemoveChild(view, dispose);
}
