#include "data/DatabaseStores.h"

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/RecordCompare.h"

namespace {

class DatabaseStores : public DataFixture {};

TEST_F(DatabaseStores, MissingFilesGiveTheFirstRecordsWithoutAToast) {
    auto goods = DataManager::Init<GoodsDataServer>(Config::GoodsPath());
    ASSERT_EQ(goods->model->goodslist.size(), 1u);
    const GoodsModel& first = goods->model->goodslist[0];
    EXPECT_EQ(first.id, 0);
    EXPECT_EQ(first.eventid, -1);
    EXPECT_EQ(first.useup, 1);
    EXPECT_FALSE(first.name.has_value());

    auto roles = DataManager::Init<RoleDataServer>(Config::RolesPath());
    ASSERT_EQ(roles->model->roleList.size(), 1u);
    EXPECT_EQ(roles->model->roleList[0].equips.size(), 5u);

    EXPECT_EQ(DataManager::Init<WeaponDataServer>(Config::WeaponPath())->model->weapons.size(), 1u);
    auto armors = DataManager::Init<ArmorDataServer>(Config::ArmorPath());
    ASSERT_EQ(armors->model->armors.size(), 1u);
    EXPECT_EQ(armors->model->armors[0].part, 1);
    EXPECT_EQ(DataManager::Init<CareerDataServer>(Config::CareerPath())->model->careers.size(), 1u);
    EXPECT_EQ(DataManager::Init<EnemyDataServer>(Config::EnemyPath())->model->enemies.size(), 1u);
    EXPECT_EQ(DataManager::Init<AnimaDataServer>(Config::AnimationPath())->model->animations.size(),
              1u);
    auto bullets = DataManager::Init<BulletDataServer>(Config::BulletPath());
    ASSERT_EQ(bullets->model->bullets.size(), 1u);
    EXPECT_EQ(bullets->model->bullets[0].para, BulletModel::DefaultPara());
    EXPECT_TRUE(toasts.empty());
    // Nothing is written by reading.
    EXPECT_FALSE(std::filesystem::exists(Config::GoodsPath()));
}

TEST_F(DatabaseStores, ADamagedFileIsKeptAsideAndGivesTheDefaultsWithOneToast) {
    WriteData("careers.json", "{");
    auto careers = DataManager::Init<CareerDataServer>(Config::CareerPath());
    EXPECT_EQ(toasts, (std::vector<std::string>{"数据文件损坏"}));
    ASSERT_EQ(careers->model->careers.size(), 1u);
    const CareerModel& career = careers->model->careers[0];
    ASSERT_EQ(career.param.size(), 5u);
    EXPECT_EQ(career.param[4], std::vector<int>(99, 1));
    EXPECT_EQ(career.exps, (std::vector<int>{10, 10, 10}));

    auto copies = DamagedCopies(Config::CareerPath());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(copies[0]), "{");
    EXPECT_NE(copies[0].find("careers.json.damaged-20250203-210509"), std::string::npos)
        << copies[0];

    // Saving writes the defaults over the damaged file; the copy stays.
    ASSERT_TRUE(careers->SaveData());
    EXPECT_NE(ReadFile(Config::CareerPath()), "{");
    EXPECT_EQ(ReadFile(copies[0]), "{");

    // A second damaged read on the same second keeps both copies.
    WriteData("careers.json", "[1,");
    DataManager::Init<CareerDataServer>(Config::CareerPath());
    EXPECT_EQ(DamagedCopies(Config::CareerPath()).size(), 2u);
}

TEST_F(DatabaseStores, WrongKindsCountAsDamaged) {
    WriteData("weapons.json", R"({"weapons":[{"id":"x"}]})");
    auto weapons = DataManager::Init<WeaponDataServer>(Config::WeaponPath());
    EXPECT_EQ(toasts.size(), 1u);
    ASSERT_EQ(weapons->model->weapons.size(), 1u);
    EXPECT_EQ(weapons->model->weapons[0].id, 0);
}

TEST_F(DatabaseStores, EmptyAndNullRootListsGetTheirFirstRecord) {
    struct Case {
        const char* file;
        const char* text;
    };
    for (const Case& c :
         {Case{"rolelist.json", R"({"roleList":[]})"},
          Case{"rolelist.json", R"({"roleList":null})"},
          Case{"enemies.json", R"({"enemies":null})"}, Case{"items.json", R"({"goodslist":null})"},
          Case{"bullets.json", R"({"bullets":null})"}, Case{"armors.json", R"({"armors":[]})"},
          Case{"careers.json", R"({})"}, Case{"animations.json", R"({"animations":null})"},
          Case{"weapons.json", R"({"weapons":null})"}}) {
        WriteData(c.file, c.text);
    }
    auto roles = DataManager::Init<RoleDataServer>(Config::RolesPath());
    ASSERT_EQ(roles->model->roleList.size(), 1u);
    ASSERT_EQ(roles->model->roleList[0].equips.size(), 5u);
    EXPECT_EQ(roles->model->roleList[0].equips[2].id, -1);
    EXPECT_EQ(DataManager::Init<EnemyDataServer>(Config::EnemyPath())->model->enemies.size(), 1u);
    EXPECT_EQ(DataManager::Init<GoodsDataServer>(Config::GoodsPath())->model->goodslist.size(), 1u);
    EXPECT_EQ(DataManager::Init<BulletDataServer>(Config::BulletPath())->model->bullets.size(), 1u);
    EXPECT_EQ(DataManager::Init<ArmorDataServer>(Config::ArmorPath())->model->armors.size(), 1u);
    EXPECT_EQ(DataManager::Init<CareerDataServer>(Config::CareerPath())->model->careers.size(), 1u);
    EXPECT_EQ(DataManager::Init<AnimaDataServer>(Config::AnimationPath())->model->animations.size(),
              1u);
    EXPECT_EQ(DataManager::Init<WeaponDataServer>(Config::WeaponPath())->model->weapons.size(), 1u);
    EXPECT_TRUE(toasts.empty());
}

TEST_F(DatabaseStores, StoreRepairsCompleteShortListsOnly) {
    WriteData("bullets.json",
              R"({"bullets":[{"id":0,"para":[4,2,7]},{"id":1,"para":[1,2,3,4,5,6,7,8,9,10]}]})");
    WriteData("rolelist.json",
              R"({"roleList":[{"id":0,"equips":[{"freeze":1,"id":3}]},{"id":1}]})");
    auto bullets = DataManager::Init<BulletDataServer>(Config::BulletPath());
    ASSERT_EQ(bullets->model->bullets.size(), 2u);
    EXPECT_EQ(bullets->model->bullets[0].para, (std::vector<int>{4, 2, 7, 5, 0, 0, -1, 0, -1}));
    EXPECT_EQ(bullets->model->bullets[1].para.size(), 10u);
    auto roles = DataManager::Init<RoleDataServer>(Config::RolesPath());
    EXPECT_EQ(roles->model->roleList[0].equips.size(), 1u);
    EXPECT_EQ(roles->model->roleList[1].equips.size(), 5u);
    // Records only the pages repair reach the store as read.
    WriteData("weapons.json", R"({"weapons":[{"id":0,"parm":[1,2]}]})");
    EXPECT_EQ(DataManager::Init<WeaponDataServer>(Config::WeaponPath())->model->weapons[0].parm,
              (std::vector<int>{1, 2}));
}

TEST_F(DatabaseStores, WhatIsSavedReadsBackEqualAndEscaped) {
    auto roles = DataManager::Init<RoleDataServer>(Config::RolesPath());
    roles->model->roleList[0].name = "角色";
    roles->model->roleList[0].descript = "line\none \"quoted\"";
    RoleModel second;
    second.id = 1;
    second.path = "hero.png";
    second.CheckData();
    roles->model->roleList.push_back(second);
    auto enemies = DataManager::Init<EnemyDataServer>(Config::EnemyPath());
    enemies->model->enemies[0].behave = {{2, 1, 50, 10, 30, 0, 0, 0}};
    enemies->model->enemies[0].CheckData();
    ASSERT_TRUE(DataManager::Save<RoleDataServer>());
    ASSERT_TRUE(DataManager::Save<EnemyDataServer>());

    const std::string text = ReadFile(Config::RolesPath());
    EXPECT_NE(text.find(R"("name":"\u89D2\u8272")"), std::string::npos) << text;
    for (char c : text) EXPECT_LT(static_cast<unsigned char>(c), 0x80);

    auto rolesAgain = DataManager::Init<RoleDataServer>(Config::RolesPath());
    EXPECT_TRUE(RecordEquals(*rolesAgain->model, *roles->model));
    auto enemiesAgain = DataManager::Init<EnemyDataServer>(Config::EnemyPath());
    EXPECT_TRUE(RecordEquals(*enemiesAgain->model, *enemies->model));
}

TEST_F(DatabaseStores, RecordsKeepTheirFieldsThroughThePlainEncodingToo) {
    CareerListModel careers;
    careers.careers.emplace_back();
    careers.careers[0].name = "剑士";
    careers.careers[0].equis = {CanEqui{0, 3}, CanEqui{2, 1}};
    auto read = ReadJson<CareerListModel>(ToPlainJson(careers));
    ASSERT_TRUE(read) << read.error();
    EXPECT_TRUE(RecordEquals(*read, careers));
}

}  // namespace
