// Each dialog's command as the game runs it: edited in its dialog, handed to
// the command list through the palette's handler, written in the file form
// and read back, then run in a headless game; the row checks what the game
// did. One row per kind (and option) whose effect can be told apart.
#include <gtest/gtest.h>

#include <functional>

#include "data/DataManager.h"
#include "data/EventModels.h"
#include "data/JsonExtend.h"
#include "data/JsonWriter.h"
#include "editor/events/commandlist/CommandDataServer.h"
#include "editor/events/dialogs/AttrUIController.h"
#include "editor/events/dialogs/DecideUIController.h"
#include "editor/events/dialogs/DialogHarness.h"
#include "editor/events/dialogs/VariableUIController.h"
#include "editor/pickers/ValueUIController.h"
#include "runtime/RuntimeFixture.h"

namespace {

using namespace EventEditor;

// What the game asks of the hero, in order.
class RecordingHero : public HeroActions {
  public:
    // Rows compare this whole vector, so an unexpected extra call fails them as surely as a
    // missing one.
    std::vector<std::string> calls;
    void AddExp(int n) override { calls.push_back("exp " + std::to_string(n)); }
    void AddLv(int n) override { calls.push_back("level " + std::to_string(n)); }
    void AddSubPow(int a, int n) override {
        calls.push_back("ability " + std::to_string(a) + " " + std::to_string(n));
    }
    void ChangeSkin(const std::string& s) override { calls.push_back("skin " + s); }
    void ChangeModel(int role) override { calls.push_back("role " + std::to_string(role)); }
    // Leaves no entry, so refreshes do not disturb the exact comparisons of calls.
    void RefreshData() override {}
};

// Every map event fights: HP 50 of 80.
class EventFighter : public FighterValues {
  public:
    // Starts below the maximum, so that both a gain and a loss would show. AddSubHp applies its
    // amount without clamping to 0 or to MaxHp.
    int hp = 50;
    int Hp() const override { return hp; }
    int MaxHp() const override { return 80; }
    int Attack() const override { return 1; }
    int Defence() const override { return 1; }
    int Agility() const override { return 1; }
    int Luck() const override { return 1; }
    int Camp() const override { return 1; }
    void AddSubHp(int amount) override { hp += amount; }
    void FullHp() override { hp = MaxHp(); }
};
class FighterActor : public rt::FakeActor {
  public:
    EventFighter values;
    // Points into this actor, so the pointer is good only while the actor lives.
    FighterValues* Fighter() override { return &values; }
};
class Fighters : public ActorFactory {
  public:
    // Shares ownership with the game, so a fighter can still be read after the run. The order is
    // that of creation, and EventHp relies on the first entry belonging to the map's single event.
    std::vector<std::shared_ptr<FighterActor>> made;
    std::shared_ptr<MapActor> CreateActor(const MapElementModel&, int, std::shared_ptr<const EnemyModel>) override {
        made.push_back(std::make_shared<FighterActor>());
        return made.back();
    }
};

// The headless game of the runtime's tests, driven from here.
class Game : public rt::Game {
  public:
    RecordingHero heroActions;
    Fighters fighters;
    // The HP of event 1 after the run.
    int EventHp() const { return fighters.made.empty() ? -1 : fighters.made[0]->values.hp; }
    // An empty body makes the fixture a concrete class, so a test can create it as an ordinary
    // local object.
    void TestBody() override {}
    // The test framework does not set up or tear down a fixture built by hand, so the caller has
    // to pair Begin with End around each run.
    void Begin() { SetUp(); }
    void End() { TearDown(); }
    // Runs `list` as the automatic page of event 1 for one frame.
    void Run(CommandList list) {
        map.MapEventList = {rt::Event(1, 10, {rt::Page(3, std::move(list))})};
        // Stored after the event list is filled in, so that the map kept under this id carries the
        // event too.
        maps.maps[map.MapID] = map;
        RuntimePorts ports = Ports();
        // The recording hero and the fighter factory must be in the ports before the manager is
        // built from them, or the run would not reach these recorders.
        ports.heroActions = &heroActions;
        ports.actors = &fighters;
        evm = std::make_unique<EventManager>(ports, hero);
        evm->Init();
        // The save is handed over here, so whatever a row prepared in it beforehand is what the
        // commands read and change.
        evm->LoadScene(std::make_shared<MapInfoModel>(map), save);
        evm->LoadSaveSystem();
        // One frame is all a row gets: the effect it checks has to happen within it.
        Frame();
    }
    using rt::Game::evm;
    using rt::Game::hud;
    using rt::Game::save;
};

// One command's trip from dialog to game. The edit and before steps may be empty and are then
// skipped; check is called unconditionally, so a row must supply it. The edit works on the open
// dialog, while before and check work on a game that is created after the dialog has closed.
struct Row {
    const char* what;
    CommandRecord start;  // the record the dialog opens on
    std::function<void(BaseController&)> edit;
    std::function<void(Game&)> before;  // the game's state before the run
    std::function<void(Game&)> check;
};

// Works for a model with a parm vector of integers. The length is up to the caller: the variable
// and branch rows pass six numbers, the attribute rows five.
template <class M>
CommandRecord Rec(std::vector<int> parm) {
    M m;
    m.parm = std::move(parm);
    return CommandRecord(std::move(m));
}
// D has to be the controller registered for the row's start record, since the cast result is
// dereferenced without a check.
template <class D>
D& As(BaseController& d) {
    return *dynamic_cast<D*>(&d);
}
// Stands in for a visit to the picker: the button gets the list and the chosen index directly, and
// no picker screen opens.
void Pick(ui::Object* button, const std::shared_ptr<std::vector<std::string>>& list, int i) {
    ValueUIController::Bind(button, list, i);
}

class DialogRunTest : public dialogtest::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        OpenTemplateProject();
    }

    // The command list the editor holds after the dialog's result: a branch
    // head gets its block, whose bodies set variable 10 (condition met) and
    // variable 11 (otherwise) to 1.
    static CommandList Build(const CommandRecord& result) {
        CommandList list = NewCommandList();
        auto engine = DataManager::Init<CommandDataServer>(CommandDataServer::Info{&list});
        // Selects the first line of the new list at layer 0 for insertion, which must happen
        // before the result goes to the handler.
        engine->OperateItem(0, 0, false, -1);
        EventOpUIController::ResultCallback(ScreenData(result));
        int bodies = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // An Add on layer 1 marks the open slot at the end of a branch body. A result that
            // brings no block has none, and its list passes through unchanged.
            if (list[i]->layer != 1 || list[i]->type != "AddModel") continue;
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(i),
                        rt::SetVar(10 + bodies, 1, 0, 1));
            ++bodies;
            // The insertion moved the Add from i to i + 1, so i has to step onto it before the
            // loop moves on; otherwise the same Add would match again without end. With the head
            // at 0 and the Add at 1, the new line takes 1, the Add moves to 2, and the scan
            // resumes at 3.
            ++i;
        }
        return list;
    }
    // The list as a file holds it, read back.
    static CommandList Saved(const CommandList& list) {
        CommonEvListModel file;
        // Uses the first entry that a default-constructed model already has as the carrier for the
        // list.
        file.CommonevList[0].commandList = list;
        auto read = JsonExtend::ToCommonEvListModel(ToGeneralJson(file));
        // A fatal assertion cannot be used in a function that returns a value, so a failed read is
        // recorded here and an empty list goes on to the game.
        EXPECT_TRUE(read) << read.error();
        return read ? read->CommonevList[0].commandList : CommandList{};
    }

    void RunRows(const std::vector<Row>& rows) {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.what);
            // Each row starts from freshly loaded lists, whatever the previous row's dialog did
            // with them.
            SingleData::Load();
            BaseController* d = Open(row.start);
            ASSERT_NE(d, nullptr);
            if (row.edit) row.edit(*d);
            const auto result = Confirm();
            // A fatal failure leaves RunRows at once, so the rows after it do not run.
            ASSERT_TRUE(result) << "the dialog kept itself open; toasts " << toasts_.size();
            const CommandList list = Saved(Build(*result));
            // Build registered a command engine for the editor's list; the managers are reset
            // before the game starts so that the run does not share them.
            DataManager::Reset();

            // A new game per row keeps variables, gold and recorded calls from leaking into the
            // next one.
            Game game;
            game.Begin();
            // Has to sit between Begin, which sets up the save, and Run, which hands it to the
            // event manager.
            if (row.before) row.before(game);
            game.Run(list);
            // Reads the game before it is torn down. A fatal assertion inside a check leaves only
            // that lambda, so End still runs.
            row.check(game);
            game.End();
        }
    }
};

TEST_F(DialogRunTest, VariableCommands) {
    // A reference to the shared pointer itself, not a copy. RunRows reloads SingleData before each
    // row, and the lambdas then bind whichever list is current.
    auto& vars = SingleData::variables;
    const std::vector<Row> rows = {
        {"add a number to a variable", CommandRecord(VariableModel{}),
         [&](BaseController& d) {
             UI_Component1& var = *As<VariableUIController>(d).view->m_var;
             Pick(var.m_valueBtn, vars, 2);
             // Operation "1" adds: variable 2 starts at 5, and 5 + 7 gives 12.
             var.m_OperateDrop->SetValue("1");
             var.m_valueInput1->SetValue(7);
         },
         [](Game& g) { g.save->variables[2] = 5; },
         [](Game& g) { EXPECT_EQ(g.save->variables[2], 12); }},
        {"set a variable to another's value", Rec<VariableModel>({0, 0, 0, 1, 0, 0}),
         [&](BaseController& d) {
             UI_Component1& var = *As<VariableUIController>(d).view->m_var;
             // The start record already takes its operand from a variable, so only the two
             // variables are picked: 3 receives the 9 held by 4.
             Pick(var.m_valueBtn, vars, 3);
             Pick(var.m_valueBtn2, vars, 4);
         },
         [](Game& g) { g.save->variables[4] = 9; },
         [](Game& g) { EXPECT_EQ(g.save->variables[3], 9); }},
        {"a switch on",
         CommandRecord(VariableModel{}),
         [](BaseController& d) {
             UI_VariablePanel& v = *As<VariableUIController>(d).view;
             v.m_c1->SetSelectedIndex(1);
             Pick(v.m_switchBtn, SingleData::switches, 6);
             v.m_switchCheck->SetSelected(true);
         },
         {},
         [](Game& g) { EXPECT_EQ(g.save->switches[6], 1); }},
        {"self switch C on",
         CommandRecord(VariableModel{}),
         [](BaseController& d) {
             UI_VariablePanel& v = *As<VariableUIController>(d).view;
             v.m_c1->SetSelectedIndex(2);
             // The drop counts from 0, so "2" is C, and the run sets bit 2 of the event's self
             // switches, a mask of 4.
             v.m_SingleDrop->SetValue("2");
             v.m_singleCheck->SetSelected(true);
         },
         {},
         [](Game& g) { EXPECT_EQ(g.evm->SelfSwitches(1), 1 << 2); }},
        {"the timer started from a variable", Rec<VariableModel>({3, 1, 0, 0, 0, 0}),
         [&](BaseController& d) {
             UI_SSCV& timer = *As<VariableUIController>(d).view->m_timer;
             // The second choice takes the duration from a variable. Variable 1 holds 45, which
             // the display then shows as seconds.
             timer.m_c1->SetSelectedIndex(1);
             Pick(timer.m_valueBtn, vars, 1);
         },
         [](Game& g) { g.save->variables[1] = 45; },
         [](Game& g) {
             // Must be fatal, because back() on an empty vector is undefined. Only the last
             // display call is compared, so earlier ones are allowed.
             ASSERT_FALSE(g.hud.calls.empty());
             EXPECT_EQ(g.hud.calls.back(), "timer 45 秒");
         }},
        {"goods given",
         Rec<VariableModel>({4, 0, 0, 1, 0, 0}),
         [](BaseController& d) {
             UI_VariablePanel& v = *As<VariableUIController>(d).view;
             v.m_goodDrop->SetValue("2");
             v.m_goods->m_valueInput->SetValue(3);
         },
         {},
         [](Game& g) {
             // The first argument tells the kinds apart, 0 for goods here and 1 for weapons in the
             // next row. A missing entry is null, hence the fatal check before the count is read.
             ASSERT_NE(g.save->GetSave(0, 2), nullptr);
             EXPECT_EQ(g.save->GetSave(0, 2)->count, 3);
         }},
        {"a weapon taken away", Rec<VariableModel>({5, 1, 1, 1, 0, 0}),
         [](BaseController& d) {
             As<VariableUIController>(d).view->m_weapon->m_valueInput->SetValue(2);
         },
         [](Game& g) {
             // Five of weapon 1 are held; the dialog replaces the stored amount 1 with 2, which
             // leaves 3.
             g.save->weapons.push_back({1, 5});
         },
         [](Game& g) {
             ASSERT_NE(g.save->GetSave(1, 1), nullptr);
             EXPECT_EQ(g.save->GetSave(1, 1)->count, 3);
         }},
        {"gold less a variable's value",
         Rec<VariableModel>({7, 1, 5, 0, 1, 0}),
         {},
         [](Game& g) {
             // This row has no edit, so it also shows that confirming keeps the stored operand:
             // variable 5 holds 30, and 100 - 30 leaves 70.
             g.save->gold = 100;
             g.save->variables[5] = 30;
         },
         [](Game& g) { EXPECT_EQ(g.save->gold, 70); }},
        {"the hero changed",
         Rec<VariableModel>({8, 0, 0, 0, 0, 0}),
         [](BaseController& d) { As<VariableUIController>(d).view->m_roleSelect->SetValue("1"); },
         {},
         [](Game& g) { EXPECT_EQ(g.heroActions.calls, std::vector<std::string>{"role 1"}); }},
    };
    RunRows(rows);
}

TEST_F(DialogRunTest, BranchCommands) {
    auto& vars = SingleData::variables;
    // Builds a check for both bodies at once. Build makes each body set its variable to 1, so (1,
    // 0) means only the condition's body ran, (0, 1) only the otherwise body, and (0, 0) neither.
    auto ran = [](int met, int otherwise) {
        return [met, otherwise](Game& g) {
            EXPECT_EQ(g.save->variables[10], met) << "the condition's body";
            EXPECT_EQ(g.save->variables[11], otherwise) << "the otherwise body";
        };
    };
    const std::vector<Row> rows = {
        {"a variable above a number, met", CommandRecord(DecideModel{}),
         [&](BaseController& d) {
             UI_DecidePanel& v = *As<DecideUIController>(d).view;
             Pick(v.m_var->m_btn1, vars, 2);
             // This row and the next share their edit and differ only in variable 2. With 4
             // against 3 the condition holds; with 3 against 3 it does not, so the comparison is
             // strict.
             v.m_var->m_input->SetValue(3);
             v.m_elseBtn->SetSelected(true);
         },
         [](Game& g) { g.save->variables[2] = 4; }, ran(1, 0)},
        {"a variable above a number, not met", CommandRecord(DecideModel{}),
         [&](BaseController& d) {
             UI_DecidePanel& v = *As<DecideUIController>(d).view;
             Pick(v.m_var->m_btn1, vars, 2);
             v.m_var->m_input->SetValue(3);
             v.m_elseBtn->SetSelected(true);
         },
         [](Game& g) { g.save->variables[2] = 3; }, ran(0, 1)},
        {"a switch off, without otherwise", Rec<DecideModel>({1, 0, 0, 0, 0, 0}),
         [](BaseController& d) {
             // The record expects the switch to be off, but the game has switch 3 on. The
             // condition fails, and with no otherwise body both variables stay 0.
             Pick(As<DecideUIController>(d).view->m_switchBtn, SingleData::switches, 3);
         },
         [](Game& g) { g.save->switches[3] = 1; }, ran(0, 0)},
        {"gold less than an amount", Rec<DecideModel>({7, 0, 0, 0, 0, 1}),
         [](BaseController& d) {
             UI_ESCV& gold = *As<DecideUIController>(d).view->m_gold;
             // Selecting the comparison turns it to "less than": 20 gold against 50 meets it.
             gold.m_compare->SetSelected(true);
             gold.m_valueInput->SetValue(50);
         },
         [](Game& g) { g.save->gold = 20; }, ran(1, 0)},
        {"goods held at least", Rec<DecideModel>({4, 0, 0, 0, 0, 1}),
         [](BaseController& d) {
             UI_ISCV& item = *As<DecideUIController>(d).view->m_item;
             item.m_typeDrop->SetValue("3");
             item.m_optionDrop->SetValue("3");
             item.m_valueInput->SetValue(2);
         },
         [](Game& g) {
             // Two of item 3 are held and two are asked for, so the row sits on the boundary and
             // shows that an equal count is enough.
             g.save->items.push_back({3, 2});
         },
         ran(1, 0)},
    };
    RunRows(rows);
}

TEST_F(DialogRunTest, AttributeCommands) {
    const std::vector<Row> rows = {
        {"experience added",
         Rec<AttrModel>({1, 0, 0, 1, 0}),
         [](BaseController& d) { As<AttrUIController>(d).view->m_exp->m_valueInput->SetValue(40); },
         {},
         [](Game& g) { EXPECT_EQ(g.heroActions.calls, std::vector<std::string>{"exp 40"}); }},
        {"levels taken by a variable",
         Rec<AttrModel>({2, 1, 1, 4, 0}),
         {},
         [](Game& g) { g.save->variables[4] = 2; },
         [](Game& g) { EXPECT_EQ(g.heroActions.calls, std::vector<std::string>{"level -2"}); }},
        {"agility lowered",
         Rec<AttrModel>({3, 0, 0, 1, 0}),
         [](BaseController& d) {
             UI_AttrPanel& v = *As<AttrUIController>(d).view;
             v.m_pdrop->SetValue("3");
             // The amount is entered as a positive 5; this box supplies the sign, and the hero is
             // asked for -5.
             v.m_pow->m_addsub->SetSelected(true);
             v.m_pow->m_valueInput->SetValue(5);
         },
         {},
         [](Game& g) { EXPECT_EQ(g.heroActions.calls, std::vector<std::string>{"ability 3 -5"}); }},
        {"the hero's sheet",
         Rec<AttrModel>({6, 0, 0, 0, 0}),
         [](BaseController& d) { As<AttrUIController>(d).view->m_ibtn->SetText("Girl.png"); },
         {},
         [](Game& g) {
             EXPECT_EQ(g.heroActions.calls, std::vector<std::string>{"skin Girl.png"});
         }},
        {"a sheet page left for HP: no sheet change",
         Rec<AttrModel>({6, 0, 0, 0, 0}),
         [](BaseController& d) { As<AttrUIController>(d).view->m_c1->SetSelectedIndex(1); },
         {},
         [](Game& g) { EXPECT_EQ(g.heroActions.calls, std::vector<std::string>{"exp 1"}); }},
    };
    // The last row moves from page 6 to page 1 without touching a value. Its log must hold "exp 1"
    // alone, which shows that nothing of the sheet command remains.
    RunRows(rows);
}

}  // namespace
