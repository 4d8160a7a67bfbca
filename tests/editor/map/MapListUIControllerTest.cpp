/*
 * Tests the project's map list from opening to closing: the version question and its backup, the
 * editing time, creating, duplicating and deleting maps, and telling taps from long presses. A
 * test first changes the project's files where it needs to, then calls Open(), so that the screen
 * finds them when it loads. It acts through the helpers of MapListTest and reads the outcome from
 * the view, the files on disk and the recorders of the base fixture. Helpers step the app after
 * most actions, because screens open and close over several frames.
 */
#include "editor/map/MapListUIController.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <nlohmann/json.hpp>

#include "MapScreensTestSupport.h"
#include "data/EventConst.h"
#include "frame/views/widgets/UI_Input.h"
#include "frame/views/widgets/UI_SliderInput.h"
#include "support/ExpectedWarnings.h"
#include "support/UiPress.h"
#include "ui/List.h"

namespace {

using namespace maptest;

// Stands for the publishing screen: its answer is given by the test.
class BackupScreen : public BaseController {
  protected:
    // The type and an empty view are set before the base OnInit() runs; keep that order. The view
    // needs no buttons, since the test answers through the callback it was given.
    void OnInit() override {
        uiType = UIType::Pop;
        mview = std::make_shared<ui::Component>();
        BaseController::OnInit();
    }
};

// A whole screen over the list, as the map editor a tap opens is.
class CoverScreen : public BaseController {
  protected:
    // Differs from BackupScreen in its type alone: Normal instead of Pop.
    void OnInit() override {
        uiType = UIType::Normal;
        mview = std::make_shared<ui::Component>();
        BaseController::OnInit();
    }
};

class MapListTest : public MapScreenTest {
  protected:
    // Moves the entry into the controller, then runs six frames, 0.3 s at 0.05 s each, to let the
    // screen open. A version question is on show after that and still unanswered.
    MapListUIController* Open(ProjectListItemModel entry) {
        screen_ = BaseController::CreateK<MapListUIController>(std::move(entry));
        StateManager::Instance()->Push(screen_);
        app_.Step(6);
        return screen_;
    }
    MapListUIController* Open() { return Open(Entry()); }
    // The question the map list asked, wherever on the stack it was placed.
    NormalDialogUIController* Question() {
        // Searches from the bottom of the stack up and returns the first running dialog, or null
        // if there is none, which is how a test proves that nothing was asked. The stack itself
        // may be null, hence the test before Count().
        UStateStack* stack = StateManager::Instance()->stack();
        for (int i = 0; stack && i < stack->Count(); ++i)
            if (auto* d = OpenDialog(stack->At(i))) return d;
        return nullptr;
    }
    // The row objects in item order (a virtual list reuses them in any order).
    std::vector<EventEditor::UI_MapInfoItem*> Rows() {
        // Covers just the rows that are built, counted from item 0, so the list must still be at
        // its top. A child of another type would give a null entry.
        std::vector<EventEditor::UI_MapInfoItem*> rows;
        ui::List* list = screen_->View()->m_mapList;
        for (int i = 0; i < list->NumChildren(); ++i)
            rows.push_back(dynamic_cast<EventEditor::UI_MapInfoItem*>(
                list->GetChildAt(list->ItemIndexToChildIndex(i))));
        return rows;
    }
    std::vector<std::string> Titles() {
        std::vector<std::string> t;
        for (auto* r : Rows()) t.push_back(r->m_title->Text());
        return t;
    }
    // Sends the list's click event alone, without a touch before it. A test about press times has
    // to send the touch events itself.
    void TapRow(ui::Object* row) {
        screen_->View()->m_mapList->DispatchEvent(ui::Events::kClickItem, row);
    }
    // Releases the row but sends no click, so the option pop stays open for PickOption(). To check
    // the click that follows a real release, add TapRow().
    void LongPress(ui::Object* row) {
        row->DispatchEvent(ui::Events::kTouchBegin);
        app_.Step(12);  // 0.6 s
        row->DispatchEvent(ui::Events::kTouchEnd);
    }
    // k counts the pop's entries from 0. The tests use 1 to duplicate the pressed map and 2 to
    // delete it, which asks first.
    void PickOption(int k) {
        ui::List* pop = screen_->View()->m_optionPop;
        pop->DispatchEvent(ui::Events::kClickItem, pop->GetChildAt(k));
    }
    // Queues the same event SDL sends when the app goes to or leaves the background; the one frame
    // delivers it. The pinned clock does not move by itself, so pin the wanted time before the
    // call.
    void Pause(bool paused) {
        SDL_Event e{};
        e.type = paused ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
        app_.PushEvent(e);
        app_.Step(1);
    }
    // Needs the option pop closed, since the back button closes an open pop before it closes the
    // screen. Call Open() again before any further use of screen_.
    void Close() {
        Click(screen_->View()->m_top->m_back_btn);
        app_.Step(6);
        screen_ = nullptr;
    }
    // Reads the ids from the file rather than from the screen, in file order, so it shows what has
    // really been written.
    std::vector<int> ListedIds() {
        auto tree = nlohmann::json::parse(ReadFile(DataFile("mapinfos.json")));
        std::vector<int> ids;
        for (const auto& e : tree["MapList"]) ids.push_back(e["MapID"].get<int>());
        return ids;
    }
    // An empty string means a project without a version file, not a file with an empty version.
    // Call it before Open().
    void SetVersion(const std::string& version) {
        if (version.empty())
            fs::remove(DataFile("version.json"));
        else
            WriteFile(DataFile("version.json"), R"({"version":")" + version + "\"}");
    }
    // Keeps only the listed maps of the template (their files stay).
    void KeepMaps(std::vector<int> ids) {
        // The result follows the order of the file, not that of ids, and an id the file lacks is
        // ignored. Call it before Open().
        auto tree = nlohmann::json::parse(ReadFile(DataFile("mapinfos.json")));
        nlohmann::json kept = nlohmann::json::array();
        for (const auto& e : tree["MapList"])
            if (std::find(ids.begin(), ids.end(), e["MapID"].get<int>()) != ids.end())
                kept.push_back(e);
        tree["MapList"] = kept;
        WriteFile(DataFile("mapinfos.json"), tree.dump());
    }

    // Null before Open() and after Close(). Where a list closes by itself, the test sets it to
    // null.
    MapListUIController* screen_ = nullptr;
};

TEST_F(MapListTest, AProjectAtTheEditorsVersionOpensWithoutAQuestion) {
    Open();
    EXPECT_EQ(Question(), nullptr);
    // A non-null MapInfo() shows that the project was read without waiting for an answer. The
    // titles count from 1 while the map ids of the template start at 0.
    ASSERT_NE(screen_->MapInfo(), nullptr);
    EXPECT_EQ(Titles(),
              (std::vector<std::string>{"1 Vellomar Village", "2 East Meadow", "3 Elder's House"}));
    EXPECT_FALSE(screen_->View()->m_tip->Visible());
}

// The version question: which text, and what confirming or cancelling leaves behind.
TEST_F(MapListTest, TheVersionQuestion) {
    struct Case {
        std::string version;  // "" : no version file
        const std::string* question;
        bool confirm;
    };
    // The editor's version is 1.5, as the last check of the loop shows. The parts compare as
    // numbers: 1.10 is newer because 10 is above 5, though as text it would sort before 1.5. A
    // missing file is treated like an older version. Each question is confirmed once and cancelled
    // once.
    const std::vector<Case> cases = {{"", &EventConst::UpgradeTip, true},
                                     {"1.2", &EventConst::UpgradeTip, false},
                                     {"1.10", &EventConst::DowngradeTip, true},
                                     {"9.0", &EventConst::DowngradeTip, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("version '" + c.version + "'");
        SetVersion(c.version);
        // A confirmed case before this one may have left statistics behind, which would break the
        // check that cancelling writes nothing.
        fs::remove(Statistics());
        // With backups off, confirming goes straight on to reading the project, so this test needs
        // no publishing screen.
        Config::SetBackup(0);
        Open();
        auto* ask = Question();
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->view->m_title->Text(), *c.question);
        EXPECT_EQ(screen_->MapInfo(), nullptr) << "nothing is read before the answer";
        Click(c.confirm ? ask->view->m_confirmBtn : ask->view->m_cancelBtn);
        app_.Step(6);
        if (!c.confirm) {
            EXPECT_EQ(Screens(), std::vector<std::string>{}) << "the map list closed unread";
            EXPECT_EQ(fs::exists(DataFile("version.json")), !c.version.empty());
            EXPECT_FALSE(fs::exists(Statistics())) << "nothing is written";
            screen_ = nullptr;
            continue;
        }
        ASSERT_NE(screen_->MapInfo(), nullptr);
        EXPECT_EQ(Rows().size(), 3u);
        Close();
        // Checked after closing, for the older and the newer project alike: a confirmed project
        // ends up at the editor's version.
        EXPECT_EQ(nlohmann::json::parse(ReadFile(DataFile("version.json")))["version"], "1.5");
    }
}

// A backup comes before reading a project of another version, unless the
// project was just imported or backups are switched off.
TEST_F(MapListTest, TheBackupBeforeAVersionChange) {
    struct Case {
        int timer;
        int backupSetting;
        const char* answer;  // what the publishing screen answers; null: none
        bool asked;
        bool read;
    };
    // In the first two rows a backup is asked for, and the project is read only if it succeeds.
    // The last two rows skip it, one through the timer of -1 and one through the setting of 0, and
    // read the project at once.
    const std::vector<Case> cases = {{60, 1, "ok", true, true},
                                     {60, 1, nullptr, true, false},
                                     {-1, 1, "ok", false, true},
                                     {60, 0, "ok", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("timer " + std::to_string(c.timer) + ", backup " +
                     std::to_string(c.backupSetting));
        SetVersion("1.0");
        Config::SetBackup(c.backupSetting);
        toasts_.clear();
        std::vector<std::string> asked;
        MapListUIController::Callback done;
        // Keeps the callback so that the test can choose the moment and the content of the answer.
        // The lambda refers to locals of this pass, so it must not run after it; the next pass
        // replaces it and TearDown() restores the default.
        MapListUIController::Seams().createBackup = [&](const std::string& appname,
                                                        MapListUIController::Callback cb) {
            asked.push_back(appname);
            done = std::move(cb);
            return static_cast<BaseController*>(BaseController::CreateK<BackupScreen>());
        };
        Open(Entry(c.timer));
        Click(Question()->view->m_confirmBtn);
        app_.Step(6);
        // done is empty when no backup was asked for, and calling an empty std::function would
        // throw. A ScreenData without content stands for a backup that did not succeed.
        if (done) done(c.answer ? ScreenData(std::string(c.answer)) : ScreenData());
        app_.Step(6);
        EXPECT_EQ(asked, c.asked ? std::vector<std::string>{"Proj"} : std::vector<std::string>{});
        if (c.read) {
            ASSERT_NE(screen_, nullptr);
            EXPECT_NE(screen_->MapInfo(), nullptr);
            Close();
        } else {
            EXPECT_EQ(toasts_, std::vector<std::string>{EventConst::BackupFail});
            EXPECT_EQ(Screens(), std::vector<std::string>{});
            EXPECT_EQ(nlohmann::json::parse(ReadFile(DataFile("version.json")))["version"], "1.0")
                << "the project stays as it was";
            screen_ = nullptr;
        }
        // Clears the navigator and the dialogs, so that the next case starts on an empty stack and
        // Question() can't find a dialog of this one.
        StateManager::DestroyOnQuit();
        DialogManager::Reset();
    }
}

// The total grows by the stretches in the foreground: 0 to 100 gives 100, 200 to 250 adds 50, and
// 300 to 400 adds 100, which makes 250. The seconds 100 to 200 and 250 to 300, spent in the
// background, are left out. The entry's own timer of 60 is not part of the sum.
TEST_F(MapListTest, EditingTimeCountsOnlyTheStretchesTheAppWasAway) {
    Open();
    // Reads the file anew at each call, which proves that the time is saved at the pause and not
    // just on closing.
    auto timer = [&] { return nlohmann::json::parse(ReadFile(Statistics()))["timer"].get<int>(); };
    engine::WallClock::Pin(Second(100));
    Pause(true);
    EXPECT_EQ(timer(), 100);
    engine::WallClock::Pin(Second(200));
    Pause(false);
    engine::WallClock::Pin(Second(250));
    Pause(true);
    EXPECT_EQ(timer(), 150);
    engine::WallClock::Pin(Second(300));
    Pause(false);
    engine::WallClock::Pin(Second(400));
    Close();
    const auto record = nlohmann::json::parse(ReadFile(Statistics()));
    EXPECT_EQ(record["timer"], 250);
    EXPECT_EQ(record["name"], "Proj");
}

TEST_F(MapListTest, NewMapTakesTheLowestFreeIdAndAnUntouchedConfirmWritesAnEmptyMap) {
    // Leaves a gap at id 1, in the list and on disk, between the two maps that stay.
    KeepMaps({0, 2});
    fs::remove(DataFile("map1.json"));
    Open();
    Click(screen_->View()->m_top->m_plusBtn);
    app_.Step(6);
    auto* dialog = dynamic_cast<MapCreateUIController*>(StateManager::Instance()->CurState());
    ASSERT_NE(dialog, nullptr);
    // The number in the default name is one above the id, here 2 for id 1, and not the count of
    // maps plus one, which would be 3.
    EXPECT_EQ(dialog->View()->m_sceneName->text(), "Map2");
    EXPECT_EQ(dialog->View()->m_id->Text(), "ID:1");
    Click(dialog->View()->m_createBtn);
    app_.Step(6);

    EXPECT_EQ(editors_, std::vector<int>{1}) << "the map editor is asked for the new map";
    const auto map = nlohmann::json::parse(ReadFile(DataFile("map1.json")));
    EXPECT_EQ(map["Width"], 10);
    EXPECT_EQ(map["Height"], 10);
    EXPECT_TRUE(IsNone(map, "FarImg"));
    EXPECT_TRUE(IsNone(map, "music"));
    EXPECT_TRUE(IsNone(map, "md"));
    EXPECT_TRUE(map["MapEventList"].empty());
    // Three layers of 10 x 10 cells, each cell holding -1.
    ASSERT_EQ(map["MapTileList"].size(), 3u);
    for (const auto& layer : map["MapTileList"]) {
        EXPECT_EQ(layer.size(), 100u);
        EXPECT_EQ(std::count(layer.begin(), layer.end(), -1), 100);
    }
    // The new map goes to the end of the list, although its id lies between the other two.
    EXPECT_EQ(ListedIds(), (std::vector<int>{0, 2, 1}));
}

TEST_F(MapListTest, LeavingTheNewMapDialogKeepsTheIdFree) {
    Open();
    Click(screen_->View()->m_top->m_plusBtn);
    app_.Step(6);
    auto* dialog = dynamic_cast<MapCreateUIController*>(StateManager::Instance()->CurState());
    ASSERT_NE(dialog, nullptr);
    Click(dialog->View()->m_top->m_back_btn);
    app_.Step(6);
    EXPECT_FALSE(fs::exists(DataFile("map3.json")));
    // The template uses ids 0 to 2, so 3 was on offer in the dialog and must still be free after
    // leaving it.
    EXPECT_EQ(screen_->MapInfo()->GetNewID(), 3);
}

TEST_F(MapListTest, DuplicateAndDeleteWriteTheMapListAtOnce) {
    KeepMaps({0, 2});
    // An unlisted file does not reserve its id. The copy of map 0 still gets id 1, and its content
    // replaces this text.
    WriteFile(DataFile("map1.json"), "left over by a copy the list never recorded");
    support::ExpectWarnings(1);
    Open();
    LongPress(Rows()[0]);
    EXPECT_EQ(screen_->View()->m_c1->SelectedIndex(), 1);
    PickOption(1);
    EXPECT_EQ(screen_->View()->m_c1->SelectedIndex(), 0);
    // The 3 is the row's position, as the copy's id is 1. The suffix is joined to the name without
    // a space.
    EXPECT_EQ(Titles().back(), "3 Vellomar Villagecopy");
    EXPECT_EQ(ListedIds(), (std::vector<int>{0, 2, 1})) << "written right after the duplicate";
    EXPECT_EQ(ReadFile(DataFile("map1.json")), ReadFile(DataFile("map0.json")));

    // The rows now hold the maps 0, 2 and 1, so row 1 is map 2.
    LongPress(Rows()[1]);
    PickOption(2);
    Click(Question()->view->m_confirmBtn);
    app_.Step(4);
    EXPECT_FALSE(fs::exists(DataFile("map2.json")));
    EXPECT_EQ(ListedIds(), (std::vector<int>{0, 1})) << "a deleted map can't come back blank";
}

TEST_F(MapListTest, WithEveryMapIdInUseNothingIsCreated) {
    nlohmann::json list = nlohmann::json::array();
    // Fills the ids 0 to 999, which leaves no id for another map. The paths need not exist,
    // because no map is opened here.
    for (int id = 0; id < 1000; ++id)
        list.push_back({{"Order", id}, {"MapID", id}, {"MapName", "m"}, {"MapPath", "x"}});
    WriteFile(DataFile("mapinfos.json"), nlohmann::json{{"MapList", list}}.dump());
    Open();
    Click(screen_->View()->m_top->m_plusBtn);
    app_.Step(4);
    EXPECT_EQ(Screens().size(), 1u) << "no dialog for a map that can't have a file";
    LongPress(Rows()[0]);
    PickOption(1);
    // One toast comes from the plus button and one from the duplicate option: both ways to a new
    // map meet the same limit.
    EXPECT_EQ(toasts_, (std::vector<std::string>{EventConst::MaxValue, EventConst::MaxValue}));
    EXPECT_FALSE(fs::exists(DataFile("map-1.json")));
    EXPECT_EQ(screen_->MapInfo()->MapList().size(), 1000u);
}

TEST_F(MapListTest, LongPressOpensThePopAndBackClosesItFirst) {
    Open();
    LongPress(Rows()[1]);
    // Plays the click that the toolkit sends when the finger lifts after the long press.
    TapRow(Rows()[1]);
    EXPECT_TRUE(editors_.empty()) << "the release after a long press opens nothing";
    EXPECT_EQ(screen_->View()->m_c1->SelectedIndex(), 1);
    Click(screen_->View()->m_top->m_back_btn);
    app_.Step(4);
    EXPECT_EQ(screen_->View()->m_c1->SelectedIndex(), 0);
    EXPECT_EQ(Screens().size(), 1u);
    // A plain tap opens the map.
    Rows()[2]->DispatchEvent(ui::Events::kTouchBegin);
    // No frame runs between begin and end, so the press lasts no time and the click after it
    // counts as a tap.
    Rows()[2]->DispatchEvent(ui::Events::kTouchEnd);
    TapRow(Rows()[2]);
    EXPECT_EQ(editors_, std::vector<int>{2});
}

// A real tap: the release reaches the row through the toolkit, and the map
// editor the tap opens covers the list until the back key.
TEST_F(MapListTest, ATapOrAPressThatLeavesNeverOpensTheOptionsLater) {
    Open();
    auto* row = Rows()[1];
    support::PressOn(*row);
    support::ReleaseOn(*row);
    // Waits 0.6 s after the release, long enough for a long press. A press timer left running by
    // the tap would open the options here.
    app_.Step(12);
    EXPECT_EQ(screen_->View()->m_c1->SelectedIndex(), 0) << "a tap is no long press";

    support::PressOn(*row);
    // Moves 80 to the right of the row's centre while the finger stays down; that must cancel the
    // pending long press.
    support::MoveTo({support::ScreenCentreOf(*row).x + 80, support::ScreenCentreOf(*row).y});
    app_.Step(12);
    support::ReleaseAt({10, 10});
    EXPECT_EQ(screen_->View()->m_c1->SelectedIndex(), 0) << "a press that moved away";

    support::PressOn(*row);
    // Covers the list in the middle of a press, so the release reaches it no more. The waiting
    // press has to end with the screen's leaving, or the options would be open on return.
    StateManager::Instance()->Push(BaseController::CreateK<CoverScreen>());
    app_.Step(12);
    support::ReleaseAt({10, 10});
    StateManager::Instance()->Pop();
    app_.Step(4);
    EXPECT_EQ(StateManager::Instance()->CurState(), screen_);
    EXPECT_EQ(screen_->View()->m_c1->SelectedIndex(), 0) << "a press that left with its screen";

    // The counter-check: the same wait with the finger still on the row does open the options, so
    // the zeros above are not due to a wait that is too short.
    support::PressOn(*row);
    app_.Step(12);
    EXPECT_EQ(screen_->View()->m_c1->SelectedIndex(), 1) << "held still it still opens them";
    support::ReleaseOn(*row);
}

TEST_F(MapListTest, OnlyTheStartMapsRowShowsTheMarker) {
    auto system = nlohmann::json::parse(ReadFile(DataFile("system.json")));
    // StartMapID is a map id, not a row number; id 2 sits in the third row of the template.
    system["StartMapID"] = 2;
    WriteFile(DataFile("system.json"), system.dump());
    Open();
    std::vector<bool> marked;
    for (auto* row : Rows()) marked.push_back(row->m_start->Visible());
    EXPECT_EQ(marked, (std::vector<bool>{false, false, true}));
}

TEST_F(MapListTest, AnEmptyProjectShowsTheTipAndItsFirstMapIsMap1) {
    WriteFile(DataFile("mapinfos.json"), R"({"MapList":[]})");
    Open();
    EXPECT_TRUE(screen_->View()->m_tip->Visible());
    Click(screen_->View()->m_top->m_plusBtn);
    app_.Step(6);
    auto* dialog = dynamic_cast<MapCreateUIController*>(StateManager::Instance()->CurState());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->View()->m_sceneName->text(), "Map1");
    EXPECT_EQ(dialog->View()->m_id->Text(), "ID:0");
}

}  // namespace
