#include "screens/hud/SceneWorld.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/Config.h"
#include "data/SingleData.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "mapengine/CameraBehaviour.h"
#include "runtime/events/EventManager.h"
#include "services/images/GM.h"
#include "support/HiddenWindowTest.h"

namespace {

// The hero's sprites and the screen effect want a GL context and the
// shipped shaders.
class SceneWorldTest : public testsupport::HiddenWindowTest<64, 64> {
  protected:
    static void TearDownTestSuite() {
        GM::TextureDispose();
        HiddenWindowTest::TearDownTestSuite();
    }
    void SetUp() override {
        ASSERT_NE(window_, nullptr);
        engine::Resources::SetFolder(std::filesystem::path(VELLOMAR_SHIPPED_ASSETS_DIR));
        Config::Reset();
        SingleData::Reset();
        app_.GetClock().SetFixedFrameTime(1.0 / 60);
        auto* o = engine::SceneObject::Create("Main Camera");
        o->SetPosition({3, -4, -20});
        camera_ = o->AddComponent<engine::Camera>();
        camera_->isMain = true;
        camera_->orthographicSize = 5;
    }
    void TearDown() override {
        SingleData::Reset();
        Config::Reset();
        engine::Resources::SetFolder(std::nullopt);
    }
    engine::App app_;
    engine::Scene scene_{&app_};
    engine::Camera* camera_ = nullptr;
};

// A test play left during a long shake, a smoothed move or a zoom: the game's
// camera goes with the world, so the editor's view below keeps its place.
TEST_F(SceneWorldTest, TheGameCameraAndWhatItRunsGoWithTheWorld) {
    auto world = std::make_unique<SceneWorld>();
    GameCamera* camera = world->Ports().camera;
    ASSERT_NE(camera, nullptr);
    camera->SetMapSize(40, 40);
    camera->StartShake({1, 1, 0}, 0.2f, 500, 0);
    camera->SetPos({30, -30, 0}, 600);
    camera->SetScale(9, 600);
    app_.Step(5);
    ASSERT_NE(camera_->Object()->GetComponent<CameraBehaviour>(), nullptr);
    world.reset();
    EXPECT_EQ(camera_->Object()->GetComponent<CameraBehaviour>(), nullptr);

    // The editor puts its own view back; nothing moves it afterwards.
    camera_->Object()->SetPosition({3, -4, -20});
    camera_->orthographicSize = 5;
    app_.Step(30);
    EXPECT_EQ(camera_->Object()->Position(), (engine::Vec3{3, -4, -20}));
    EXPECT_FLOAT_EQ(camera_->orthographicSize, 5);
}

}  // namespace
