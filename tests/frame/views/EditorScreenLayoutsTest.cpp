// What the screens built on the project list, map list and map editor layouts
// rely on: the bar's buttons choose the layer and the tool by themselves, the
// pop pages show their pop, and the map editor's zones sit where its touch
// handling looks for them. The same screens are drawn in their other states to
// test-output/editor-screens/ for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "data/SingleData.h"
#include "engine/App.h"
#include "engine/Resources.h"
#include "engine/Window.h"
#include "frame/views/EventEditorBinder.h"
#include "frame/views/EventEditorViews.h"
#include "ui/List.h"
#include "ui/Root.h"
#include "ui/Timers.h"

namespace {

using namespace EventEditor;

// The UI root, timers, packages and SingleData are reached through static calls, so state left by
// one test would be seen by the next in the same process. The fixture clears it on both sides of
// each test and loads the editor package afresh.
class EditorScreenLayoutsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Reset();
        auto r = ui::Package::AddPackage((engine::Resources::Folder() / "UI/EventEditor").string());
        // A fatal failure here makes gtest skip the test body, so the tests can take the package
        // as loaded. TearDown still runs.
        ASSERT_TRUE(r) << r.error;
        // Has to follow Reset, which clears the package item extensions, and come before the first
        // CreateInstance.
        EventEditorBinder::BindAll();
    }
    void TearDown() override { Reset(); }
    // Static so that the local Cleanup struct in the drawing test can call it without a fixture
    // object.
    static void Reset() {
        ui::Root::Reset();
        ui::Timers::Reset();
        ui::Package::RemoveAllPackages();
        ui::Package::ClearPackageItemExtensions();
        SingleData::Reset();
    }
};

TEST_F(EditorScreenLayoutsTest, TheMapEditorBarsButtonsChooseTheLayerAndTheTool) {
    auto bar = UI_EditorBar::CreateInstance();
    ASSERT_NE(bar, nullptr) << ui::Package::LastError();
    struct Case {
        const char* what;
        // Plain pointers into the bar's tree, so the bar must stay alive as long as the table is
        // used.
        ui::Button* button;
        ui::Controller* controller;
        int page;
    };
    // Out of order, so a button bound to its neighbour's page shows.
    const Case cases[] = {
        {"event layer", bar->m_eventBtn, bar->m_c1, 3},
        {"layer 2", bar->m_2, bar->m_c1, 1},
        {"layer 3", bar->m_3, bar->m_c1, 2},
        {"layer 1", bar->m_1, bar->m_c1, 0},
        {"eraser", bar->m_n80, bar->m_c2, 2},
        {"pen", bar->m_n78, bar->m_c2, 0},
        {"rectangle", bar->m_n79, bar->m_c2, 1},
    };
    // The pages asked for run 3, 1, 2, 0 on m_c1, then 2, 0, 1 on m_c2, so after the first click
    // on each controller the next has to change its page. The test adds no click listener, so the
    // change must come from the layout's own binding.
    for (const Case& c : cases) {
        c.button->FireClick();
        EXPECT_EQ(c.controller->SelectedIndex(), c.page) << c.what;
        EXPECT_TRUE(c.button->Selected()) << c.what;
    }
    // The current tool's icon follows the tool page, whoever sets it.
    for (int page = 0; page < 3; ++page) {
        // Set from code here, not by a click, to check the link in the other direction: from the
        // controller back to the buttons and icons.
        bar->m_c2->SetSelectedIndex(page);
        EXPECT_EQ(bar->m_n72->InternalVisible(), page == 0) << page;
        EXPECT_EQ(bar->m_n73->InternalVisible(), page == 1) << page;
        EXPECT_EQ(bar->m_n74->InternalVisible(), page == 2) << page;
        // Exactly one button may be selected. On page 1 the three comparisons read false == false,
        // true == true, false == false; a second selected button would break one of them.
        EXPECT_TRUE(bar->m_n78->Selected() == (page == 0) &&
                    bar->m_n79->Selected() == (page == 1) && bar->m_n80->Selected() == (page == 2))
            << "tool buttons out of step on page " << page;
    }
    // The tool pop starts closed, and closing a group hides its buttons.
    EXPECT_FALSE(bar->m_n78->InternalVisible());
    // Checked before the group is closed, so that the hidden result afterwards can only come from
    // the group.
    EXPECT_TRUE(bar->m_1->InternalVisible());
    bar->m_normal->SetVisible(false);
    EXPECT_FALSE(bar->m_1->InternalVisible());
    EXPECT_FALSE(bar->m_n72->InternalVisible());  // the tool icon is inside the bar's content
}

TEST_F(EditorScreenLayoutsTest, EachPopPageShowsItsPopAndMaskWithTheRowsTheScreenCounts) {
    auto projects = UI_ProjectList::CreateInstance();
    auto maps = UI_MapListPanel::CreateInstance();
    auto editor = UI_MapEditPanel::CreateInstance();
    ASSERT_TRUE(projects && maps && editor) << ui::Package::LastError();
    struct Case {
        const char* screen;
        ui::Controller* controller;
        int popPage;
        // Everything that must be visible on popPage and hidden on each other page of the
        // controller.
        std::vector<ui::Object*> pop;
        ui::List* rows;
        int rowCount;  // the screens act on the tapped row's index
    };
    const Case cases[] = {
        {"project list",
         projects->m_c1,
         1,
         {projects->m_mask, projects->m_n11, projects->m_optionPop},
         projects->m_optionPop,
         2},
        {"map list",
         maps->m_c1,
         1,
         {maps->m_mask, maps->m_n18, maps->m_optionPop},
         maps->m_optionPop,
         3},
        {"map editor",
         editor->m_c2,
         2,
         {editor->m_mask, editor->m_n22, editor->m_optionpop, editor->m_info},
         editor->m_optionpop,
         5},
    };
    for (const Case& c : cases) {
        // Nothing here has called SetNumItems, so this counts the rows the layout itself brings.
        EXPECT_EQ(c.rows->NumItems(), c.rowCount) << c.screen;
        // Goes through all the pages, not just the pop's: for the map editor the mask must show on
        // page 2 and be gone on pages 0 and 1, where it would lie over the screen.
        for (int page = 0; page < c.controller->PageCount(); ++page) {
            c.controller->SetSelectedIndex(page);
            for (ui::Object* o : c.pop)
                EXPECT_EQ(o->InternalVisible(), page == c.popPage)
                    << c.screen << ": " << o->name << " on page " << page;
        }
    }
}

TEST_F(EditorScreenLayoutsTest, TheMapEditorsZonesSitWhereItsTouchHandlingLooks) {
    auto panel = UI_MapEditPanel::CreateInstance();
    ASSERT_NE(panel, nullptr) << ui::Package::LastError();
    // A pointer below y 1092 is over the templates, below 1182 over the delete
    // zone; the palette holds at least 542 pixels of tiles.
    EXPECT_GE(panel->m_elist->Y(), 1092);
    // Together with the check above, this keeps the template list inside a strip 90 pixels high,
    // from 1092 to 1182, so it cannot reach into the delete zone.
    EXPECT_LE(panel->m_elist->Y() + panel->m_elist->Height(), 1182);
    EXPECT_EQ(panel->m_n32->Y(), 1182);
    // The delete zone has to reach the bottom of the 1280 high page, leaving no strip below it.
    EXPECT_GE(panel->m_n32->Y() + panel->m_n32->Height(), 1280);
    EXPECT_EQ(panel->m_tileset->Height(), 542);
    // With a height of 542 the palette can start no lower than y 738.
    EXPECT_LE(panel->m_tileset->Y() + panel->m_tileset->Height(), 1280);
    // The delete zone and the dummy start hidden; the drag picture further down turns both on by
    // hand.
    EXPECT_FALSE(panel->m_del->Visible());
    EXPECT_FALSE(panel->m_dummy->Visible());
    ASSERT_NE(panel->m_t0, nullptr);
    // The map shows through everything between the bar and the palette.
    const float top = panel->m_top->Y() + panel->m_top->Height();
    for (int i = 0; i < panel->NumChildren(); ++i) {
        ui::Object* o = panel->GetChildAt(i);
        if (!o->InternalVisible() || o == panel->m_top) continue;
        // Touching edges do not count as overlap. If the bar ended at 100 and the palette began at
        // 738, a child from 700 to 760 would cover the map, while one from 738 down would not.
        const bool overMap = o->Y() < panel->m_tileset->Y() && o->Y() + o->Height() > top;
        EXPECT_FALSE(overMap) << o->name << " covers the map";
    }
}

TEST_F(EditorScreenLayoutsTest, ScreensAreDrawnInTheirOtherStates) {
#if defined(__SANITIZE_ADDRESS__)
    // Covers allocations made on this thread until the test returns, so leaks of the test's own
    // code are not reported here either.
    __lsan::ScopedDisabler driverAllocations;  // the GL driver's own, freed at unload
#endif
    engine::WindowOptions o;
    o.width = 720;
    o.height = 1280;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    auto window = engine::Window::Open(o, &error);
    if (!window) GTEST_SKIP() << "no GL window: " << error;
    const std::filesystem::path dir =
        std::filesystem::path(VELLOMAR_TEST_OUTPUT_DIR) / "editor-screens";
    std::filesystem::create_directories(dir);
    {
        engine::App app;
        // Makes animation time independent of the machine's speed: each step counts as 1/60
        // second.
        app.GetClock().SetFixedFrameTime(1.0 / 60);
        window->AttachTo(app);
        ui::Root::Inst().Attach(app);
        ui::Root::Inst().SetContentScale(720, 1280);
        // Locals are destroyed in reverse order, so being declared after the app makes this run
        // while the app still exists, even when the block is left early.
        struct Cleanup {
            ~Cleanup() { Reset(); }  // before the app and the GL context go
        } cleanup;
        auto shot = [&](const std::string& name, std::shared_ptr<ui::Component> view,
                        const std::function<void()>& state) {
            // A fatal failure leaves only this lambda, so a screen that cannot be built does not
            // stop the later ones from being drawn.
            ASSERT_NE(view, nullptr) << name << ": " << ui::Package::LastError();
            auto page = std::make_shared<ui::Component>();
            page->SetSize(720, 1280);
            auto bg = std::make_shared<ui::Graph>();
            bg->DrawRect(720, 1280, 0, {0, 0, 0, 0}, {0x55, 0x6b, 0x4f, 255});  // a "map"
            page->AddChild(bg);
            page->AddChild(view);
            ui::Root::Inst().NormalLayer()->AddChild(page);
            // Runs after the null check and with the view already on the root, so the state
            // lambdas can use the views they capture.
            state();
            // Thirty steps of 1/60 second give half a second of animation.
            app.Step(30);  // gear tweens settle
            const std::string path = (dir / (name + ".png")).string();
            // An image from an earlier run would otherwise stay behind and pass for a new one if
            // this shot failed.
            std::filesystem::remove(path);
            // The request is only noted here; the frame stepped next takes the picture, so the
            // result is checked after it.
            window->RequestScreenshot(path);
            app.Step(1);
            EXPECT_TRUE(window->ScreenshotTaken()) << name << ": " << window->ScreenshotError();
            // A page left in the layer would show up in the next picture.
            page->RemoveFromParent();
            page->Dispose();
        };
        auto projects = UI_ProjectList::CreateInstance();
        shot("ProjectList-rows", projects, [&] {
            // Set before SetNumItems, which fills the rows through it. The index starts at 0, so
            // the three rows are numbered 1 to 3 and show 1, 4 and 7 hours.
            projects->m_projectList->itemRenderer = [](int i, ui::Object* o) {
                auto* row = dynamic_cast<UI_ProjectListItem*>(o);
                row->m_title->SetText("勇者之旅 " + std::to_string(i + 1));
                row->m_path->SetText("/home/me/Vellomar/quest" + std::to_string(i + 1));
                row->m_create->SetText("创作日期 2026/12/0" + std::to_string(i + 1));
                row->m_timer->SetText("创作时长 " + std::to_string(3 * i + 1) + "小时");
            };
            projects->m_projectList->SetNumItems(3);
            projects->m_n10->SetVisible(false);
        });
        // A new instance, since shot has disposed the page that held the previous one; this also
        // keeps one state from leaking into the next.
        auto pop = UI_ProjectList::CreateInstance();
        shot("ProjectList-option", pop, [&] { pop->m_c1->SetSelectedIndex(1); });
        auto maps = UI_MapListPanel::CreateInstance();
        shot("MapListPanel-option", maps, [&] {
            maps->m_mapList->itemRenderer = [](int i, ui::Object* o) {
                auto* row = dynamic_cast<UI_MapInfoItem*>(o);
                row->m_title->SetText("Map" + std::to_string(i + 1));
                row->m_start->SetVisible(i == 0);
            };
            maps->m_mapList->SetNumItems(4);
            maps->m_tip->SetVisible(false);
            maps->m_c1->SetSelectedIndex(1);
        });
        auto tool = UI_MapEditPanel::CreateInstance();
        shot("MapEditPanel-toolpop", tool, [&] {
            tool->m_top->m_toolpop->SetVisible(true);
            tool->m_top->m_normal->SetVisible(false);
            // Page 1 is the rectangle tool.
            tool->m_top->m_c2->SetSelectedIndex(1);
        });
        auto events = UI_MapEditPanel::CreateInstance();
        shot("MapEditPanel-events", events, [&] {
            // The bar and the panel each have their own m_c1, so both are set: page 3 is the bar's
            // event layer.
            events->m_top->m_c1->SetSelectedIndex(3);
            events->m_c1->SetSelectedIndex(1);
            events->m_elist->itemRenderer = [](int i, ui::Object* o) {
                static_cast<ui::Button*>(o)->SetText("模板" + std::to_string(i + 1));
            };
            events->m_elist->SetNumItems(4);
        });
        auto held = UI_MapEditPanel::CreateInstance();
        shot("MapEditPanel-option", held, [&] {
            // Static, so the renderer can read it without a capture. It must hold at least as many
            // captions as the rows set below, since the index is not checked.
            static const char* captions[] = {"设为起点", "复制", "粘贴", "删除", "剪切"};
            held->m_optionpop->itemRenderer = [](int i, ui::Object* o) {
                static_cast<ui::Button*>(o)->SetText(captions[i]);
            };
            held->m_optionpop->SetNumItems(5);
            held->m_info->SetText("(12, 7)");
            held->m_c2->SetSelectedIndex(2);
        });
        auto drag = UI_MapEditPanel::CreateInstance();
        shot("MapEditPanel-drag", drag, [&] {
            drag->m_top->m_c1->SetSelectedIndex(3);
            drag->m_c1->SetSelectedIndex(1);
            drag->m_c2->SetSelectedIndex(1);
            drag->m_elist->SetVisible(false);
            drag->m_n29->SetVisible(true);
            drag->m_del->SetVisible(true);
            drag->m_dummy->SetVisible(true);
            // At y 600 the dummy hangs over the map, well above the delete zone at 1182.
            drag->m_dummy->SetXY(300, 600);
        });
        auto tiles = UI_TileSetPanel::CreateInstance();
        shot("TileSetPanel-four", tiles, [&] {
            tiles->m_c1->SetSelectedIndex(1);
            tiles->m_tileList->itemRenderer = [](int i, ui::Object* o) {
                static_cast<ui::Button*>(o)->SetText("图块 " + std::to_string(i + 1));
            };
            tiles->m_tileList->SetNumItems(3);
            tiles->m_pass_layer_list->itemRenderer = [](int i, ui::Object* o) {
                // The icons repeat after sixteen: rows 0 to 15 use pass0 to pass15, and rows 16 to
                // 23 use pass0 to pass7 again.
                static_cast<ui::Button*>(o)->SetIcon("ui://glvlvwg8pass" + std::to_string(i % 16));
            };
            tiles->m_pass_layer_list->SetNumItems(24);
        });
        auto settings = UI_SettingPanel::CreateInstance();
        shot("SettingPanel-rows", settings, [&] {
            static const char* rows[] = {"",          "检查更新", "留言簿",           "作品展示",
                                         "帮助/素材", "",         "数据备份(升级时)", "清除缓存",
                                         "",          "工具"};
            settings->m_btns->itemRenderer = [](int i, ui::Object* o) {
                auto* row = dynamic_cast<UI_LongButton*>(o);
                row->m_title->SetText(rows[i]);
                // A caption that ends at its first byte marks a separator: the row goes to page 1
                // and m_n12 is hidden.
                const bool separator = rows[i][0] == 0;
                row->m_c1->SetSelectedIndex(separator ? 1 : 0);
                row->m_n12->SetVisible(!separator);
            };
            // Must not exceed the ten captions in the table, which the renderer indexes directly.
            settings->m_btns->SetNumItems(10);
        });
    }
    // Closed only now that the app attached to it and the views drawn in it are gone.
    window.reset();
}

}  // namespace
