// The text, choice, shop and more-command dialogs end to end: a command is
// edited in its dialog, handed to the editing engine as the palette's result,
// written in the project's file encoding, read back, placed on a map and run
// in the interpreter headless; what the dialog showed is what the game does.
#include <gtest/gtest.h>

#include <functional>

#include "data/JsonReader.h"
#include "data/JsonWriter.h"
#include "editor/events/dialogs/DialogUIController.h"
#include "editor/events/dialogs/EngineDialogFixture.h"
#include "editor/events/dialogs/OptionUIController.h"
#include "editor/events/dialogs/ShopPopUIController.h"
#include "editor/events/dialogs/ShopUIController.h"
#include "editor/events/dialogs/SleepUIController.h"
#include "editor/pickers/ValueUIController.h"
#include "runtime/RuntimeFixture.h"
#include "screens/shop/ShopRules.h"
#include "ui/List.h"

namespace {

// The UI half, run inside the game fixture.
class TextDialogHalf : public enginedialogtest::EngineDialogTest {
  public:
    // The framework calls SetUp and TearDown for the fixture of the running test, and this object
    // is a plain member of another fixture. Up and Down let the owner run the two steps by hand.
    void Up() { SetUp(); }
    void Down() { TearDown(); }
    // TestBody is pure virtual in the gtest base class, so without this empty body the class could
    // not be created as a member.
    void TestBody() override {}
    using EditorScreenTest::Click;
    using EditorScreenTest::TapRow;
    using EngineDialogTest::app_;
    using EngineDialogTest::Confirm;
    using EngineDialogTest::Engine;
    using EngineDialogTest::list_;
    using EngineDialogTest::Open;
};

// Joins two fixtures: the inherited one is the running game, and ui_ is the editor. A test
// prepares ui_ with Engine, opens and confirms a dialog so that its command lands in ui_.list_,
// and then calls RunEdited to carry that list into the game. Frame and Var act on the game, while
// calls through ui_ act on the editor.
class TextChoiceShopMoreRun : public rt::Game {
  protected:
    // The game fixture is set up first and the editor second; TearDown undoes them in the opposite
    // order.
    void SetUp() override {
        Game::SetUp();
        ui_.Up();
    }
    void TearDown() override {
        ui_.Down();
        Game::TearDown();
    }
    // The edited list, through the file encoding, as the auto-run page of an
    // event on the map; then the game starts.
    void RunEdited() {
        MapElementModel event = rt::Event(1, 10, {rt::Page(3, ui_.list_)});
        auto reread = ReadJson<MapElementModel>(ToGeneralJson(event));
        // ASSERT_TRUE returns from this helper, so when the event cannot be read back the map
        // keeps its old events and the game is not started.
        ASSERT_TRUE(reread) << reread.error();
        map.MapEventList = {*reread};
        Start();
    }
    // Puts `line` at the end of the body that starts after line `head`.
    void IntoBody(int head, Poly<CommandItemModel> line) {
        // Finds the end of the body by its closing AddModel line, which sits one layer deeper than
        // the head: for a head on layer 0 it is the first AddModel on layer 1 after it. Comparing
        // the layer skips the closing lines of bodies nested deeper. The new line takes over that
        // layer and goes in just before the closing line.
        auto& list = ui_.list_;
        const int layer = list[static_cast<std::size_t>(head)]->layer + 1;
        for (int i = head + 1; i < static_cast<int>(list.size()); ++i)
            if (list[static_cast<std::size_t>(i)]->type == "AddModel" &&
                list[static_cast<std::size_t>(i)]->layer == layer) {
                line->layer = layer;
                list.insert(list.begin() + i, std::move(line));
                return;
            }
        ADD_FAILURE() << "no body after line " << head;
    }

    TextDialogHalf ui_;
};

TEST_F(TextChoiceShopMoreRun, AWindowTextThatClosesByItselfShowsItsJoinedLine) {
    ui_.Engine("Add/0", 0);
    auto* dialog = ui_.Open<DialogUIController>(CommandRecord(DialogModel{}), true);
    auto& v = *dialog->view;
    v.m_miniCheck->FireClick(false);
    v.m_showPos->SelectId(2);
    v.m_pass->FireClick(false);
    v.m_content->setText("one\ntwo");
    ui_.Confirm(dialog);
    // The last line of the list is the closing Add line, so end() - 1 puts the assignment right
    // after the dialog's command. Variable 1 then tells whether the run has got past the box.
    ui_.list_.insert(ui_.list_.end() - 1, rt::SetVar(1, 1));
    RunEdited();
    Frame();
    ASSERT_EQ(hud.boxes.size(), 1u);
    EXPECT_EQ(hud.FrontBox(), "dialog onetwo");
    EXPECT_EQ(Var(1), 0) << "the run waits for the box";
    // This Confirm answers the box in the game, whereas ui_.Confirm above confirmed the editor
    // dialog.
    Confirm();
    Frames(2);
    EXPECT_EQ(Var(1), 1);
}

TEST_F(TextChoiceShopMoreRun, TheFourthAnswerRunsItsOwnCase) {
    ui_.Engine("Add/0", 0);
    auto* dialog = ui_.Open<OptionUIController>(CommandRecord(OptionModel{}), true);
    // Rows 2 and 3 are not typed into, yet four cases are expected below, so an untouched answer
    // between two filled ones still counts.
    for (auto [row, text] : std::vector<std::pair<int, const char*>>{{1, "r1"}, {4, "r4"}})
        dynamic_cast<EventEditor::UI_OptionItem*>(dialog->view->m_optionList->GetChildAt(row))
            ->m_content->SetText(text);
    ui_.Confirm(dialog);
    // Case k sets variable k + 1.
    std::vector<int> cases;
    for (int i = 0; i < static_cast<int>(ui_.list_.size()); ++i)
        if (ui_.list_[static_cast<std::size_t>(i)]->type == "ElseModel") cases.push_back(i);
    ASSERT_EQ(cases.size(), 4u);
    // Goes from the last case to the first because an insertion moves the lines after it. Filling
    // case 0 first would leave the indexes kept for cases 1 to 3 one line too low.
    for (int k = 3; k >= 0; --k) IntoBody(cases[static_cast<std::size_t>(k)], rt::SetVar(k + 1, 1));
    RunEdited();
    Frame();
    ASSERT_EQ(hud.FrontBox(), "choice ");
    // Answers are counted from 0, so 3 is the fourth one. Its case sets variable 4, and the other
    // three variables must stay 0.
    Confirm(3);
    Frames(3);
    EXPECT_EQ(std::vector<int>({Var(1), Var(2), Var(3), Var(4)}), std::vector<int>({0, 0, 0, 1}));
}

TEST_F(TextChoiceShopMoreRun, ASellOnlyWeaponShopOpensWithItsLine) {
    // Two weapons, ids 4 and 9 with prices 400 and 900. Id 9 sits at position 1, so storing a
    // position instead of an id would show, and the typed price 77 differs from both list prices.
    SingleData::weapons = std::make_shared<RecordList<WeaponModel>>();
    for (int id : {4, 9}) {
        WeaponModel w;
        w.id = id;
        w.name = "w" + std::to_string(id);
        w.prince = 100 * id;
        SingleData::weapons->push_back(w);
    }
    ui_.Engine("Add/0", 0);
    auto* shop = ui_.Open<ShopUIController>(CommandRecord(ShopModel{}), true);
    ui_.Click(shop->view->m_add);
    ui_.app_.Step(4);
    ASSERT_FALSE(shop->children().empty());
    // The popup is added as a child of the shop dialog, so it is looked up as the last child once
    // the click has had its frames.
    auto* pop = dynamic_cast<ShopPopUIController*>(shop->children().back());
    ASSERT_NE(pop, nullptr);
    ui_.TapRow(pop->view->m_list, 1);
    pop->KindList(1)->SelectId(9);
    pop->view->m_princecheck->FireClick(false);
    pop->view->m_prince->SetValue(77);
    ui_.Click(pop->view->m_confirm);
    ui_.app_.Step(4);
    shop->view->m_n6->FireClick(false);
    ui_.Confirm(shop);
    RunEdited();
    Frame();
    ASSERT_FALSE(hud.calls.empty());
    EXPECT_EQ(hud.calls.back(), "open shop");
    // The command as read back from the file.
    const auto& page = (*map.MapEventList[0].PageList)[0];
    const auto* run = page.CommandList[0].As<ShopModel>();
    ASSERT_NE(run, nullptr);
    const shop::ShopRules rules(run);
    EXPECT_EQ(rules.Sele(), shop::ShopRules::SellOnly);
    ASSERT_EQ(rules.LineCount(), 1);
    const auto line = rules.LineAt(0);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->type, 1);
    EXPECT_EQ(line->id, 9);
    EXPECT_EQ(line->price, 77);
}

TEST_F(TextChoiceShopMoreRun, MoreCommandsDoWhatTheirPagesSay) {
    struct Case {
        const char* name;
        std::function<void(EventEditor::UI_SleepPanel&)> edit;
        std::function<void()> play;
    };
    // Each case edits the dialog's page and then plays the result. An assignment of 1 to variable
    // 1 follows the edited command, so Var(1) shows whether the run went on past it.
    const std::vector<Case> cases = {
        {"a wait of 20 frames holds the next line",
         [](EventEditor::UI_SleepPanel& v) { v.m_sleepTimeInput->SetValue(20); },
         [this] {
             // 15 frames are fewer than the wait of 20, and the 25 reached after the next call are
             // more, so the check brackets the wait without depending on the exact frame it ends.
             Frames(15);
             EXPECT_EQ(Var(1), 0);
             Frames(10);
             EXPECT_EQ(Var(1), 1);
         }},
        {"a number typed goes to the chosen variable",
         [](EventEditor::UI_SleepPanel& v) {
             v.m_c1->SetSelectedIndex(4);
             // Binds index 3 directly instead of going through the picker. The variable list set
             // up in the loop has four names, so 3 is its last valid index.
             ValueUIController::Bind(v.m_valueBtn, SingleData::variables, 3);
         },
         [this] {
             Frame();
             ASSERT_EQ(hud.FrontBox(), "number ");
             Confirm(42);
             Frames(2);
             EXPECT_EQ(Var(3), 42);
             EXPECT_EQ(Var(1), 1);
         }},
        {"stop ends the run before the next line",
         [](EventEditor::UI_SleepPanel& v) { v.m_c1->SetSelectedIndex(3); },
         [this] {
             Frames(3);
             EXPECT_EQ(Var(1), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SingleData::variables = std::make_shared<std::vector<std::string>>(
            std::vector<std::string>{"v0", "v1", "v2", "v3"});
        ui_.Engine("Add/0", 0);
        auto* dialog = ui_.Open<SleepUIController>(CommandRecord(MoreModel{}), true);
        c.edit(*dialog->view);
        ui_.Confirm(dialog);
        // One line for the confirmed command and one closing Add line; a refused confirm would
        // have left the list at one.
        ASSERT_EQ(ui_.list_.size(), 2u);
        ui_.list_.insert(ui_.list_.end() - 1, rt::SetVar(1, 1));
        // Clears what the previous case left behind. The stop case expects variable 1 to be 0, and
        // the case before it sets that variable to 1.
        save->variables.assign(20, 0);
        RunEdited();
        c.play();
    }
}

}  // namespace
