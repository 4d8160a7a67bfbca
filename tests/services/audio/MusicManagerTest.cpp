/*
 * Exercises MusicManager, which finds a clip by its location, keeps it in m_AudioClipPool and
 * plays it on a background, environment or effect source, or on a source made for that one clip. A
 * location may be a web address, a file, a package asset or a built-in resource name; the first
 * three arrive over later frames, so those tests pump or settle before they check. Sources made
 * per clip are looked at each frame, and one that has ended is removed and its callback run. The
 * fixture supplies the clock, the project files and the log.
 */
#include "services/audio/MusicManager.h"

#include <gtest/gtest.h>

#include "engine/SceneObject.h"
#include "support/AudioFixture.h"
#include "support/ExpectedWarnings.h"
#include "support/LoopbackHttp.h"
#include "ui/Root.h"

namespace {

using audiotest::AudioFixture;
using engine::SceneObject;

class MusicManagerTest : public AudioFixture {
  protected:
    void SetUp() override {
        AudioFixture::SetUp();
        music = MusicManager::Inst();
        ASSERT_NE(music, nullptr);
    }
    // Builds a clip in memory, so playback tests need no load and know the exact length. The name
    // matters, because per-clip sources and callbacks are looked up by it.
    MusicManager::Clip Clip(double seconds, const char* name) {
        return engine::AudioClip::FromBytes(audiotest::Wav(seconds), name);
    }
    static std::string Text(const std::vector<std::uint8_t>& bytes) {
        return std::string(bytes.begin(), bytes.end());
    }
    MusicManager* music = nullptr;
};

TEST_F(MusicManagerTest, IsMadeAgainWhenItsObjectWasDestroyed) {
    EXPECT_EQ(music->Object()->Name(), "__MusicManager");
    EXPECT_TRUE(music->Object()->KeptOnLoad());
    EXPECT_TRUE(music->m_audioListener);
    // From here on `music` is only compared, not used, as its object is gone. Inst() must notice
    // that and make a new service under the same name.
    SceneObject::DestroyImmediate(music->Object());
    MusicManager* again = MusicManager::Inst();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, music);
    EXPECT_EQ(SceneObject::Find("__MusicManager"), again->Object());
}

TEST_F(MusicManagerTest, SourcesAreMadeOnFirstUseAndAnObjectOfTheirNameIsTaken) {
    // The object has to exist before EffectSource() is first called, because that call either
    // takes an object with the expected name or makes one. The background source has none to take,
    // so it is made as a child of the manager.
    SceneObject* own = SceneObject::Create("musicEffect");
    EXPECT_EQ(music->EffectSource()->Object(), own);
    EXPECT_EQ(music->BackgroundSource()->Object()->Parent(), music->Object());
    EXPECT_EQ(music->BackgroundSource()->Object()->Name(), "musicBackGround");
    EXPECT_FALSE(music->BackgroundSource()->Loop());
    EXPECT_FALSE(music->BackgroundSource()->IsPlaying());
}

TEST_F(MusicManagerTest, TheSameEffectTwiceIsDownloadedOnceAndBothPlaysOverlap) {
    testsupport::LoopbackHttp server;
    // Two seconds of sound keep the first play going while the second starts, so the count can
    // reach 2.
    server.Set("/Hit.wav", {200, Text(audiotest::Wav(2.0))});
    const std::string url = server.Url("/Hit.wav");
    music->LoadPlayClip(url);
    ASSERT_TRUE(Pump([&] { return music->m_AudioClipPool.contains(url); }));
    EXPECT_EQ(music->EffectSource()->OneShotsPlaying(), 1);
    music->LoadPlayClip(url);  // from the pool, at once
    EXPECT_EQ(music->EffectSource()->OneShotsPlaying(), 2);
    EXPECT_EQ(server.Hits("/Hit.wav"), 1);
    EXPECT_EQ(music->m_AudioClipPool.size(), 1u);
    EXPECT_TRUE(Logged("load audio by www"));
}

TEST_F(MusicManagerTest, ABuiltInSoundIsTakenFromTheResources) {
    // A plain name with no scheme or path is looked up in the resources, and the name itself
    // becomes the pool key.
    music->LoadPlayClip("click");  // at once, with no download
    EXPECT_TRUE(music->m_AudioClipPool.contains("click"));
    EXPECT_EQ(music->EffectSource()->OneShotsPlaying(), 1);
    EXPECT_TRUE(Logged("load audio by resources"));
}

TEST_F(MusicManagerTest, TheUisButtonSoundPlaysOnceOnTheEffectSource) {
    ui::Root& root = ui::Root::Inst();
    // Connects the UI root's button sound to the effect source. Two presses give two one-shots but
    // a single pooled clip.
    MusicManager::ServeUiSounds(root);
    root.SetButtonSound("click");
    root.PlayButtonSound();
    root.PlayButtonSound();
    EXPECT_EQ(music->EffectSource()->OneShotsPlaying(), 2);
    EXPECT_EQ(music->m_AudioClipPool.size(), 1u);
    // The root is shared through Inst(), so the sound set here is cleared before other tests use
    // it.
    ui::Root::Reset();
}

TEST_F(MusicManagerTest, AFailedOrDamagedDownloadPlaysNothingAndCallsNothingBack) {
    support::ExpectWarnings(2);
    testsupport::LoopbackHttp server;
    server.Set("/Broken.wav", {200, Text(audiotest::Damaged())});
    server.Set("/Gone.wav", {404, "not here"});
    int calls = 0;
    music->LoadAudioClip(server.Url("/Broken.wav"), [&](auto&) { ++calls; });
    music->LoadAudioClip(server.Url("/Gone.wav"), [&](auto&) { ++calls; });
    // Two hits only show that both requests reached the server. Settle() then gives the answers
    // time to be handled, so that zero calls is a real result and not just an early look.
    Pump([&] { return server.Hits("/Broken.wav") + server.Hits("/Gone.wav") == 2; });
    Settle();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(music->m_AudioClipPool.empty());
}

TEST_F(MusicManagerTest, FilesAndPackageAssetsComeThroughTheDownloadService) {
    // Two of the four locations are expected to fail, with one warning each.
    support::ExpectWarnings(2);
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
        // `got` turns true only when the callback brings a clip, so it stays false both for no
        // call and for a null clip.
        music->LoadAudioClip(c.location, [&](auto& clip) { got = clip != nullptr; });
        if (c.plays) {
            EXPECT_TRUE(Pump([&] { return got; })) << c.location;
        } else {
            // A failure has no event to wait for, so the test lets everything finish before
            // checking that nothing came.
            Settle();
            EXPECT_FALSE(got) << c.location;
        }
        EXPECT_EQ(music->m_AudioClipPool.contains(c.location), c.plays) << c.location;
    }
}

TEST_F(MusicManagerTest, PausingHoldsTheBackgroundAtPitchZeroAndPlayingLetsItGoOn) {
    music->PlayBackGround(Clip(2.0, "Town"));
    EXPECT_TRUE(music->BackgroundSource()->Loop());
    // Lets the music move on from its start, so the position noted below is one reached by
    // playing.
    app->Step(2);
    music->PauseBackGround();
    double at = music->BackgroundSource()->Time();
    app->Step(3);
    // The pause sets the pitch to zero and does not stop the source, so it still counts as playing
    // while its time stands still.
    EXPECT_TRUE(music->IsPlayingBackGround());
    EXPECT_EQ(music->BackgroundSource()->Time(), at);
    music->PlayBackGround();
    app->Step(1);
    EXPECT_GT(music->BackgroundSource()->Time(), at);
}

TEST_F(MusicManagerTest, NullClipsAreLoggedAndIgnored) {
    music->PlayBackGround(nullptr);
    music->PlayEnvironment(nullptr);
    music->PauseEnvironment();  // no clip yet
    music->PlayAudioClip(nullptr);
    EXPECT_EQ(music->AddClip(nullptr), nullptr);
    EXPECT_TRUE(Logged("Clip == null"));
    EXPECT_TRUE(Logged("环境音为空"));
    EXPECT_TRUE(Logged("声音片段为空"));
    EXPECT_TRUE(music->m_soundAudioClips.empty());
    // Pausing with no clip must leave the pitch at 1; a pitch of 0 left here would hold back the
    // next environment sound.
    EXPECT_EQ(music->EnvironmentSource()->Pitch(), 1);
}

TEST_F(MusicManagerTest, APerClipSourceThatEndsCallsBackOnceAndALaterPlayEndsToo) {
    auto clip = Clip(0.3, "Door");
    int ended = 0;
    music->PlayAudioClip(clip, [&] { ++ended; });
    ASSERT_TRUE(music->GetAudioSource("Door"));
    // One frame of the fixture is 0.1 s, so three frames reach the end of the 0.3 s clip.
    app->Step(3);  // 0.3 s of frames: at its end
    EXPECT_EQ(ended, 1);
    // Five more frames show that the ended source was really removed: if it were still in the
    // list, its callback would run again.
    app->Step(5);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(music->GetAudioSource("Door"));
    EXPECT_FALSE(music->GetCallBack("Door"));
    EXPECT_TRUE(music->m_removeAudioSources.empty());

    music->PlayAudioClip(clip, [&] { ++ended; });
    ASSERT_TRUE(music->GetAudioSource("Door"));
    // After 0.1 s the new source still has 0.2 s to go, so nothing left over from the first play
    // may remove it. Three more frames make 0.4 s and end it.
    app->Step(1);
    EXPECT_TRUE(music->GetAudioSource("Door"));  // a new source plays on
    app->Step(3);
    EXPECT_EQ(ended, 2);
}

TEST_F(MusicManagerTest, AnEndCallbackMayStopClipsWhileTheCheckRuns) {
    // Both clips last one frame, so they end in the same check. Their callbacks then remove
    // sources and callbacks while that check is still going through them, which it must withstand
    // whichever clip comes first.
    auto door = Clip(0.1, "Door");
    auto bell = Clip(0.1, "Bell");
    music->PlayAudioClip(door, [&] { music->StopAllAudioClip(); });
    music->PlayAudioClip(bell, [&] { music->StopAudioClip(bell); });
    app->Step(3);
    EXPECT_TRUE(music->m_audioSourcess.empty());
    EXPECT_TRUE(music->m_audioSourcesCallBackEngineActions.empty());
}

TEST_F(MusicManagerTest, StoppingAClipForgetsItsSourceAndCallback) {
    auto clip = Clip(2.0, "Door");
    int ended = 0;
    music->PlayAudioClip(clip, [&] { ++ended; });
    music->StopAudioClip(clip);
    // Thirty frames are 3 s, well past the 2 s clip, so a callback that had been kept would have
    // run by now.
    app->Step(30);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(music->GetAudioSource("Door"));
    EXPECT_FALSE(music->GetAudioClip("Door"));
}

}  // namespace
