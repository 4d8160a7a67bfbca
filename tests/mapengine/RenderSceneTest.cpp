/*
 * Checks the weather particles, screen tone and flash that one component adds to a camera.
 * Weather, SetColor and SetFlash can spread a change over a number of frames, so the tests ask for
 * a state, advance the app with Step and read the particle systems and the material of the
 * camera's pass. Two weathers can be alive at once: lastType is the one coming in and lastlast the
 * one going out, 0 once it is gone. The last tests render a map and compare pixels with a picture
 * taken without the pass.
 */
#include "mapengine/RenderScene.h"

#include <gtest/gtest.h>

#include <limits>

#include "EditorFixture.h"
#include "mapengine/SceneMapDraw.h"

namespace {

using engine::Color;

// Adds the effect to a main camera and gives short readers for its state. The weather type is also
// the index into particle: 1 rain, 2 snow, 3 sand.
class RenderSceneTest : public maptest::EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        cam_ = MakeMainCamera(5, -5, 6);
        effect_ = cam_->Object()->AddComponent<RenderScene>();
    }
    float Rate(int type) const {
        return effect_->particle[static_cast<std::size_t>(type)]->emissionRate;
    }
    bool Shown(int type) const {
        return effect_->particle[static_cast<std::size_t>(type)]->Object()->ActiveSelf();
    }
    // Alpha is kept inverted, as 1 minus the strength asked for, so no flash reads (0, 0, 0, 1).
    Color Flash() const { return effect_->curMaterial->GetColor("_Flash"); }
    // A 10 x 10 map of four ground colours in bands, shown by a running-game view.
    void ShowMap() {
        auto map = std::make_shared<MapInfoModel>(10, 10, 1, 1, "", "");
        auto& ground = (*map->MapTileList)[0];
        // Bands are 3 cells wide and 4 high: cell (9, 9) gets (3 + 2) % 4 = 1.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                ground[static_cast<std::size_t>(y * 10 + x)] = (x / 3 + y / 4) % 4;
        SceneMapDraw::GenerateMap(map);
    }

    engine::Camera* cam_ = nullptr;
    RenderScene* effect_ = nullptr;
};

TEST_F(RenderSceneTest, TheSystemsStartHiddenUnderTheParticleHolder) {
    ASSERT_NE(effect_->ParticleHolder(), nullptr);
    EXPECT_EQ(effect_->ParticleHolder()->Position(), RenderScene::kParticlePos);
    EXPECT_EQ(cam_->postProcess, effect_->curMaterial);
    const char* names[] = {nullptr, "rain", "snow", "sand"};
    for (int type = 1; type <= 3; ++type) {
        engine::ParticleSystem* ps = effect_->particle[static_cast<std::size_t>(type)].Get();
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(ps->Object()->Name(), names[type]);
        EXPECT_EQ(ps->Object()->Parent(), effect_->ParticleHolder());
        EXPECT_FALSE(Shown(type));
        EXPECT_EQ(ps->maxParticles, 100);
    }
    EXPECT_EQ(effect_->particle[2]->material, effect_->particle[3]->material) << "sand uses snow's";
}

TEST_F(RenderSceneTest, RainFadesOutWhileSnowFadesIn) {
    // Strength 5 gives a rate of 50, at once because the change lasts 0 frames.
    effect_->Weather(1, 5, 0);
    EXPECT_TRUE(Shown(1));
    EXPECT_EQ(Rate(1), 50);
    effect_->Weather(2, 5, 60);
    EXPECT_TRUE(Shown(2));
    EXPECT_EQ(Rate(2), 0);
    app_->Step(30);
    EXPECT_NEAR(Rate(1), 25, 1e-3);
    EXPECT_NEAR(Rate(2), 25, 1e-3);
    app_->Step(30);
    EXPECT_NEAR(Rate(1), 0, 1e-3);
    EXPECT_EQ(Rate(2), 50);
    EXPECT_TRUE(Shown(1)) << "the drops in flight get more frames";
    // The system going out stays shown for 20 frames after its rate reaches 0, so frame 79 still
    // shows it and frame 80 hides it.
    app_->Step(19);
    EXPECT_TRUE(Shown(1));
    app_->Step(1);
    EXPECT_FALSE(Shown(1));
    EXPECT_EQ(effect_->lastlast, 0);
    EXPECT_EQ(effect_->lastType, 2);
}

TEST_F(RenderSceneTest, ANewWeatherDuringAChangeStopsBothFades) {
    effect_->Weather(1, 5, 0);
    effect_->Weather(2, 5, 60);
    app_->Step(30);
    // Rain was halfway out at 25, yet it starts again from 0; snow becomes the outgoing one and
    // needs 60 frames plus the 20 extra, 80 in all.
    effect_->Weather(1, 5, 60);
    EXPECT_TRUE(Shown(1)) << "hidden and at once shown again";
    EXPECT_EQ(Rate(1), 0);
    EXPECT_EQ(effect_->lastlast, 2);
    app_->Step(30);
    EXPECT_NEAR(Rate(1), 25, 1e-3);
    EXPECT_NEAR(Rate(2), 12.5f, 1e-3) << "snow fades from the 25 it had reached";
    app_->Step(50);
    EXPECT_FALSE(Shown(2));
    EXPECT_EQ(Rate(1), 50);
}

// A length from a project file at the end of the int range fades for ever in
// practice; it neither ends at once nor wraps.
TEST_F(RenderSceneTest, TheLongestWeatherChangeKeepsFading) {
    effect_->Weather(1, 5, 0);
    effect_->Weather(2, 5, std::numeric_limits<int>::max());
    app_->Step(30);
    EXPECT_TRUE(Shown(1));
    EXPECT_TRUE(Shown(2));
    // 30 of 2147483647 frames move the rates by far less than one, from 50 for rain and from 0 for
    // snow.
    EXPECT_GT(Rate(1), 49);
    EXPECT_LT(Rate(2), 1);
    EXPECT_EQ(effect_->lastlast, 1);
}

TEST_F(RenderSceneTest, NoWeatherOrAnUnknownOneHidesTheWeatherAtOnce) {
    // 9 and -1 have no particle system, so they must count as type 0 and not be used as an index.
    for (int type : {0, 9, -1}) {
        effect_->Weather(3, 4, 0);
        EXPECT_TRUE(Shown(3));
        effect_->Weather(type, 0, 0);
        EXPECT_FALSE(Shown(3)) << type;
        EXPECT_EQ(effect_->lastType, 0);
    }
    effect_->Weather(2, 3, 0);
    effect_->ResetWeather();
    EXPECT_FALSE(Shown(2));
    // ResetWeather hides the system but keeps the type, unlike Weather with type 0.
    EXPECT_EQ(effect_->lastType, 2);
}

TEST_F(RenderSceneTest, TheFlashReturnsToNoneOverItsFrames) {
    effect_->SetFlash(1, 1, 1, 1, 30);
    EXPECT_EQ(Flash(), (Color{1, 1, 1, 0}));
    app_->Step(15);
    // Halfway is 0.5; one frame is 1 / 30 = 0.033, so the tolerance allows for being one frame
    // off.
    EXPECT_NEAR(Flash().r, 0.5f, 0.04f);
    EXPECT_NEAR(Flash().a, 0.5f, 0.04f);
    app_->Step(16);
    EXPECT_EQ(Flash(), (Color{0, 0, 0, 1}));
    EXPECT_EQ(effect_->flash, (Color{1, 1, 1, 0})) << "the last flash asked for";
    effect_->SetColor(0.5f, 0, 0, 0.25f, 60);
    app_->Step(61);
    EXPECT_EQ(effect_->curMaterial->GetColor("_Color"), (Color{0.5f, 0, 0, 0.25f}));
}

TEST_F(RenderSceneTest, ValuesThatAreNotNumbersCountAsNeutral) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    effect_->SetColor(nan, 0.2f, std::numeric_limits<float>::infinity(), nan);
    EXPECT_EQ(effect_->curMaterial->GetColor("_Color"), (Color{0, 0.2f, 0, 0}));
    effect_->SetFlash(nan, nan, nan, nan);
    // A NaN strength counts as 0, which is stored as alpha 1.
    EXPECT_EQ(Flash(), (Color{0, 0, 0, 1}));
}

TEST_F(RenderSceneTest, TheNeutralEffectGivesBackTheSamePixels) {
    ShowMap();
    cam_->postProcess = nullptr;
    const engine::Image plain = Shoot(*cam_, "mapengine-effect-off.png");
    cam_->postProcess = effect_->curMaterial;
    // A strong tone and flash come first, so that anything left behind after the reset would show
    // as differing pixels.
    effect_->SetColor(0.4f, 0.1f, 0, 0.5f);
    effect_->SetFlash(1, 0, 0, 0.7f);
    effect_->SetColor(0, 0, 0, 0);
    effect_->SetFlash(0, 0, 0, 0);
    const engine::Image neutral = Shoot(*cam_, "mapengine-effect-neutral.png");
    ASSERT_EQ(plain.Width(), neutral.Width());
    int differing = 0;
    for (int y = 0; y < plain.Height(); ++y)
        for (int x = 0; x < plain.Width(); ++x)
            differing += plain.Pixel(x, y) != neutral.Pixel(x, y);
    EXPECT_EQ(differing, 0);
    // Disabled, the component takes its pass away.
    effect_->SetEnabled(false);
    EXPECT_EQ(cam_->postProcess, nullptr);
    effect_->SetEnabled(true);
    EXPECT_NE(cam_->postProcess, nullptr);
}

TEST_F(RenderSceneTest, Screenshot_ToneFlashAndRainOnAMap) {
    ShowMap();
    cam_->postProcess = nullptr;
    const engine::Image plain = Shoot(*cam_, "mapengine-effect-before.png");
    cam_->postProcess = effect_->curMaterial;
    effect_->SetColor(0.3f, -0.1f, -0.2f, 0.2f);
    effect_->SetFlash(1, 1, 1, 0.25f);
    effect_->Weather(1, 8, 0);
    effect_->particle[1]->SetSeed(7);
    app_->Step(60);
    EXPECT_GT(effect_->particle[1]->ParticleCount(), 30);
    // The camera's picture through the effect, then the weather the way the HUD shows
    // its particle holder: drawn over it through a view of the holder.
    auto target = engine::RenderTarget::Create(maptest::kWindowW, maptest::kWindowH);
    ASSERT_NE(target, nullptr);
    cam_->targetTexture = target;
    engine::SceneRenderer renderer;
    renderer.Render(*cam_);
    const engine::Vec3 at = RenderScene::kParticlePos;
    // The box is 12 units wide and reaches 20 units below the holder but only 1.5 above it.
    const engine::Mat4 view =
        engine::Mat4::Ortho(at.x - 6, at.x + 6, at.y - 20, at.y + 1.5f, -10, 10);
    renderer.RenderSubtree(*effect_->ParticleHolder(), target.get(),
                           {0, 0, maptest::kWindowW, maptest::kWindowH}, view);
    cam_->targetTexture = nullptr;
    const std::string dir = VELLOMAR_TEST_OUTPUT_DIR;
    ASSERT_TRUE(target->SavePNG(dir + "/mapengine-tone-flash-rain.png"));
    const engine::Image shot = target->ReadPixels();
    // Red raised and blue lowered against the picture without the effect.
    int warmer = 0, probes = 0;
    for (int y = 20; y < shot.Height(); y += 37)
        for (int x = 11; x < shot.Width(); x += 41) {
            const Color before = plain.PixelColor(x, y), after = shot.PixelColor(x, y);
            ++probes;
            // A white flash raises red too, but it does not widen the gap between red and blue, so
            // the second test shows the tone at work.
            warmer += after.r > before.r && after.r - after.b > before.r - before.b;
        }
    EXPECT_GT(probes, 50);
    // A tenth may fail, for instance where a drop covers the probe or red was already full.
    EXPECT_GT(warmer, probes * 9 / 10);
}

}  // namespace
