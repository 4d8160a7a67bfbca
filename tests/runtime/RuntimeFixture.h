#pragma once
// A small running game without a window: a fixture project built in code, fakes
// that record what the HUD, camera, effects and sound are asked, actors that stand
// where they are put, and a frame loop that plays the HUD's part (run state 2 and
// one event-manager step a frame while no text box shows).
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/CommandModels.h"
#include "data/SingleData.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "runtime/events/EventManager.h"
#include "support/RuntimeFakes.h"

namespace rt {

inline std::vector<std::string>& Warnings() {
    static std::vector<std::string> lines;
    return lines;
}
inline void CaptureLog(std::string_view line) {
    Warnings().emplace_back(line);
}
// How often the run asked to end the game.
inline int& Quits() {
    static int count = 0;
    return count;
}

class Game : public ::testing::Test {
  protected:
    static constexpr float kDt = 1.0f / 60;
    FakeHud hud;
    FakeFactory factory;
    FakeCamera camera;
    FakeEffects effects;
    FakeSound sound;
    FakeMaps maps;
    engine::Random random{7};
    std::shared_ptr<FakeActor> hero = std::make_shared<FakeActor>();
    std::unique_ptr<EventManager> evm;
    std::shared_ptr<ArchiveModel> save;
    MapInfoModel map{8, 8, 0, 1, "", ""};
    int frame = 0;
    std::size_t expectedWarnings = 0;

    void SetUp() override {
        SingleData::Reset();
        SingleData::comeves = std::make_shared<RecordList<CommonEvModel>>();
        SingleData::stuffs = std::make_shared<RecordList<MapElementModel>>();
        Config::isDebug = false;
        save = std::make_shared<ArchiveModel>();
        save->variables.assign(20, 0);
        save->switches.assign(20, 0);
        save->mapID = 1;
        Warnings().clear();
        Quits() = 0;
        engine::Log::SetEnabled(true);
        engine::Log::SetSink(&CaptureLog);
    }
    void TearDown() override {
        engine::Log::SetSink(nullptr);
        engine::Log::SetEnabled(false);
        EXPECT_EQ(Warnings().size(), expectedWarnings);
        evm.reset();
        SingleData::Reset();
    }
    RuntimePorts Ports() {
        RuntimePorts p;
        p.hud = &hud;
        p.actors = &factory;
        p.camera = &camera;
        p.effects = &effects;
        p.sound = &sound;
        p.maps = &maps;
        p.random = &random;
        p.quit = [] { ++Quits(); };
        return p;
    }
    // Loads the map (the HUD's entry: scene, hero placement, restore).
    void Start(int heroCell = 0) {
        maps.maps[map.MapID] = map;
        evm = std::make_unique<EventManager>(Ports(), hero);
        evm->Init();
        evm->LoadScene(std::make_shared<MapInfoModel>(map), save);
        evm->ChangeEventPos(0, heroCell);
        evm->LoadSaveSystem();
    }
    // One frame as the HUD runs it.
    void Frame() {
        ++frame;
        if (hud.boxes.empty()) {
            hud.runState = 2;
            evm->Update(kDt);
        } else {
            hud.runState = 1;
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The player answers the front box (between frames, as UI input does).
    void Confirm(int choice = 0) {
        ASSERT_FALSE(hud.boxes.empty());
        Box box = std::move(hud.boxes.front());
        hud.boxes.pop_front();
        if (box.confirmed) box.confirmed();
        if (box.picked) box.picked(choice);
    }
    int Var(int i) const { return save->variables[static_cast<std::size_t>(i)]; }
    FakeActor& ActorAt(int index) { return *factory.made[static_cast<std::size_t>(index)]; }
};

}  // namespace rt
