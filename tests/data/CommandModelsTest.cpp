#include "data/CommandModels.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/JsonExtend.h"

namespace {

TEST(CommandModels, ConstructorsSetTypeAndDefaults) {
    MoveModel move;
    EXPECT_EQ(move.type, "MoveModel");
    EXPECT_EQ(move.targetID, -1);
    ASSERT_EQ(move.moveList.size(), 1u);
    EXPECT_NE(move.moveList[0].As<AddModel>(), nullptr);

    DialogModel dialog;
    EXPECT_EQ(dialog.showBg, 1);
    EXPECT_EQ(dialog.speed, 2);
    EXPECT_FALSE(dialog.content.has_value());

    EXPECT_TRUE(ShopItemModel().para.empty());
    EXPECT_EQ(ShopItemModel(1, 4, -1).para, (std::vector<int>{1, 4, -1}));

    JumpItemModel jump;
    EXPECT_EQ(jump.type, "JumpItemModel");
    EXPECT_EQ(jump.code, 29);
    EXPECT_EQ(jump.parm, (std::vector<int>{0, 0}));
    EXPECT_EQ(MoveItemModel(7).code, 7);
    EXPECT_EQ(PhotoModel().parm.size(), 13u);
}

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
