// Opening a project (SingleData::Load: fourteen files, 200 records in every
// table, a list of 100 maps) and reading its 100 map files, each against
// merely reading and parsing the same bytes with nlohmann-json.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/Config.h"
#include "data/DataManager.h"
#include "data/DatabaseStores.h"
#include "data/EventStores.h"
#include "data/MapStores.h"
#include "data/SingleData.h"

namespace {

// Writes a complete project to a temp folder through the program's own savers, then times loading
// it against bare JSON parsing of the same files. Every benchmark calls ProjectFolder before its
// loop: the first call writes the files and points the global Config paths at them, and later
// calls return at once. SomeCommands and SomeEvent supply the contents of events, while
// ProjectFiles and ReadBytes feed the parsing side. The folder is removed when the process exits
// normally.
constexpr int kRecords = 200;
// Used both to write the maps and to read them back, so the ids asked for are those on disk, 0 to
// 99.
constexpr int kMaps = 100;

// Returns one command more than count, because an AddModel closes the list. A count of 20 gives
// five of each of the four kinds plus that one, 21 in all; a count of 10 gives 11.
CommandList SomeCommands(int count) {
    CommandList list;
    for (int i = 0; i < count; ++i) {
        switch (i % 4) {
            case 0: {
                DialogModel dialog;
                dialog.content = "你好，旅行者 " + std::to_string(i);
                list.push_back(Poly<CommandItemModel>(dialog));
                break;
            }
            case 1: {
                VariableModel variable;
                variable.parm = {0, 1, i % 50, 0, i, 0};
                list.push_back(Poly<CommandItemModel>(variable));
                break;
            }
            case 2: {
                MoveModel move;
                // Inserted at the front, so anything a new MoveModel already holds stays behind
                // it.
                move.moveList.insert(move.moveList.begin(),
                                     Poly<CommandItemModel>(MoveItemModel(i % 28)));
                list.push_back(Poly<CommandItemModel>(move));
                break;
            }
            default:
                list.push_back(Poly<CommandItemModel>(JudgeEndModel{}));
        }
    }
    list.push_back(Poly<CommandItemModel>(AddModel{}));
    return list;
}

MapElementModel SomeEvent(int id, int pos, int commands) {
    MapElementModel event;
    event.Id = id;
    event.Pos = pos;
    event.Name = "Ev" + std::to_string(id);
    EventPageModel page;
    page.HeadPath = "people.png";
    page.CommandList = SomeCommands(commands);
    // Nothing here creates PageList, so a new MapElementModel must already have one. The page is
    // added after any it holds.
    event.PageList->push_back(page);
    return event;
}

// The process id in the name keeps runs that overlap apart, and the folder is cleared first in
// case an earlier process with the same id left files behind.
std::string ProjectFolder() {
    static const std::string folder = [] {
        auto root = std::filesystem::temp_directory_path() /
                    ("vellomar-bench-project-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "data");
        // These are process-wide settings and have to be in place before the Config path calls
        // below, which decide where each file is written.
        Config::isGame = false;
        Config::ProjectPath = root.string();
        Config::Platform platform;
        platform.appDataFolder = (root / "app").string();
        platform.rootPath = root.string() + "/";
        Config::SetPlatform(platform);

        SystemModel system;
        for (int i = 0; i < 500; ++i) {
            system.Switches.push_back("开关" + std::to_string(i));
            system.Variables.push_back("变量" + std::to_string(i));
        }
        system.CheckData();
        DataManager::SaveData(Config::SystemPath(), system);

        RoleListModel roles;
        GoodsListModel goods;
        WeaponListModel weapons;
        ArmorListModel armors;
        CareerListModel careers;
        EnemyListModel enemies;
        AnimationListModel animations;
        BulletListModel bullets;
        CommonEvListModel commons;
        StuffListModel stuffs;
        TilesetList tilesets;
        // Roles and common events are emptied first, so they end with exactly kRecords entries
        // whatever a new list starts with. The other lists are only added to.
        roles.roleList.clear();
        commons.CommonevList.clear();
        for (int id = 0; id < kRecords; ++id) {
            const std::string name = "名字" + std::to_string(id);
            RoleModel role;
            role.id = id;
            role.name = name;
            role.CheckData();
            roles.roleList.push_back(role);
            GoodsModel good;
            good.id = id;
            good.name = name;
            goods.goodslist.push_back(good);
            WeaponModel weapon;
            weapon.id = id;
            weapon.name = name;
            weapons.weapons.push_back(weapon);
            ArmorModel armor;
            armor.id = id;
            armor.name = name;
            armor.CheckDate();
            armors.armors.push_back(armor);
            CareerModel career;
            career.id = id;
            career.name = name;
            careers.careers.push_back(career);
            EnemyModel enemy;
            enemy.id = id;
            enemy.name = name;
            enemy.behave = {{2, 1, 50, 10, 30, 0, 0, 0}, {4, 0, 50, 10, 0, 0, 0, 0}};
            enemy.CheckData();
            enemies.enemies.push_back(enemy);
            AnimationModel animation;
            animation.id = id;
            animation.name = name;
            // The two cells are repeated in ten frames, so the table holds 200 * 10 * 2 = 4000
            // cells.
            animation.frames = std::vector<std::vector<std::vector<int>>>(
                10, {{1, 0, 0, 100, 100, 0}, {2, 50, 50, 100, 100, 0}});
            animations.animations.push_back(animation);
            BulletModel bullet;
            bullet.id = id;
            bullet.name = name;
            bullets.bullets.push_back(bullet);
            CommonEvModel common;
            common.id = id;
            common.name = name;
            common.commandList = SomeCommands(20);
            commons.CommonevList.push_back(common);
            stuffs.stuffs.push_back(SomeEvent(id, id, 20));
            TilesetsModel tileset;
            tileset.id = id;
            tileset.name = name;
            tileset.width = 8;
            tileset.height = 128;
            // Both tile arrays have 1024 entries to match the size above, 8 * 128; change them
            // together.
            tileset.collider.assign(1024, 15);
            tileset.cengji.assign(1024, 1);
            tilesets.tilesetList.push_back(tileset);
        }
        // One past the highest id written, which is 199.
        stuffs.i = kRecords;
        DataManager::SaveDataByGeneralJson(Config::RolesPath(), roles);
        DataManager::SaveDataByGeneralJson(Config::GoodsPath(), goods);
        DataManager::SaveDataByGeneralJson(Config::WeaponPath(), weapons);
        DataManager::SaveDataByGeneralJson(Config::ArmorPath(), armors);
        DataManager::SaveDataByGeneralJson(Config::CareerPath(), careers);
        DataManager::SaveDataByGeneralJson(Config::EnemyPath(), enemies);
        DataManager::SaveDataByGeneralJson(Config::AnimationPath(), animations);
        DataManager::SaveDataByGeneralJson(Config::BulletPath(), bullets);
        DataManager::SaveDataByGeneralJson(Config::CommonEvPath(), commons);
        DataManager::SaveDataByGeneralJson(Config::StuffPath(), stuffs);
        // SaveData takes no arguments and works from the store's own fields, so the path and the
        // model must be set before it is called.
        auto tilesetStore = std::make_shared<TilesetDataServer>();
        tilesetStore->path = Config::TilesPath();
        tilesetStore->model = std::make_shared<TilesetList>(tilesets);
        tilesetStore->SaveData();

        MapListModel list;
        for (int id = 0; id < kMaps; ++id) {
            MapListItemModel entry;
            entry.MapID = id;
            entry.MapName = "地图" + std::to_string(id);
            // Asked for only once the id is set. The reading benchmarks look for the same file
            // through FileNameOf(id), so the two names have to agree.
            entry.MapPath = entry.FileName();
            list.MapList.push_back(entry);
            EventDataServer map;
            map.path = Config::DataLibFolder() + entry.FileName();
            map.Data = std::make_shared<MapInfoModel>(40, 40, 0, id, "", "");
            // The 1600 cells are the 40 x 40 of the constructor above; a smaller map would be
            // written past its end. Every seventh cell from 0 gets 3, which makes 229 of them, and
            // the other 1371 get 1.
            for (int cell = 0; cell < 1600; ++cell)
                (*map.Data->MapTileList)[0][cell] = cell % 7 == 0 ? 3 : 1;
            // Positions run from 17 to 510, so the events are all on the map and on separate
            // cells. With 11 commands each, a map holds 330 commands.
            for (int e = 1; e <= 30; ++e)
                map.Data->MapEventList.push_back(SomeEvent(e, e * 17, 10));
            map.SaveData();
        }
        DataManager::SaveData(Config::MapListPath(), list);
        // Being static, it is destroyed at normal exit, after all benchmarks have used the folder.
        // It keeps its own copy of the path because the outer static string is destroyed before
        // it. The error_code form stops a failed removal from throwing out of the destructor.
        static struct Cleanup {
            std::filesystem::path folder;
            ~Cleanup() {
                std::error_code ec;
                std::filesystem::remove_all(folder, ec);
            }
        } cleanup{root};
        return root.string();
    }();
    return folder;
}

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Call it after ProjectFolder, since the paths come from Config. ProjectFolder writes all of these
// except SavePath, so that one can come back empty.
std::vector<std::string> ProjectFiles() {
    return {Config::SystemPath(),    Config::CommonEvPath(), Config::GoodsPath(),
            Config::ArmorPath(),     Config::WeaponPath(),   Config::CareerPath(),
            Config::EnemyPath(),     Config::RolesPath(),    Config::TilesPath(),
            Config::AnimationPath(), Config::BulletPath(),   Config::StuffPath(),
            Config::MapListPath(),   Config::SavePath()};
}

void BM_SingleDataLoad(benchmark::State& state) {
    ProjectFolder();
    for (auto _ : state) {
        SingleData::Load();
        // Using a result of the load keeps the compiler from treating it as unneeded.
        benchmark::DoNotOptimize(SingleData::stuffs->size());
    }
}
BENCHMARK(BM_SingleDataLoad)->Unit(benchmark::kMillisecond);

void BM_ParseProjectBytesOnly(benchmark::State& state) {
    ProjectFolder();
    // The list of paths is made once outside the loop, so the time covers only reading, parsing
    // and freeing.
    const auto files = ProjectFiles();
    for (auto _ : state) {
        std::size_t members = 0;
        for (const auto& file : files) {
            std::string text = ReadBytes(file);
            if (text.empty()) continue;
            // With exceptions turned off, malformed text gives a discarded value instead of ending
            // the run.
            auto tree = nlohmann::json::parse(text, nullptr, false);
            // Counts only the top level of each tree, which costs almost nothing beside the parse.
            members += tree.size();
        }
        benchmark::DoNotOptimize(members);
    }
}
BENCHMARK(BM_ParseProjectBytesOnly)->Unit(benchmark::kMillisecond);

// One iteration reads all the maps, so divide the time by 100 for a single file.
void BM_ReadHundredMapFiles(benchmark::State& state) {
    ProjectFolder();
    for (auto _ : state) {
        for (int id = 0; id < kMaps; ++id) {
            auto map = EventDataServer::GetMapInfo(Config::DataLibFolder() +
                                                   MapListItemModel::FileNameOf(id));
            benchmark::DoNotOptimize(map->MapEventList.size());
        }
    }
}
BENCHMARK(BM_ReadHundredMapFiles)->Unit(benchmark::kMillisecond);

void BM_ParseHundredMapFilesOnly(benchmark::State& state) {
    ProjectFolder();
    for (auto _ : state) {
        for (int id = 0; id < kMaps; ++id) {
            // Here parse keeps its default of throwing, so a missing or damaged map file stops the
            // run instead of passing as a quick parse.
            auto tree = nlohmann::json::parse(
                ReadBytes(Config::DataLibFolder() + MapListItemModel::FileNameOf(id)));
            benchmark::DoNotOptimize(tree.size());
        }
    }
}
BENCHMARK(BM_ParseHundredMapFilesOnly)->Unit(benchmark::kMillisecond);

}  // namespace
