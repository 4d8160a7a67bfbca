// Start-up: the run configuration chooses the editor or a game; the editor
// opens one project list after the permissions; a game shows its splash, reads
// its data and opens its title; the emoji table holds what the package holds.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "LaunchTestSupport.h"
#include "editor/events/palette/EventOpUIController.h"
#include "frame/BaseController.h"
#include "frame/views/EventEditorViews.h"
#include "runtime/launch/GameLaunch.h"
#include "screens/input/GameInputUICtrl.h"
#include "services/zip/PackedData.h"
#include "support/ExpectedWarnings.h"

namespace {

using LaunchTest = LaunchFixture;

// Covers a file that isn't there, one without content, one that doesn't parse, and valid JSON that
// isn't an object. In each case start-up must quit exactly once, with a message that names the
// file, and must keep no run state.
TEST_F(LaunchTest, AMissingOrDamagedRunConfigurationEndsTheRunWithAMessage) {
    const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
        {"missing", std::nullopt}, {"empty", ""},      {"blank", "  \n"}, {"not JSON", "{type: 1"},
        {"a list", "[1, 2]"},      {"a number", "42"}, {"null", "null"},  {"a text", "\"editor\""},
    };
    for (const auto& [what, text] : cases) {
        // Removed first, so that the missing case has no file at all; the other cases then write
        // their own.
        fs::remove(tree_ / "config.txt");
        if (text) Write("config.txt", *text);
        // All cases share one fixture, so the quits of the case before have to go before they are
        // counted.
        quits_.clear();
        Place();
        app_.Step(2);
        ASSERT_EQ(quits_.size(), 1u) << what;
        EXPECT_NE(quits_[0].find("config.txt"), std::string::npos) << what << ": " << quits_[0];
        EXPECT_FALSE(launch_->RunState()) << what;
        EXPECT_TRUE(permissions_.empty()) << what << ": nothing of the editor starts";
        EXPECT_TRUE(Screens().empty()) << what;
        // Takes the start component away at once, so that the next case runs with only its own.
        engine::SceneObject::DestroyImmediate(launch_->Object());
    }
}

// Type 1 chooses the editor. The answer is given twice, as a system may report a grant more than
// once; the second must add neither a project list nor another start of the analytics.
TEST_F(LaunchTest, TheEditorOpensOneProjectListWhateverHowOftenThePermissionsAreGranted) {
    Write("config.txt", R"({"type":1,"version":"1","s":0})");
    Place();
    app_.Step(1);
    // Set by the fixture's recorder when start-up asks for permissions. Calling it while empty
    // would throw, hence the ASSERT.
    ASSERT_TRUE(answer_);
    // The list runs in pairs: a permission, then the label shown for it.
    EXPECT_EQ(permissions_, (std::vector<std::string>{
                                "android.permission.WRITE_EXTERNAL_STORAGE", "存储",
                                "android.permission.REQUEST_INSTALL_PACKAGES", "安装未知应用"}));
    EXPECT_FALSE(Config::isGame);
    app_.Step(2);
    EXPECT_TRUE(Screens().empty()) << "nothing before the answer";
    answer_(true);
    app_.Step(2);
    answer_(true);
    app_.Step(2);
    EXPECT_EQ(Screens(), std::vector<std::string>{"ProjectListUIController"});
    EXPECT_TRUE(launch_->isrequest);
    EXPECT_EQ(analytics_, 1);
    EXPECT_TRUE(quits_.empty());
}

// A command line's edit opens its dialog from the palette's table; after a
// restart the palette was never shown, so start-up fills the table.
TEST_F(LaunchTest, TheEditorRegistersEveryCommandDialogBeforeThePaletteIsUsed) {
    // The table is static and could still hold what another test registered, which would hide a
    // start-up that fills nothing.
    EventOpUIController::ClearDialogs();
    Write("config.txt", R"({"type":1,"version":"1","s":0})");
    Place();
    app_.Step(1);
    // The palette has no instance yet, so the entries found below can only come from start-up.
    EXPECT_EQ(EventOpUIController::Existing(), nullptr);
    for (int i = 0; i < EventOpUIController::kEntries; ++i) {
        const bool registered = EventOpUIController::types[static_cast<std::size_t>(i)].has_value();
        // Each entry needs a dialog except the loop entry, which must have none.
        EXPECT_EQ(registered, i != EventOpUIController::kLoopEntry)
            << EventOpUIController::modelTypes[static_cast<std::size_t>(i)];
    }
    // The fixture's TearDown doesn't clear this table, so the test empties it itself.
    EventOpUIController::ClearDialogs();
}

// A refusal is an ordinary end and not an error: one quit with an empty message, exit status 0, no
// screen and no analytics.
TEST_F(LaunchTest, RefusedPermissionsQuitWithoutAScreenOrAFailure) {
    Write("config.txt", R"({"type":1,"version":"1","s":0})");
    Place();
    app_.Step(1);
    ASSERT_TRUE(answer_);
    answer_(false);
    app_.Step(2);
    EXPECT_EQ(quits_, std::vector<std::string>{""});
    EXPECT_TRUE(Screens().empty());
    EXPECT_EQ(analytics_, 0);
    EXPECT_EQ(Launch::ExitStatus(), 0);
}

// The text table and the layouts' texts (translated as components are made)
// switch together, before any editor screen exists.
TEST_F(LaunchTest, TheEditorSwitchesToEnglishUnlessTheLanguageIsChinese) {
    // The three Chinese names keep the original texts. Anything else turns to English, including a
    // language the system can't name.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"ChineseSimplified", false},
        {"ChineseTraditional", false},
        {"Chinese", false},
        {"English", true},
        {"Unknown", true},
    };
    Write("config.txt", R"({"type":1,"version":"1","s":0})");
    // Replaces the shipped table in this test's own tree with a single known text, so the expected
    // title doesn't hang on the shipped translations.
    Write("EnglishUI.xml", R"(<strings><component name="TopBar">
        <string name="title">Title</string></component></strings>)");
    for (const auto& [language, english] : cases) {
        // An English case leaves its texts in static tables, so both are put back before each
        // case; otherwise a Chinese case after it could pass or fail on what was left.
        EventConst::Reset();
        ui::Package::SetStringsSource(std::nullopt);
        Launch::Seams().languageOverride = language;
        Place();
        app_.Step(1);
        EXPECT_EQ(EventConst::NullStr, english ? "None" : "无") << language;
        // The bar is created only after the start step, since a component takes its translated
        // texts while it is made.
        auto bar = EventEditor::UI_TopBar::CreateInstance();
        ASSERT_TRUE(bar && bar->m_title) << language;
        EXPECT_EQ(bar->m_title->Text(), english ? "Title" : "标题") << language;
        engine::SceneObject::DestroyImmediate(launch_->Object());
        // The loaded packages outlive the start component, so they are dropped here for the next
        // case to begin without them.
        ui::Package::RemoveAllPackages();
        ui::Package::ClearPackageItemExtensions();
    }
}

TEST_F(LaunchTest, TheEmojiTableHoldsExactlyTheCodePointsThePackageHasItemsFor) {
    fs::remove_all(tree_ / "UI/EmojiRes");
    Write("UI/EmojiRes/package.json", R"({"id":"emojitst","name":"EmojiRes","items":[
        {"id":"a0","name":"1f600","type":"image","file":"1f600.png"},
        {"id":"a3","name":"1f603","type":"image","file":"1f600.png"},
        {"id":"b6","name":"1f636","type":"image","file":"1f600.png"},
        {"id":"c7","name":"1f637","type":"image","file":"1f600.png"},
        {"id":"d1","name":"1F601","type":"image","file":"1f600.png"},
        {"id":"e0","name":"smile","type":"image","file":"1f600.png"}]})");
    // All six items name the same picture, so one file is enough.
    fs::copy(kShipped / "UI/EmojiRes/1f600.png", tree_ / "UI/EmojiRes/1f600.png");
    Write("config.txt", R"({"type":4,"version":"1","s":0})");
    Place();
    app_.Step(1);
    ASSERT_TRUE(SingleData::Emojies);
    const SingleData::EmojiTable expected = {
        {0x1F600, "ui://emojitsta0"}, {0x1F603, "ui://emojitsta3"}, {0x1F636, "ui://emojitstb6"}};
    EXPECT_EQ(*SingleData::Emojies, expected);
}

TEST_F(LaunchTest, TheShippedEmojiPackageFillsTheWholeTable) {
    Write("config.txt", R"({"type":4,"version":"1","s":0})");
    Place();
    app_.Step(1);
    ASSERT_TRUE(SingleData::Emojies);
    // Both ends belong to the range, hence the 1; a shipped package that lacks even one picture
    // makes the table too short.
    EXPECT_EQ(SingleData::Emojies->size(),
              std::size_t(Launch::kLastEmoji - Launch::kFirstEmoji + 1));
}

// Type 4 counts as a game but reads no data and opens no title, so the splash is the only thing to
// watch.
TEST_F(LaunchTest, ABackupArchivesConfigurationShowsOnlyTheSplashWhichRemovesItself) {
    Write("config.txt", R"({"type":4,"version":"1","s":0})");
    Place();
    app_.Step(1);
    EXPECT_TRUE(Config::isGame);
    ASSERT_TRUE(launch_->Splash());
    EXPECT_EQ(launch_->Splash()->Parent(), UIRoot::PopupRoot());
    // At the fixture's 0.05 s a frame, 54 frames make 2.7 s and the 6 after them complete 3.0 s,
    // counted from the step that brought the splash up.
    app_.Step(54);  // 2.7 s
    EXPECT_TRUE(launch_->Splash()) << "still fading";
    app_.Step(6);  // 3.0 s
    EXPECT_FALSE(launch_->Splash());
    EXPECT_TRUE(Screens().empty());
    EXPECT_TRUE(packedReads_.empty());
}

// A portrait packed game reads "data.byte" a frame after the start step; a
// landscape one turns first (three frames) and reads a frame after its splash.
TEST_F(LaunchTest, APackedGameReadsItsDataAfterTheOrientationSteps) {
    struct Case {
        int s;
        long long splashFrame;
        long long readFrame;
    };
    // In portrait the splash comes in frame 1 and the read in frame 2. In landscape the turn moves
    // both back by three frames, to 4 and 5.
    for (const Case c : {Case{0, 1, 2}, Case{1, 4, 5}}) {
        Write("config.txt", R"({"type":2,"version":"1","s":)" + std::to_string(c.s) + "}");
        packedReads_.clear();
        // The start step runs in the first frame after Place, so with the count at zero that frame
        // is number 1.
        frame_ = 0;
        Place();
        long long splashAt = -1;
        // Eight frames reach past the later read at 5, so a second read would show up as another
        // entry in the list.
        for (int i = 0; i < 8; ++i) {
            app_.Step(1);
            // Keeps the first frame that has a splash; later frames leave the value alone.
            if (splashAt < 0 && launch_->Splash()) splashAt = frame_;
        }
        EXPECT_EQ(splashAt, c.splashFrame) << "s " << c.s;
        EXPECT_EQ(packedReads_, std::vector<long long>{c.readFrame}) << "s " << c.s;
        EXPECT_EQ(packedPath_, "data.byte");
        EXPECT_EQ(Config::isLand, c.s == 1);
        EXPECT_EQ(UIRoot::IsLand(), c.s == 1);
        // The recorder keeps the loader's finish callback and this test doesn't call it, so the
        // data never arrives and the title must not open.
        EXPECT_TRUE(Screens().empty()) << "the title waits for the data";
        engine::SceneObject::DestroyImmediate(launch_->Object());
        // The landscape flags are static; they are put back so that a case starts in portrait.
        UIRoot::Reset();
        Config::isLand = false;
    }
}

TEST_F(LaunchTest, APlainGameReadsItsProjectFromThePackageAssetsAndOpensItsTitle) {
    // The pictures without a graphics context, and the title music this tree leaves out.
    support::ExpectWarnings(5);
    AddTemplateGame();
    Write("config.txt", R"({"type":3,"version":"1","s":0})");
    Place();
    app_.Step(1);
    // A plain game's data is there at the end of the start step itself, with no callback to wait
    // for; the title follows one frame later.
    ASSERT_TRUE(SingleData::system);
    EXPECT_EQ(SingleData::system->GameName, "NewProject");
    ASSERT_TRUE(SingleData::roles);
    EXPECT_EQ(SingleData::roles->at(0).name, "Aren");
    app_.Step(1);
    EXPECT_EQ(Screens(), std::vector<std::string>{"GameTittleUICtrl"});
    EXPECT_TRUE(launch_->Splash()) << "the splash lies over the title";
}

// The title comes up under the splash and takes keys at once; a game started or
// loaded from under it takes the splash away, so play never begins under a
// fading picture. While the title stays on top, the splash keeps its time.
TEST_F(LaunchTest, TheSplashGoesOnceAScreenReplacesTheTitleOnTop) {
    // A bare screen with an empty view, just enough to cover the title on the stack.
    struct Blank : BaseController {
        void OnInit() override {
            mview = std::make_shared<ui::Component>();
            BaseController::OnInit();
        }
    };
    // The pictures without a graphics context, and the title music this tree leaves out.
    support::ExpectWarnings(5);
    AddTemplateGame();
    Write("config.txt", R"({"type":3,"version":"1","s":0})");
    Place();
    app_.Step(2);
    ASSERT_EQ(Screens(), std::vector<std::string>{"GameTittleUICtrl"});
    app_.Step(20);  // 1.1 s: the splash is fading
    ASSERT_TRUE(launch_->Splash());
    // Any screen on top of the title will do; it stands here for a game that was started or
    // loaded.
    StateManager::Instance()->Push(BaseController::CreateK<Blank>());
    app_.Step(2);
    // Only 24 frames, or 1.2 s, have passed, while the splash left alone lasts 3.0 s. So it is the
    // new screen that took it away.
    EXPECT_FALSE(launch_->Splash());
    EXPECT_EQ(Screens().size(), 2u) << "the title under the new screen";
}

TEST_F(LaunchTest, APackedGameOpensItsTitleFromTheUnpackedData) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(kShipped / "NewProject" / "data"))
        files.push_back(entry.path().string());
    // Pack's result tests false when the archive was written; anything else ends the test before
    // the game starts.
    ASSERT_FALSE(PackedData::Pack(files, (tree_ / "data.byte").string()));
    Write("config.txt", R"({"type":2,"version":"1","s":0})");
    // The fixture has put a recorder in place of the loader. This test needs the real one, so that
    // data.byte is truly unpacked.
    Launch::Seams().loadPackedData = Launch::DefaultSeams().loadPackedData;
    Place();
    app_.Step(2);
    // The archive is unpacked by workers, and the result takes effect in a frame of the app. Each
    // turn waits for the workers and then steps once; the limit of 100 makes a load that never
    // ends fail the check below instead of hanging.
    for (int i = 0; i < 100 && Screens().empty(); ++i) {
        PackedData::WaitForWorkers();
        app_.Step(1);
    }
    EXPECT_EQ(Screens(), std::vector<std::string>{"GameTittleUICtrl"});
    ASSERT_TRUE(SingleData::system);
    EXPECT_EQ(SingleData::system->GameName, "NewProject");
    ASSERT_TRUE(SingleData::enemys);
    EXPECT_EQ(SingleData::enemys->size(), 2u);
}

TEST_F(LaunchTest, AToastBeforeTheGamesInterfaceExistsIsDroppedAndTheGameGoesOn) {
    support::ExpectWarnings(7);  // with the title music this tree leaves out
    AddTemplateGame();
    // Has to follow AddTemplateGame: the damaged text overwrites the copied file, whereas copying
    // onto a file already there would throw.
    Write("data/items.json", "{ damaged");
    Write("config.txt", R"({"type":3,"version":"1","s":0})");
    Place();
    app_.Step(2);
    EXPECT_EQ(Screens(), std::vector<std::string>{"GameTittleUICtrl"});
    // The pop-up layer holds the splash, the game's on-screen controller and no toast.
    ui::Component* layer = UIRoot::PopupRoot();
    // Two children exactly: a toast kept for later would be a third.
    ASSERT_EQ(layer->NumChildren(), 2);
    EXPECT_EQ(layer->GetChildAt(0), launch_->Splash());
    ASSERT_NE(GameInputUICtrl::Existing(), nullptr);
    EXPECT_EQ(layer->GetChildAt(1), GameInputUICtrl::Existing()->view.get());
}

// The command line's test play: the editor reads the project and runs its
// game over a stand-in of the map editor, as the map editor's run button does,
// and the end of the run comes back to that stand-in.
TEST_F(LaunchTest, ATestPlayFromTheCommandLineRunsOverAMapEditorStandIn) {
    support::ExpectWarnings(2);  // the title picture without a graphics context
    const fs::path project = tree_ / "Hero";
    // A copy in the test's tree, so that the run works on its own project and not on the shipped
    // files.
    fs::copy(kShipped / "NewProject", project, fs::copy_options::recursive);
    Write("config.txt", R"({"type":1,"version":"1","s":0})");
    // Set before Place, so that start-up finds the request when it runs. The number picks the map:
    // 2 leads to data/map2.json in the project's folder.
    Launch::TestPlayRequest() = Launch::TestPlay{project.string(), 2};
    Place();
    app_.Step(1);
    ASSERT_TRUE(answer_);
    answer_(true);
    app_.Step(2);
    EXPECT_EQ(Screens(), (std::vector<std::string>{"MapEditorUIController", "GameTittleUICtrl"}));
    EXPECT_TRUE(quits_.empty());
    // A test play runs the game while the program stays the editor: isDebug is set and isGame
    // isn't.
    EXPECT_TRUE(Config::isDebug);
    EXPECT_FALSE(Config::isGame);
    EXPECT_FALSE(Config::isLand) << "the template's portrait switch is on";
    EXPECT_EQ(Config::ProjectPath, project.string());
    EXPECT_EQ(Config::MapPath, project.string() + "/data/map2.json");
    ASSERT_TRUE(SingleData::system);
    EXPECT_EQ(SingleData::system->GameName, "NewProject");
    EXPECT_EQ(analytics_, 1);
    const std::string dump = app_.GetStateDump().Section("run");
    EXPECT_NE(dump.find("testplay " + project.string() + " map 2\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("quit none\n"), std::string::npos) << dump;

    GameLaunch::Quit();
    app_.Step(2);
    EXPECT_EQ(Screens(), std::vector<std::string>{"MapEditorUIController"});
    EXPECT_FALSE(Config::isDebug);
    const std::string after = app_.GetStateDump().Section("run");
    // The dump now names the way the run ended, where it said "quit none" before.
    EXPECT_NE(after.find("quit testplay frame "), std::string::npos) << after;
}

TEST_F(LaunchTest, TheDumpListsEveryToastSinceTheStart) {
    Write("config.txt", R"({"type":1,"version":"1","s":0})");
    Place();
    app_.Step(1);
    // All twelve come within one frame, with none of them shown for its time, and the dump must
    // still list each one, oldest first.
    for (int i = 1; i <= 12; ++i) PopupManager::ShowMessage("toast " + std::to_string(i), false);
    std::string expected;
    for (int i = 1; i <= 12; ++i) expected += "toast " + std::to_string(i) + "\n";
    EXPECT_EQ(app_.GetStateDump().Section("toasts"), expected);
}

TEST_F(LaunchTest, ATestPlayOfAMissingProjectOrMapEndsTheRunWithAMessage) {
    const fs::path project = tree_ / "Hero";
    fs::copy(kShipped / "NewProject", project, fs::copy_options::recursive);
    const std::vector<std::tuple<const char*, std::string, int, std::string>> cases = {
        {"no project", (tree_ / "Empty").string(), 0, "no project in "},
        {"no such map", project.string(), 99, "has no map 99"},
        {"a published game", project.string(), 0, "needs the editor's install"},
    };
    // The folder exists but is empty, so this case tests for a missing project and not for a
    // missing folder.
    fs::create_directories(tree_ / "Empty");
    for (const auto& [what, folder, map, message] : cases) {
        const bool game = std::string(what) == "a published game";
        Write("config.txt",
              game ? R"({"type":3,"version":"1","s":0})" : R"({"type":1,"version":"1","s":0})");
        quits_.clear();
        Launch::TestPlayRequest() = Launch::TestPlay{folder, map};
        Place();
        app_.Step(1);
        // A published game asks for no permissions, so there is no answer to give and start-up
        // goes on by itself.
        if (!game) {
            ASSERT_TRUE(answer_) << what;
            answer_(true);
        }
        app_.Step(2);
        ASSERT_EQ(quits_.size(), 1u) << what;
        EXPECT_NE(quits_[0].find(message), std::string::npos) << what << ": " << quits_[0];
        EXPECT_FALSE(Config::isDebug) << what;
        for (const auto& screen : Screens())
            EXPECT_NE(screen, "GameTittleUICtrl") << what << ": no game runs";
        engine::SceneObject::DestroyImmediate(launch_->Object());
        // Cleared so that the ASSERT above sees the next case's own request and not a callback
        // left by the start component just destroyed.
        answer_ = nullptr;
    }
}

}  // namespace
