/*
 * Loads a whole project into the static state of SingleData and checks what the rest of the
 * program reads from there: lookups by id, names with fallback texts, combo box contents and the
 * current hero. Most tests write the project files, call Load, and then work on the shared tables.
 * The hero tests also need a saved game in archve, because actors and the current role number are
 * kept in it. The last tests call Load with state already present, to fix what opening a project
 * replaces and what it leaves alone.
 */
#include "data/SingleData.h"

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/DatabaseStores.h"
#include "data/DeepCopy.h"
#include "data/EventStores.h"
#include "data/MapStores.h"

namespace {

// A project whose fourteen files each hold something the defaults lack.
class ProjectFixture : public DataFixture {
  protected:
    // Writes the input that the numbers in the tests below are derived from, so a change to a
    // value here has to be carried into them.
    void WriteProject() {
        WriteData("system.json",
                  R"({"GameName":"Quest","Switches":["door","boss"],"Variables":["coins"]})");
        WriteData("commonevent.json",
                  R"({"CommonevList":[{"id":0,"name":"heal"},{"id":1,"name":"warp"}]})");
        WriteData(
            "items.json",
            R"({"goodslist":[{"id":0,"name":"potion","prince":20},{"id":1,"name":"ether","prince":-1}]})");
        WriteData(
            "armors.json",
            R"({"armors":[{"id":0,"name":"cap","part":1,"parm":[0,0,3,0,0]},{"id":1,"name":"mail","part":2,"parm":[5,0,8,0,0]},{"id":2,"name":"helm","part":1,"parm":[0,0,5,0,0]}]})");
        WriteData(
            "weapons.json",
            R"({"weapons":[{"id":0,"name":"stick","parm":[0,2,0,0,0,0,0,0,0,1,0,0,1]},{"id":1,"name":"sword","parm":[0,7,0,0,0,0,0,0,0,1,0,0,1]}]})");
        // Builds 99 values, 10 to 108, used for all five attributes of the career. The level is
        // the index, so level 4 gives 14.
        std::string row = "[";
        for (int level = 0; level < 99; ++level)
            row += (level ? "," : "") + std::to_string(10 + level);
        row += "]";
        // The career permits two pieces of equipment: type 0 with id 1, the sword, and type 1 with
        // id 2, the helm. The cap and the mail are left out on purpose.
        WriteData("careers.json",
                  R"({"careers":[{"id":0,"name":"knight","param":[)" + row + "," + row + "," + row +
                      "," + row + "," + row +
                      R"(],"equis":[{"type":0,"id":1},{"type":1,"id":2}],"exps":[10,10,10]}]})");
        WriteData("enemies.json", R"({"enemies":[{"id":0,"name":"slime"}]})");
        // Ann starts with the sword, the cap and the mail, and -1 marks an empty place. Bo refers
        // to career 9, which does not exist, for the failing case.
        WriteData(
            "rolelist.json",
            R"({"roleList":[{"id":0,"name":"Ann","path":"ann.png","careerid":0,"slevel":4,"equips":[{"id":1},{"id":0},{"id":1},{"id":-1},{"id":-1}]},{"id":1,"name":"Bo","careerid":9}]})");
        WriteData("tilesets.json",
                  R"({"tilesetList":[{"id":0,"name":"field","c1":"AQ==","c2":"AA=="}]})");
        WriteData("animations.json", R"({"animations":[{"id":0,"name":"flash"}]})");
        WriteData("bullets.json",
                  R"({"bullets":[{"id":0,"name":"arrow","para":[0,1,5,5,0,0,-1,0,-1]}]})");
        // The one element has id 3 at position 0, so a lookup that confused the two would fail.
        WriteData("stuffs.json", R"({"stuffs":[{"Id":3,"Name":"chest"}],"i":4})");
        WriteData("mapinfos.json",
                  R"({"MapList":[{"MapID":0,"MapName":"town","MapPath":"map0.json"}]})");
        WriteFile(Config::SavePath(), R"({"timelist":["a","b","c","d","e","f"]})");
    }
};

TEST_F(ProjectFixture, LoadReadsAllFourteenFilesIntoTheSharedState) {
    WriteProject();
    SingleData::Load();
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(SingleData::system->GameName, "Quest");
    EXPECT_EQ(*SingleData::switches, (std::vector<std::string>{"door", "boss"}));
    EXPECT_EQ(*SingleData::variables, (std::vector<std::string>{"coins"}));
    EXPECT_EQ(SingleData::comeves->size(), 2u);
    EXPECT_EQ(SingleData::items->size(), 2u);
    EXPECT_EQ(SingleData::armors->size(), 3u);
    EXPECT_EQ(SingleData::weapons->size(), 2u);
    EXPECT_EQ(SingleData::careers->at(0).name, "knight");
    EXPECT_EQ(SingleData::enemys->at(0).name, "slime");
    EXPECT_EQ(SingleData::roles->size(), 2u);
    EXPECT_EQ(SingleData::tilesets->at(0).collider, (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(SingleData::animations->at(0).name, "flash");
    EXPECT_EQ(SingleData::bullets->at(0).name, "arrow");
    EXPECT_EQ(SingleData::stuffs->at(0).Name, "chest");
    EXPECT_EQ(DataManager::Get<MapInfoDataServer>()->MapList().at(0).MapName, "town");
    EXPECT_EQ(DataManager::Get<SaveDataServer>()->Data().at(0), "a");

    // The lists are the stores' own: an edit through either is seen by both
    // and saved by the store.
    SingleData::items->at(0).name = "elixir";
    EXPECT_EQ(DataManager::Get<GoodsDataServer>()->model->goodslist[0].name, "elixir");
    // The switches are a list inside the system record, yet the shared pointer reaches that very
    // list, so the store sees three names after the push.
    SingleData::switches->push_back("gate");
    EXPECT_EQ(DataManager::Get<SystemDataServer>()->Data->Switches.size(), 3u);
    ASSERT_TRUE(DataManager::Save<GoodsDataServer>());
    EXPECT_NE(ReadFile(Config::GoodsPath()).find("elixir"), std::string::npos);

    // A list taken before a store is replaced stays usable.
    auto kept = SingleData::roles;
    // Creates a new store with its own list. The pointer taken above still owns the old one.
    DataManager::Init<RoleDataServer>(Config::RolesPath());
    EXPECT_EQ(kept->at(0).name, "Ann");
}

TEST_F(ProjectFixture, AnEmptyProjectLoadsWithDefaultsEverywhere) {
    SingleData::Load();
    EXPECT_TRUE(toasts.empty());
    // Without files, these ten tables each start with one record, so an editor has a row to show.
    // The stuff table is the exception and starts empty.
    for (std::size_t size :
         {SingleData::comeves->size(), SingleData::items->size(), SingleData::armors->size(),
          SingleData::weapons->size(), SingleData::careers->size(), SingleData::enemys->size(),
          SingleData::roles->size(), SingleData::tilesets->size(), SingleData::animations->size(),
          SingleData::bullets->size()}) {
        EXPECT_EQ(size, 1u);
    }
    EXPECT_TRUE(SingleData::stuffs->empty());
    EXPECT_EQ(SingleData::system->nlist.size(), 32u);
}

TEST_F(ProjectFixture, LookupsCompareIdsAndNamesFallBackToTheirFixedTexts) {
    WriteProject();
    SingleData::Load();
    // Ids that do not match positions are still found by id.
    SingleData::items->at(0).id = 7;
    EXPECT_EQ(SingleData::GetGood(7)->name, "potion");
    EXPECT_EQ(SingleData::GetGood(0), nullptr);
    // The first argument picks the table: 2 means armour, whose id 1 is the mail. A number without
    // a table gives null.
    EXPECT_EQ(SingleData::GetItemInfo(2, 1)->name, "mail");
    EXPECT_EQ(SingleData::GetItemInfo(3, 0), nullptr);
    EXPECT_EQ(SingleData::GetStuff(3)->Name, "chest");
    EXPECT_EQ(SingleData::GetStuff(0), nullptr);

    // The fallback differs by table: goods and animations give an empty text, while weapons,
    // armour and roles give a fixed word. Negative ids take the same path as ids that are too
    // large.
    EXPECT_EQ(SingleData::GetGoodName(5), "");
    EXPECT_EQ(SingleData::GetWeaponName(1), "sword");
    EXPECT_EQ(SingleData::GetWeaponName(-3), "无");
    EXPECT_EQ(SingleData::GetArmorName(9), "无");
    EXPECT_EQ(SingleData::GetRoleName(8), "无");
    EXPECT_EQ(SingleData::GetEnemyName(-1), "普通事件");
    EXPECT_EQ(SingleData::GetAniName(4), "");
    EXPECT_EQ(SingleData::GetComName(1), "warp");
    EXPECT_EQ(SingleData::GetStuffName(3), "chest");
    // -1 and 0 are fixed meanings that need no map. Other ids are looked up in the current map,
    // and without a match the name is empty.
    EXPECT_EQ(SingleData::GetEventName(-1), "本事件");
    EXPECT_EQ(SingleData::GetEventName(0), "主角");
    EXPECT_EQ(SingleData::GetEventName(2), "");  // no current map
    SingleData::mapdata = std::make_shared<MapInfoModel>();
    MapElementModel event;
    event.Id = 2;
    event.Name = "guard";
    SingleData::mapdata->MapEventList.push_back(event);
    EXPECT_EQ(SingleData::GetEventName(2), "guard");
    EXPECT_EQ(SingleData::GetEventName(-7), "");
    // A price given by the caller wins, so 5 stays 5. With -1 the item's own price counts, here 20
    // for the potion under its new id 7.
    EXPECT_EQ(SingleData::GetPrince(0, 7, 5), 5);
    EXPECT_EQ(SingleData::GetPrince(0, 7, -1), 20);

    // A tileset that does not exist is a stand-in that is not added.
    auto missing = SingleData::GetTile(4);
    // A caller can read the result without a null check, but an edit to it reaches no table.
    EXPECT_EQ(missing->id, 0);
    EXPECT_EQ(SingleData::tilesets->size(), 1u);
    EXPECT_EQ(SingleData::GetTile(0)->name, "field");
}

TEST_F(ProjectFixture, ComboFillersGiveParallelTextsAndValues) {
    WriteProject();
    SingleData::Load();
    ComboItems armors;
    // The part and the career are both -1, which switches off either filter, and the flag puts the
    // entry for nothing, with value -1, in front.
    SingleData::InitArmorDropBox(armors, -1, true, -1);
    EXPECT_EQ(armors.items, (std::vector<std::string>{"无", "cap", "mail", "helm"}));
    EXPECT_EQ(armors.values, (std::vector<std::string>{"-1", "0", "1", "2"}));
    ComboItems heads;
    // Part 1 leaves the cap and the helm, and the career then rules out the cap.
    SingleData::InitArmorDropBox(heads, 1, false, 0);  // the knight may wear helm 2 on the head
    EXPECT_EQ(heads.items, (std::vector<std::string>{"helm"}));
    ComboItems weapons;
    // The career filter applies to weapons too: the stick has id 0 and is not permitted, so just
    // the sword's id 1 remains.
    SingleData::InitWeaponDropBox(weapons, false, 0);
    EXPECT_EQ(weapons.values, (std::vector<std::string>{"1"}));
    ComboItems careers;
    SingleData::InitCareerDropBox(careers);
    EXPECT_EQ(careers.items, (std::vector<std::string>{"knight"}));
    ComboItems stuffs;
    SingleData::InitStuffDropBox(stuffs);
    // The value is the id 3 and not position 0, so a choice in the box can be stored directly.
    EXPECT_EQ(stuffs.values, (std::vector<std::string>{"3"}));
    ComboItems tilesets;
    SingleData::InitTilesetDropBox(tilesets);
    // The text carries a two-digit number that starts at 01 for the first tileset, although its id
    // is 0.
    EXPECT_EQ(tilesets.items, (std::vector<std::string>{"01:field"}));

    ComboItems noMap;
    // Without a map, the two fixed entries are still offered, so the box can be filled before any
    // map is open.
    SingleData::InitEventDropBox(noMap, true);
    EXPECT_EQ(noMap.values, (std::vector<std::string>{"-1", "0"}));
    SingleData::mapdata = std::make_shared<MapInfoModel>();
    // The gaps between the ids show that the values are taken from the events and not counted up.
    for (int id : {1, 4, 9}) {
        MapElementModel event;
        event.Id = id;
        event.Name = "Ev" + std::to_string(id);
        SingleData::mapdata->MapEventList.push_back(event);
    }
    ComboItems withThis;
    SingleData::InitEventDropBox(withThis, true);
    EXPECT_EQ(withThis.values, (std::vector<std::string>{"-1", "0", "1", "4", "9"}));
    EXPECT_EQ(withThis.items[0], "本事件");
    ComboItems without;
    SingleData::InitEventDropBox(without, false);
    // Without the entry for the event itself, one of the five choices goes.
    EXPECT_EQ(without.values.size(), 4u);
}

TEST_F(ProjectFixture, TheHeroComesFromTheRoleAndItsCareer) {
    WriteProject();
    SingleData::Load();
    // Must exist before ChangeActor, which stores the role number and the new actor in it.
    SingleData::archve = std::make_shared<ArchiveModel>();
    auto ann = SingleData::ChangeActor(0);
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(SingleData::archve->roleID, 0);
    EXPECT_EQ(ann->level, 4);
    EXPECT_EQ(ann->hp, 14);  // attribute 0 at level 4
    EXPECT_EQ(ann->path, "ann.png");
    // Ann starts at level 4, and her experience is computed for level 5.
    EXPECT_EQ(ann->exp, CareerModel::ExpForLevel({10, 10, 10}, 5));
    // The knight may hold only sword 1 and helm 2: the starting mail and cap go.
    EXPECT_EQ(ann->equis, (std::vector<int>{1, -1, -1, -1, -1}));
    EXPECT_EQ(ann->plus, std::vector<int>(5, 0));
    // Asking again returns the stored actor and does not build a second one, so the list still has
    // one entry.
    EXPECT_EQ(SingleData::GetActor(0), ann);
    EXPECT_EQ(SingleData::archve->actors.size(), 1u);

    // Attributes with the sword swapped for the stick: level 4 values 14
    // plus the weapon's bonuses.
    EXPECT_EQ(SingleData::ChangeEqui(0, 0), (std::array<int, 5>{14, 16, 14, 14, 14}));
    // The mail adds 5 and 8, giving 19 and 22, and the sword still adds 7, giving 21. The stick of
    // the previous call is not in effect, so ChangeEqui only calculates and stores nothing. It
    // also does not ask whether the career permits the piece.
    EXPECT_EQ(SingleData::ChangeEqui(2, 1), (std::array<int, 5>{19, 21, 22, 14, 14}));

    // A role whose career is missing.
    EXPECT_EQ(SingleData::ChangeActor(1), nullptr);
    EXPECT_EQ(toasts, (std::vector<std::string>{"角色职业不能为空"}));
    // A failed change leaves the previous hero in place instead of clearing it.
    EXPECT_EQ(SingleData::actor, ann);

    // A new party member does not leave the current hero's pointer behind.
    SingleData::roles->at(1).careerid = 0;
    ASSERT_NE(SingleData::GetActor(1), nullptr);
    EXPECT_EQ(SingleData::actor->id, 0);
    // Compares addresses: the hero must still be the row in the saved game and not a detached
    // copy, or later changes to it would not be saved.
    EXPECT_EQ(SingleData::actor.get(), &SingleData::archve->actors[0]);

    // -1 means no hero, and unlike the failed change above it clears the role, the actor and the
    // saved number.
    EXPECT_EQ(SingleData::ChangeActor(-1), nullptr);
    EXPECT_EQ(SingleData::archve->roleID, -1);
    EXPECT_EQ(SingleData::role, nullptr);
    EXPECT_EQ(SingleData::actor, nullptr);
}

TEST_F(ProjectFixture, AStartingLevelOfZeroHasNoExperience) {
    WriteProject();
    SingleData::Load();
    SingleData::archve = std::make_shared<ArchiveModel>();
    // Changed before the first request, because the actor takes its level and experience from the
    // role when it is built.
    SingleData::roles->at(0).slevel = 0;
    EXPECT_EQ(SingleData::GetActor(0)->exp, 0);
    // A first argument that matches nothing, whether too large or negative, is answered with
    // false. With 0 the same two other arguments are accepted.
    EXPECT_FALSE(SingleData::IsCanEqui(5, 1, 0));
    EXPECT_TRUE(SingleData::IsCanEqui(0, 1, 0));
    EXPECT_FALSE(SingleData::IsCanEqui(-1, 1, 0));
}

TEST_F(ProjectFixture, LoadReplacesTheProjectAndLeavesTheRunStateAlone) {
    // The emoji table, the current map and the saved game are all filled before Load, so the
    // checks below show whether opening a project touched them.
    SingleData::Emojies = std::make_shared<const SingleData::EmojiTable>(
        SingleData::EmojiTable{{0x1F600, "ui://emoji/1f600"}});
    // The fourth argument is the map id, which is checked again after loading.
    SingleData::mapdata = std::make_shared<MapInfoModel>(4, 4, 0, 7, "", "");
    SingleData::archve = std::make_shared<ArchiveModel>();
    SingleData::archve->gold = 12;
    WriteProject();
    SingleData::Load();
    ASSERT_TRUE(SingleData::Emojies);
    EXPECT_EQ(SingleData::Emojies->at(0x1F600), "ui://emoji/1f600");
    EXPECT_EQ(SingleData::mapdata->MapID, 7);
    EXPECT_EQ(SingleData::archve->gold, 12);
    EXPECT_EQ(SingleData::system->GameName, "Quest");
}

// The current hero is not cleared by opening a project: its role and career
// stay readable, the records they were, until the next ChangeActor.
TEST_F(ProjectFixture, TheCurrentHeroOutlivesOpeningAnotherProject) {
    WriteProject();
    SingleData::Load();
    SingleData::archve = std::make_shared<ArchiveModel>();
    ASSERT_NE(SingleData::ChangeActor(0), nullptr);
    // With both files gone, the second Load fills the role and career tables with default records.
    // The old records then live on just through the pointers of the current hero.
    std::filesystem::remove(Config::RolesPath());
    std::filesystem::remove(Config::CareerPath());
    SingleData::Load();
    ASSERT_NE(SingleData::role, nullptr);
    EXPECT_EQ(SingleData::role->name, "Ann");
    ASSERT_NE(SingleData::career, nullptr);
    EXPECT_EQ(SingleData::career->name, "knight");
    // Confirms that the table really was replaced: its first role now has no name, while the
    // hero's role is still Ann.
    EXPECT_FALSE(SingleData::roles->at(0).name.has_value());
}

TEST_F(ProjectFixture, ClipboardsOutliveOpeningAnotherProject) {
    WriteProject();
    SingleData::Load();
    EventPageModel page;
    page.Execute = 3;
    // Inserted in front because a new page already holds one command, which is why two are counted
    // at the end.
    page.CommandList.insert(page.CommandList.begin(), Poly<CommandItemModel>(DialogModel{}));
    // Stores a separate copy, so the clipboard does not depend on the page it was taken from or on
    // the project that page belonged to.
    SingleData::pagecopy = DeepCopy::CopyOjbect(page);
    MapElementModel event;
    event.Name = "chest";
    SingleData::eventcopy = DeepCopy::DeepClone(event);
    SingleData::commandcopy = NewCommandList();

    // Points the second Load at a different folder into which the test has written nothing.
    Config::ProjectPath += "-second";
    SingleData::Load();
    ASSERT_TRUE(SingleData::pagecopy);
    EXPECT_EQ(SingleData::pagecopy->Execute, 3);
    ASSERT_EQ(SingleData::pagecopy->CommandList.size(), 2u);
    EXPECT_EQ(SingleData::pagecopy->CommandList[0]->type, "DialogModel");
    ASSERT_TRUE(SingleData::eventcopy);
    EXPECT_EQ(SingleData::eventcopy->Name, "chest");
    ASSERT_TRUE(SingleData::commandcopy);
    EXPECT_EQ(SingleData::commandcopy->size(), 1u);
}

}  // namespace
