// Every database page edits its table through its widgets, writes it when it
// closes, and the table read afresh from its file holds the edits. One row a
// page: open it from the switcher, edit, close, re-read through the store.
#include <gtest/gtest.h>

#include <functional>

#include "data/EventStores.h"
#include "editor/database/DatabasePageTestSupport.h"
#include "editor/database/pages/AniUIController.h"
#include "editor/database/pages/BulletUIController.h"
#include "editor/database/pages/ComEventUIController.h"
#include "editor/database/pages/RoleUIController.h"
#include "editor/database/pages/SystemUIController.h"

namespace {

using namespace editortest;

class DatabaseRoundTripTest : public DatabasePageTest {};

// One row of the table-driven test. The edit runs while the page is open and the check after it
// has closed, so the check cannot lean on the page's widgets.
struct RoundTrip {
    const char* name;
    int page;
    // Edits the open page through its widgets.
    std::function<void(UState*)> edit;
    // Checks the table as its store reads it from the file.
    std::function<void()> check;
};

template <class Page>
Page& As(UState* state) {
    auto* page = dynamic_cast<Page*>(state);
    EXPECT_NE(page, nullptr);
    return *page;
}

// A tap on a visible row of a list.
void Tap(ui::List* list, int index) {
    ui::Object* row = list->GetChildAt(list->ItemIndexToChildIndex(index));
    ASSERT_NE(row, nullptr);
    row->DispatchEvent(ui::Events::kClick);
}

// Leaving the field is what commits a name, so the focus-out event follows the text, sent from the
// inner title as a real edit would send it.
void Rename(EventEditor::UI_Input* input, const std::string& name) {
    input->setText(name);
    input->m_title->DispatchEvent(ui::Events::kFocusOut);
}

// Chooses by id rather than by position in the list, then announces the change to the page.
void Pick(EventEditor::UI_DropdownList* box, int id) {
    box->SelectId(id);
    box->DispatchEvent(ui::Events::kChanged);
}

// Builds a new store and loads it from the file, so edits that stayed in the page's memory do not
// count as saved.
template <class Store>
Store Read(const std::string& path) {
    Store store;
    store.InitData(std::any(path));
    return store;
}

// The rows run in this order within one test and on one project, so what an earlier row wrote is
// still on disk for the later ones.
const RoundTrip kPages[] = {
    {"system", 0,
     [](UState* state) {
         auto& page = As<SystemUIController>(state);
         // No focus-out or changed event is sent for the title and the role box, unlike the names
         // and pick lists on other pages; their values must still reach the file.
         page.view->m_tittleName->setText("Hill Tales");
         page.view->m_roleId->SelectId(1);
         // Child 6 is the seventh switch. It accounts for the last false in the expected list; the
         // sixth is false without being touched here.
         dynamic_cast<ui::Button*>(page.view->m_show->GetChildAt(6))->SetSelected(false);
     },
     [] {
         const auto store = Read<SystemDataServer>(Config::SystemPath());
         ASSERT_TRUE(store.Data);
         EXPECT_EQ(store.Data->GameName, std::optional<std::string>("Hill Tales"));
         EXPECT_EQ(store.Data->role[0], 1);
         EXPECT_EQ(store.Data->menuSwitch,
                   (std::vector<bool>{true, true, true, true, true, false, false}));
     }},
    {"actors", 1,
     [](UState* state) {
         auto& page = As<RoleUIController>(state);
         Tap(page.view->m_list, 1);
         Rename(page.view->m_name, "Mira the Bold");
         page.view->m_descript->setText("Second line\nof her story.");
         page.view->m_startLevel->SetValue(12);
         page.view->m_maxLevel->SetValue(40);
         Pick(page.view->m_career, 0);
         // Adds an actor after the edits, so the edits to the second one have to survive the list
         // growing.
         page.view->m_addbtn->DispatchEvent(ui::Events::kClick);
     },
     [] {
         const auto store = Read<RoleDataServer>(Config::RolesPath());
         ASSERT_TRUE(store.model);
         const auto& actors = store.model->roleList;
         ASSERT_EQ(actors.size(), 3u);
         EXPECT_EQ(actors[1].name, std::optional<std::string>("Mira the Bold"));
         EXPECT_EQ(actors[1].descript, std::optional<std::string>("Second line\nof her story."));
         // Levels are stored counting from 0: the 12 set in the widget becomes 11, and 40 becomes
         // 39.
         EXPECT_EQ(actors[1].slevel, 11);
         EXPECT_EQ(actors[1].elevel, 39);
         EXPECT_EQ(actors[1].careerid, 0);
         // The picture was not edited and must come through the rewrite unchanged.
         EXPECT_EQ(actors[1].path, std::optional<std::string>("Girl.png"));
         // The added actor's id equals its index in the list, 2.
         EXPECT_EQ(actors[2].id, 2);
         EXPECT_EQ(actors[0].name, std::optional<std::string>("Aren"));
     }},
    {"common events", 8,
     [](UState* state) {
         auto& page = As<ComEventUIController>(state);
         Tap(page.view->m_list, 2);
         Rename(page.view->m_name, "Dawn");
         Pick(page.view->m_eventTrigger, 1);
     },
     [] {
         const auto store = Read<CommonEvDataServer>(Config::CommonEvPath());
         ASSERT_TRUE(store.model);
         const auto& events = store.model->CommonevList;
         ASSERT_EQ(events.size(), 3u);
         EXPECT_EQ(events[2].name, std::optional<std::string>("Dawn"));
         EXPECT_EQ(events[2].execute, 1);
     }},
    {"animations", 9,
     [](UState* state) {
         auto& page = As<AniUIController>(state);
         // The new animation has to exist before row 1 can be tapped and renamed.
         page.view->m_addbtn->DispatchEvent(ui::Events::kClick);
         Tap(page.view->m_list, 1);
         Rename(page.view->m_name, "Spark");
         // A cell dropped as the frame editor drops it, on the canvas record.
         page.effectmag->InsertSprite(2, EffectManager::ViewportToWorld(0.25f, 0.75f));
     },
     [] {
         const auto store = Read<AnimaDataServer>(Config::AnimationPath());
         ASSERT_TRUE(store.model);
         const auto& animations = store.model->animations;
         ASSERT_EQ(animations.size(), 2u);
         EXPECT_EQ(animations[1].name, std::optional<std::string>("Spark"));
         // The canvas is 576 by 600 hundredths with its origin in the centre, so the drop at
         // (0.25, 0.75) gives x = -0.25 * 576 = -144 and y = 0.25 * 600 = 150. The other numbers
         // are the sheet cell 2, both scales at 100 and no rotation.
         EXPECT_EQ(animations[1].frames,
                   (std::vector<std::vector<std::vector<int>>>{{{2, -144, 150, 100, 100, 0}}}));
         // The neighbour must keep its name and its five frames, which shows the edits went to the
         // added record.
         EXPECT_EQ(animations[0].name, std::optional<std::string>("Slash"));
         EXPECT_EQ(animations[0].frames.size(), 5u);
     }},
    // bullets
    {"bullets", 10,
     [](UState* state) {
         auto& page = As<BulletUIController>(state);
         page.view->m_addbtn->DispatchEvent(ui::Events::kClick);
         Tap(page.view->m_list, 1);
         Rename(page.view->m_name, "Flare");
         // The speed is typed as text and committed by the focus-out; it comes back as the 9 at
         // index 3 of para.
         page.view->m_speed->m_title->SetText("9");
         page.view->m_speed->m_title->DispatchEvent(ui::Events::kFocusOut);
         page.view->m_through->FireClick(false);
     },
     [] {
         const auto store = Read<BulletDataServer>(Config::BulletPath());
         ASSERT_TRUE(store.model);
         const auto& bullets = store.model->bullets;
         ASSERT_EQ(bullets.size(), 2u);
         EXPECT_EQ(bullets[1].id, 1);
         EXPECT_EQ(bullets[1].name, std::optional<std::string>("Flare"));
         EXPECT_EQ(bullets[1].para, (std::vector<int>{0, 1, 5, 9, 0, 0, -1, 1, -1}));
         EXPECT_EQ(bullets[0].name, std::optional<std::string>("Spark"));
         EXPECT_EQ(bullets[0].path, std::optional<std::string>("Spark.png"));
     }},
};

TEST_F(DatabaseRoundTripTest, EveryPageWritesWhatItsWidgetsEditedAndTheStoreReadsItBack) {
    for (const RoundTrip& row : kPages) {
        SCOPED_TRACE(row.name);
        UState* page = OpenPage(row.page);
        ASSERT_NE(page, nullptr);
        row.edit(page);
        // Closing is what writes the table, so it has to come before the check reads the file.
        ClosePage();
        // The host must be on top again, or the next row would open its page over this one.
        EXPECT_EQ(Current(), host_);
        row.check();
    }
}

}  // namespace
