// One edit end to end: a template event of a real project is edited in the
// map-event editor (its trigger through the trigger pop-up, a branch, choices
// and a loop placed through the editing engine and the palette, a range
// copied and pasted), confirmed, written to "stuffs.json", read back from the
// file and run in the interpreter headless: what the editor builds is what the
// interpreter runs.
#include <gtest/gtest.h>

#include <functional>

#include "data/CommandParams.h"
#include "data/EventStores.h"
#include "editor/EditorTestSupport.h"
#include "editor/events/EventEditorUIController.h"
#include "editor/events/palette/EventOpUIController.h"
#include "runtime/RuntimeFixture.h"

namespace {

using Line = Poly<CommandItemModel>;

// The UI half of the fixture, run inside the game fixture.
class EditorHalf : public editortest::EditorScreenTest {
  public:
    void Up() { SetUp(); }
    void Down() { TearDown(); }
    void TestBody() override {}
    using EditorScreenTest::app_;
    using EditorScreenTest::Host;
    using EditorScreenTest::OpenTemplateProject;
    using EditorScreenTest::toasts_;
};

class EditorRoundTrip : public rt::Game {
  protected:
    void SetUp() override {
        Game::SetUp();
        ui_.Up();
        ui_.OpenTemplateProject();
        ui_.Host();
    }
    void TearDown() override {
        ui_.Down();
        Game::TearDown();
    }
    // The position of the first line from `from` that satisfies `is`.
    static int Find(const CommandList& list, int from, const std::function<bool(const Line&)>& is) {
        for (int i = from; i < int(list.size()); ++i)
            if (is(list[std::size_t(i)])) return i;
        ADD_FAILURE() << "no such line after " << from;
        return int(list.size()) - 1;
    }
    static std::function<bool(const Line&)> AddAt(int layer) {
        return [layer](const Line& l) { return l->type == "AddModel" && l->layer == layer; };
    }
    static std::function<bool(const Line&)> Of(const char* type) {
        return [type](const Line& l) { return l->type == type; };
    }
    // Places a command before line pos, at that line's layer, as a dialog's
    // result would.
    static void Put(CommandDataServer& e, int pos, Line line) {
        e.OperateItem(e.GetData()[std::size_t(pos)]->layer, pos, false, -1);
        e.OperateItem(std::move(line));
    }

    EditorHalf ui_;
};

TEST_F(EditorRoundTrip, TheEditorsShapesAreWhatTheInterpreterRuns) {
    auto& templates = *SingleData::stuffs;
    ASSERT_FALSE(templates.empty());
    std::optional<MapElementModel> edited;
    auto* editor = EventEditorUIController::Inst(
        templates[0],
        [&](const ScreenData& d) {
            if (const auto* e = d.Holds<MapElementModel>() ? d.Get<MapElementModel>() : nullptr)
                edited = *e;
        },
        false);
    StateManager::Instance()->Push(editor);
    ui_.app_.Step(6);
    auto& panel = *editor->view;

    // Automatic, through the trigger pop-up.
    panel.m_c1->SetSelectedIndex(1);
    panel.m_colliderOption->m_n15->FireClick(false);
    panel.m_c1->SetSelectedIndex(0);

    std::shared_ptr<CommandDataServer> e = editor->commandData();
    ASSERT_TRUE(e);
    const CommandList& list = e->GetData();
    ASSERT_EQ(list.size(), 1u);
    // A branch on variable 0 >= 0 with an otherwise case.
    DecideModel branch;
    branch.parm = {DecideParm::Variable, 0, 3, 0, 0, 1};
    e->OperateItem(0, 0, false, -1);
    e->OperateLogicItem(branch);
    Put(*e, Find(list, 0, AddAt(1)), rt::SetVar(1, 1, 1));  // variable 1 += 1
    Put(*e, Find(list, Find(list, 0, Of("ElseModel")), AddAt(1)), rt::SetVar(2, 1));
    // Choices a | b after it; b sets variable 3, a variable 5.
    OptionModel choices;
    choices.optionlist = {"a", "b"};
    e->OperateItem(0, int(list.size()) - 1, false, -1);
    e->OperateOptionItem(choices);
    // Each choice opens with its case line.
    const int caseA = Find(list, Find(list, 0, Of("OptionModel")), Of("ElseModel"));
    Put(*e, Find(list, caseA, AddAt(1)), rt::SetVar(5, 1));
    const int caseB = Find(list, caseA + 1, Of("ElseModel"));
    Put(*e, Find(list, caseB, AddAt(1)), rt::SetVar(3, 1));
    // A loop from the palette: a tap on the closing insertion line, then its entry.
    editor->listView.ClickEditItem(int(list.size()) - 1);
    auto* palette = EventOpUIController::Existing();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(palette->isRunning());
    palette->ClickEntry(EventOpUIController::kLoopEntry);
    const int loop = Find(list, 0, Of("LoopModel"));
    // Its body: count variable 4 up, leave the loop at 3.
    Put(*e, Find(list, loop, AddAt(1)), rt::SetVar(4, 1, 1));
    DecideModel atThree;
    atThree.parm = {DecideParm::Variable, 4, 3, 3, 0, 0};
    const int afterCount = Find(list, loop, AddAt(1));
    e->OperateItem(1, afterCount, false, -1);
    e->OperateLogicItem(atThree);
    Put(*e, Find(list, afterCount, AddAt(2)), rt::More(MoreParm::LeaveLoop));
    // A range copied and pasted: the first two lines of the then-body run twice.
    const int then = Find(list, 0, Of("VariableModel"));
    e->OperateItem(1, then, false, then);
    ASSERT_TRUE(e->CopyItem());
    e->OperateItem(1, then, false, -1);
    ASSERT_TRUE(e->PasteItem());
    Put(*e, int(list.size()) - 1, rt::SetVar(6, 1));
    editor->listView.Redraw();
    EXPECT_EQ(panel.m_eventList->NumItems(), int(list.size()));

    panel.m_top->m_com_btn->DispatchEvent(ui::Events::kClick);
    ui_.app_.Step(2);
    ASSERT_TRUE(edited);

    // The map editor's template callback: the template is updated and saved.
    auto stuffs = DataManager::Get<StuffDataServer>(Config::StuffPath());
    ASSERT_TRUE(stuffs);
    stuffs->Refresh(*edited);
    ASSERT_TRUE(DataManager::Save<StuffDataServer>());

    // Read back from the file, placed on a map and run.
    StuffDataServer reread;
    reread.InitData(std::any(Config::StuffPath()));
    ASSERT_TRUE(reread.model);
    ASSERT_FALSE(reread.model->stuffs.empty());
    MapElementModel placed = reread.model->stuffs[0];
    ASSERT_TRUE(ValuesEqual(placed.PageList, edited->PageList)) << "the file holds what was edited";
    placed.Id = 1;
    placed.Pos = 10;
    map.MapEventList = {placed};
    Start();
    Frame();
    ASSERT_FALSE(hud.boxes.empty()) << "the choices wait for the player";
    Confirm(1);
    Frames(10);
    EXPECT_EQ(Var(1), 2) << "the branch's body, run twice by the pasted copy";
    EXPECT_EQ(Var(2), 0) << "not its otherwise case";
    EXPECT_EQ(Var(3), 1) << "the second choice's body";
    EXPECT_EQ(Var(5), 0);
    EXPECT_EQ(Var(4), 3) << "the loop counted to 3 and was left";
    EXPECT_EQ(Var(6), 1) << "the line after the loop";
}

}  // namespace
