/*
 * Drives screens and dialogs through the state manager and checks what the base controller adds to
 * them: title bar wiring, slides, touch blocking, callbacks, the back key and the release of
 * views. A pushed screen is entered in the next frame, while a dialog added as a child is entered
 * at once. Each slide holds touches off until it ends, even if its controller has gone by then. A
 * frame here lasts 0.05 s and a slide 0.15 s, so four steps are enough for one to finish.
 */
#include "frame/BaseController.h"

#include <gtest/gtest.h>

#include "FrameUiSupport.h"
#include "engine/InputInjector.h"
#include "engine/Log.h"
#include "frame/views/EventEditorViews.h"
#include "support/ExpectedWarnings.h"
#include "ui/List.h"
#include "ui/TextField.h"

namespace {

using EventEditor::UI_DialogPopup;
using EventEditor::UI_TopBar;

// A full screen with the standard title bar, as the editor's screens are built.
struct TestScreen : BaseController {
    ScreenData seen;  // what OnEnter found in data
    void OnInit() override {
        mview = std::make_shared<ui::Component>();
        mview->name = Object()->Name();
        mview->SetSize(720, 1280);
        auto bar = UI_TopBar::CreateInstance();
        bar->name = "top";
        mview->AddChild(bar);
        // The view, with its bar inside, is ready before the base's OnInit runs. Each controller
        // in these tests keeps that order.
        BaseController::OnInit();
    }
    void OnEnter() override {
        // Entry clears data, so the copy is taken before the base runs.
        seen = data;
        BaseController::OnEnter();
    }
    // The field that brought the input in also carries the result out: what data holds at the
    // close is what the callback receives.
    void CloseWith(ScreenData result) {
        data = std::move(result);
        ClickConfirm();
    }
    // Closes with data as it stands, which after entry is none unless something has set it since.
    void Confirm() { ClickConfirm(); }
};

struct TestDialog : BaseController {
    void OnInit() override {
        // Pop makes the base treat the view as a dialog: it goes on the fixed layer above a
        // backdrop and rises from below instead of sliding in from the side.
        uiType = UIType::Pop;
        mview = UI_DialogPopup::CreateInstance();
        BaseController::OnInit();
    }
};

class BaseControllerTest : public FrameUiTest {
  protected:
    static StateManager* nav() { return StateManager::Instance(); }
};

TEST_F(BaseControllerTest, NormalScreenWiresItsTitleBarAndSlidesInWithTouchesOff) {
    auto* s = BaseController::CreateK<TestScreen>(std::string("input"));
    // Without a name argument, the object is named after the full type name of its controller.
    EXPECT_EQ(s->Object()->Name(), engine::FullTypeName<TestScreen>());
    nav()->Push(s);
    app_.Frame();
    ASSERT_TRUE(s->isRunning());
    ASSERT_NE(s->seen.Get<std::string>(), nullptr);
    EXPECT_EQ(*s->seen.Get<std::string>(), "input");
    EXPECT_FALSE(s->data.has_value()) << "entry clears data";
    ASSERT_TRUE(s->title().has_value());
    s->setTitle("地图");
    EXPECT_EQ(*s->title(), "地图");
    EXPECT_EQ(s->mview->Parent(), UIRoot::NormalRoot());
    EXPECT_FALSE(root().TouchEnabled()) << "no double taps while the screen slides";
    // One frame is 0.05 s of the slide, so the view is still on its way from the right.
    EXPECT_GT(s->mview->X(), 0);
    app_.Step(4);  // 0.2 s > 0.15 s
    EXPECT_FLOAT_EQ(s->mview->X(), 0);
    EXPECT_TRUE(root().TouchEnabled());

    // The bar's confirm button closes the screen at the next step.
    auto* bar = dynamic_cast<UI_TopBar*>(s->mview->GetChild("top"));
    ASSERT_NE(bar, nullptr);
    bar->m_com_btn->DispatchEvent(ui::Events::kClick);
    // The click only asks for the close. The state manager carries it out in the next frame, so
    // the handler never runs on a screen that is already gone.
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
    // With no child that serves as a title bar, the write has nowhere to go and must not fail.
    s->setTitle("x");
    EXPECT_FALSE(s->title().has_value());
}

TEST_F(BaseControllerTest, CallbackGetsNoneWhenCoveredAndTheResultWhenClosed) {
    std::vector<std::string> got;
    auto cb = [&](const ScreenData& d) {
        // Holds is asked first, so that missing data reads as "none" and no null pointer is
        // followed.
        got.push_back(d.Holds<std::string>() ? *d.Get<std::string>() : "none");
    };
    auto* a = BaseController::CreateK<TestScreen>({}, cb, "A");
    nav()->Push(a);
    app_.Step(4);
    auto* b = BaseController::CreateK<TestScreen>({}, {}, "B");
    nav()->Push(b);
    app_.Step(4);
    // Being covered by B already ran A's callback once, without data. A callback therefore cannot
    // take its call to mean that the screen has closed.
    EXPECT_EQ(got, (std::vector<std::string>{"none"}));
    b->Confirm();  // closed without a result
    app_.Step(4);
    ASSERT_EQ(nav()->CurState(), a);
    EXPECT_FLOAT_EQ(a->mview->X(), 0) << "slid in again on its return";
    a->CloseWith(std::string("picked"));
    app_.Frame();
    // A's return to the top added no entry: there is one call for the covering and one for the
    // close.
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
    auto* d = BaseController::CreateK<TestDialog>({}, [&](const ScreenData&) { ++closed; });
    screen->AddChild(d);
    ASSERT_TRUE(d->isRunning()) << "a dialog is entered at once";
    EXPECT_EQ(d->mview->Parent(), UIRoot::FixedRoot());
    EXPECT_EQ(d->mview->name, d->mview->GetChildAt(1)->name)
        << "the container takes the view's name";
    // The controller's mview is now a container around the view it was given: the backdrop is
    // child 0 and lies behind, the dialog is child 1.
    ui::Object* backdrop = d->mview->GetChildAt(0);
    ui::Object* dialog = d->mview->GetChildAt(1);
    ASSERT_NE(dynamic_cast<UI_DialogPopup*>(dialog), nullptr);
    EXPECT_FLOAT_EQ(backdrop->Width(), root().Width());
    EXPECT_FLOAT_EQ(backdrop->Alpha(), 0.7f);
    EXPECT_FLOAT_EQ(dialog->Y(), root().Height()) << "starts below the bottom edge";
    app_.Step(4);
    // The rise ends with the dialog centred, half of the free height above it and half below.
    EXPECT_FLOAT_EQ(dialog->Y(), (root().Height() - dialog->Height()) * 0.5f);
    EXPECT_TRUE(root().TouchEnabled());
    Tap(20, 20);  // the backdrop, outside the dialog
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(d->isDispose()) << "a dialog closes at once";
    // A button sound is set and a player counts it, so zero means that the backdrop is not treated
    // as a button.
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
    auto* d = BaseController::CreateK<TestDialog>({}, [&](const ScreenData&) { ++closed; });
    // The plain pointer would dangle once the dialog is freed. The Ref turns false instead and can
    // still be asked.
    engine::Ref<TestDialog> alive = d;
    screen->AddChild(d);
    app_.Step(4);
    inject.Back();
    // The first frame handles the key, and the object is gone only after the second. That is why
    // the release is checked one frame later.
    app_.Frame();
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(closed, 1);
    app_.Frame();
    EXPECT_FALSE(alive) << "released with its object";
    EXPECT_TRUE(screen->isRunning());
}

// The back key closes what lies open on the screen before it leaves the
// screen: a drop-down list, then the editing of a text field (keeping the text).
TEST_F(BaseControllerTest, BackKeyClosesTheDropDownAndEndsTheEditingBeforeItLeaves) {
    engine::InputInjector inject(app_);
    // A screen underneath gives the last back press somewhere to return to, so leaving can be told
    // from staying.
    auto* below = BaseController::CreateK<TestScreen>();
    nav()->Push(below);
    app_.Step(4);
    auto* screen = BaseController::CreateK<TestScreen>();
    nav()->Push(screen);
    app_.Step(4);
    auto combo = std::make_shared<ui::ComboBox>();
    combo->SetSize(200, 40);
    combo->SetXY(20, 200);
    combo->SetItems({"a", "b", "c"});
    screen->mview->AddChild(combo);
    auto input = std::make_shared<ui::TextInput>();
    input->SetSize(300, 40);
    input->SetXY(20, 400);
    screen->mview->AddChild(input);
    auto back = [&] {
        // Six steps are 0.3 s. A press that came sooner could be swallowed and would look like a
        // back key that did nothing.
        inject.Back();
        app_.Step(6);  // past the back key's throttle
    };

    combo->ShowDropdown();
    ASSERT_TRUE(root().IsPopupShown(combo->Dropdown()));
    back();
    EXPECT_FALSE(root().IsPopupShown(combo->Dropdown()));
    EXPECT_EQ(nav()->CurState(), screen) << "the first back only closed the list";

    input->RequestFocus();
    input->SetText("typed");
    back();
    // Ending the editing takes the focus away but leaves the text, unlike a cancel that would
    // restore the old one.
    EXPECT_EQ(root().Focus(), nullptr);
    EXPECT_EQ(input->Text(), "typed");
    EXPECT_EQ(nav()->CurState(), screen) << "the second back only ended the editing";

    back();
    EXPECT_EQ(nav()->CurState(), below) << "with nothing open on top, back leaves";
}

// A drop-down left open when its screen goes (a screen over it, or a view
// kept for the next opening) would float over the next one and take its
// touches: it goes with the object it was shown beside.
TEST_F(BaseControllerTest, AnOpenDropDownGoesWithItsScreen) {
    auto* screen = BaseController::CreateK<TestScreen>();
    nav()->Push(screen);
    app_.Step(4);
    auto combo = std::make_shared<ui::ComboBox>();
    combo->SetSize(200, 40);
    combo->SetItems({"a", "b"});
    screen->mview->AddChild(combo);
    combo->ShowDropdown();
    ASSERT_TRUE(root().HasAnyPopup());
    auto* above = BaseController::CreateK<TestScreen>();
    nav()->Push(above);
    app_.Step(6);
    ASSERT_EQ(nav()->CurState(), above);
    // Both sides are checked: the root no longer lists a popup, and the list itself has left the
    // stage.
    EXPECT_FALSE(root().HasAnyPopup());
    EXPECT_FALSE(combo->Dropdown()->OnStage());
}

TEST_F(BaseControllerTest, ScreenReleasedMidSlideKeepsItsViewUntilTheSlideEnds) {
    auto* s = BaseController::CreateK<TestScreen>();
    nav()->Push(s);
    app_.Frame();
    // A weak pointer watches the view without keeping it alive, so the test cannot itself cause
    // what it checks.
    std::weak_ptr<ui::Component> view = s->mview;
    ASSERT_FALSE(root().TouchEnabled());
    s->Confirm();
    // About 0.1 s of the 0.15 s have passed. The running slide still moves the view, so the view
    // must outlast the controller, and touches stay off until the slide has ended.
    app_.Frame();  // exits and is released while the slide still runs
    ASSERT_FALSE(view.expired());
    EXPECT_FALSE(view.lock()->Disposed());
    EXPECT_FALSE(root().TouchEnabled());
    app_.Step(4);
    // The view may be freed or only disposed, depending on who else still holds it. Either counts
    // as released.
    EXPECT_TRUE(view.expired() || view.lock()->Disposed());
    EXPECT_TRUE(root().TouchEnabled());
}

TEST_F(BaseControllerTest, DialogClosedDuringItsRiseLeavesTouchesWorking) {
    // Released before it has risen: by the back key, and by code.
    engine::InputInjector inject(app_);
    auto* screen = BaseController::CreateK<TestScreen>();
    nav()->Push(screen);
    app_.Step(4);
    for (bool byBackKey : {true, false}) {
        // The back key may free the dialog inside the loop, so it is held by a Ref and tested for
        // null before it is asked.
        engine::Ref<TestDialog> d = BaseController::CreateK<TestDialog>();
        screen->AddChild(d.Get());
        ASSERT_FALSE(root().TouchEnabled()) << "no taps while the dialog rises";
        app_.Frame();
        if (byBackKey) {
            inject.Back();
            app_.Frame();
        } else {
            d->RemoveFromParent(true);
        }
        EXPECT_TRUE(!d || d->isDispose()) << byBackKey;
        app_.Step(6);
        EXPECT_TRUE(root().TouchEnabled())
            << "the program must not stay deaf; closed by the back key: " << byBackKey;
        // Holds are counted. Zero shows that each one taken was given back, even though the dialog
        // never finished its rise.
        EXPECT_EQ(root().TouchBlocks(), 0);
    }
}

TEST_F(BaseControllerTest, OverlappingSlidesHoldTouchesUntilTheLastArrives) {
    auto* screen = BaseController::CreateK<TestScreen>();
    nav()->Push(screen);
    app_.Step(2);  // 0.10 s into the screen's 0.15 s slide
    auto* d = BaseController::CreateK<TestDialog>();
    screen->AddChild(d);
    // The screen's slide is complete at 0.15 s while the dialog, started at 0.10 s, is only 0.05 s
    // into its own. With a plain on/off flag in place of a count, the first arrival would turn
    // touches on too early.
    app_.Frame();  // the screen has arrived; the dialog is still rising
    ASSERT_FLOAT_EQ(screen->mview->X(), 0);
    EXPECT_FALSE(root().TouchEnabled()) << "the screen's arrival must not end the dialog's hold";
    app_.Step(3);
    EXPECT_TRUE(root().TouchEnabled());

    // A screen entered again while its slide runs restarts it without leaving a hold behind.
    auto* b = BaseController::CreateK<TestScreen>({}, {}, "B");
    nav()->Push(b);
    app_.Frame();
    // Exit and Enter are called directly, within one frame, so the second slide begins while the
    // first is unfinished. If the first one's hold were not given back, the count would stay above
    // zero for good.
    b->Exit();
    b->Enter();
    app_.Step(4);
    EXPECT_TRUE(root().TouchEnabled());
    EXPECT_EQ(root().TouchBlocks(), 0);
}

// A panel the view cache keeps for the whole run, with the standard title bar.
struct CachedPanel : ui::Component {
    static std::shared_ptr<CachedPanel> CreateInstance() {
        auto panel = std::make_shared<CachedPanel>();
        panel->SetSize(720, 1280);
        auto bar = UI_TopBar::CreateInstance();
        // The name matters: Bar() looks the child up by it and would return null under another
        // one.
        bar->name = "top";
        panel->AddChild(bar);
        return panel;
    }
    UI_TopBar* Bar() { return dynamic_cast<UI_TopBar*>(GetChild("top")); }
};

struct PanelPage : BaseController {
    // Must point to a counter before the back button is pressed, because ClickReturn follows it
    // without a check.
    int* returns = nullptr;
    void OnInit() override {
        // The cache hands out the same panel on each call, so a page borrows its view and does not
        // own it.
        mview = UIManager::Get<CachedPanel>();
        BaseController::OnInit();
    }
    void ClickReturn() override {
        // Counted before the base closes the page, so the number tells which page the shared
        // button reached.
        ++*returns;
        BaseController::ClickReturn();
    }
};

// A page that, as the pages of the cached panels may, replaces the base's
// disposal and only takes the view off the screen.
struct KeepingPanelPage : PanelPage {
    void OnDispose() override {
        if (mview) mview->RemoveFromParent();
    }
};

// The suite runs once for each page kind, so the rules hold both with the base's disposal and with
// the one that replaces it. In a template the fixture's members have to be reached through this->.
template <class Page>
class CachedPanelTest : public BaseControllerTest {};
using PageKinds = ::testing::Types<PanelPage, KeepingPanelPage>;
TYPED_TEST_SUITE(CachedPanelTest, PageKinds);

TYPED_TEST(CachedPanelTest, PanelOutlivesItsPageAndAnswersOnlyThePageShowingIt) {
    int firstReturns = 0, secondReturns = 0;
    auto* first = BaseController::CreateK<TypeParam>({}, {}, "First");
    first->returns = &firstReturns;
    this->nav()->Push(first);
    this->app_.Step(4);
    // This pointer keeps the panel in memory whatever the page does, so the checks below ask
    // whether it was disposed and not whether it still exists.
    std::shared_ptr<CachedPanel> panel = UIManager::Get<CachedPanel>();
    ASSERT_EQ(first->mview, panel);
    panel->Bar()->m_back_btn->DispatchEvent(ui::Events::kClick);
    this->app_.Step(2);  // the first page is released and freed
    EXPECT_EQ(firstReturns, 1);
    EXPECT_FALSE(panel->Disposed()) << "a cached panel is kept for the next visit";
    EXPECT_EQ(panel->Parent(), nullptr) << "and taken off the screen";

    auto* second = BaseController::CreateK<TypeParam>({}, {}, "Second");
    second->returns = &secondReturns;
    this->nav()->Push(second);
    this->app_.Step(4);
    ASSERT_EQ(second->mview, panel) << "the same panel, shown again";
    EXPECT_TRUE(second->title().has_value()) << "the second page has the bar's title";
    panel->Bar()->m_back_btn->DispatchEvent(ui::Events::kClick);
    // Both pages wired the same button. A handler left over from the first would raise this count
    // to 2 and call into a freed page.
    EXPECT_EQ(firstReturns, 1) << "the released page is not called";
    EXPECT_EQ(secondReturns, 1);
    this->app_.Step(2);
    EXPECT_EQ(this->nav()->CurState(), nullptr);
}

TEST_F(BaseControllerTest, DataOfAnotherTypeThanExpectedIsLoggedAndReadsAsNone) {
    // Static, so that the sink below can use it without capturing anything.
    static std::vector<std::string> logged;
    logged.clear();
    engine::Log::SetSink([](std::string_view line) { logged.emplace_back(line); });
    engine::Log::SetEnabled(true);
    struct Reader : BaseController {
        // Stays -1 when there was nothing of the right type to read, which sets "no value" apart
        // from any value in the cases.
        int read = -1;
        void OnInit() override {
            mview = std::make_shared<ui::Component>();
            BaseController::OnInit();
        }
        void OnEnter() override {
            // The name passed to Get appears in the logged line and tells which reader was given
            // the wrong type. The read comes before the base's OnEnter because entry clears data.
            if (int* n = data.Get<int>("Reader")) read = *n;
            BaseController::OnEnter();
        }
    };
    struct Case {
        ScreenData given;
        int read;
        std::size_t errors;
    };
    // Empty data is no error: it reads as none and logs nothing. A wrong type logs one line, and
    // the match is exact: a shared long of 7 is not converted to int.
    const Case cases[] = {
        {7, 7, 0},   {std::make_shared<int>(8), 8, 0},  // a shared value reads as the value
        {{}, -1, 0}, {std::string("7"), -1, 1},        {std::make_shared<long>(7), -1, 1},
    };
    support::ExpectWarnings(2);
    for (const Case& c : cases) {
        // Cleared for each case, so the count belongs to this case alone.
        logged.clear();
        auto* r = BaseController::CreateK<Reader>(c.given);
        nav()->Push(r);
        app_.Frame();
        EXPECT_EQ(r->read, c.read);
        EXPECT_EQ(logged.size(), c.errors);
        for (const std::string& line : logged)
            EXPECT_NE(line.find("Reader expects int"), std::string::npos) << line;
    }
    // The log's sink and switch are static, so they are put back for the tests that follow.
    engine::Log::SetSink(nullptr);
    engine::Log::SetEnabled(false);
}

TEST_F(BaseControllerTest, CreateKByTypeRefusesWhatIsNotAController) {
    support::ExpectWarnings(1);
    // A typeid alone cannot build an object, so the type has to be registered with its factory
    // first.
    BaseController::RegisterType<TestScreen>();
    EXPECT_NE(BaseController::CreateK(typeid(TestScreen)), nullptr);
    struct NotAController : UState {};
    // Registered as a state, so this one can be built. It is refused because it is no
    // BaseController, whereas int below was never registered.
    UState::RegisterType<NotAController>();
    EXPECT_EQ(BaseController::CreateK(typeid(NotAController)), nullptr);
    EXPECT_EQ(BaseController::CreateK(typeid(int)), nullptr);
}

}  // namespace
