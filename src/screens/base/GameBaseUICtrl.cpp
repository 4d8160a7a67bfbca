#include "screens/base/GameBaseUICtrl.h"

#include "frame/PopupManager.h"
#include "frame/UIRoot.h"
#include "runtime/launch/GameLaunch.h"
#include "screens/input/GameInputUICtrl.h"
#include "ui/Event.h"
#include "ui/Image.h"
#include "ui/Root.h"

void GameBaseUICtrl::OnInit() {
    UState::OnInit();
    if (uiType != UIType::Pop || !mview) return;
    // A pop-up sits centred on a full-screen dimmer; a tap on the dimmer
    // outside the view closes it.
    auto wrapper = std::make_shared<ui::Component>();
    wrapper->name = mview->name;
    auto dimmer = std::make_shared<ui::Graph>();
    dimmer->name = "dimmer";
    dimmer->DrawRect(10, 10, 0, {0, 0, 0, 0}, {0, 0, 0, 255});
    dimmer->SetAlpha(0.7f);
    ui::Object* g = wrapper->AddChild(dimmer);
    g->MakeFullScreen();
    g->AddListener(ui::Events::kClick,
                   ui::EventCallback::Method(this, &GameBaseUICtrl::DimmerClicked));
    ui::Component* root = UIRoot::RootView();
    wrapper->SetSize(root ? root->Width() : UIRoot::width, root ? root->Height() : UIRoot::height);
    mview->SetPivot(0.5f, 0.5f, true);
    wrapper->AddChild(mview);
    mview->SetXY(wrapper->Width() * 0.5f, wrapper->Height() * 0.5f);
    mview = wrapper;
}

void GameBaseUICtrl::OnEnter() {
    UState::OnEnter();
    BindKeyEvent();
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
    data.reset();
}

void GameBaseUICtrl::OnExit() {
    UState::OnExit();
    UnbindKeyEvent();
    if (mview) mview->RemoveFromParent();
    if (returnCall) returnCall(data);
}

void GameBaseUICtrl::OnDispose() {
    UnbindKeyEvent();
    if (mview) {
        mview->Dispose();
        mview.reset();
    }
    UState::OnDispose();
}

void GameBaseUICtrl::OnDestroy() {
    UnbindKeyEvent();
    UState::OnDestroy();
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

void GameBaseUICtrl::ExitAnimation(std::function<void()> finshcall) {
    if (finshcall) finshcall();
}

void GameBaseUICtrl::BindKeyEvent() {
    if (bound_) return;
    bound_ = true;
    GameInputUICtrl::Inst()->Bind(this);
}

void GameBaseUICtrl::UnbindKeyEvent() {
    if (!bound_) return;
    bound_ = false;
    if (GameInputUICtrl* input = GameInputUICtrl::Existing()) input->Unbind(this);
}
