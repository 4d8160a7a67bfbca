// The template project that ships beside the program: every store reads it as
// it is (reading and writing a file back gives the same bytes, so no store had
// anything to repair), and every reference between its records and files
// points at something that exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "DataTestSupport.h"
#include "data/DatabaseStores.h"
#include "data/EventStores.h"
#include "data/MapStores.h"
#include "data/SystemModels.h"
#include "data/TilesetModels.h"

namespace fs = std::filesystem;

namespace {

const fs::path kTemplate = fs::path(VELLOMAR_SHIPPED_ASSETS_DIR) / "NewProject";

// Reads the shipped template in place of the fixture's own project; anything written goes to the
// scratch folder under root_.
class TemplateProjectTest : public DataFixture {
  protected:
    void SetUp() override {
        DataFixture::SetUp();
        // Set after the base set-up so that this is the last value written; the paths taken from
        // Config in these tests then lead into the template.
        Config::ProjectPath = kTemplate.string();
    }
    // Reads a data file through its store and writes it to a scratch file.
    template <class Store>
    std::string ThroughStore(const std::string& file) {
        Store store;
        // The store is created directly and not through DataManager, and it gets its path as a
        // std::string wrapped in std::any.
        store.InitData(std::any((kTemplate / "data" / file).string()));
        // Redirecting the path between reading and saving is what keeps the shipped file from
        // being overwritten; map0.json, for example, is written as copy-map0.json.
        store.path = (root_ / ("copy-" + file)).string();
        EXPECT_TRUE(store.SaveData()) << file;
        return ReadFile(store.path);
    }
};

TEST_F(TemplateProjectTest, EveryStoreReadsItsFileWithoutRepair) {
    struct Case {
        std::string file;
        // A pointer to a member function fits this type because the test object is passed as the
        // first argument, which is why the loop calls through(*this, file).
        std::function<std::string(TemplateProjectTest&, const std::string&)> through;
    };
    const std::vector<Case> cases = {
        {"system.json", &TemplateProjectTest::ThroughStore<SystemDataServer>},
        {"version.json", &TemplateProjectTest::ThroughStore<VersionDataServer>},
        {"mapinfos.json", &TemplateProjectTest::ThroughStore<MapInfoDataServer>},
        {"tilesets.json", &TemplateProjectTest::ThroughStore<TilesetDataServer>},
        {"commonevent.json", &TemplateProjectTest::ThroughStore<CommonEvDataServer>},
        {"stuffs.json", &TemplateProjectTest::ThroughStore<StuffDataServer>},
        {"rolelist.json", &TemplateProjectTest::ThroughStore<RoleDataServer>},
        {"items.json", &TemplateProjectTest::ThroughStore<GoodsDataServer>},
        {"weapons.json", &TemplateProjectTest::ThroughStore<WeaponDataServer>},
        {"armors.json", &TemplateProjectTest::ThroughStore<ArmorDataServer>},
        {"careers.json", &TemplateProjectTest::ThroughStore<CareerDataServer>},
        {"enemies.json", &TemplateProjectTest::ThroughStore<EnemyDataServer>},
        {"animations.json", &TemplateProjectTest::ThroughStore<AnimaDataServer>},
        {"bullets.json", &TemplateProjectTest::ThroughStore<BulletDataServer>},
        {"map0.json", &TemplateProjectTest::ThroughStore<EventDataServer>},
        {"map1.json", &TemplateProjectTest::ThroughStore<EventDataServer>},
        {"map2.json", &TemplateProjectTest::ThroughStore<EventDataServer>},
    };
    std::set<std::string> covered;
    for (const auto& c : cases) {
        const std::string original = ReadFile((kTemplate / "data" / c.file).string());
        // Comparing against an empty text would prove little, so a file that is absent or empty
        // stops the test here with its name.
        ASSERT_FALSE(original.empty()) << c.file;
        EXPECT_EQ(c.through(*this, c.file), original) << c.file << " was changed by its store";
        covered.insert(c.file);
    }
    // The message is only built when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(toasts.empty()) << toasts.front();
    // A data file added to the template without a case here would go unchecked.
    for (const auto& entry : fs::directory_iterator(kTemplate / "data"))
        EXPECT_TRUE(covered.count(entry.path().filename().string())) << entry.path();
}

TEST_F(TemplateProjectTest, RecordsAreCompleteAsTheDatabasePagesShowThem) {
    // Fills the shared lists that the loops below dereference, so it has to come first.
    SingleData::Load();
    for (auto& w : *SingleData::weapons) {
        // The check may change the record it is called on, so it runs on a copy and the loaded
        // record stays as the value to compare with. Equal numbers mean the check had nothing to
        // add.
        WeaponModel shown = w;
        shown.CheckData();
        EXPECT_EQ(shown.parm, w.parm) << *w.name;
    }
    for (auto& a : *SingleData::armors) {
        ArmorModel shown = a;
        shown.CheckDate();
        EXPECT_EQ(shown.parm, a.parm) << *a.name;
        // Parts 1 to 4 are also the numbers of the armour slots in a role's equips, where slot 0
        // is the weapon.
        EXPECT_GE(a.part, 1);
        EXPECT_LE(a.part, 4);
    }
    for (auto& c : *SingleData::careers) {
        CareerModel shown = c;
        shown.CheckData();
        EXPECT_EQ(shown.param, c.param) << *c.name;
        // Careers carry two lists that the check could complete, so both are compared.
        EXPECT_EQ(shown.exps, c.exps) << *c.name;
    }
    for (auto& e : *SingleData::enemys) {
        EnemyModel shown = e;
        shown.CheckData();
        EXPECT_EQ(shown.parm, e.parm) << *e.name;
        EXPECT_EQ(e.dropItems.size(), 2u) << *e.name;
        for (const auto& b : e.behave) EXPECT_EQ(b.size(), 8u) << *e.name;
    }
    for (auto& a : *SingleData::animations) EXPECT_FALSE(a.frames.empty()) << *a.name;
    EXPECT_TRUE(toasts.empty());
}

// Every name, id and cell the records hold points at something that exists.
TEST_F(TemplateProjectTest, ReferencesPointAtExistingRecordsFilesAndCells) {
    SingleData::Load();
    // Folder and name are joined without a separator, so the folder has to end in one. An unset or
    // empty name counts as a missing file, and a directory does not pass either.
    auto file = [](const std::string& folder, const Text& name) {
        return name && !name->empty() && fs::is_regular_file(folder + *name);
    };
    const auto& sys = *SingleData::system;
    auto maps = DataManager::Get<MapInfoDataServer>(Config::MapListPath());
    // The later loops run over this list, and an empty one would let them pass without checking
    // anything.
    ASSERT_EQ(maps->MapList().size(), 3u);

    // System: start, files and the starting role.
    EXPECT_TRUE(SingleData::GetRole(sys.role[0]));
    EXPECT_TRUE(file(Config::TitleLibFolder(), sys.aiList[1]));
    EXPECT_TRUE(file(Config::OverLibFolder(), sys.aiList[2]));
    EXPECT_TRUE(file(Config::AudioBGMLibFolder(), sys.aiList[3]));
    // Entries 5, 6 and 7 are sound effects, in contrast to entry 3, which is looked up in the
    // music folder.
    for (int i : {5, 6, 7}) EXPECT_TRUE(file(Config::AudioEffLibFolder(), sys.aiList[i])) << i;
    EXPECT_TRUE(fs::is_regular_file(Config::SkinPath()));
    EXPECT_TRUE(fs::is_regular_file(Config::ItemIconPath()));
    EXPECT_TRUE(fs::is_regular_file(Config::SplashPath()));
    EXPECT_TRUE(fs::is_regular_file(kTemplate.string() + Config::IconRelatePath));

    // Database cross references.
    for (const auto& r : *SingleData::roles) {
        EXPECT_TRUE(file(Config::CharacterLibFolder(), r.path)) << *r.name;
        EXPECT_TRUE(SingleData::GetCareer(r.careerid)) << *r.name;
        ASSERT_EQ(r.equips.size(), 5u);
        // A negative id marks an empty slot. Slot 0 is looked up among the weapons, slots 1 to 4
        // among the armours.
        if (r.equips[0].id >= 0) {
            EXPECT_TRUE(SingleData::GetWeapon(r.equips[0].id)) << *r.name;
        }
        for (int s = 1; s < 5; ++s)
            if (r.equips[s].id >= 0) {
                EXPECT_TRUE(SingleData::GetArmor(r.equips[s].id)) << *r.name;
            }
    }
    for (const auto& c : *SingleData::careers) {
        for (const auto& allowed : c.equis) {
            // Type 0 means a weapon; any other type is the armour part itself. An entry of type 2
            // therefore has to name an armour whose part is 2.
            if (allowed.type == 0) {
                EXPECT_TRUE(SingleData::GetWeapon(allowed.id)) << *c.name;
            } else {
                const auto armor = SingleData::GetArmor(allowed.id);
                // Stops the test here, because the next check reads through the result.
                ASSERT_TRUE(armor) << *c.name;
                EXPECT_EQ(armor->part, allowed.type)
                    << *c.name << " allows an armour in a slot it does not fit";
            }
        }
    }
    for (const auto& r : *SingleData::roles)
        for (int s = 1; s < 5; ++s) {
            // Slots where no armour is found are passed over; that ids from 0 up lead to a record
            // was checked in the first loop over the roles. What is left to check is the fit: slot
            // 3 may only hold an armour of part 3.
            if (const auto armor = SingleData::GetArmor(r.equips[s].id)) {
                EXPECT_EQ(armor->part, s) << *r.name;
            }
        }
    for (const auto& g : *SingleData::items)
        if (g.eventid >= 0) {
            // The event id is a position in the list of common events, so the last valid one is
            // size - 1. Negative ids mean no event and are skipped above.
            EXPECT_LT(g.eventid, static_cast<int>(SingleData::comeves->size()));
        }
    for (const auto& e : *SingleData::enemys) {
        EXPECT_TRUE(SingleData::GetWeapon(e.weaponid)) << *e.name;
        for (const auto& d : e.dropItems)
            if (d.kind > 0) {
                EXPECT_TRUE(SingleData::GetItemInfo(d.kind - 1, d.id)) << *e.name;
            }
    }
    for (const auto& a : *SingleData::animations) {
        EXPECT_TRUE(file(Config::AnimationLibFolder(), a.image));
        EXPECT_TRUE(file(Config::AudioEffLibFolder(), a.audio));
    }
    for (const auto& b : *SingleData::bullets) {
        EXPECT_TRUE(file(Config::BulletLibFolder(), b.path));
        // Entry 6 of the parameters is an animation id and entry 8 an item id; both are required,
        // as no value is let through as "none".
        EXPECT_TRUE(SingleData::GetAnimation(b.para[6]));
        EXPECT_TRUE(SingleData::GetGood(b.para[8]));
    }
    for (const auto& w : *SingleData::weapons) {
        // Entry 5 decides whether the weapon has a bullet at all; only then does entry 6 have to
        // be a valid bullet id.
        if (w.parm[5] != 0) {
            EXPECT_TRUE(SingleData::GetBullet(w.parm[6])) << *w.name;
        }
    }
    // Only the first tileset is examined, which is enough because each map is required further
    // down to use its id.
    const auto& tileset = SingleData::tilesets->at(0);
    EXPECT_TRUE(file(Config::TilesetLibFolder(), tileset.path));
    const std::size_t tiles = static_cast<std::size_t>(tileset.width * tileset.height);
    EXPECT_EQ(tileset.collider.size(), tiles);
    EXPECT_EQ(tileset.cengji.size(), tiles);

    // Maps: sizes, tiles, graphics, transfers, enemies, shops, sounds, pictures.
    std::map<int, std::shared_ptr<MapInfoModel>> loaded;
    // Maps are stored under the id from the map list, so that the id inside each map file can be
    // compared with it later.
    for (const auto& item : maps->MapList())
        loaded[item.MapID] = EventDataServer::GetMapInfo(Config::DataLibFolder() + item.FileName());
    // A cell is one running number over the whole map, from 0 to Width * Height - 1; on a map of
    // 20 by 15 the last one is 299. An unknown map id gives false. The maps are captured by
    // reference and must be loaded before the first call.
    auto cellOk = [&](int mapId, int cell) {
        auto it = loaded.find(mapId);
        return it != loaded.end() && cell >= 0 && cell < it->second->Width * it->second->Height;
    };
    EXPECT_TRUE(cellOk(sys.StartMapID, sys.StartPos));
    std::set<std::string> kinds;
    // Checks the lines of one command list. As gives null when a line is of another type, so each
    // block handles its own kind and skips the rest. The type names are collected in kinds for the
    // check at the end.
    std::function<void(const CommandList&)> walk = [&](const CommandList& list) {
        for (const auto& line : list) {
            kinds.insert(line->type);
            if (auto* j = line.As<JumpModel>()) {
                // Entry 3 holds the target map and entry 2 the cell on it, in the reverse of the
                // order cellOk takes them.
                EXPECT_TRUE(cellOk(j->parm[3], j->parm[2]));
            }
            if (auto* a = line.As<AudioModel>()) {
                const std::string folders[] = {Config::AudioBGMLibFolder(),
                                               Config::AudioEnvLibFolder(),
                                               Config::AudioEffLibFolder()};
                // The loop value selects the folder: 0 for music, 1 for ambient sound, 2 for
                // effects. It has to stay within these three, as it indexes the array directly.
                EXPECT_TRUE(file(folders[a->loop], a->path)) << *a->path;
            }
            // Only a first parameter of 0 brings a picture file with it, so the path of other
            // photo commands is not looked at.
            if (auto* p = line.As<PhotoModel>(); p && p->parm[0] == 0) {
                EXPECT_TRUE(file(Config::PictureLibFolder(), p->path));
            }
            if (auto* s = line.As<ShopModel>())
                for (const auto& goods : s->stuffs) {
                    // Each article of a shop is itself a command. Its kind goes to GetItemInfo
                    // unchanged, unlike the drop kinds above, which are one higher.
                    const auto& para = goods.As<ShopItemModel>()->para;
                    EXPECT_TRUE(SingleData::GetItemInfo(para[0], para[1]));
                }
            // With a first parameter of 1 the second is a position in the list of common events;
            // other variants use it differently or not at all, so they are skipped.
            if (auto* m = line.As<MoreModel>(); m && m->parm[0] == 1) {
                EXPECT_LT(m->parm[1], static_cast<int>(SingleData::comeves->size()));
            }
        }
    };
    for (const auto& [id, map] : loaded) {
        EXPECT_EQ(map->MapID, id);
        EXPECT_EQ(map->TileID, tileset.id);
        ASSERT_TRUE(map->MapTileList);
        // A tile is either -1 for an empty cell or an index into the tileset, which ends at width
        // * height - 1.
        for (const auto& layer : *map->MapTileList)
            for (int t : layer) EXPECT_TRUE(t == -1 || (t >= 0 && t < static_cast<int>(tiles)));
        for (const auto& e : map->MapEventList) {
            EXPECT_TRUE(cellOk(id, e.Pos)) << *e.Name;
            // A tag from 0 up is the id of an enemy; a negative one marks an event that is none.
            if (e.tag >= 0) {
                EXPECT_TRUE(SingleData::GetEnemy(e.tag)) << *e.Name;
            }
            for (const auto& page : *e.PageList) {
                // A head path that begins with '[' does not name a file in the character folder,
                // so it is left out of the file check.
                if (page.HeadPath && !page.HeadPath->empty() && (*page.HeadPath)[0] != '[') {
                    EXPECT_TRUE(file(Config::CharacterLibFolder(), page.HeadPath)) << *e.Name;
                }
                walk(page.CommandList);
            }
        }
    }
    // Common events go through the same walk as map pages. This has to happen before the check
    // below, since a command kind may appear only here.
    for (const auto& c : *SingleData::comeves) walk(c.commandList);
    // The sample game shows the main command kinds.
    for (const char* kind :
         {"DialogModel", "OptionModel", "DecideModel", "VariableModel", "JumpModel", "ShopModel",
          "PhotoModel", "PictureModel", "AudioModel", "MoreModel", "AttrModel", "SysEveModel"})
        EXPECT_TRUE(kinds.count(kind)) << kind;
    EXPECT_TRUE(toasts.empty());
}

}  // namespace
