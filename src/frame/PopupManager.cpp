/*
 * Shows toasts and floating numbers on the pop-up layer. ShowMessage leads to PopupMessage, which
 * dismisses or lifts the older toasts, asks the installed factory for a view and starts a timer.
 * The timer or a later toast calls DestroyDialog, which floats the view up, fades it and disposes
 * it. The view's data slot carries its stage through these steps, and popupList holds weak
 * references that are pruned at the next message. A factory must be installed before toasts can
 * show; floating numbers need none.
 */
#include "frame/PopupManager.h"

#include <algorithm>

#include "data/DataHooks.h"
#include "engine/Log.h"
#include "frame/UIRoot.h"
#include "frame/UiTween.h"
#include "frame/views/EventEditorViews.h"
#include "ui/Root.h"
#include "ui/TextField.h"
#include "ui/Timers.h"

namespace {

PopupManager* instance = nullptr;

// The flag slot: false while shown, true once the dismissal started; empty
// once the view is disposed.
bool Dismissing(const ui::Object& o) {
    const bool* f = std::any_cast<bool>(&o.data);
    return f && *f;
}
bool Alive(const ui::Object& o) {
    return !o.Disposed() && o.data.has_value();
}

void DisposeToast(ui::Object* o) {
    // Cleared first, so Alive already reports false while the disposal runs.
    o->data.reset();
    o->Dispose();
}

}  // namespace

PopupManager* PopupManager::Inst() {
    if (instance) return instance;
    engine::SceneObject* o = engine::SceneObject::Find("UIManager");
    if (!o) o = engine::SceneObject::Create("UIManager");
    // The toast factory installed at start must outlive every scene load.
    engine::SceneObject::DontDestroyOnLoad(o);
    instance = o->GetComponent<PopupManager>();
    if (!instance) instance = o->AddComponent<PopupManager>();
    return instance;
}

void PopupManager::Reset() {
    if (instance) engine::SceneObject::DestroyImmediate(static_cast<engine::Component*>(instance));
    instance = nullptr;
}

void PopupManager::OnDestroy() {
    // The comparison keeps the destruction of another component of this type from clearing the
    // pointer to the current one.
    if (instance == this) instance = nullptr;
}

void PopupManager::ShowMessage(const std::string& str, bool overlay) {
    // Tested before Inst(), so a silenced message does not even create the manager. BouMessage is
    // not silenced.
    if (Quiet::Active()) return;
    Inst()->PopupMessage(str, overlay);
}

void PopupManager::SetCompoment(ToastFactory func) {
    Inst()->SetShowToast(std::move(func));
}

void PopupManager::BouMessage(const std::string& str, ui::Vec2 pos, bool down) {
    Inst()->BounceMessage(str, pos, down);
}

std::shared_ptr<ui::Component> PopupManager::EditorToast(const std::string& text) {
    auto view = EventEditor::UI_Popup::CreateInstance();
    if (!view) return view;
    view->m_title->SetText(text);
    FitToText(*view, *view->m_title);
    return view;
}

void PopupManager::FitToText(ui::Component& toast, ui::TextField& title) {
    // A message longer than the toast (a failure and its cause) wraps, and the
    // toast grows to hold its lines instead of cutting both ends off.
    if (title.TextWidth() <= title.Width()) return;
    // Wrapping has to be on before TextHeight is read below, so that the height covers the wrapped
    // lines.
    title.SetSingleLine(false);
    constexpr float kMargin = 24;
    // The toast only grows: with 60 units of text a toast 50 high becomes 84, and one 100 high
    // stays as it is.
    toast.SetSize(toast.Width(), std::max(toast.Height(), title.TextHeight() + kMargin));
}

void PopupManager::HookDataToasts() {
    DataHooks::SetToast([](const std::string& text) { ShowMessage(text, true); });
}

void PopupManager::PopupMessage(const std::string& content, bool overlay) {
    // Runs backwards because erasing an entry shifts only those behind it, which were already
    // visited.
    for (int i = static_cast<int>(popupList.size()) - 1; i >= 0; --i) {
        std::shared_ptr<ui::Object> v = popupList[static_cast<std::size_t>(i)].lock();
        if (!v || !Alive(*v)) {
            popupList.erase(popupList.begin() + i);
            continue;
        }
        if (overlay)
            DestroyDialog(v.get());
        else
            UpDialog(v.get());
    }
    if (!ShowPop) {
        engine::Log::Warn("没有设置弹窗显示");
        return;
    }
    std::shared_ptr<ui::Component> view = ShowPop(content);
    if (!view) {
        engine::Log::Warn("设置弹窗显示错误");
        return;
    }
    ui::Component* layer = UIRoot::PopupRoot();
    view->SetPivot(0.5f, 0.2f, true);
    // Marks the toast as shown. With an empty slot, Alive would be false and DestroyDialog would
    // ignore the view.
    view->data = false;
    view->SetTouchable(false);
    layer->AddChild(view);
    view->SetXY(0.5f * layer->Width(), kLowLine * layer->Height());
    std::weak_ptr<ui::Object> weak = view;
    // The timer is keyed to the view so DestroyDialog can remove it early. It holds only a weak
    // reference, so it does nothing once the toast or the manager is gone.
    ui::Timers::Inst().Add(kShowTime, 1,
                           ui::TimerCallback::Keyed(view.get(), 0, [weak](const std::any&) {
                               if (auto v = weak.lock(); v && instance)
                                   instance->DestroyDialog(v.get());
                           }));
    popupList.push_back(view);
}

void PopupManager::UpDialog(ui::Object* mview) {
    if (mview) mview->SetY(mview->Y() - mview->Height());
}

void PopupManager::DestroyDialog(ui::Object* mview) {
    // A toast already on its way out is left alone, so the timer and a new message cannot both
    // start a fade.
    if (!mview || !Alive(*mview) || Dismissing(*mview)) return;
    mview->data = true;
    ui::Timers::Inst().Remove(ui::TimerCallback::Keyed(mview, 0, [](const std::any&) {}));
    const float goal = kGoneLine * UIRoot::RootView()->Height();
    // With a root 1000 high, a toast at 810 has 90 units to go to 720 and takes 0.45 s. One lifted
    // to 710 is already past the line, so the time is negative and it is disposed at once.
    const double seconds = (mview->Y() - goal) / kFloatSpeed;
    if (seconds <= 0) {
        DisposeToast(mview);
        return;
    }
    ui::UiTweens().KillTarget(mview, engine::TweenKind::Move);
    // Fade and move last equally long, so the toast is fully transparent when the move's end
    // disposes it.
    frametween::Fade(mview, 0, seconds).SetEase(engine::Ease::Linear);
    frametween::Move(mview, mview->X(), goal, seconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([mview] { DisposeToast(mview); });
}

void PopupManager::BounceMessage(const std::string& content, ui::Vec2 pos, bool down) {
    auto t = std::make_shared<ui::TextField>();
    t->SetBold(true);
    t->SetFontSize(25);
    t->SetText(content);
    t->SetPivot(0.5f, 0, false);
    t->SetTouchable(false);
    ui::Object* o = UIRoot::PopupRoot()->AddChild(t);
    // For y = 300, a red number drops from 250 and bounces at 300, while a green one rises from
    // 300 to 250.
    if (down) {
        t->SetTextColor({255, 0, 0, 255});
        o->SetXY(pos.x, pos.y - 50);
        frametween::Move(o, pos.x, pos.y, 0.5).SetEase(engine::Ease::OutBounce);
    } else {
        t->SetTextColor({0, 255, 0, 255});
        o->SetXY(pos.x, pos.y);
        frametween::Move(o, pos.x, pos.y - 50, 0.5).SetEase(engine::Ease::Linear);
    }
    // The delay equals the length of the move, so the text fades only after it has arrived and is
    // disposed after one second in all.
    frametween::Fade(o, 0, 0.5).SetDelay(0.5).OnComplete([o] { o->Dispose(); });
}
