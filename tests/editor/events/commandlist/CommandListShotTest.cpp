// Pictures of the command list for a person to look at: a nested list as the
// map-event editor shows it, a range being selected, and a block being moved.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/DataManager.h"
#include "editor/CommandListNotation.h"
#include "editor/events/commandlist/CommandListView.h"
#include "engine/InputInjector.h"
#include "support/EditorShotWindow.h"
#include "ui/Root.h"

namespace {

namespace fs = std::filesystem;

CommandList SampleList() {
    CommandList list = notation::Parse(
        "Hello/0 Decide:else/0 Welcome/1 Add/1 Else:不符合条件/0 Go/1 Add/1 End/0 "
        "Option:Yes|No/0 Else:Yes/0 Loop/1 Deep/2 Add/2 End/1 Add/1 Else:No/0 Add/1 End/0 "
        "Move:2/0 Step/1 Step/1 Shop:1/0 Goods/1 Bye/0 Add/0");
    return list;
}

TEST(CommandListShotTest, ListRangeAndMoveAsTheyShow) {
    std::string error;
    auto window = testsupport::EditorShotWindow::Open(&error);
    if (!window) GTEST_SKIP() << "no GL window: " << error;
    ASSERT_TRUE(window->PackageAdded()) << window->PackageError();
    const fs::path out = fs::path(VELLOMAR_TEST_OUTPUT_DIR);

    auto panel = EventEditor::UI_EventPanel::CreateInstance();
    ASSERT_NE(panel, nullptr);
    ui::Root::Inst().NormalLayer()->AddChild(panel);
    CommandList list = SampleList();
    CommandListView view;
    CommandListView::Parts parts;
    parts.list = panel->m_eventList;
    parts.dummy = panel->m_dummy;
    parts.multChange = panel->m_MultChange;
    parts.optionPop = panel->m_optionPop;
    parts.pageSwitch = panel->m_c1;
    parts.menuPage = 4;
    parts.dragSwitch = panel->m_c2;
    view.Bind(parts);
    view.ShowList(list, CommandDataServer::EventType::Local);
    window->Capture(out / "editor-command-list.png");

    engine::InputInjector input(window->App());
    auto& app = window->App();
    auto rowY = [&](int i) {
        return panel->m_eventList->LocalToGlobal({0, 0}).y + view.commandItemHeight * i + 44;
    };
    // Range selection from the greeting down into the branch's otherwise body.
    panel->m_MultChange->m_c3->SetSelectedIndex(1);
    input.TouchDown(1, 600, rowY(0));
    app.Step(1);
    for (int step = 1; step <= 4; ++step) {
        input.TouchMove(1, 600, rowY(0) + step * (rowY(3) - rowY(0)) / 4);
        app.Step(1);
    }
    EXPECT_EQ(view.choiceState, 2);
    window->Capture(out / "editor-command-list-range.png", 1);
    input.TouchUp(1, 600, -50);  // above the list: no menu
    app.Step(2);
    EXPECT_FALSE(view.MenuOpen());

    // Moving the choices block: the floating row and the insertion mark.
    panel->m_MultChange->m_c3->SetSelectedIndex(2);
    input.TouchDown(1, 600, rowY(8));
    app.Step(1);
    for (int step = 1; step <= 4; ++step) {
        input.TouchMove(1, 600, rowY(8) - step * (rowY(8) - rowY(2)) / 4);
        app.Step(1);
    }
    EXPECT_EQ(view.choiceState, 1);
    window->Capture(out / "editor-command-list-move.png", 1);
    input.TouchUp(1, 600, rowY(2));
    app.Step(2);
    EXPECT_EQ(list.size(), SampleList().size()) << "the block went in whole";
    EXPECT_EQ(list[2]->type, "OptionModel");
    view.Unbind();
    panel->Dispose();
    DataManager::Reset();
}

}  // namespace
