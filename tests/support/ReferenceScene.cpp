/*
 * Builds an install tree in the temporary folder by copying the assets, laying the template over
 * the root of the copy, and then editing the JSON there. The start map is set in system.json, and
 * the map's own file gains the walkers and the scene event. Each edit parses a whole file, changes
 * the value and writes it back, so the copies must be finished first. All added events are clones
 * of the map's first event, which must exist and have a page.
 */
#include "support/ReferenceScene.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace referencescene {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kField = 1;  // the template's largest map

json Read(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

void Write(const fs::path& file, const json& value) {
    std::ofstream(file) << value.dump();
}

json Command(const std::string& type, std::initializer_list<int> parm) {
    return {{"layer", 0}, {"type", type}, {"parm", std::vector<int>(parm)}};
}

}  // namespace

fs::path MakeTree(const fs::path& assets, const char* name) {
    const fs::path tree = fs::temp_directory_path() / name;
    fs::remove_all(tree);
    fs::copy(assets, tree, fs::copy_options::recursive);
    fs::remove_all(tree / "NewProject");
    // The template lands in a tree that already holds the assets. No overwrite option is given, so
    // a file present in both makes the copy throw.
    fs::copy(assets / "NewProject", tree, fs::copy_options::recursive);
    std::ofstream(tree / "config.txt") << R"({"type":3,"version":"1.0","s":0})";

    const fs::path data = tree / "data";
    json system = Read(data / "system.json");
    system["StartMapID"] = kField;
    Write(data / "system.json", system);

    const fs::path mapFile = data / ("map" + std::to_string(kField) + ".json");
    json map = Read(mapFile);
    const int width = map["Width"], height = map["Height"];
    json& events = map["MapEventList"];
    // Held by value: push_back below can reallocate the array, which would leave a reference to
    // its first element dangling.
    const json walker = events[0];  // a slime: its sheet, walking at random
    const char* sheets[] = {"Slime.png", "Bat.png", "Elder.png", "Girl.png", "Mother.png"};
    int id = 100;
    // Events already on the map count towards the total: with 12 there, 188 are added. The scene
    // event comes on top.
    for (int i = 0; static_cast<int>(events.size()) < kSprites; ++i) {
        json e = walker;
        e["Id"] = ++id;
        e["Name"] = "Walker";
        e["tag"] = -1;  // a plain walker, not a fighter
        // Steps seven cells at a time and wraps within the map: with 300 cells, i = 43 gives 301 %
        // 300 = 1.
        e["Pos"] = (i * 7) % (width * height);
        e["PageList"][0]["HeadPath"] = sheets[i % 5];
        e["PageList"][0]["MoveType"] = 1;
        events.push_back(e);
    }
    json setup = walker;
    setup["Id"] = ++id;
    setup["Name"] = "Scene";
    setup["tag"] = -1;
    setup["Pos"] = 0;
    // A reference into setup, so everything written through it must be in place before setup is
    // copied into events.
    json& page = setup["PageList"][0];
    page["Execute"] = 3;  // on entering the map
    page["HeadPath"] = "";
    page["MoveType"] = 0;
    json list = json::array();
    list.push_back(Command("PictureModel", {3, 20, -10, -20, 30, 0}));        // tone
    list.push_back(Command("PictureModel", {4, 100, 100, 100, 60, 100000}));  // a long flash
    list.push_back(Command("PictureModel", {6, 1, 0, 10, 0, 0}));             // 100 raindrops
    for (int n = 1; n <= kPictures; ++n) {
        json photo = Command("PhotoModel", {0, n, 30 * n, 50 * n, 100, 100, 4, 0, 0, 0, 0, 0, 0});
        photo["path"] = "TownMap.png";
        list.push_back(photo);
    }
    json text = {{"layer", 0},
                 {"type", "DialogModel"},
                 {"place", 2},
                 {"targetID", -1},
                 {"showBg", 1},
                 {"speed", 2},
                 {"content", std::string(2000, 'a')}};
    list.push_back(text);
    list.push_back({{"layer", 0}, {"type", "AddModel"}});
    page["CommandList"] = list;
    events.push_back(setup);
    Write(mapFile, map);
    return tree;
}

}  // namespace referencescene
