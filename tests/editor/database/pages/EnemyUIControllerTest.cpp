/*
 * Runs the enemy page inside the database screen and follows edits from the widgets through the
 * records in SingleData::enemys to the saved file. Open brings up the page, Enemy reaches a record
 * in memory, and Saved rereads the file, which is meaningful once ClosePage has run. Drops and
 * behaviours are edited in pop-ups that work on their own copies and change the record on
 * confirming. The behaviour list also has an option pop-up that is shown on the UI root and has to
 * return to the panel afterwards.
 */
#include "editor/database/pages/EnemyUIController.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/DatabaseStores.h"
#include "editor/database/DatabasePageTestSupport.h"
#include "editor/database/pages/DropStuffUIController.h"
#include "editor/database/pages/FormTestSupport.h"
#include "engine/Camera.h"
#include "ui/List.h"
#include "ui/Root.h"

namespace {

using namespace editortest;
using formtest::Type;
using Panel = EventEditor::UI_EnemyPanel;

constexpr int kEnemyPage = 3;

// The members are public because the edit lambdas reach them through an EnemyPageTest reference; a
// test class derived from the fixture may not use protected members that way.
class EnemyPageTest : public DatabasePageTest {
  public:
    void SetUp() override {
        DatabasePageTest::SetUp();
        // The behaviour pop-up's range view renders through the mini camera.
        camera_ = engine::SceneObject::Create("Main Camera")->AddComponent<engine::Camera>();
        camera_->isMain = true;
    }
    // Lets the edit lambdas advance frames through the fixture reference they are given.
    void Step(int frames) { app_.Step(frames); }
    EnemyUIController* Open() {
        // The cast gives null if the opened page is of another type, which the callers can assert
        // on.
        page_ = dynamic_cast<EnemyUIController*>(OpenPage(kEnemyPage));
        return page_;
    }
    Panel& View() { return *page_->view; }
    EnemyModel& Enemy(int i) { return (*SingleData::enemys)[std::size_t(i)]; }
    RecordList<EnemyModel> Saved() {
        // Reads the file anew; without a model the list is empty, so a row's existence is checked
        // before it is indexed.
        auto store = Reread<EnemyDataServer>(Config::EnemyPath());
        return store.model ? store.model->enemies : RecordList<EnemyModel>{};
    }
    // The drop pop-up the drop button opened.
    DropStuffUIController* DropPop() {
        return page_->children().empty()
                   ? nullptr
                   : dynamic_cast<DropStuffUIController*>(page_->children().back());
    }
    void TapBehaviour(int row) { TapRow(View().m_behave, row); }
    // Option 0 opens the behaviour for editing and option 1 removes it. The click is dispatched on
    // the option itself, and two frames follow for the pop-up to close.
    void TapOption(int option) {
        ui::List* options = View().m_edit->m_optionPop;
        options->GetChildAt(option)->DispatchEvent(ui::Events::kClick);
        app_.Step(2);
    }
    EnemyUIController* page_ = nullptr;
    engine::Camera* camera_ = nullptr;
};

TEST_F(EnemyPageTest, EditsReachTheFileThroughTheStore) {
    struct Case {
        const char* what;
        int row;
        std::function<void(EnemyPageTest&)> edit;
        std::function<void(const EnemyModel&)> check;
    };
    // The cases share one project and run in order, so a later case finds the earlier edits
    // already saved. They touch different fields, which keeps their checks independent.
    const Case cases[] = {
        {"stats clamp", 0,
         [](EnemyPageTest& t) {
             Type(t.View().m_life, "12000");
             Type(t.View().m_luck, "0");
             Type(t.View().m_gold, "77.7");
         },
         [](const EnemyModel& e) {
             EXPECT_EQ(e.parm[0], 9999);
             EXPECT_EQ(e.parm[4], 1);
             EXPECT_EQ(e.gold, 77);
         }},
        {"weapon none and side 2", 1,
         [](EnemyPageTest& t) {
             t.View().m_weapon->SelectId(-1);
             t.View().m_camp->SetValue("2");
         },
         [](const EnemyModel& e) {
             EXPECT_EQ(e.weaponid, -1);
             EXPECT_EQ(e.camp, 2);
         }},
        {"drop 2 made none through the pop-up", 0,
         [](EnemyPageTest& t) {
             Click(t.View().m_drop2);
             t.Step(2);
             DropStuffUIController* pop = t.DropPop();
             ASSERT_NE(pop, nullptr);
             pop->view->m_list->SetSelectedIndex(0);
             Click(pop->view->m_confirm);
             t.Step(2);
             EXPECT_EQ(t.View().m_drop2->Text(), "无");
         },
         [](const EnemyModel& e) {
             ASSERT_EQ(e.dropItems.size(), 2u);
             EXPECT_EQ(e.dropItems[1].kind, 0);
             EXPECT_EQ(e.dropItems[1].id, -1);
             EXPECT_EQ(e.dropItems[1].denominator, 0);
             EXPECT_EQ(e.dropItems[0].kind, 1) << "drop 1 untouched";
         }},
        {"a behaviour removed through its option pop-up", 0,
         [](EnemyPageTest& t) {
             t.TapBehaviour(1);
             ASSERT_TRUE(ui::Root::Inst().IsPopupShown(t.View().m_edit));
             t.TapOption(1);
             EXPECT_FALSE(ui::Root::Inst().IsPopupShown(t.View().m_edit));
             EXPECT_EQ(t.View().m_behave->NumItems(), 2);
         },
         [](const EnemyModel& e) {
             // The template's first enemy had three; the second one went.
             ASSERT_EQ(e.behave.size(), 2u);
             // Removing index 1 moves the former third behaviour there, and its first value is 2.
             EXPECT_EQ(e.behave[1][0], 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(Open(), nullptr);
        TapRow(View().m_list, c.row);
        ASSERT_EQ(page_->lastIndex, c.row);
        c.edit(*this);
        // The file is written on closing, so Saved has to come after this call.
        ClosePage();
        const auto saved = Saved();
        ASSERT_GT(saved.size(), std::size_t(c.row));
        c.check(saved[std::size_t(c.row)]);
    }
}

TEST_F(EnemyPageTest, ADropOpensOnACopyAndAConfirmedOneShowsItsCaption) {
    // Set before the page opens, so that the first display already shows these drops.
    Enemy(0).dropItems = {{2, 3, 10}, {0, -1, 1}};
    Open();
    EXPECT_EQ(View().m_drop1->Text(), (*SingleData::weapons)[3].name.value_or("") + "1/10");
    Click(View().m_drop1);
    app_.Step(2);
    DropStuffUIController* pop = DropPop();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->view->m_list->SelectedIndex(), 2);
    EXPECT_EQ(pop->view->m_probability->text(), "10");
    Type(pop->view->m_probability, "4");
    // Typing changes the pop-up's copy alone; the record goes from 10 to 4 after the confirm
    // below.
    EXPECT_EQ(Enemy(0).dropItems[0].denominator, 10) << "a copy is edited";
    Click(pop->view->m_confirm);
    app_.Step(2);
    EXPECT_EQ(Enemy(0).dropItems[0].denominator, 4) << "written at once";
    EXPECT_EQ(View().m_drop1->Text(), (*SingleData::weapons)[3].name.value_or("") + "1/4");

    // The backdrop hands back nothing and changes nothing.
    Click(View().m_drop2);
    app_.Step(2);
    Click(DropPop()->mview->GetChildAt(0));
    app_.Step(2);
    EXPECT_EQ(Enemy(0).dropItems[1].kind, 0);
    // The chance of 1 is what tells a cancel from a confirm here: confirming the none row would
    // have stored 0.
    EXPECT_EQ(Enemy(0).dropItems[1].denominator, 1);
}

TEST_F(EnemyPageTest, AnEnemyWithFewerDropsAndShortBehavioursIsShownSafelyAndKeptAsStored) {
    // One drop and a behaviour of three values are both shorter than what the panel and the pop-up
    // work with, so any filling up must stay out of the record.
    Enemy(1).dropItems = {{1, 0, 5}};
    Enemy(1).behave = {{1, 1, 30}};  // an entry of three values from an older file
    Open();
    TapRow(View().m_list, 1);
    EXPECT_EQ(View().m_drop2->Text(), "无");
    ASSERT_EQ(View().m_behave->NumItems(), 1);
    const int child = View().m_behave->ItemIndexToChildIndex(0);
    EXPECT_EQ(View().m_behave->GetChildAt(child)->Text(), Enemy(1).BehaveName(0));
    // Opening the behaviour for editing and cancelling keeps it as it was.
    TapBehaviour(0);
    TapOption(0);
    ASSERT_NE(page_->behavePop, nullptr);
    // The pop-up fills its copy up to eight values, while the record keeps its three because the
    // edit is cancelled.
    EXPECT_EQ(page_->behavePop->model().size(), 8u) << "edited as a whole entry";
    Click(page_->behavePop->mview->GetChildAt(0));
    app_.Step(2);
    // Leaving the row and then closing covers both moments at which the page could write the shown
    // enemy back.
    TapRow(View().m_list, 0);
    ClosePage();
    const auto saved = Saved();
    ASSERT_EQ(saved.size(), 2u);
    ASSERT_EQ(saved[1].dropItems.size(), 1u);
    EXPECT_EQ(saved[1].dropItems[0].denominator, 5);
    EXPECT_EQ(saved[1].behave, (std::vector<std::vector<int>>{{1, 1, 30}}));
}

TEST_F(EnemyPageTest, AnAddedBehaviourIsAppendedAndSelectedAndACancelAddsNothing) {
    Open();
    const std::size_t before = Enemy(0).behave.size();
    page_->AddClick();
    app_.Step(3);
    // The first add is cancelled and the second confirmed, so the count has to stay the same once
    // and then grow by one.
    ASSERT_TRUE(page_->behavePop->isRunning());
    Click(page_->behavePop->mview->GetChildAt(0));  // the backdrop
    app_.Step(2);
    EXPECT_EQ(Enemy(0).behave.size(), before);

    page_->AddClick();
    app_.Step(3);
    Click(page_->behavePop->View()->m_confirm);
    app_.Step(2);
    ASSERT_EQ(Enemy(0).behave.size(), before + 1);
    EXPECT_EQ(Enemy(0).behave.back(), BehaveUIController::NewEntry());
    EXPECT_EQ(View().m_behave->NumItems(), int(before + 1));
    // The old count is the index of the appended entry: with three behaviours before, the new one
    // is at index 3.
    EXPECT_EQ(View().m_behave->SelectedIndex(), int(before));
}

TEST_F(EnemyPageTest, TheOptionPopUpGoesBackIntoThePanelForTheNextOpening) {
    Open();
    TapBehaviour(0);
    ASSERT_TRUE(ui::Root::Inst().IsPopupShown(View().m_edit));
    // Closes the page while the option pop-up is still on the root, the state in which it could be
    // lost to the next page.
    ClosePage();
    Open();
    ASSERT_NE(View().m_edit, nullptr);
    // Back under the panel and hidden, the pop-up can be shown again by the tap below.
    EXPECT_EQ(View().m_edit->Parent(), page_->view.get());
    EXPECT_FALSE(View().m_edit->Visible());
    TapBehaviour(2);
    EXPECT_TRUE(ui::Root::Inst().IsPopupShown(View().m_edit));
    TapOption(1);
    EXPECT_EQ(Enemy(0).behave.size(), 2u) << "the third was removed";
}

}  // namespace
