#include "data/CommandModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>

#include "data/JsonExtend.h"

namespace {

TEST(CommandModels, RegistryMakesEveryClassByItsOwnName) {
    auto names = CommandItemModel::RegisteredTypes();
    EXPECT_EQ(names.size(), 26u);
    for (auto name : names) {
        auto record = CommandItemModel::CreateByType(name);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(record->type, name);
    }
    EXPECT_EQ(CommandItemModel::CreateByType("CommandItemModel"), nullptr);
    EXPECT_EQ(CommandItemModel::CreateByType("MapInfoModel"), nullptr);
    EXPECT_EQ(CommandItemModel::CreateByType("dialogmodel"), nullptr);
}

// A holder made from a record seen through its base keeps the record's own
// class and fields: every class, copied from a base reference.
TEST(CommandModels, AHolderMadeFromABaseReferenceKeepsTheActualClass) {
    for (auto name : CommandItemModel::RegisteredTypes()) {
        auto made = CommandItemModel::CreateByType(name);
        made->layer = 3;
        const CommandItemModel& seen = *made;
        Poly<CommandItemModel> held(seen);
        ASSERT_TRUE(held) << name;
        EXPECT_EQ(typeid(*held), typeid(*made)) << name;
        EXPECT_EQ(ToGeneralJson(held), ToGeneralJson(Poly<CommandItemModel>(std::move(made))))
            << name;
    }
}

TEST(CommandModels, GeneralFormWritesBaseFieldsFirstForEveryClass) {
    for (auto name : CommandItemModel::RegisteredTypes()) {
        Poly<CommandItemModel> record(CommandItemModel::CreateByType(name));
        std::string json = ToGeneralJson(record);
        std::string head = "{\"layer\":0,\"type\":\"" + std::string(name) + "\"";
        EXPECT_EQ(json.rfind(head, 0), 0u) << json;
    }
}

TEST(CommandModels, PhotoCheckPadsShortListsOnly) {
    struct Case {
        std::size_t given, expected;
    } cases[] = {{0, 13}, {10, 13}, {12, 13}, {13, 13}, {14, 14}};
    for (auto c : cases) {
        PhotoModel photo;
        photo.parm.assign(c.given, 7);
        photo.check();
        EXPECT_EQ(photo.parm.size(), c.expected) << c.given;
        for (std::size_t i = c.given; i < photo.parm.size(); ++i) EXPECT_EQ(photo.parm[i], 0);
    }
}

TEST(CommandModels, PhotoStoresOnlyItsFields) {
    EXPECT_EQ(ToGeneralJson(Poly<CommandItemModel>(PhotoModel{})),
              "{\"layer\":0,\"type\":\"PhotoModel\",\"parm\":[0,0,0,0,100,100,0,0,0,0,0,0,0]}");
}

}  // namespace
