#include "frame/BaseController.h"

#include <gtest/gtest.h>

#include "FrameUiSupport.h"
#include "engine/InputInjector.h"
#include "frame/views/EventEditorViews.h"
#include "support/ExpectedWarnings.h"

namespace {

using EventEditor::UI_DialogPopup;
using EventEditor::UI_TopBar;

// A full screen with the standard title bar, as the editor's screens are built.
struct TestScreen : BaseController {
    std::any seen;  // what OnEnter found in data
    void OnInit() override {
        mview = std::make_shared<ui::Component>();
        mview->name = Object()->Name();
        mview->SetSize(720, 1280);
        auto bar = UI_TopBar::CreateInstance();
        bar->name = "top";
        mview->AddChild(bar);
        BaseController::OnInit();
    }
    void OnEnter() override {
        seen = data;
        BaseController::OnEnter();
    }
    void CloseWith(std::any result) {
        data = std::move(result);
        ClickConfirm();
    }
    void Confirm() { ClickConfirm(); }
};

struct TestDialog : BaseController {
    void OnInit() override {
        uiType = UIType::Pop;
        mview = UI_DialogPopup::CreateInstance();
        BaseController::OnInit();
    }
};

class BaseControllerTest : public FrameUiTest {
  protected:
    StateManager* nav() { return StateManager::Instance(); }
};

TEST_F(BaseControllerTest, NormalScreenWiresItsTitleBarAndSlidesInWithTouchesOff) {
    auto* s = BaseController::CreateK<TestScreen>(std::string("input"));
    EXPECT_EQ(s->Object()->Name(), engine::FullTypeName<TestScreen>());
    nav()->Push(s);
    app_.Frame();
    ASSERT_TRUE(s->isRunning());
    EXPECT_EQ(std::any_cast<std::string>(s->seen), "input");
    EXPECT_FALSE(s->data.has_value()) << "entry clears data";
    ASSERT_TRUE(s->title().has_value());
    s->setTitle("地图");
    EXPECT_EQ(*s->title(), "地图");
    EXPECT_EQ(s->mview->Parent(), UIRoot::NormalRoot());
    EXPECT_FALSE(root().TouchEnabled()) << "no double taps while the screen slides";
    EXPECT_GT(s->mview->X(), 0);
    app_.Step(4);  // 0.2 s > 0.15 s
    EXPECT_FLOAT_EQ(s->mview->X(), 0);
    EXPECT_TRUE(root().TouchEnabled());

    // The bar's confirm button closes the screen at the next step.
    auto* bar = dynamic_cast<UI_TopBar*>(s->mview->GetChild("top"));
    ASSERT_NE(bar, nullptr);
    bar->m_com_btn->DispatchEvent(ui::Events::kClick);
    EXPECT_TRUE(s->isRunning());
    app_.Frame();
    EXPECT_EQ(nav()->CurState(), nullptr);
}

TEST_F(BaseControllerTest, ScreenWithoutTitleBarReadsNoTitleAndIgnoresWrites) {
    struct Bare : BaseController {
        void OnInit() override {
            mview = std::make_shared<ui::Component>();
            BaseController::OnInit();
        }
    };
    auto* s = BaseController::CreateK<Bare>();
    nav()->Push(s);
    app_.Frame();
    s->setTitle("x");
    EXPECT_FALSE(s->title().has_value());
}

TEST_F(BaseControllerTest, CallbackGetsNoneWhenCoveredAndTheResultWhenClosed) {
    std::vector<std::string> got;
    auto cb = [&](const std::any& d) {
        got.push_back(d.has_value() ? std::any_cast<std::string>(d) : "none");
    };
    auto* a = BaseController::CreateK<TestScreen>({}, cb, "A");
    nav()->Push(a);
    app_.Step(4);
    auto* b = BaseController::CreateK<TestScreen>({}, {}, "B");
    nav()->Push(b);
    app_.Step(4);
    EXPECT_EQ(got, (std::vector<std::string>{"none"}));
    b->Confirm();  // closed without a result
    app_.Step(4);
    ASSERT_EQ(nav()->CurState(), a);
    EXPECT_FLOAT_EQ(a->mview->X(), 0) << "slid in again on its return";
    a->CloseWith(std::string("picked"));
    app_.Frame();
    EXPECT_EQ(got, (std::vector<std::string>{"none", "picked"}));
}

TEST_F(BaseControllerTest, PopDialogRisesOnTheFixedLayerAndItsBackdropClosesItSilently) {
    int sounds = 0;
    root().soundPlayer = [&](const std::string&, float) { ++sounds; };
    root().SetButtonSound("click");
    auto* screen = BaseController::CreateK<TestScreen>();
    nav()->Push(screen);
    app_.Step(4);
    int closed = 0;
    auto* d = BaseController::CreateK<TestDialog>({}, [&](const std::any&) { ++closed; });
    screen->AddChild(d);
    ASSERT_TRUE(d->isRunning()) << "a dialog is entered at once";
    EXPECT_EQ(d->mview->Parent(), UIRoot::FixedRoot());
    EXPECT_EQ(d->mview->name, d->mview->GetChildAt(1)->name)
        << "the container takes the view's name";
    ui::Object* backdrop = d->mview->GetChildAt(0);
    ui::Object* dialog = d->mview->GetChildAt(1);
    ASSERT_NE(dynamic_cast<UI_DialogPopup*>(dialog), nullptr);
    EXPECT_FLOAT_EQ(backdrop->Width(), root().Width());
    EXPECT_FLOAT_EQ(backdrop->Alpha(), 0.7f);
    EXPECT_FLOAT_EQ(dialog->Y(), root().Height()) << "starts below the bottom edge";
    app_.Step(4);
    EXPECT_FLOAT_EQ(dialog->Y(), (root().Height() - dialog->Height()) * 0.5f);
    EXPECT_TRUE(root().TouchEnabled());
    Tap(20, 20);  // the backdrop, outside the dialog
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(d->isDispose()) << "a dialog closes at once";
    EXPECT_EQ(sounds, 0);
    EXPECT_TRUE(screen->isRunning());
}

TEST_F(BaseControllerTest, BackKeyPlaysTheButtonSoundThenReturns) {
    int sounds = 0;
    root().soundPlayer = [&](const std::string&, float) { ++sounds; };
    root().SetButtonSound("click");
    engine::InputInjector inject(app_);
    auto* screen = BaseController::CreateK<TestScreen>();
    nav()->Push(screen);
    app_.Step(4);
    int closed = 0;
    auto* d = BaseController::CreateK<TestDialog>({}, [&](const std::any&) { ++closed; });
    engine::Ref<TestDialog> alive = d;
    screen->AddChild(d);
    app_.Step(4);
    inject.Back();
    app_.Frame();
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(closed, 1);
    app_.Frame();
    EXPECT_FALSE(alive) << "released with its object";
    EXPECT_TRUE(screen->isRunning());
}

TEST_F(BaseControllerTest, ScreenReleasedMidSlideKeepsItsViewUntilTheSlideEnds) {
    auto* s = BaseController::CreateK<TestScreen>();
    nav()->Push(s);
    app_.Frame();
    std::weak_ptr<ui::Component> view = s->mview;
    ASSERT_FALSE(root().TouchEnabled());
    s->Confirm();
    app_.Frame();  // exits and is released while the slide still runs
    ASSERT_FALSE(view.expired());
    EXPECT_FALSE(view.lock()->Disposed());
    EXPECT_FALSE(root().TouchEnabled());
    app_.Step(4);
    EXPECT_TRUE(view.expired() || view.lock()->Disposed());
    EXPECT_TRUE(root().TouchEnabled());
}

TEST_F(BaseControllerTest, CreateKByTypeRefusesWhatIsNotAController) {
    support::ExpectWarnings(1);
    BaseController::RegisterType<TestScreen>();
    EXPECT_NE(BaseController::CreateK(typeid(TestScreen)), nullptr);
    struct NotAController : UState {};
    UState::RegisterType<NotAController>();
    EXPECT_EQ(BaseController::CreateK(typeid(NotAController)), nullptr);
    EXPECT_EQ(BaseController::CreateK(typeid(int)), nullptr);
}

}  // namespace
