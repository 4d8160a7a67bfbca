/*
 * Checks the stores for common events and for event templates, both loaded through
 * DataManager::Init. Common events are about completion: a usable file must yield at least one
 * event, the first of which has a closing command. Templates are about identity: the store hands
 * out ids from a saved counter, addresses entries by position in Get and Remove, and finds the
 * target of Refresh by id.
 */
#include "data/EventStores.h"

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/RecordCompare.h"
#include "support/ExpectedWarnings.h"

namespace {

class CommonEvents : public DataFixture {};

TEST_F(CommonEvents, MissingEmptyAndDamagedFilesGiveOneCommonEventWithItsClosingLine) {
    // Only the third load is damaged; a missing file and an empty list give no warning.
    support::ExpectWarnings(1);
    auto missing = DataManager::Init<CommonEvDataServer>(Config::CommonEvPath());
    ASSERT_EQ(missing->model->CommonevList.size(), 1u);
    EXPECT_EQ(missing->model->CommonevList[0].id, 0);
    ASSERT_EQ(missing->model->CommonevList[0].commandList.size(), 1u);
    EXPECT_NE(missing->model->CommonevList[0].commandList[0].As<AddModel>(), nullptr);

    WriteData("commonevent.json", R"({"CommonevList":[]})");
    auto empty = DataManager::Init<CommonEvDataServer>(Config::CommonEvPath());
    ASSERT_EQ(empty->model->CommonevList.size(), 1u);
    EXPECT_EQ(empty->model->CommonevList[0].commandList.size(), 1u);
    EXPECT_TRUE(toasts.empty());

    // The JSON is well formed, but one command names an unknown class. That makes the whole file
    // count as damaged, so the event comes from the defaults and a copy is kept.
    WriteData("commonevent.json",
              R"({"CommonevList":[{"id":0,"commandList":[{"type":"NoSuchModel"}]}]})");
    auto damaged = DataManager::Init<CommonEvDataServer>(Config::CommonEvPath());
    EXPECT_EQ(toasts, (std::vector<std::string>{"数据文件损坏"}));
    EXPECT_EQ(damaged->model->CommonevList.size(), 1u);
    EXPECT_EQ(DamagedCopies(Config::CommonEvPath()).size(), 1u);
}

// Both events arrive with no commands. Event 0 gets its closing command, while event 1 is passed
// on as read.
TEST_F(CommonEvents, OnlyTheFirstEmptyListIsCompleted) {
    WriteData("commonevent.json",
              R"({"CommonevList":[{"id":0,"commandList":[]},{"id":1,"commandList":[]}]})");
    auto store = DataManager::Init<CommonEvDataServer>(Config::CommonEvPath());
    EXPECT_EQ(store->model->CommonevList[0].commandList.size(), 1u);
    EXPECT_TRUE(store->model->CommonevList[1].commandList.empty());
}

TEST_F(CommonEvents, CommandsKeepTheirClassesThroughSaving) {
    auto store = DataManager::Init<CommonEvDataServer>(Config::CommonEvPath());
    DialogModel dialog;
    dialog.content = "你好";
    dialog.targetID = 3;
    auto& list = store->model->CommonevList[0].commandList;
    // The dialog goes in front of the closing command that the store supplied, so that command
    // stays last and the list has two entries after loading.
    list.insert(list.begin(), Poly<CommandItemModel>(dialog));
    store->model->CommonevList[0].triggerSwitch = 4;
    ASSERT_TRUE(store->SaveData());
    auto again = DataManager::Init<CommonEvDataServer>(Config::CommonEvPath());
    ASSERT_EQ(again->model->CommonevList[0].commandList.size(), 2u);
    auto* read = again->model->CommonevList[0].commandList[0].As<DialogModel>();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->content, "你好");
    EXPECT_TRUE(RecordEquals(*again->model, *store->model));
}

class Templates : public DataFixture {
  protected:
    MapElementModel Event(int id, int pos, const std::string& name) {
        MapElementModel event;
        event.Id = id;
        event.Pos = pos;
        event.Name = name;
        // link is set to something other than -1 so that the reset done by Add can be seen.
        event.link = 2;
        return event;
    }
};

TEST_F(Templates, IdsComeFromTheCounterAndAreNeverReused) {
    // The counter stands at 5 although only ids 0 and 1 are in use, so an id derived from the
    // list's size or its highest id would show up as 2.
    WriteData("stuffs.json",
              R"({"stuffs":[{"Id":0,"Pos":3,"Name":"a"},{"Id":1,"Pos":4,"Name":"b"}],"i":5})");
    auto store = DataManager::Init<StuffDataServer>(Config::StuffPath());
    ASSERT_EQ(store->Count(), 2);
    // The id 9 in the argument is ignored: the copy in the store gets 5 and the counter moves to
    // 6. The reference is read only before the list changes again.
    MapElementModel& added = store->Add(Event(9, 12, "chest"));
    EXPECT_EQ(added.Id, 5);
    EXPECT_EQ(added.link, -1);
    EXPECT_EQ(added.Pos, 12);
    // The argument is a position, not an id: entry 2 is the one with id 5. The next Add gives 6,
    // so the freed id is not handed out again.
    store->Remove(2);
    EXPECT_EQ(store->Add(Event(9, 12, "chest")).Id, 6);
    // Positions outside the list are ignored at both ends. The count is 2 + 1 - 1 + 1 = 3.
    store->Remove(99);
    store->Remove(-1);
    EXPECT_EQ(store->Count(), 3);
    EXPECT_EQ(store->Get(3), nullptr);
    EXPECT_EQ(store->Get(0)->Name, "a");
}

TEST_F(Templates, RefreshFindsTheTemplateByIdEvenWhenCellsAreShared) {
    auto store = DataManager::Init<StuffDataServer>(Config::StuffPath());
    store->Add(Event(0, 7, "first"));
    store->Add(Event(0, 7, "second"));  // made from an event of the same cell
    // This is a copy, so the store keeps the old name until Refresh is called. The copy carries id
    // 1, and both templates have Pos 7, so matching by cell would hit the first one.
    MapElementModel edited = *store->Get(1);
    edited.Name = "second, edited";
    store->Refresh(edited);
    EXPECT_EQ(store->Get(0)->Name, "first");
    EXPECT_EQ(store->Get(1)->Name, "second, edited");

    // Id 42 belongs to no template. Refresh then changes nothing and does not fall back on the
    // shared cell.
    MapElementModel stranger = Event(42, 7, "stranger");
    store->Refresh(stranger);
    EXPECT_EQ(store->Get(0)->Name, "first");
    EXPECT_EQ(store->Get(1)->Name, "second, edited");
}

TEST_F(Templates, MissingOrDamagedFilesGiveNoTemplates) {
    support::ExpectWarnings(1);
    auto missing = DataManager::Init<StuffDataServer>(Config::StuffPath());
    EXPECT_EQ(missing->Count(), 0);
    EXPECT_EQ(missing->model->i, 0);
    WriteData("stuffs.json", R"({"stuffs":[{"Id":"zero"}],"i":1})");
    auto damaged = DataManager::Init<StuffDataServer>(Config::StuffPath());
    EXPECT_EQ(damaged->Count(), 0);
    // The file's counter of 1 is dropped together with the unreadable list, so nothing of a
    // damaged file is mixed into the defaults.
    EXPECT_EQ(damaged->model->i, 0);
    EXPECT_EQ(toasts.size(), 1u);
}

TEST_F(Templates, NewPagesHaveTheirDefaults) {
    EventPageModel page;
    EXPECT_EQ(page.TriggerSwitch, -1);
    EXPECT_EQ(page.TriggerVarate, -1);
    EXPECT_EQ(page.TriggerInward, -1);
    EXPECT_EQ(page.run, 1);
    EXPECT_EQ(page.MoveSpeed, 2);
    EXPECT_EQ(page.MoveFrequency, 2);
    // A page is never created empty: the AddModel is there from the start, which is why tests
    // insert their commands in front of it.
    ASSERT_EQ(page.CommandList.size(), 1u);
    EXPECT_NE(page.CommandList[0].As<AddModel>(), nullptr);
}

}  // namespace
