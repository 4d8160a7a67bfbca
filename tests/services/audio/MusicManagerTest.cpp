#include "services/audio/MusicManager.h"

#include <gtest/gtest.h>

#include "support/AudioFixture.h"
#include "engine/SceneObject.h"
#include "support/LoopbackHttp.h"
#include "ui/Root.h"

namespace {

using audiotest::AudioFixture;
using engine::SceneObject;

class MusicManagerTest : public AudioFixture {
  protected:
    void SetUp() override {
        AudioFixture::SetUp();
        mum = MusicManager::Inst();
        ASSERT_NE(mum, nullptr);
    }
    MusicManager::Clip Clip(double seconds, const char* name) {
        return engine::AudioClip::FromBytes(audiotest::Wav(seconds), name);
    }
    static std::string Text(const std::vector<std::uint8_t>& bytes) {
        return std::string(bytes.begin(), bytes.end());
    }
    MusicManager* mum = nullptr;
};

TEST_F(MusicManagerTest, IsMadeAgainWhenItsObjectWasDestroyed) {
    EXPECT_EQ(mum->Object()->Name(), "__MusicManager");
    EXPECT_TRUE(mum->Object()->KeptOnLoad());
    EXPECT_TRUE(mum->m_audioListener);
    SceneObject::DestroyImmediate(mum->Object());
    MusicManager* again = MusicManager::Inst();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, mum);
    EXPECT_EQ(SceneObject::Find("__MusicManager"), again->Object());
}

TEST_F(MusicManagerTest, SourcesAreMadeOnFirstUseAndAnObjectOfTheirNameIsTaken) {
    SceneObject* own = SceneObject::Create("musicEffect");
    EXPECT_EQ(mum->EffectSource()->Object(), own);
    EXPECT_EQ(mum->BackgroundSource()->Object()->Parent(), mum->Object());
    EXPECT_EQ(mum->BackgroundSource()->Object()->Name(), "musicBackGround");
    EXPECT_FALSE(mum->BackgroundSource()->Loop());
    EXPECT_FALSE(mum->BackgroundSource()->IsPlaying());
}

TEST_F(MusicManagerTest, TheSameEffectTwiceIsDownloadedOnceAndBothPlaysOverlap) {
    testsupport::LoopbackHttp server;
    server.Set("/Hit.wav", {200, Text(audiotest::Wav(2.0))});
    const std::string url = server.Url("/Hit.wav");
    mum->LoadPlayClip(url);
    ASSERT_TRUE(Pump([&] { return mum->m_AudioClipPool.contains(url); }));
    EXPECT_EQ(mum->EffectSource()->OneShotsPlaying(), 1);
    mum->LoadPlayClip(url);  // from the pool, at once
    EXPECT_EQ(mum->EffectSource()->OneShotsPlaying(), 2);
    EXPECT_EQ(server.Hits("/Hit.wav"), 1);
    EXPECT_EQ(mum->m_AudioClipPool.size(), 1u);
    EXPECT_TRUE(Logged("load audio by www"));
}

TEST_F(MusicManagerTest, ABuiltInSoundIsTakenFromTheResources) {
    mum->LoadPlayClip("click");  // at once, with no download
    EXPECT_TRUE(mum->m_AudioClipPool.contains("click"));
    EXPECT_EQ(mum->EffectSource()->OneShotsPlaying(), 1);
    EXPECT_TRUE(Logged("load audio by resources"));
}

TEST_F(MusicManagerTest, TheUisButtonSoundPlaysOnceOnTheEffectSource) {
    ui::Root& root = ui::Root::Inst();
    MusicManager::ServeUiSounds(root);
    root.SetButtonSound("click");
    root.PlayButtonSound();
    root.PlayButtonSound();
    EXPECT_EQ(mum->EffectSource()->OneShotsPlaying(), 2);
    EXPECT_EQ(mum->m_AudioClipPool.size(), 1u);
    ui::Root::Reset();
}

TEST_F(MusicManagerTest, AFailedOrDamagedDownloadPlaysNothingAndCallsNothingBack) {
    testsupport::LoopbackHttp server;
    server.Set("/Broken.wav", {200, Text(audiotest::Damaged())});
    server.Set("/Gone.wav", {404, "not here"});
    int calls = 0;
    mum->LoadAudioClip(server.Url("/Broken.wav"), [&](auto&) { ++calls; });
    mum->LoadAudioClip(server.Url("/Gone.wav"), [&](auto&) { ++calls; });
    Pump([&] { return server.Hits("/Broken.wav") + server.Hits("/Gone.wav") == 2; });
    Settle();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(mum->m_AudioClipPool.empty());
}

TEST_F(MusicManagerTest, FilesAndPackageAssetsComeThroughTheDownloadService) {
    struct Case {
        std::string location;
        bool plays;
    };
    const Case cases[] = {
        {"file://" + (project / "audio/SE/Hit.wav").string(), true},
        {"/vellomar.pkg!/assets/audio/BGM/Town.wav", true},
        {"/vellomar.pkg!/assets/../Project/audio/SE/Hit.wav", false},
        {"file:///nonexistent/Hit.wav", false},
    };
    for (const auto& c : cases) {
        bool got = false;
        mum->LoadAudioClip(c.location, [&](auto& clip) { got = clip != nullptr; });
        if (c.plays) {
            EXPECT_TRUE(Pump([&] { return got; })) << c.location;
        } else {
            Settle();
            EXPECT_FALSE(got) << c.location;
        }
        EXPECT_EQ(mum->m_AudioClipPool.contains(c.location), c.plays) << c.location;
    }
}

TEST_F(MusicManagerTest, PausingHoldsTheBackgroundAtPitchZeroAndPlayingLetsItGoOn) {
    mum->PlayBackGround(Clip(2.0, "Town"));
    EXPECT_TRUE(mum->BackgroundSource()->Loop());
    app->Step(2);
    mum->PauseBackGround();
    double at = mum->BackgroundSource()->Time();
    app->Step(3);
    EXPECT_TRUE(mum->IsPlayingBackGround());
    EXPECT_EQ(mum->BackgroundSource()->Time(), at);
    mum->PlayBackGround();
    app->Step(1);
    EXPECT_GT(mum->BackgroundSource()->Time(), at);
}

TEST_F(MusicManagerTest, NullClipsAreLoggedAndIgnored) {
    mum->PlayBackGround(nullptr);
    mum->PlayEnvironment(nullptr);
    mum->PauseEnvironment();  // no clip yet
    mum->PlayAudioClip(nullptr);
    EXPECT_EQ(mum->AddClip(nullptr), nullptr);
    EXPECT_TRUE(Logged("Clip == null"));
    EXPECT_TRUE(Logged("环境音为空"));
    EXPECT_TRUE(Logged("声音片段为空"));
    EXPECT_TRUE(mum->m_soundAudioClips.empty());
    EXPECT_EQ(mum->EnvironmentSource()->Pitch(), 1);
}

TEST_F(MusicManagerTest, APerClipSourceThatEndsCallsBackOnceAndALaterPlayEndsToo) {
    auto clip = Clip(0.3, "Door");
    int ended = 0;
    mum->PlayAudioClip(clip, [&] { ++ended; });
    ASSERT_TRUE(mum->GetAudioSource("Door"));
    app->Step(3);  // 0.3 s of frames: at its end
    EXPECT_EQ(ended, 1);
    app->Step(5);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(mum->GetAudioSource("Door"));
    EXPECT_FALSE(mum->GetCallBack("Door"));
    EXPECT_TRUE(mum->m_removeAudioSources.empty());

    mum->PlayAudioClip(clip, [&] { ++ended; });
    ASSERT_TRUE(mum->GetAudioSource("Door"));
    app->Step(1);
    EXPECT_TRUE(mum->GetAudioSource("Door"));  // a new source plays on
    app->Step(3);
    EXPECT_EQ(ended, 2);
}

TEST_F(MusicManagerTest, AnEndCallbackMayStopClipsWhileTheCheckRuns) {
    auto door = Clip(0.1, "Door");
    auto bell = Clip(0.1, "Bell");
    mum->PlayAudioClip(door, [&] { mum->StopAllAudioClip(); });
    mum->PlayAudioClip(bell, [&] { mum->StopAudioClip(bell); });
    app->Step(3);
    EXPECT_TRUE(mum->m_audioSourcess.empty());
    EXPECT_TRUE(mum->m_audioSourcesCallBackEngineActions.empty());
}

TEST_F(MusicManagerTest, StoppingAClipForgetsItsSourceAndCallback) {
    auto clip = Clip(2.0, "Door");
    int ended = 0;
    mum->PlayAudioClip(clip, [&] { ++ended; });
    mum->StopAudioClip(clip);
    app->Step(30);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(mum->GetAudioSource("Door"));
    EXPECT_FALSE(mum->GetAudioClip("Door"));
}

}  // namespace
