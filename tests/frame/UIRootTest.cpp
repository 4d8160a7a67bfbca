#include "frame/UIRoot.h"

#include <gtest/gtest.h>

#include "FrameUiSupport.h"
#include "frame/views/EventEditorViews.h"

namespace {

class UIRootTest : public FrameUiTest {};

TEST_F(UIRootTest, LetterboxCornerFollowsTheScreenShape) {
    struct Case {
        int w, h;
        float x, y;
    };
    for (Case c : {Case{720, 1280, 0, 0}, Case{720, 1600, 0, 160}, Case{1080, 1620, 66.67f, 0},
                   Case{1080, 2400, 0, 160}}) {
        UIRoot::Reset();
        root().SetScreenSize(c.w, c.h);
        UIRoot::Instance();
        EXPECT_NEAR(UIRoot::lefttop.x, c.x, 0.05) << c.w << "x" << c.h;
        EXPECT_NEAR(UIRoot::lefttop.y, c.y, 0.05) << c.w << "x" << c.h;
    }
    EXPECT_NEAR(root().Width(), 720, 0.01);
}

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

TEST_F(UIRootTest, OneRootObjectAndLayersDrawnNormalFixedPopup) {
    engine::SceneObject::Create("UIRoot");  // a stale one is replaced
    UIRoot* r = UIRoot::Instance();
    EXPECT_EQ(UIRoot::Instance(), r);
    EXPECT_NE(engine::SceneObject::Find("UIRoot")->GetComponent<UIRoot>(), nullptr);
    EXPECT_TRUE(r->Object()->KeptOnLoad());
    ui::Component* rv = UIRoot::RootView();
    EXPECT_EQ(rv->GetChildIndex(UIRoot::NormalRoot()) < rv->GetChildIndex(UIRoot::FixedRoot()),
              true);
    EXPECT_LT(rv->GetChildIndex(UIRoot::FixedRoot()), rv->GetChildIndex(UIRoot::PopupRoot()));
}

TEST_F(UIRootTest, ViewCacheBuildsEachClassOnce) {
    auto a = UIManager::Get<EventEditor::UI_TopBar>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(UIManager::Get<EventEditor::UI_TopBar>(), a);
    EXPECT_NE(std::static_pointer_cast<ui::Object>(UIManager::Get<EventEditor::UI_Popup>()),
              std::static_pointer_cast<ui::Object>(a));
    EXPECT_EQ(UIManager::Instance().cache.size(), 2u);
}

}  // namespace
