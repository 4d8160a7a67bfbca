/*
 * Runs toasts and floating numbers in the real UI tree without a window, moving time on by
 * stepping the app. FrameUiTest fixes a frame at 0.05 s, so Step(20) is one second, and the frame
 * counts below are chosen to land just before or after a moment in an animation. The toast
 * factory, the log sink and the data hooks are global: SetUp installs the first two on top of the
 * fresh UI, and TearDown clears all three before the UI goes.
 */
#include "frame/PopupManager.h"

#include <gtest/gtest.h>

#include "FrameUiSupport.h"
#include "data/DataHooks.h"
#include "engine/Log.h"
#include "frame/views/EventEditorViews.h"
#include "support/ExpectedWarnings.h"
#include "ui/TextField.h"

namespace {

// Global because the log sink is a plain function, which cannot capture a fixture. Capture copies
// each line, as a string_view need not outlive the call.
std::vector<std::string> logged;
void Capture(std::string_view line) {
    logged.emplace_back(line);
}

class PopupManagerTest : public FrameUiTest {
  protected:
    // The base set-up comes first: it resets the UI that the toast factory will build in.
    void SetUp() override {
        FrameUiTest::SetUp();
        logged.clear();
        engine::Log::SetSink(&Capture);
        engine::Log::SetEnabled(true);
        PopupManager::SetCompoment(&PopupManager::EditorToast);
    }
    void TearDown() override {
        PopupManager::Reset();
        DataHooks::Reset();
        engine::Log::SetSink(nullptr);
        engine::Log::SetEnabled(false);
        FrameUiTest::TearDown();
    }
    // The manager's list holds weak references, so entries may be expired or disposed and are left
    // out. The returned pointers keep the views alive, which lets a test ask Disposed() after the
    // manager has dropped them.
    static std::vector<std::shared_ptr<ui::Object>> Shown() {
        std::vector<std::shared_ptr<ui::Object>> out;
        for (auto& w : PopupManager::Inst()->popupList)
            if (auto v = w.lock(); v && !v->Disposed()) out.push_back(v);
        return out;
    }
    // The resting height of a toast: 0.81 * 1280 = 1036.8.
    static float Low() { return PopupManager::kLowLine * root().Height(); }
};

TEST_F(PopupManagerTest, ToastSitsLowIgnoresTouchesAndFloatsAwayAfterTwoSeconds) {
    PopupManager::ShowMessage("数据文件损坏");
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    auto* toast = dynamic_cast<EventEditor::UI_Popup*>(shown[0].get());
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->m_title->Text(), "数据文件损坏");
    EXPECT_EQ(toast->Parent(), UIRoot::PopupRoot());
    EXPECT_FLOAT_EQ(toast->X(), 360);
    EXPECT_FLOAT_EQ(toast->Y(), Low());
    EXPECT_FALSE(toast->Touchable());
    app_.Step(39);  // 1.95 s
    EXPECT_FLOAT_EQ(toast->Y(), Low());
    EXPECT_FLOAT_EQ(toast->Alpha(), 1);
    // 41 frames make 2.05 s, just past the two seconds at rest.
    app_.Step(2);
    EXPECT_LT(toast->Y(), Low());
    EXPECT_LT(toast->Alpha(), 1);
    // (0.81 - 0.72) x 1280 / 200 = 0.576 s of floating, then the view goes.
    app_.Step(13);
    // 54 frames in all are 2.7 s, past the end of the float at 2.576 s.
    EXPECT_TRUE(shown[0]->Disposed());
}

TEST_F(PopupManagerTest, ToastsNeverTakeATouchMeantForTheScreenBelow) {
    auto under = std::make_shared<ui::Component>();
    under->SetSize(720, 1280);
    // Opaque, so that the empty component takes touches over its whole area and would notice one
    // that the toast lets through.
    under->SetOpaque(true);
    int clicks = 0;
    under->AddListener(ui::Events::kClick, [&](ui::EventContext&) { ++clicks; });
    UIRoot::NormalRoot()->AddChild(under);
    PopupManager::ShowMessage("toast");
    Tap(360, Low() + 20);  // inside the toast
    EXPECT_EQ(clicks, 1);
}

TEST_F(PopupManagerTest, ANewToastDismissesTheOlderOne) {
    PopupManager::ShowMessage("one");
    // A weak pointer, so that the test itself does not keep the first toast alive.
    std::weak_ptr<ui::Object> first = Shown().at(0);
    app_.Step(10);
    PopupManager::ShowMessage("two");
    app_.Step(2);
    EXPECT_LT(first.lock()->Y(), Low()) << "the first floats away at once";
    // With the two frames above this is 0.7 s, longer than the 0.576 s float.
    app_.Step(12);
    EXPECT_TRUE(first.expired() || first.lock()->Disposed());
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FLOAT_EQ(shown[0]->Y(), Low());
}

TEST_F(PopupManagerTest, StackingToastsPushTheOlderOnesUpByTheirHeight) {
    // The false keeps the older toasts instead of dismissing them. Each new one pushes them up by
    // a height, so the first of three ends two heights above the low line.
    for (const char* t : {"gold +5", "exp +10", "potion"}) PopupManager::ShowMessage(t, false);
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 3u);
    const float h = shown[0]->Height();
    EXPECT_FLOAT_EQ(shown[0]->Y(), Low() - 2 * h);
    EXPECT_FLOAT_EQ(shown[1]->Y(), Low() - h);
    EXPECT_FLOAT_EQ(shown[2]->Y(), Low());
    app_.Step(41);
    // After 2.05 s a toast is either gone or on its way out, which its data slot marks with true.
    for (auto& v : shown)
        EXPECT_TRUE(v->Disposed() || (v->data.has_value() && std::any_cast<bool>(v->data)));
}

TEST_F(PopupManagerTest, DismissingTwiceOrAfterDisposalDoesNothing) {
    PopupManager::ShowMessage("a");
    auto v = Shown().at(0);
    PopupManager::Inst()->DestroyDialog(v.get());
    // The number of running tweens shows whether the second call started another float on the same
    // view.
    const int tweens = ui::UiTweens().CountForTarget(v.get());
    PopupManager::Inst()->DestroyDialog(v.get());
    EXPECT_EQ(ui::UiTweens().CountForTarget(v.get()), tweens);
    app_.Step(20);
    ASSERT_TRUE(v->Disposed());
    EXPECT_FALSE(v->data.has_value()) << "the flag slot is emptied with the view";
    PopupManager::Inst()->DestroyDialog(v.get());
    PopupManager::Inst()->DestroyDialog(nullptr);
}

// The two cases give different messages: no factory set, and a factory that returns null. Neither
// may leave a child in the popup layer.
TEST_F(PopupManagerTest, NoFactoryOrAFailingOneShowsNothingAndLogsWhy) {
    support::ExpectWarnings(2);
    PopupManager::SetCompoment(nullptr);
    PopupManager::ShowMessage("x");
    PopupManager::SetCompoment([](const std::string&) { return nullptr; });
    PopupManager::ShowMessage("y");
    EXPECT_EQ(UIRoot::PopupRoot()->NumChildren(), 0);
    EXPECT_EQ(logged,
              (std::vector<std::string>{"warning: 没有设置弹窗显示", "warning: 设置弹窗显示错误"}));
}

TEST_F(PopupManagerTest, ToastFactoryOutlivesSceneLoads) {
    PopupManager* before = PopupManager::Inst();
    scene_.Load();
    EXPECT_EQ(PopupManager::Inst(), before);
    EXPECT_TRUE(PopupManager::Inst()->ShowPop) << "the factory installed at start stays";
    PopupManager::ShowMessage("已保存");
    EXPECT_EQ(Shown().size(), 1u);
    EXPECT_TRUE(logged.empty());
}

TEST_F(PopupManagerTest, DataLayerNoticesBecomeToasts) {
    // Routes the data layer's notices to ShowMessage; the DataHooks reset in TearDown undoes it.
    PopupManager::HookDataToasts();
    DataHooks::Toast("数据文件损坏");
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(dynamic_cast<EventEditor::UI_Popup&>(*shown[0]).m_title->Text(), "数据文件损坏");
}

TEST_F(PopupManagerTest, FloatingNumbersDropRedOrRiseGreenAndGoAfterOneSecond) {
    PopupManager::BouMessage("-12", {300, 600}, true);
    PopupManager::BouMessage("5", {100, 400}, false);
    ui::Component* layer = UIRoot::PopupRoot();
    ASSERT_EQ(layer->NumChildren(), 2);
    auto loss = layer->Children()[0], heal = layer->Children()[1];
    // A loss starts 50 above the given point and drops onto it, 550 to 600. A gain ends 50 above
    // its point, 400 to 350.
    EXPECT_FLOAT_EQ(loss->Y(), 550);
    EXPECT_EQ(loss->GetColor()->r, 255);
    EXPECT_EQ(heal->GetColor()->g, 255);
    app_.Step(11);
    EXPECT_FLOAT_EQ(loss->Y(), 600);
    EXPECT_FLOAT_EQ(heal->Y(), 350);
    // 21 frames are 1.05 s, just past the one second a number lives.
    app_.Step(10);
    EXPECT_TRUE(loss->Disposed());
    EXPECT_TRUE(heal->Disposed());
    EXPECT_EQ(layer->NumChildren(), 0);
}

}  // namespace
