// Draws the HUD with each kind of text box, in portrait and in landscape, over
// a plain backdrop standing for the map, and saves them as
// test-output/runui-hud/<box>[_Land].png for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Scene.h"
#include "frame/UIRoot.h"
#include "screens/ScreenFixture.h"
#include "support/RunUIShotWindow.h"

namespace {

// Each pass of the loop builds a whole run for one orientation: window, data, fake world and
// running HUD. It then shows one box at a time, saves its picture and empties the queue before the
// next. No picture is compared with anything, and the test is skipped where no window opens.
TEST(HudShotsTest, EveryKindOfTextBoxIsDrawnInBothOrientations) {
    const std::filesystem::path dir = std::filesystem::path(VELLOMAR_TEST_OUTPUT_DIR) / "runui-hud";
    for (bool land : {false, true}) {
        std::string error;
        auto shots = testsupport::RunUIShotWindow::Open(land, &error);
        if (!shots) GTEST_SKIP() << "no GL window: " << error;
        ASSERT_TRUE(shots->PackageAdded()) << shots->PackageError();
        engine::Scene scene;
        // The screens' layers follow the game's orientation, as the game run turns them.
        UIRoot::Instance();
        if (land) UIRoot::ChangeToLand();
        // The world factory below holds a reference to this log, so the log must outlive every use
        // of the factory within the pass.
        screentest::WorldLog log;
        log.maps.maps[1] = MapInfoModel(8, 8, 0, 1, "", "");
        SingleData::system = std::make_shared<SystemModel>();
        SingleData::system->StartMapID = 1;
        SingleData::system->btnsc = {ButtonBind{1, 0, 0}, ButtonBind{2, 0, 0}};
        SingleData::system->menuSwitch = {true, true, true, true};  // the HP panel shows
        GameRunUICtrl::SetWorldFactory(
            [&log] { return std::make_unique<screentest::FakeWorld>(log); });
        auto backdrop = shots->Page();
        ui::Root::Inst().NormalLayer()->AddChild(backdrop);
        auto* hud = GameBaseUICtrl::CreateK<GameRunUICtrl>(GameRunUICtrl::Info{});
        StateManager::Instance()->Push(hud);
        shots->App().Step(2);
        ASSERT_TRUE(hud->isRunning());
        // The only variable, there for [v1] in the dialogue's text, so that the picture reads "You
        // carry 120 gold."
        SingleData::archve->variables = {120};
        hud->SetName("Aria");
        hud->SetLevel(2);
        hud->SetHp(45, 60);
        hud->ShowTimer("01:30");
        const std::string suffix = land ? "_Land" : "";
        struct Box {
            const char* name;
            std::function<void()> show;
        } boxes[] = {
            {"dialog",
             [&] {
                 hud->ShowDialog(2, true, "The shop sells fine swords. You carry [v1] gold.", 0,
                                 std::function<void()>(), true);
             }},
            {"bubble",
             [&] {
                 hud->ShowMini(core::Vec2{520, 700}, "Over here! Come and see!", 0, {}, true);
             }},
            {"choice",
             [&] {
                 hud->ShowOption(std::vector<std::string>{"Gladly!", "Not now.", "Tell me more"},
                                 [](int) {});
             }},
            {"number", [&] { hud->ShowInputText([](int) {}); }},
        };
        for (const Box& b : boxes) {
            b.show();
            if (std::string(b.name) == "number") hud->view->m_input->m_title->SetText("42");
            shots->Capture(dir / (std::string(b.name) + suffix + ".png"));
            // A box queued behind another would wait and miss its picture, so the queue is emptied
            // first. The number box gets a plain 1 before it is confirmed.
            while (!hud->Boxes().Queue().Empty()) {
                if (hud->Page() == 6) hud->view->m_input->m_title->SetText("1");
                hud->Boxes().Confirm();
            }
        }
        // The controller, the world factory and the UI root outlast the pass, so they are put back
        // before the next orientation. The factory must go here at the latest, since its lambda
        // refers to the log that ends with this pass.
        StateManager::DestroyOnQuit();
        GameInputUICtrl::Dispose();
        GameRunUICtrl::SetWorldFactory(nullptr);
        backdrop->Dispose();
        UIRoot::Reset();
    }
}

}  // namespace
