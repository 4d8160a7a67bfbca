#include "frame/BaseController.h"

#include "data/EventConst.h"
#include "engine/Log.h"
#include "frame/DialogManager.h"
#include "frame/UIManager.h"
#include "frame/UIRoot.h"
#include "frame/UiTween.h"
#include "ui/Button.h"
#include "ui/Event.h"
#include "ui/Image.h"
#include "ui/Root.h"

BaseController* BaseController::CreateK(std::type_index t, ScreenData data, Callback call,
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

// A page that keeps a cached panel may replace OnDispose; the panel must still
// never call it once it is gone.
BaseController::~BaseController() {
    Unwire();
}

std::optional<std::string> BaseController::title() const {
    if (!toptitle) return std::nullopt;
    return toptitle->Text();
}

void BaseController::setTitle(const std::string& text) {
    if (toptitle) toptitle->SetText(text);
}

void BaseController::OnInit() {
    if (mview) Frame();
}

void BaseController::Frame() {
    mview->fairBatching = true;
    switch (uiType) {
        case UIType::Normal: {
            auto* top = dynamic_cast<ui::Component*>(mview->GetChild("top"));
            if (!top) break;
            wiring.Listen(dynamic_cast<ui::Button*>(top->GetChild("back_btn")), ui::Events::kClick,
                          ui::EventCallback::Method(this, &BaseController::ClickReturn));
            wiring.Listen(dynamic_cast<ui::Button*>(top->GetChild("com_btn")), ui::Events::kClick,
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
    Place();
    data.reset();
}

void BaseController::Place() {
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
}

BaseController::PopRest BaseController::PopEntryRest(float rootWidth, float rootHeight,
                                                     const ui::Object& dialog) const {
    // Centred horizontally as well: the dialog is narrower than the screen.
    return {(rootWidth - dialog.Width()) * 0.5f, (rootHeight - dialog.Height()) * 0.5f, kSlideTime};
}

void BaseController::EnterAnimation() {
    if (!mview) return;
    ui::Root& root = ui::Root::Inst();
    // A slide still running from an earlier entry ends here, and its hold on
    // touches with it.
    ui::UiTweens().Kill(tween);
    if (slide_) {
        slide_->owner = nullptr;
        slide_->touchBlock.reset();
    }
    slide_.reset();
    auto slide = std::make_shared<Slide>();
    slide->owner = this;
    if (uiType == UIType::Normal) {
        slide->touchBlock = root.BlockTouches();
        slide_ = slide;
        mview->SetXY(720, UIRoot::lefttop.y);
        tween = frametween::Move(mview.get(), 0, UIRoot::lefttop.y, kSlideTime)
                    .SetEase(engine::Ease::Linear)
                    .OnComplete([slide] {
                        slide->touchBlock.reset();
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
        slide->touchBlock = root.BlockTouches();
        slide_ = slide;
        const float h = root.Height();
        const PopRest rest = PopEntryRest(root.Width(), h, *dlg);
        dlg->SetXY(rest.x, h);
        tween = frametween::Move(dlg, rest.x, rest.y, rest.seconds).OnComplete([slide] {
            slide->touchBlock.reset();
            if (slide->owner) {
                slide->owner->tween = {};
                slide->owner->slide_.reset();
            }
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
    if (!HasUnsavedEdits()) {
        ClickReturn();
        return;
    }
    // The question is a child of the current screen, so a second back answers
    // it with "stay" rather than reaching this screen again.
    auto self = engine::Ref<BaseController>(this);
    DialogManager::ShowNormal(EventConst::DiscardEdits, [self] {
        if (BaseController* screen = self.Get()) screen->ClickReturn();
    });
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

void BaseController::Unwire() {
    wiring.Release();
    toptitle = nullptr;
}

void BaseController::OnDispose() {
    Unwire();
    if (!mview) {
        if (slide_) slide_->touchBlock.reset();
        return;
    }
    ui::Object* own = uiType == UIType::Pop ? DialogView() : mview.get();
    if (own && UIManager::Holds(own)) {
        // A cached panel outlives its page: its slide stops (touches come back
        // with it), it leaves its layer and the page's container, and lives on.
        ui::UiTweens().Kill(tween);
        tween = {};
        if (slide_) {
            slide_->owner = nullptr;
            slide_->touchBlock.reset();
            slide_.reset();
        }
        ui::ObjectPtr keep = own->shared_from_this();
        own->RemoveFromParent();
        if (mview.get() != own) mview->Dispose();
        mview.reset();
        return;
    }
    if (uiType == UIType::Normal && slide_ && ui::UiTweens().IsActive(tween)) {
        // The slide holds the view until it arrives; the view goes then, and
        // touches come back as at the end of every slide.
        slide_->disposeView = std::move(mview);
        slide_->owner = nullptr;
        slide_.reset();
        return;
    }
    // A dialog's rise ends with its view; so does its hold on touches.
    if (slide_) {
        slide_->owner = nullptr;
        slide_->touchBlock.reset();
        slide_.reset();
    }
    mview->Dispose();
    mview.reset();
}

void BaseController::OnDestroy() {
    if (slide_) slide_->owner = nullptr;
    UState::OnDestroy();
}
