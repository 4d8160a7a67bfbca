/*
 * Plays the save and load screen with key input in both orientations and checks the slot file, the
 * slot labels, the toasts and the state stack afterwards. A plain state named like the HUD is
 * pushed first, so that a finished save has something to return to. The tests then open the screen
 * over it with a mode and a caption, and read the outcome back from disk or through the save data
 * server.
 */
#include "screens/save/GameSaveUICtrl.h"

#include "GameScreensFixture.h"
#include "data/JsonReader.h"
#include "screens/views/RunUIViews.h"
#include "screens/views/widgets/UI_MenuPanel.h"
#include "screens/views/widgets/UI_SavePanel.h"
#include "support/ExpectedWarnings.h"

namespace {

namespace fs = std::filesystem;

class SaveScreen : public GameScreens {
  protected:
    void SetUp() override {
        GameScreens::SetUp();
        if (!shots) return;
        // A stand-in for the HUD under the screen, found by its object name.
        StateManager::Instance()->Push(UState::Create("GameRunUICtrl"));
        Step(2);
    }
    GameSaveUICtrl* Open(GameSaveUICtrl::Info info) {
        auto* screen = GameBaseUICtrl::CreateK<GameSaveUICtrl>(info);
        StateManager::Instance()->Push(screen);
        Step(3);
        return screen;
    }
    std::shared_ptr<SaveDataServer> Labels() {
        return DataManager::Get<SaveDataServer>(Config::SavePath());
    }
};

TEST_P(SaveScreen, SavingIntoTheSecondSlotWritesSave11AndReturnsToTheHud) {
    save->gold = 77;
    auto* screen = Open({SaveMode::Save, GameSaveUICtrl::SaveString()});
    EXPECT_EQ(screen->view->m_tittle->Text(), SingleData::system->nlist[10]);
    Move(InputType::DOWN);
    EXPECT_EQ(screen->selected(), 1);
    Shoot("SaveScreen");
    Fire();
    // Rows count from 0, so one DOWN leads to slot 1. Reading its file back, not the save in
    // memory, proves that the gold reached the disk.
    auto stored = ReadJson<ArchiveModel>(testsupport::ReadText(SaveSlots::SlotPath(1)));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->gold, 77);
    EXPECT_NE(Labels()->Data()[1], "空");
    EXPECT_EQ(Labels()->Data()[0], "空");
    EXPECT_EQ(Top()->Object()->Name(), "GameRunUICtrl");
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back(), GameSaveUICtrl::kSaved);
}

TEST_P(SaveScreen, TheModeDecidesNotTheCaption) {
    // Both captions empty: with the old rule an empty caption read as "save".
    SingleData::system->nlist[10] = "";
    SingleData::system->nlist[11] = "";
    auto* load = Open({SaveMode::Load, ""});
    Fire();
    EXPECT_FALSE(fs::exists(SaveSlots::SlotPath(0))) << "a load screen never writes";
    EXPECT_EQ(Top(), load) << "an empty slot loads nothing";
    // Leaves the load screen, so that the next one opens over the HUD again.
    Menu();
    // A save screen captioned like a load screen still saves.
    Open({SaveMode::Save, "读档"});
    Fire();
    EXPECT_TRUE(fs::exists(SaveSlots::SlotPath(0)));
}

TEST_P(SaveScreen, AFailedSaveShowsAToastAndKeepsTheLabel) {
    support::ExpectWarnings(1);  // the data layer reports the slot it could not write
    // A directory with content now sits where the slot's file belongs, so the write cannot
    // succeed.
    fs::create_directories(fs::path(SaveSlots::SlotPath(0)) / "in-the-way");
    auto* screen = Open({SaveMode::Save, GameSaveUICtrl::SaveString()});
    Fire();
    EXPECT_EQ(Labels()->Data()[0], "空");
    EXPECT_EQ(Top(), screen) << "stays for another try";
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back(), GameSaveUICtrl::kSaveFailed);
    // The last toast alone would not show a success message sent before the failure, so the whole
    // list is searched.
    EXPECT_EQ(std::count(toasts.begin(), toasts.end(), GameSaveUICtrl::kSaved), 0);
}

INSTANTIATE_TEST_SUITE_P(Orientations, SaveScreen, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Land" : "Portrait"; });

}  // namespace
