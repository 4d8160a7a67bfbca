// The template game that ships beside the program, played without a window:
// every map of it is loaded, every event a player can talk to is started with
// the action key, and each run is played to its end with the player answering
// every box, so the interpreter meets the commands the template really uses.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "data/Config.h"
#include "data/MapStores.h"
#include "data/SingleData.h"
#include "runtime/RuntimeFixture.h"

namespace rt {
namespace {

namespace fs = std::filesystem;

const fs::path kTemplate = fs::path(VELLOMAR_SHIPPED_ASSETS_DIR) / "NewProject";

class TemplateGameTest : public Game {
  protected:
    void SetUp() override {
        Game::SetUp();
        // Read from the project folder, as test play reads it.
        Config::isGame = false;
        Config::ProjectPath = kTemplate.string();
        SingleData::Load();
        ASSERT_TRUE(SingleData::comeves);
        for (const auto& entry : fs::directory_iterator(kTemplate / "data")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("map", 0) != 0 || name == "mapinfos.json") continue;
            EventDataServer store;
            store.InitData(std::any(entry.path().string()));
            ASSERT_TRUE(store.Data) << name;
            // A map file is named by its id; the file itself need not say it.
            const int id = std::stoi(name.substr(3));
            store.Data->MapID = id;
            maps.maps[id] = *store.Data;
        }
        save->variables.assign(100, 0);
        save->switches.assign(100, 0);
    }
    void TearDown() override {
        Game::TearDown();
        Config::ProjectPath.clear();
        Config::isGame = true;
    }
    // Plays frames, answering each box as a player would (the n-th choice takes
    // option n % 3, so branches of several sizes are taken), until nothing runs.
    int PlayToTheEnd(int& answered, std::set<std::string>& kinds) {
        for (int f = 0; f < 3000; ++f) {
            if (!hud.boxes.empty()) {
                kinds.insert(hud.boxes.front().kind);
                ++answered;
                Confirm(answered % 3);
                continue;
            }
            Frame();
            if (evm->MainThreadList.empty() && hud.boxes.empty()) return f;
        }
        return -1;
    }
};

TEST_F(TemplateGameTest, EveryTalkableEventOfEveryMapRunsToItsEnd) {
    ASSERT_GE(maps.maps.size(), 2u) << "the template has a town and a field at least";
    int started = 0, answered = 0;
    std::set<std::string> boxKinds;
    for (const auto& [id, info] : maps.maps) {
        map = info;
        save->mapID = id;
        Start();
        const auto events = evm->mapdata->MapEventList;
        for (const auto& event : events) {
            // The map may have changed under a transfer: talk on the map in play.
            if (evm->mapdata->MapID != id) {
                map = info;
                Start();
            }
            evm->CheckKeyBoard(evm->mapdata->GetPos(event.Pos), -1);
            if (evm->MainThreadList.empty()) continue;  // not started by the action key
            ++started;
            const int frames = PlayToTheEnd(answered, boxKinds);
            EXPECT_GE(frames, 0) << "map " << id << " event " << event.Id << " never ended";
        }
    }
    EXPECT_GT(started, 3) << "the template's people and signs start by the action key";
    EXPECT_GT(answered, 3) << "their runs show text and choices";
    EXPECT_TRUE(boxKinds.count("dialog") && boxKinds.count("choice"));
}

}  // namespace
}  // namespace rt
