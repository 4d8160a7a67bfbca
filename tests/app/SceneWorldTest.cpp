// The program's HUD world (SceneWorld) serving the runtime in the real program
// headless, on the template game: every port the event manager reaches is
// there, and the game camera on the main camera keeps the view inside the map,
// below it only the rows the portrait controller covers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameDataFolder.h"
#include "app/InputScript.h"
#include "app/Program.h"
#include "data/SingleData.h"
#include "engine/Camera.h"
#include "engine/InputInjector.h"
#include "engine/Resources.h"
#include "mapengine/CameraBehaviour.h"
#include "runtime/events/EventManager.h"
#include "screens/hud/GameSession.h"
#include "support/HiddenWindowTest.h"

namespace {

namespace fs = std::filesystem;

// The template game as a plain published game, in the given shape, its hero
// starting on the middle of the first map's bottom row.
fs::path MakeGame(bool land, const std::string& name) {
    const fs::path assets = VELLOMAR_SHIPPED_ASSETS_DIR;
    const fs::path tree = fs::temp_directory_path() / name;
    fs::remove_all(tree);
    fs::copy(assets, tree, fs::copy_options::recursive);
    fs::remove_all(tree / "NewProject");
    fs::copy(assets / "NewProject", tree, fs::copy_options::recursive);
    std::ofstream(tree / "config.txt")
        << R"({"type":3,"version":"1.0","s":)" << (land ? 1 : 0) << "}";
    const fs::path systemFile = tree / "data" / "system.json";
    nlohmann::json system = nlohmann::json::parse(std::ifstream(systemFile));
    const nlohmann::json map = nlohmann::json::parse(std::ifstream(tree / "data" / "map0.json"));
    const int width = map["Width"], height = map["Height"];
    system["StartMapID"] = 0;
    system["StartPos"] = (height - 1) * width + width / 2;
    std::ofstream(systemFile) << system.dump();
    return tree;
}

struct Shape {
    bool land;
    int rowsBelow;
};

void PlayOnTheBottomRow(engine::Window& window, Shape shape) {
    SCOPED_TRACE(shape.land ? "landscape" : "portrait");
    const fs::path tree = MakeGame(
        shape.land, shape.land ? "vellomar-sceneworld-land" : "vellomar-sceneworld-portrait");
    engine::Resources::SetFolder(tree);
    GameDataFolder::Apply(tree);
    {
        ProgramOptions options;
        options.fixedDt = 1.0 / 60;
        Program program(options, window);
        engine::App& app = program.App();
        engine::InputInjector injector(app);
        auto script = InputScript::Parse("20 keydown Return\n21 keyup Return\n", nullptr);
        ASSERT_TRUE(script);
        script->Play(app, injector, [](engine::Vec2 p) { return p; });
        for (int i = 0; i < 90; ++i) app.Frame();

        GameSession* session = GameSession::Current();
        EventManager* events = session ? session->events : nullptr;
        ASSERT_NE(events, nullptr) << "no game runs";
        EXPECT_NE(session->hero, nullptr) << "the hero's controller";
        const RuntimePorts& ports = events->Ports();
        EXPECT_NE(ports.hud, nullptr);
        EXPECT_NE(ports.actors, nullptr);
        EXPECT_NE(ports.camera, nullptr);
        EXPECT_NE(ports.effects, nullptr);
        EXPECT_NE(ports.sound, nullptr);
        EXPECT_NE(ports.animations, nullptr);
        EXPECT_NE(ports.maps, nullptr);
        EXPECT_NE(ports.heroActions, nullptr);
        EXPECT_EQ(ports.quit, &GameLaunch::Quit);
        ASSERT_NE(events->Actor(0), nullptr);
        ASSERT_NE(events->mapdata, nullptr);
        const int height = events->mapdata->Height;
        EXPECT_EQ(events->mapdata->GetIndex(events->Actor(0)->Position()) / events->mapdata->Width,
                  height - 1);

        engine::Camera* main = engine::Camera::Main();
        ASSERT_NE(main, nullptr);
        const auto* behaviour = main->Object()->GetComponent<CameraBehaviour>();
        ASSERT_NE(behaviour, nullptr);
        EXPECT_EQ(behaviour->sceneoffsetH, shape.rowsBelow);
        EXPECT_FLOAT_EQ(ports.camera->Size(), main->orthographicSize);
        // The view follows the hero down to its limit: the map's bottom, and
        // in portrait the controller's rows below it.
        const float viewBottom = main->Object()->Position().y - main->orthographicSize;
        EXPECT_NEAR(viewBottom, -static_cast<float>(height + shape.rowsBelow), 0.05f);
    }
    engine::Resources::SetFolder(std::nullopt);
    fs::remove_all(tree);
}

class SceneWorldPortrait : public testsupport::HiddenWindowTest<360, 640> {};
class SceneWorldLandscape : public testsupport::HiddenWindowTest<640, 360> {};

TEST_F(SceneWorldPortrait, ServesEveryPortAndLeavesRoomForTheControllerBelowTheMap) {
    ASSERT_NE(window_, nullptr);
    PlayOnTheBottomRow(*window_, {false, GameCamera::kPortraitRowsBelow});
}

TEST_F(SceneWorldLandscape, ServesEveryPortAndEndsTheViewAtTheMapsBottom) {
    ASSERT_NE(window_, nullptr);
    PlayOnTheBottomRow(*window_, {true, 0});
}

}  // namespace
