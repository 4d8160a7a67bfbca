// Shows the editor package's shared widgets on three phone-shaped pages, drawn
// headless, and saves them into the build's test-output folder for a person
// to look at: inputs and rows; buttons, check boxes and bars; the bar's page
// list and a drop-down, open.
#include <gtest/gtest.h>

#include <filesystem>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "data/SingleData.h"
#include "engine/App.h"
#include "engine/Image.h"
#include "engine/Resources.h"
#include "engine/Window.h"
#include "frame/views/EventEditorBinder.h"
#include "frame/views/EventEditorViews.h"
#include "ui/Root.h"
#include "ui/Timers.h"

namespace {

using namespace EventEditor;

// A page of the gallery: a light background, section captions, widgets placed on it.
class Page {
  public:
    // The root is 720 by 1280, the same size as the window and the content scale in the test, so
    // page coordinates can be read back as pixel coordinates. The background goes in first, which
    // keeps it at the bottom of the child list under everything placed later.
    Page() {
        root_ = std::make_shared<ui::Component>();
        root_->SetSize(720, 1280);
        auto bg = std::make_shared<ui::Graph>();
        bg->DrawRect(720, 1280, 0, {0, 0, 0, 0}, {0xee, 0xf2, 0xf5, 255});
        root_->AddChild(bg);
    }
    // Spans the full page width from y to y + h. Add it before the widgets meant to lie on it,
    // since children are appended in call order.
    void Band(float y, float h, ui::Color32 c) {
        auto g = std::make_shared<ui::Graph>();
        g->DrawRect(720, h, 0, {0, 0, 0, 0}, c);
        g->SetXY(0, y);
        root_->AddChild(g);
    }
    void Caption(float x, float y, const std::string& text, int size = 24,
                 ui::Color32 c = {0x7a, 0x85, 0x96, 255}) {
        auto t = std::make_shared<ui::TextField>();
        t->SetFontSize(size);
        t->SetTextColor(c);
        t->SetText(text);
        t->SetXY(x, y);
        root_->AddChild(t);
    }
    // Creates the view through its own factory and appends it to the page at x, y. A failed
    // creation is recorded without stopping the test, and a plain T takes its place, so the result
    // is never null and callers chain on it unchecked.
    template <class T>
    std::shared_ptr<T> Put(float x, float y) {
        auto v = T::CreateInstance();
        EXPECT_NE(v, nullptr) << ui::Package::LastError();
        if (!v) v = std::make_shared<T>();
        v->SetXY(x, y);
        root_->AddChild(v);
        return v;
    }
    const std::shared_ptr<ui::Component>& Root() const { return root_; }

  private:
    std::shared_ptr<ui::Component> root_;
};

// PixelColor counts rows from the bottom while the pages are laid out from the top, so the row is
// flipped: in a 1280-high image, yFromTop 50 reads row 1229.
engine::Color At(const engine::Image& img, int x, int yFromTop) {
    return img.PixelColor(x, img.Height() - 1 - yFromTop);
}

void BuildInputsPage(Page& p) {
    auto bar = p.Put<UI_MoreBar>(0, 0);
    bar->m_title->SetText("事件编辑");
    p.Caption(32, 140, "数值");
    p.Caption(32, 186, "滑动输入", 28, {0x22, 0x22, 0x22, 255});
    // For this and the two inputs below, Init comes before SetValue, and its two numbers enclose
    // the value: 42 in 0 to 100, 3 in 1 to 9, 120 in 0 to 200.
    auto slider = p.Put<UI_SliderInput>(448, 170);
    slider->Init(0, 100);
    slider->SetValue(42);
    p.Caption(32, 270, "步进输入", 28, {0x22, 0x22, 0x22, 255});
    auto step = p.Put<UI_AddSubInput>(408, 254);
    step->Init(1, 9);
    step->SetValue(3);
    p.Caption(32, 354, "数值输入", 28, {0x22, 0x22, 0x22, 255});
    auto num = p.Put<UI_NumInput>(488, 338);
    num->Init(0, 200);
    num->SetValue(120);

    p.Caption(32, 440, "文本");
    auto input = p.Put<UI_Input>(32, 476);
    input->SetSize(656, 72);
    input->setText("勇者的旅程");
    auto multi = p.Put<UI_MultiLineInput>(32, 572);
    multi->SetSize(656, 180);
    multi->setText("村长：欢迎来到小镇！\n北边的森林里有怪物出没，请小心。");

    p.Caption(32, 776, "引用与选择");
    auto ref = p.Put<UI_textBGLBtn>(32, 812);
    ref->setApath("hero_walk.png");
    auto none = p.Put<UI_textBGLBtn>(448, 812);
    none->SetSize(240, 72);
    none->setAnidata(-1);
    auto drop = p.Put<UI_DropdownList>(32, 908);
    ComboItems items;
    items.Add("01:勇者", "0");
    items.Add("02:法师", "1");
    // Fill comes before SelectId, which needs entries to choose from. Ids are stored as text but
    // selected by number, so SelectId(1) means the entry added with "1".
    drop->Fill(items);
    drop->SelectId(1);
    auto drop2 = p.Put<UI_DropdownList>(388, 908);
    drop2->Fill(items);
    drop2->SelectId(0);
    auto row = p.Put<UI_selectBtn>(0, 1010);
    row->setText("开始地图");
    row->m_n5->SetText("村庄入口");
    auto row2 = p.Put<UI_selectBtn>(0, 1106);
    row2->setText("背景音乐");
    row2->m_n5->SetText("无");
}

// The test samples fixed pixels of this page: (60, 190) must fall inside the green button, which
// covers x 32 to 231 and y 176 to 259, and (290, 190) inside the red one starting at x 260. Moving
// or shrinking either means changing those checks too.
void BuildButtonsPage(Page& p) {
    p.Band(0, 112, {0x2b, 0x7d, 0xe9, 255});
    auto top = p.Put<UI_TopBar>(0, 0);
    top->setText("显示文章");
    p.Caption(32, 140, "按钮");
    p.Put<UI_GreenBtn>(32, 176)->SetSize(200, 84);
    auto red = p.Put<UI_RedBtn>(260, 176);
    red->SetSize(200, 84);
    p.Put<UI_OrangeBtn>(488, 176)->SetSize(200, 84);
    p.Put<UI_textBGBtn>(32, 284)->SetSize(200, 84);
    p.Put<UI_WhiteBGBtn>(260, 284)->SetSize(428, 84);
    p.Put<UI_textBtn>(32, 392);
    p.Put<UI_OrangeTextBtn>(300, 392);

    p.Caption(32, 500, "选项");
    // Check boxes, radio buttons and switches appear in pairs, the first selected and the second
    // left as created, so both looks can be compared in one picture.
    auto check = p.Put<UI_CheckBtn>(32, 536);
    check->SetSelected(true);
    check->m_title->SetText("穿透");
    p.Put<UI_CheckBtn>(360, 536)->m_title->SetText("锁定朝向");
    auto r1 = p.Put<UI_RadioBtn>(32, 612);
    r1->SetSelected(true);
    r1->m_title->SetText("向上");
    p.Put<UI_RadioBtn>(360, 612)->m_title->SetText("向下");
    auto b1 = p.Put<UI_BGCheckBtn>(32, 696);
    b1->SetSelected(true);
    b1->m_title->SetText("第一页");
    p.Put<UI_BGCheckBtn>(252, 696)->m_title->SetText("第二页");
    auto t1 = p.Put<UI_TextCheckBtn>(472, 696);
    t1->SetSelected(true);
    auto on = p.Put<UI_NormalSwitch>(32, 796);
    on->SetSelected(true);
    p.Put<UI_NormalSwitch>(176, 796);
    p.Put<UI_RingtextBtn>(520, 780);

    p.Caption(32, 950, "标题栏与图标");
    p.Band(986, 112, {0x2b, 0x7d, 0xe9, 255});
    auto simple = p.Put<UI_SimpleBar>(0, 986);
    simple->m_title->SetText("设置");
    p.Band(1130, 112, {0x2b, 0x7d, 0xe9, 255});
    p.Put<UI_TrashButton>(16, 1138);
    p.Put<UI_SetButton>(128, 1138);
    p.Put<UI_RunButton>(240, 1138);
    p.Put<UI_DropButton>(352, 1154);
    p.Put<UI_PlusBtn>(600, 1138);
}

// The bar's page list and a drop-down, open.
std::shared_ptr<UI_DropdownList> BuildOpenPage(Page& p) {
    auto drop = p.Put<UI_DropdownList>(32, 1000);
    ComboItems items;
    for (const char* n : {"01:勇者", "02:法师", "03:弓手", "04:盗贼", "05:牧师"}) {
        // The id is the item count before this Add, so the five entries get "0" to "4", and
        // SelectId(2) below picks the third.
        items.Add(n, std::to_string(items.items.size()));
    }
    drop->Fill(items);
    drop->SelectId(2);
    auto bar = p.Put<UI_MoreBar>(0, 0);
    bar->m_title->SetText("职业");
    // Empties the list first, so it ends up with just the eight names added below.
    bar->m_moreList->SetNumItems(0);
    for (const char* n : {"角色", "职业", "物品", "武器", "防具", "敌人", "动画", "子弹"}) {
        auto* row = dynamic_cast<ui::Button*>(bar->m_moreList->AddItemFromPool());
        if (row) row->SetText(n);
    }
    // Switches the bar's controller instead of simulating a click; the third picture's checks on
    // the mask and the white rows depend on this state.
    bar->m_c1->SetSelectedIndex(1);
    // Returned unopened: the caller calls ShowDropdown once the page has been added to the root's
    // layer.
    return drop;
}

TEST(WidgetGalleryTest, SharedWidgetsOnThreePages) {
#if defined(__SANITIZE_ADDRESS__)
    // Stays in force until the test function returns, so allocations this thread makes in between,
    // the test's own included, are left out of leak reports.
    __lsan::ScopedDisabler driverAllocations;  // the GL driver's own, freed at unload
#endif
    engine::WindowOptions o;
    o.width = 720;
    o.height = 1280;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    auto window = engine::Window::Open(o, &error);
    // A machine that can't open a GL window skips the test instead of failing it.
    if (!window) GTEST_SKIP() << "no GL window: " << error;
    const std::string dir = VELLOMAR_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(dir);
    {
        // The inner block ends the app's life before window.reset() below.
        engine::App app;
        app.GetClock().SetFixedFrameTime(1.0 / 60);
        window->AttachTo(app);
        ui::Root::Inst().Attach(app);
        ui::Root::Inst().SetContentScale(720, 1280);
        // Declared after app, so it is destroyed before it, also when an ASSERT returns early. The
        // pages are declared later still and go first.
        struct Cleanup {
            ~Cleanup() {  // before the app and the GL context go
                ui::Root::Reset();
                ui::Timers::Reset();
                ui::Package::RemoveAllPackages();
                ui::Package::ClearPackageItemExtensions();
                SingleData::Reset();
            }
        } cleanup;
        // The package must be loaded and its view classes bound before the first Put creates a
        // widget.
        auto r = ui::Package::AddPackage((engine::Resources::Folder() / "UI/EventEditor").string());
        ASSERT_TRUE(r) << r.error;
        EventEditorBinder::BindAll();
        auto shoot = [&](const std::string& name) {
            const std::string path = dir + "/" + name;
            // Removes the picture of an earlier run, so a failed capture can't pass by loading the
            // old file. The request is then served by the single frame stepped next.
            std::filesystem::remove(path);
            window->RequestScreenshot(path);
            app.Step(1);
            EXPECT_TRUE(window->ScreenshotTaken()) << window->ScreenshotError();
            return engine::Image::Load(path);
        };

        Page inputs;
        BuildInputsPage(inputs);
        ui::Root::Inst().NormalLayer()->AddChild(inputs.Root());
        // At the fixed frame time, five frames advance the clock by about 83 ms before the frame
        // that is captured.
        app.Step(5);
        auto first = shoot("editor-widgets-inputs.png");
        ASSERT_TRUE(first);
        EXPECT_GT(At(*first, 700, 50).b, 0.8f) << "the bar's own blue background";
        // Takes the page off the layer so that it isn't drawn along with the next one.
        inputs.Root()->RemoveFromParent();

        Page buttons;
        BuildButtonsPage(buttons);
        ui::Root::Inst().NormalLayer()->AddChild(buttons.Root());
        app.Step(5);
        auto second = shoot("editor-widgets-buttons.png");
        ASSERT_TRUE(second);
        engine::Color green = At(*second, 60, 190);
        // The page background has green only about 0.02 above red, so a margin of 0.2 can't be met
        // by bare background.
        EXPECT_GT(green.g, green.r + 0.2f) << "the green button";
        engine::Color red = At(*second, 290, 190);
        EXPECT_GT(red.r, red.g + 0.3f) << "the red button";
        buttons.Root()->RemoveFromParent();

        Page open;
        auto drop = BuildOpenPage(open);
        ui::Root::Inst().NormalLayer()->AddChild(open.Root());
        drop->ShowDropdown();
        app.Step(5);
        auto third = shoot("editor-widgets-open.png");
        ASSERT_TRUE(third);
        // The bare background has a red value of about 0.93, so a reading below 0.6 shows that
        // something darker covers it.
        EXPECT_LT(At(*third, 40, 600).r, 0.6f) << "the mask behind the page list";
        EXPECT_GT(At(*third, 360, 150).r, 0.9f) << "the page list's white rows";
    }
    window.reset();
}

}  // namespace
