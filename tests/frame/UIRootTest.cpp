/*
 * Checks the root of the UI: where the design area sits on screens of other shapes, how the layout
 * turns between portrait and landscape, how its layers are ordered, and how views are cached by
 * class. The corner is worked out when the root is made, so the screen size is set before
 * Instance() is called. One test uses a real hidden window, because there the orientation of the
 * window and that of the layout have to agree.
 */
#include "frame/UIRoot.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "FrameUiSupport.h"
#include "engine/Window.h"
#include "frame/views/EventEditorViews.h"

namespace {

class UIRootTest : public FrameUiTest {};

// The corner is half the space left over, in design units. For 1080 x 1620 the scale is min(1080 /
// 720, 1620 / 1280) = 1.266, the screen is 853.3 units wide, and (853.3 - 720) / 2 = 66.67. For
// 1080 x 2400 the scale is 1.5, the height 1600, and the corner 160.
TEST_F(UIRootTest, LetterboxCornerFollowsTheScreenShape) {
    struct Case {
        int w, h;
        float x, y;
    };
    for (Case c : {Case{720, 1280, 0, 0}, Case{720, 1600, 0, 160}, Case{1080, 1620, 66.67f, 0},
                   Case{1080, 2400, 0, 160}}) {
        // Without the reset, Instance() would return the root made for the previous case, with
        // that case's corner.
        UIRoot::Reset();
        root().SetScreenSize(c.w, c.h);
        UIRoot::Instance();
        EXPECT_NEAR(UIRoot::lefttop.x, c.x, 0.05) << c.w << "x" << c.h;
        EXPECT_NEAR(UIRoot::lefttop.y, c.y, 0.05) << c.w << "x" << c.h;
    }
    // Still the last case: 1080 pixels at scale 1.5 are 720 units.
    EXPECT_NEAR(root().Width(), 720, 0.01);
}

// The simulated screen keeps its size here, so turning is seen only in the swapped corner, (0,
// 160) to (160, 0), and in the design size. A repeated call must not swap them back.
TEST_F(UIRootTest, LandscapeSwapsTheCornerAndTheDesignSizeAndBack) {
    root().SetScreenSize(720, 1600);
    UIRoot::Instance();
    UIRoot::ChangeToLand();
    EXPECT_TRUE(UIRoot::IsLand());
    EXPECT_FLOAT_EQ(UIRoot::lefttop.x, 160);
    EXPECT_FLOAT_EQ(UIRoot::lefttop.y, 0);
    EXPECT_FLOAT_EQ(root().DesignSize().x, 1280);
    UIRoot::ChangeToLand();  // already landscape: nothing changes
    EXPECT_FLOAT_EQ(UIRoot::lefttop.x, 160);
    UIRoot::ChangeToPro();
    EXPECT_FALSE(UIRoot::IsLand());
    EXPECT_FLOAT_EQ(UIRoot::lefttop.x, 0);
    EXPECT_FLOAT_EQ(UIRoot::lefttop.y, 160);
    EXPECT_FLOAT_EQ(root().DesignSize().x, 720);
}

// The desktop window reports an orientation as soon as it is asked for one:
// start-up asks for landscape and then lays the UI out for it, and --land opens
// the window turned before the UI exists.
TEST_F(UIRootTest, LandscapeStartLaysTheContentOutForLandscapeInARealWindow) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driverAllocations;  // the GL driver's, freed only at unload
#endif
    struct Case {
        const char* start;
        bool openedTurned;
    };
    // The first case opens the window already turned, the second turns it after the root was made
    // for portrait. ChangeToLand must lay the content out in both, although the window already
    // reports landscape when it is called.
    for (Case c : {Case{"--land", true}, Case{"landscape asked for first", false}}) {
        ResetUi();
        engine::WindowOptions o;
        o.orientation =
            c.openedTurned ? engine::Orientation::Landscape : engine::Orientation::Portrait;
        o.width = c.openedTurned ? 960 : 540;
        o.height = c.openedTurned ? 540 : 960;
        o.hidden = true;
        o.vsync = false;
        std::string error;
        auto window = engine::Window::Open(o, &error);
        if (!window) GTEST_SKIP() << "no GL window: " << error;
        UIRoot::Instance();  // made before the switch, as the toasts of start-up make it
        if (!c.openedTurned) window->SetOrientation(engine::Orientation::Landscape);
        ASSERT_EQ(window->GetOrientation(), engine::Orientation::Landscape);
        UIRoot::ChangeToLand();
        EXPECT_TRUE(UIRoot::IsLand()) << c.start;
        EXPECT_FLOAT_EQ(root().DesignSize().x, 1280) << c.start;
        EXPECT_FLOAT_EQ(root().DesignSize().y, 720) << c.start;
        // The 16:9 content of the window shows the 1280 x 720 design whole, no margins.
        EXPECT_NEAR(root().Width(), 1280, 1) << c.start;
        EXPECT_NEAR(root().Height(), 720, 1) << c.start;
        EXPECT_NEAR(UIRoot::lefttop.x, 0, 1) << c.start;
        EXPECT_NEAR(UIRoot::lefttop.y, 0, 1) << c.start;
        // Going back turns the window too, not just the layout: 540 x 960 then shows the 720 x
        // 1280 design whole.
        UIRoot::ChangeToPro();
        EXPECT_EQ(window->GetOrientation(), engine::Orientation::Portrait);
        EXPECT_NEAR(root().Width(), 720, 1) << c.start;
        EXPECT_NEAR(root().Height(), 1280, 1) << c.start;
        // Drops the UI while this case's window is still open; the window closes at the end of the
        // loop body.
        ResetUi();
    }
}

TEST_F(UIRootTest, OneRootObjectAndLayersDrawnNormalFixedPopup) {
    // This object has the right name but no UIRoot component, so a lookup by name alone would
    // accept it.
    engine::SceneObject::Create("UIRoot");  // a stale one is replaced
    UIRoot* r = UIRoot::Instance();
    EXPECT_EQ(UIRoot::Instance(), r);
    EXPECT_NE(engine::SceneObject::Find("UIRoot")->GetComponent<UIRoot>(), nullptr);
    EXPECT_TRUE(r->Object()->KeptOnLoad());
    ui::Component* rv = UIRoot::RootView();
    // Children with a lower index are drawn first, so popups cover the fixed layer, and that
    // covers the normal one.
    EXPECT_EQ(rv->GetChildIndex(UIRoot::NormalRoot()) < rv->GetChildIndex(UIRoot::FixedRoot()),
              true);
    EXPECT_LT(rv->GetChildIndex(UIRoot::FixedRoot()), rv->GetChildIndex(UIRoot::PopupRoot()));
}

TEST_F(UIRootTest, ViewCacheBuildsEachClassOnce) {
    auto a = UIManager::Get<EventEditor::UI_TopBar>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(UIManager::Get<EventEditor::UI_TopBar>(), a);
    // The two views have unrelated pointer types, so both are cast to their common base to be
    // compared.
    EXPECT_NE(std::static_pointer_cast<ui::Object>(UIManager::Get<EventEditor::UI_Popup>()),
              std::static_pointer_cast<ui::Object>(a));
    EXPECT_EQ(UIManager::Instance().cache.size(), 2u);
}

TEST_F(UIRootTest, ViewCacheNeverHandsOutADisposedView) {
    // Holding the first view keeps its memory in use, so the second cannot get the same address
    // and the comparison below means something.
    auto first = UIManager::Get<EventEditor::UI_TopBar>();
    ASSERT_NE(first, nullptr);
    first->Dispose();
    auto second = UIManager::Get<EventEditor::UI_TopBar>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->Disposed());
    EXPECT_EQ(UIManager::Get<EventEditor::UI_TopBar>(), second);
    // The new view takes the place of the old entry, so the count stays at 1.
    EXPECT_EQ(UIManager::Instance().cache.size(), 1u) << "the disposed one is forgotten";
    EXPECT_TRUE(UIManager::Holds(second.get()));
    EXPECT_FALSE(UIManager::Holds(first.get()));
}

}  // namespace
