/*
 * Checks that copies made by DeepCopy share nothing with their source and keep the concrete class
 * of commands held through their base. The pattern is to copy, change one side and look at the
 * other, for single commands, nested lists, pages and whole events. The clipboard tests do the
 * same through the static slots of SingleData, which outlive a test and so are reset at its end.
 */
#include "data/DeepCopy.h"

#include <gtest/gtest.h>

#include "data/EventModels.h"
#include "data/SingleData.h"

namespace {

TEST(DeepCopy, CommandHeldAsBaseComesBackAsItsClass) {
    DialogModel dialog;
    dialog.content = "hello";
    dialog.place = 3;
    const CommandItemModel& base = dialog;
    // The clone is asked for through the base reference, so copying by the static type would cut
    // off content and place.
    Poly<CommandItemModel> copy = DeepCopy::DeepClone(base);
    // As gives null when the held class is another one, which makes it the class check as well as
    // the cast.
    auto* d = copy.As<DialogModel>();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(RecordEquals<CommandItemModel>(*copy, dialog));
    d->content = "changed";
    EXPECT_EQ(dialog.content, "hello");
}

TEST(DeepCopy, NestedListsAreNotShared) {
    std::vector<std::vector<int>> lists = {{1, 2}, {3}};
    auto copy = DeepCopy::DeepClone(lists);
    copy[0][0] = 9;
    EXPECT_EQ(lists[0][0], 1);

    MoveModel move;
    // Inserting at the front puts the item at index 0 whatever the route already holds.
    move.moveList.insert(move.moveList.begin(), Poly<CommandItemModel>(MoveItemModel(3)));
    auto moveCopy = DeepCopy::DeepClone(move);
    moveCopy->moveList[0].As<MoveItemModel>()->code = 1;
    EXPECT_EQ(move.moveList[0].As<MoveItemModel>()->code, 3);
}

TEST(DeepCopy, PageWithChoicesKeepsEveryTextAndClass) {
    EventPageModel page;
    OptionModel option;
    option.optionlist = {"yes", "no"};
    // A new page already holds one AddModel, so the choice goes in front of it.
    page.CommandList.insert(page.CommandList.begin(), Poly<CommandItemModel>(option));
    auto copy = DeepCopy::CopyOjbect(page);
    EXPECT_TRUE(RecordEquals(copy, page));
    ASSERT_NE(copy.CommandList[0].As<OptionModel>(), nullptr);
    copy.CommandList[0].As<OptionModel>()->optionlist[0] = "maybe";
    EXPECT_EQ(page.CommandList[0].As<OptionModel>()->optionlist[0], "yes");
    // Empty input gives an empty result, for an optional as well as for a Poly.
    EXPECT_FALSE(DeepCopy::CopyOjbect(std::optional<EventPageModel>()).has_value());
    EXPECT_FALSE(DeepCopy::CopyOjbect(Poly<CommandItemModel>()));
}

TEST(Clipboards, PastingTwiceGivesIndependentEvents) {
    MapElementModel event;
    event.Id = 4;
    event.PageList->emplace_back();
    SingleData::eventcopy = DeepCopy::CopyOjbect(event);
    // The event had no name when it was copied, so a name in the clipboard further down would mean
    // shared data.
    event.Name = "edited after copying";

    auto first = DeepCopy::DeepClone(*SingleData::eventcopy);
    auto second = DeepCopy::DeepClone(*SingleData::eventcopy);
    first.Id = 9;
    (*first.PageList)[0].Execute = 4;
    EXPECT_EQ(second.Id, 4);
    EXPECT_EQ((*second.PageList)[0].Execute, 0);
    EXPECT_FALSE(SingleData::eventcopy->Name.has_value());
    EXPECT_EQ((*SingleData::eventcopy->PageList)[0].Execute, 0);
    // Left set, the slot would still hold this event in whatever test runs next.
    SingleData::eventcopy.reset();
}

TEST(Clipboards, CommandBlockKeepsClassesAcrossPastes) {
    CommandList block;
    block.emplace_back(LoopModel{});
    block.emplace_back(AddModel{});
    block.emplace_back(JudgeEndModel{});
    SingleData::commandcopy = block;
    auto pasted = DeepCopy::DeepClone(*SingleData::commandcopy);
    pasted[0]->layer = 3;
    EXPECT_EQ((*SingleData::commandcopy)[0]->layer, 0);
    EXPECT_NE(pasted[2].As<JudgeEndModel>(), nullptr);
    SingleData::commandcopy.reset();
}

}  // namespace
