/*
 * Loads the database stores from missing, damaged, empty and short files and checks what a caller
 * gets back. A test puts text in a file with WriteData, DataManager::Init reads it through the
 * store's server type, and the assertions look at the model, at the toasts collected by the
 * fixture and at the copies kept of damaged files. Saving goes the other way, and a second Init
 * then reads the result back. The test at the end leaves files out and passes root records through
 * both JSON encodings, comparing with RecordEquals.
 */
#include "data/DatabaseStores.h"

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/MapStores.h"
#include "data/RecordCompare.h"
#include "data/SystemModels.h"
#include "data/TilesetModels.h"
#include "support/ExpectedWarnings.h"

namespace {

class DatabaseStores : public DataFixture {};

TEST_F(DatabaseStores, MissingFilesGiveTheFirstRecordsWithoutAToast) {
    auto goods = DataManager::Init<GoodsDataServer>(Config::GoodsPath());
    // The size check is fatal because the next line binds a reference to element 0, which would be
    // out of range in an empty list.
    ASSERT_EQ(goods->model->goodslist.size(), 1u);
    const GoodsModel& first = goods->model->goodslist[0];
    EXPECT_EQ(first.id, 0);
    EXPECT_EQ(first.eventid, -1);
    // useup starts at 1 and eventid at -1, so a record that was merely zeroed would fail here.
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
    // Compared with DefaultPara() and not with written numbers, so this line follows a change of
    // the defaults; the repair test further down does spell out numbers.
    EXPECT_EQ(bullets->model->bullets[0].para, BulletModel::DefaultPara());
    // A missing file is an ordinary first start and is not reported, unlike a file that exists but
    // cannot be read.
    EXPECT_TRUE(toasts.empty());
    // Nothing is written by reading.
    EXPECT_FALSE(std::filesystem::exists(Config::GoodsPath()));
}

TEST_F(DatabaseStores, ADamagedFileIsKeptAsideAndGivesTheDefaultsWithOneToast) {
    // One warning for each load of damaged text below: one of "{" and two of "[1,".
    support::ExpectWarnings(3);
    WriteData("careers.json", "{");
    auto careers = DataManager::Init<CareerDataServer>(Config::CareerPath());
    EXPECT_EQ(toasts, (std::vector<std::string>{"数据文件损坏"}));
    ASSERT_EQ(careers->model->careers.size(), 1u);
    const CareerModel& career = careers->model->careers[0];
    ASSERT_EQ(career.param.size(), 5u);
    // The parentheses matter: this is a list of 99 ones, while braces would make a list of the two
    // numbers 99 and 1.
    EXPECT_EQ(career.param[4], std::vector<int>(99, 1));
    EXPECT_EQ(career.exps, (std::vector<int>{10, 10, 10}));

    auto copies = DamagedCopies(Config::CareerPath());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(copies[0]), "{");
    // The stamp in the name is a fixed text, so this holds only while the fixture supplies a
    // constant clock.
    EXPECT_NE(copies[0].find("careers.json.damaged-20250203-210509"), std::string::npos)
        << copies[0];

    // Saving writes the defaults over the damaged file; the copy stays.
    ASSERT_TRUE(careers->SaveData());
    EXPECT_NE(ReadFile(Config::CareerPath()), "{");
    EXPECT_EQ(ReadFile(copies[0]), "{");

    // Another damaged text in the same second is kept beside the first; the
    // same damaged text read again adds no copy.
    WriteData("careers.json", "[1,");
    // The returned stores are dropped because only the side effects count here: a copy on disk and
    // a toast.
    DataManager::Init<CareerDataServer>(Config::CareerPath());
    DataManager::Init<CareerDataServer>(Config::CareerPath());
    // Copies are told apart by content, so "{" and "[1," make two. Toasts are counted per load, so
    // the repeated load still adds one: 1 + 2 = 3.
    EXPECT_EQ(DamagedCopies(Config::CareerPath()).size(), 2u);
    EXPECT_EQ(toasts.size(), 3u);
}

TEST_F(DatabaseStores, WrongKindsCountAsDamaged) {
    support::ExpectWarnings(1);
    // This text is valid JSON, but the id is a text that is no number. The kind of a value is
    // therefore checked as well as the syntax, and a mismatch takes the same path as broken text.
    WriteData("weapons.json", R"({"weapons":[{"id":"x"}]})");
    auto weapons = DataManager::Init<WeaponDataServer>(Config::WeaponPath());
    EXPECT_EQ(toasts.size(), 1u);
    ASSERT_EQ(weapons->model->weapons.size(), 1u);
    // The record is the default one with id 0, not the half-read record from the file.
    EXPECT_EQ(weapons->model->weapons[0].id, 0);
}

TEST_F(DatabaseStores, EmptyAndNullRootListsGetTheirFirstRecord) {
    // Three shapes reach the stores: a list with nothing in it (armors), a null in place of the
    // list (enemies) and an object without the key (careers). All of them are readable, so they
    // must lead to a first record without being treated as damage.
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
    // A filled-in equipment slot has id -1, since 0 is the id of a first record in these lists and
    // would point at something real.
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

// Shows where completion on load stops: a short bullet list is extended, a longer one is not cut,
// and a role's list that is present but short is left alone.
TEST_F(DatabaseStores, StoreRepairsCompleteShortListsOnly) {
    WriteData("bullets.json",
              R"({"bullets":[{"id":0,"para":[4,2,7]},{"id":1,"para":[1,2,3,4,5,6,7,8,9,10]}]})");
    WriteData("rolelist.json",
              R"({"roleList":[{"id":0,"equips":[{"freeze":1,"id":3}]},{"id":1}]})");
    auto bullets = DataManager::Init<BulletDataServer>(Config::BulletPath());
    ASSERT_EQ(bullets->model->bullets.size(), 2u);
    // The three numbers from the file stay in front and six more follow, which brings the list to
    // nine.
    EXPECT_EQ(bullets->model->bullets[0].para, (std::vector<int>{4, 2, 7, 5, 0, 0, -1, 0, -1}));
    EXPECT_EQ(bullets->model->bullets[1].para.size(), 10u);
    auto roles = DataManager::Init<RoleDataServer>(Config::RolesPath());
    // Role 0 brings one equipment entry and keeps just that one; role 1 has no equips key and gets
    // the full five.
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
    // CheckData fills the second role before it is stored, so completion on load has nothing left
    // to add and the comparison at the end can hold.
    second.CheckData();
    roles->model->roleList.push_back(second);
    auto enemies = DataManager::Init<EnemyDataServer>(Config::EnemyPath());
    enemies->model->enemies[0].behave = {{2, 1, 50, 10, 30, 0, 0, 0}};
    enemies->model->enemies[0].CheckData();
    // Save takes no store: it writes what DataManager holds for this type. The edits made through
    // roles reach the file only because that pointer and DataManager share one model.
    ASSERT_TRUE(DataManager::Save<RoleDataServer>());
    ASSERT_TRUE(DataManager::Save<EnemyDataServer>());

    const std::string text = ReadFile(Config::RolesPath());
    // The two characters are U+89D2 and U+8272, written as escapes with upper-case digits; a
    // writer using lower-case digits would fail here.
    EXPECT_NE(text.find(R"("name":"\u89D2\u8272")"), std::string::npos) << text;
    // The cast is needed because char may be signed; a byte such as 0xE8 would then be negative
    // and pass the comparison.
    for (char c : text) EXPECT_LT(static_cast<unsigned char>(c), 0x80);

    // Init reads the file again on every call, while roles still holds the edited model, so this
    // compares disk with memory.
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
    // The read result must be checked before it is dereferenced, and the message gives the
    // parser's reason.
    ASSERT_TRUE(read) << read.error();
    EXPECT_TRUE(RecordEquals(*read, careers));
}

}  // namespace

namespace {

// A filled copy of every root record survives both encodings.
template <class T>
void ExpectBothEncodingsKeep(const T& record, const char* what) {
    // A fatal assertion leaves only this helper. If the general read fails, the plain encoding is
    // skipped for that record, but the calling test goes on with the next one; what tells the
    // records apart in the output.
    auto general = ReadJson<T>(ToGeneralJson(record));
    ASSERT_TRUE(general) << what << ": " << general.error();
    EXPECT_TRUE(RecordEquals(*general, record)) << what << " (general)";
    auto plain = ReadJson<T>(ToPlainJson(record));
    ASSERT_TRUE(plain) << what << ": " << plain.error();
    EXPECT_TRUE(RecordEquals(*plain, record)) << what << " (plain)";
}

TEST(RootRecords, EveryRootSurvivesBothEncodings) {
    RoleListModel roles;
    // No emplace_back here: a new RoleListModel already holds its first role, whereas the goods,
    // weapon and armor lists below need one added.
    roles.roleList[0].name = "甲";
    roles.roleList[0].descript = "d";
    roles.roleList[0].path = "p.png";
    roles.roleList[0].CheckData();
    ExpectBothEncodingsKeep(roles, "roles");

    GoodsListModel goods;
    goods.goodslist.emplace_back();
    // The texts get values before the comparison, because one left absent would not come back
    // absent from the plain encoding.
    goods.goodslist[0].name = "g";
    goods.goodslist[0].describe = "x";
    goods.goodslist[0].audio = "a.ogg";
    goods.goodslist[0].prince = -1;
    ExpectBothEncodingsKeep(goods, "goods");

    WeaponListModel weapons;
    weapons.weapons.emplace_back();
    weapons.weapons[0].name = "w";
    weapons.weapons[0].describe = "";
    weapons.weapons[0].fa = "f";
    weapons.weapons[0].ea = "e";
    // Relies on a new weapon having at least seven entries in parm; the negative number checks
    // that the sign survives.
    weapons.weapons[0].parm[6] = -1;
    ExpectBothEncodingsKeep(weapons, "weapons");

    ArmorListModel armors;
    armors.armors.emplace_back();
    armors.armors[0].name = "a";
    armors.armors[0].describe = "";
    armors.armors[0].part = 3;
    armors.armors[0].CheckDate();
    ExpectBothEncodingsKeep(armors, "armors");

    CareerListModel careers;
    careers.careers.emplace_back();
    careers.careers[0].name = "c";
    careers.careers[0].equis = {CanEqui{1, 2}};
    ExpectBothEncodingsKeep(careers, "careers");

    EnemyListModel enemies;
    enemies.enemies.emplace_back();
    enemies.enemies[0].name = "e";
    enemies.enemies[0].behave = {{1, 2, 3, 4, 5, 6, 7, 8}};
    enemies.enemies[0].CheckData();
    ExpectBothEncodingsKeep(enemies, "enemies");

    AnimationListModel animations;
    animations.animations.emplace_back();
    animations.animations[0].name = "n";
    animations.animations[0].image = "i.png";
    animations.animations[0].audio = "s.ogg";
    // One frame holds a single entry of six numbers and the other holds none, so an empty inner
    // list has to survive without being dropped.
    animations.animations[0].frames = {{{1, 2, 3, 100, 100, 0}}, {}};
    ExpectBothEncodingsKeep(animations, "animations");

    BulletListModel bullets;
    // CheckData adds the first bullet, and the next line would index an empty list without it.
    bullets.CheckData();
    bullets.bullets[0].name = "b";
    bullets.bullets[0].path = "b.png";
    ExpectBothEncodingsKeep(bullets, "bullets");

    SystemModel system;
    // CheckData comes first, so the lists assigned afterwards are compared exactly as set.
    system.CheckData();
    system.Switches = {"s"};
    system.Variables = {"v", "w"};
    system.GameName = "g";  // the plain encoding has no absent text
    ExpectBothEncodingsKeep(system, "system");

    VersionModel version;
    version.version = "1.5";
    ExpectBothEncodingsKeep(version, "version");

    TilesetList tilesets;
    tilesets.tilesetList.emplace_back();
    tilesets.tilesetList[0].name = "t";
    tilesets.tilesetList[0].path = "t.png";
    tilesets.tilesetList[0].c1 = "AQ==";
    tilesets.tilesetList[0].c2 = "";
    // 255 would come back as -1 if it passed through a signed byte on the way.
    tilesets.tilesetList[0].collider = {1, 255};
    ExpectBothEncodingsKeep(tilesets, "tilesets");

    MapListModel maps;
    // The values are given by position, so a change in the order of the item's fields changes what
    // this line means.
    maps.MapList.push_back(MapListItemModel{1, 4, std::string("m"), std::string("map4.json")});
    ExpectBothEncodingsKeep(maps, "map list");

    ExpectBothEncodingsKeep(SaveListModel{}, "slot labels");

    ArchiveModel save;
    save.deviceid = "id";
    save.Bgm = "b.ogg";
    save.Evn = "e.ogg";
    save.AddCheck(0, 1, 2);
    save.GetEvent(1, 2);
    save.SetImg(1, 2, 3, 4, 5, 6, 7, "p.png");
    // Also by position: five numbers, a text and two lists, with a negative entry in the first
    // list.
    save.actors.push_back(ActorModel{1, 2, 3, 4, 5, std::string("a.png"), {1, -1}, {0, 0}});
    save.btnsc = {ButtonBind(3, 1, 1)};
    ExpectBothEncodingsKeep(save, "save game");
}

}  // namespace
