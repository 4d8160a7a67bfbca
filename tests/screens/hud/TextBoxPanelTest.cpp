// The HUD's text-box panel before its panel view is built (or after it went):
// boxes still queue, report and close, and each coming to the front is told.
#include "screens/hud/TextBoxPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextBoxPanel, DetachedBoxesQueueReportAndCloseInOrder) {
    int fronts = 0;
    TextBoxPanel panel([&] { ++fronts; });
    std::vector<int> answers;
    panel.Show(DialogueBox{0, "hello", false, 5, true, [&] { answers.push_back(-1); }});
    panel.Show(ChoiceBox{{"yes", "no"}, [&](int row) { answers.push_back(row); }});
    EXPECT_EQ(fronts, 1) << "the choice waits behind the dialogue";
    EXPECT_EQ(panel.Page(), 0) << "no page shows without a view";
    EXPECT_EQ(panel.DialogueTyping(), nullptr);

    RunHud::Shown shown;
    panel.Report(shown);
    EXPECT_EQ(shown.boxType, 4);
    EXPECT_EQ(shown.boxContent, (std::vector<std::string>{"hello", "false"}));
    EXPECT_EQ(panel.FrontText(), "dialog  2");

    // Without a page the closing timer never runs.
    for (int i = 0; i < 200; ++i) panel.Update(0.1f);
    EXPECT_EQ(panel.Queue().Size(), 2u);

    panel.Confirm();
    EXPECT_EQ(fronts, 2);
    EXPECT_EQ(panel.FrontText(), "choice yes|no 1");
    panel.Confirm();
    EXPECT_TRUE(panel.Queue().Empty());
    EXPECT_EQ(answers, (std::vector<int>{-1, 0}));
    EXPECT_EQ(panel.FrontText(), "");
}

TEST(TextBoxPanel, DialogueHeightsFollowThePositionAndFallBackToTheTop) {
    struct Case {
        int position;
        float y;
    };
    for (const Case& c :
         {Case{0, TextBoxPanel::POSITION[0].y}, Case{2, TextBoxPanel::POSITION[2].y},
          Case{3, TextBoxPanel::POSITION[0].y}, Case{-1, TextBoxPanel::POSITION[0].y}})
        EXPECT_EQ(TextBoxPanel::DialogueY(c.position), c.y) << c.position;
}

}  // namespace
