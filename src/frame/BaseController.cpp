#include "frame/BaseController.h"

#include "engine/Log.h"
#include "frame/UIRoot.h"
#include "frame/UiTween.h"
#include "ui/Button.h"
#include "ui/Event.h"
#include "ui/Image.h"
#include "ui/Root.h"

BaseController* BaseController::CreateK(std::type_index t, std::any data, Callback call,
                                        std::string name) {
    UState* s = UState::CreateType(t, std::move(name));
    auto* c = dynamic_cast<BaseController*>(s);
    if (!c) {
        if (s) engine::SceneObject::DestroyImmediate(s->Object());
        return nullptr;
    }
    c->data = std::move(data);
    c->CallBack = std::move(call);
    return c;
}

std::optional<std::string> BaseController::title() const {
    if (!toptitle) return std::nullopt;
    return toptitle->Text();
}

void BaseController::setTitle(const std::string& text) {
    if (toptitle) toptitle->SetText(text);
}

void BaseController::OnInit() {
    if (!mview) return;
    mview->fairBatching = true;
    switch (uiType) {
        case UIType::Normal: {
            auto* top = dynamic_cast<ui::Component*>(mview->GetChild("top"));
            if (!top) break;
            if (auto* back = dynamic_cast<ui::Button*>(top->GetChild("back_btn")))
                back->AddListener(ui::Events::kClick,
                                  ui::EventCallback::Method(this, &BaseController::ClickReturn));
            if (auto* com = dynamic_cast<ui::Button*>(top->GetChild("com_btn")))
                com->AddListener(ui::Events::kClick,
                                 ui::EventCallback::Method(this, &BaseController::ClickConfirm));
            toptitle = dynamic_cast<ui::TextField*>(top->GetChild("title"));
            break;
        }
        case UIType::Pop: {
            auto box = std::make_shared<ui::Component>();
            box->name = mview->name;
            auto bg = std::make_shared<ui::Graph>();
            bg->name = "fixbg";
            bg->SetSize(10, 10);
            bg->DrawRect(10, 10, 0, {0, 0, 0, 0}, {0, 0, 0, 255});
            bg->SetAlpha(0.7f);
            ui::Graph* g = static_cast<ui::Graph*>(box->AddChild(bg));
            box->AddChild(mview);
            box->SetSize(mview->Width(), mview->Height());
            g->AddListener(ui::Events::kClick,
                           ui::EventCallback::Method(this, &BaseController::ClickFixBG));
            mview = box;
            mview->fairBatching = true;
            break;
        }
        case UIType::Fix:
            break;
    }
}

ui::Object* BaseController::DialogView() const {
    return mview && mview->NumChildren() > 1 ? mview->GetChildAt(1) : nullptr;
}

void BaseController::OnEnter() {
    if (mview) {
        switch (uiType) {
            case UIType::Normal:
                UIRoot::NormalRoot()->AddChild(mview);
                EnterAnimation();
                break;
            case UIType::Pop:
                UIRoot::FixedRoot()->AddChild(mview);
                // Full screen once on a layer, so the backdrop covers the whole root view.
                mview->MakeFullScreen();
                mview->GetChildAt(0)->MakeFullScreen();
                EnterAnimation();
                break;
            case UIType::Fix:
                UIRoot::PopupRoot()->AddChild(mview);
                break;
        }
    }
    data.reset();
}

void BaseController::EnterAnimation() {
    if (!mview) return;
    ui::Root& root = ui::Root::Inst();
    if (uiType == UIType::Normal) {
        root.SetTouchEnabled(false);
        ui::UiTweens().Kill(tween);
        if (slide_) slide_->owner = nullptr;
        slide_ = std::make_shared<Slide>();
        slide_->owner = this;
        mview->SetXY(720, UIRoot::lefttop.y);
        tween = frametween::Move(mview.get(), 0, UIRoot::lefttop.y, kSlideTime)
                    .SetEase(engine::Ease::Linear)
                    .OnComplete([slide = slide_] {
                        ui::Root::Inst().SetTouchEnabled(true);
                        if (slide->owner) {
                            slide->owner->tween = {};
                            slide->owner->slide_.reset();
                        }
                        if (slide->disposeView) {
                            engine::Log::Info("销毁");
                            slide->disposeView->Dispose();
                        }
                    });
    } else if (uiType == UIType::Pop) {
        ui::Object* dlg = DialogView();
        if (!dlg) return;
        root.SetTouchEnabled(false);
        const float h = root.Height();
        dlg->SetXY(0, h);
        // Centred horizontally as well: the dialog is narrower than the screen.
        const float x = (root.Width() - dlg->Width()) * 0.5f;
        dlg->SetX(x);
        frametween::Move(dlg, x, (h - dlg->Height()) * 0.5f, kSlideTime).OnComplete([] {
            ui::Root::Inst().SetTouchEnabled(true);
        });
    }
}

void BaseController::OnExit() {
    ExitAnimation([this] {
        if (mview) mview->RemoveFromParent();
        if (CallBack) CallBack(data);
    });
}

void BaseController::ExitAnimation(std::function<void()> finished) {
    if (finished) finished();
}

void BaseController::OnBack() {
    ui::Root::Inst().PlayButtonSound();
    ClickReturn();
}

void BaseController::ClickFixBG() {
    RemoveFromParent(true);
}
void BaseController::ClickReturn() {
    RemoveFromParent(true);
}
void BaseController::ClickConfirm() {
    RemoveFromParent(true);
}

void BaseController::OnDispose() {
    if (!mview) return;
    if (uiType == UIType::Normal && slide_ && ui::UiTweens().IsActive(tween)) {
        // The slide holds the view until it arrives; the view goes then, and
        // touches come back as at the end of every slide.
        slide_->disposeView = std::move(mview);
        slide_->owner = nullptr;
        slide_.reset();
        return;
    }
    mview->Dispose();
    mview.reset();
}

void BaseController::OnDestroy() {
    if (slide_) slide_->owner = nullptr;
    UState::OnDestroy();
}
