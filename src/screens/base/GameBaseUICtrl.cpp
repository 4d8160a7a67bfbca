/*
 * Ties a game screen to the on-screen controller and chooses the root layer it is drawn on.
 * Entering binds the screen, while exit, dispose and destroy each unbind it, and bound_ turns the
 * repeats into no-ops. For a pop-up, Frame replaces mview with a wrapper holding the dimmer and
 * the view, so it has to run before Place adds mview to its layer.
 */
#include "screens/base/GameBaseUICtrl.h"

#include "frame/PopupManager.h"
#include "frame/UIRoot.h"
#include "runtime/launch/GameLaunch.h"
#include "screens/input/GameInputUICtrl.h"
#include "ui/Event.h"
#include "ui/Image.h"
#include "ui/Root.h"

void GameBaseUICtrl::Frame() {
    if (uiType != UIType::Pop) return;
    // A pop-up sits centred on a full-screen dimmer; a tap on the dimmer
    // outside the view closes it.
    auto wrapper = std::make_shared<ui::Component>();
    wrapper->name = mview->name;
    auto dimmer = std::make_shared<ui::Graph>();
    dimmer->name = "dimmer";
    dimmer->DrawRect(10, 10, 0, {0, 0, 0, 0}, {0, 0, 0, 255});
    dimmer->SetAlpha(0.7f);
    // The dimmer goes in before the view, so the view lies above it and takes the taps inside its
    // own area.
    ui::Object* g = wrapper->AddChild(dimmer);
    g->MakeFullScreen();
    g->AddListener(ui::Events::kClick,
                   ui::EventCallback::Method(this, &GameBaseUICtrl::DimmerClicked));
    ui::Component* root = UIRoot::RootView();
    wrapper->SetSize(root ? root->Width() : UIRoot::width, root ? root->Height() : UIRoot::height);
    // With the pivot in the middle, SetXY positions the view's centre: a 1280 by 720 wrapper puts
    // it at 640, 360.
    mview->SetPivot(0.5f, 0.5f, true);
    wrapper->AddChild(mview);
    mview->SetXY(wrapper->Width() * 0.5f, wrapper->Height() * 0.5f);
    mview = wrapper;
}

void GameBaseUICtrl::OnEnter() {
    BindKeyEvent();
    BaseController::OnEnter();
}

void GameBaseUICtrl::Place() {
    // The game's pop-ups go above its fixed panels, the reverse of the editor's.
    if (mview) {
        switch (uiType) {
            case UIType::Normal:
                UIRoot::NormalRoot()->AddChild(mview);
                mview->SetXY(UIRoot::lefttop.x, UIRoot::lefttop.y);
                break;
            case UIType::Pop:
                UIRoot::PopupRoot()->AddChild(mview);
                break;
            case UIType::Fix:
                UIRoot::FixedRoot()->AddChild(mview);
                break;
        }
    }
    EnterAnimation();
}

void GameBaseUICtrl::OnExit() {
    UnbindKeyEvent();
    BaseController::OnExit();
}

void GameBaseUICtrl::OnDispose() {
    UnbindKeyEvent();
    BaseController::OnDispose();
}

void GameBaseUICtrl::OnDestroy() {
    UnbindKeyEvent();
    BaseController::OnDestroy();
}

void GameBaseUICtrl::BackClick() {
    RemoveFromParent(true);
}

void GameBaseUICtrl::DimmerClicked() {
    BackClick();
}

void GameBaseUICtrl::TriaClick() {
    GameLaunch::PlayConfirm();
    PopupManager::ShowMessage("不可用", true);
}

void GameBaseUICtrl::QuadClick() {
    GameLaunch::PlayConfirm();
    PopupManager::ShowMessage("不可用", true);
}

void GameBaseUICtrl::BindKeyEvent() {
    if (bound_) return;
    bound_ = true;
    GameInputUICtrl::Inst()->Bind(this);
}

void GameBaseUICtrl::UnbindKeyEvent() {
    if (!bound_) return;
    bound_ = false;
    // The controller may already be gone when a screen is torn down; then there is no list left to
    // leave, and bound_ is cleared all the same.
    if (GameInputUICtrl* input = GameInputUICtrl::Existing()) input->Unbind(this);
}
