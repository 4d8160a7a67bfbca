/*
 * Plays effects, background music and per-clip sounds through MusicManager with the network
 * replaced by a map of prepared bytes. Clips that are loaded by URL or name land in a pool and are
 * reused. Sounds started with PlayAudioClip get a source of their own, kept under the clip's name
 * until it ends or is stopped. Time moves only when a test steps the app, a tenth of a second a
 * frame.
 */
#include "services/MusicManager.h"

#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "engine/SceneObject.h"
#include "ui/Root.h"

namespace {

using audiotest::AudioFixture;
using engine::SceneObject;

class MusicManagerTest : public AudioFixture {
  protected:
    void SetUp() override {
        AudioFixture::SetUp();
        // Answers at once, inside the load call, so tests can check the result on the next line. A
        // URL that is not in served never calls done, which stands for a failed fetch.
        MusicManager::SetFetch([this](const std::string& url, auto done) {
            fetched.push_back(url);
            auto it = served.find(url);
            if (it != served.end()) done(it->second);
        });
        mum = MusicManager::Inst();
        ASSERT_NE(mum, nullptr);
    }
    void TearDown() override {
        MusicManager::SetFetch({});
        AudioFixture::TearDown();
    }
    // The name matters: sources, callbacks and clips are looked up by it later, as in
    // GetAudioSource("Door").
    MusicManager::Clip Clip(double seconds, const char* name) {
        return engine::AudioClip::FromBytes(audiotest::Wav(seconds), name);
    }
    std::map<std::string, std::vector<std::uint8_t>> served;
    // Every URL asked for, in order. A clip taken from the pool or the resources adds nothing
    // here.
    std::vector<std::string> fetched;
    MusicManager* mum = nullptr;
};

TEST_F(MusicManagerTest, IsMadeAgainWhenItsObjectWasDestroyed) {
    EXPECT_EQ(mum->Object()->Name(), "__MusicManager");
    EXPECT_TRUE(mum->Object()->KeptOnLoad());
    EXPECT_TRUE(mum->m_audioListener);
    // The manager goes with its object, so from here on mum may be compared but not used.
    SceneObject::DestroyImmediate(mum->Object());
    MusicManager* again = MusicManager::Inst();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, mum);
    EXPECT_EQ(SceneObject::Find("__MusicManager"), again->Object());
}

TEST_F(MusicManagerTest, SourcesAreMadeOnFirstUseAndAnObjectOfTheirNameIsTaken) {
    // Made before the first call of EffectSource, which then takes this object instead of creating
    // one. No such object exists for the background, so that one is created under the manager.
    SceneObject* own = SceneObject::Create("musicEffect");
    EXPECT_EQ(mum->EffectSource()->Object(), own);
    EXPECT_EQ(mum->BackgroundSource()->Object()->Parent(), mum->Object());
    EXPECT_EQ(mum->BackgroundSource()->Object()->Name(), "musicBackGround");
    EXPECT_FALSE(mum->BackgroundSource()->Loop());
    EXPECT_FALSE(mum->BackgroundSource()->IsPlaying());
}

TEST_F(MusicManagerTest, TheSameEffectTwiceIsFetchedOnceAndBothPlaysOverlap) {
    served["https://example.invalid/Hit.wav"] = audiotest::Wav(1.0);
    mum->LoadPlayClip("https://example.invalid/Hit.wav");
    mum->LoadPlayClip("https://example.invalid/Hit.wav");
    EXPECT_EQ(fetched.size(), 1u);
    EXPECT_EQ(mum->m_AudioClipPool.size(), 1u);
    // Both plays run as one-shots on the same source, so the second does not cut off the first.
    EXPECT_EQ(mum->EffectSource()->OneShotsPlaying(), 2);
    EXPECT_TRUE(Logged("load audio by www"));
}

TEST_F(MusicManagerTest, ABuiltInSoundIsTakenFromTheResources) {
    mum->LoadPlayClip("click");
    EXPECT_TRUE(fetched.empty());
    EXPECT_TRUE(mum->m_AudioClipPool.contains("click"));
    EXPECT_TRUE(Logged("load audio by resources"));
}

TEST_F(MusicManagerTest, TheUisButtonSoundPlaysOnceOnTheEffectSource) {
    ui::Root& root = ui::Root::Inst();
    // Connects the root's button sound to the manager. The root is shared between tests, hence the
    // Reset at the end.
    MusicManager::ServeUiSounds(root);
    root.SetButtonSound("click");
    root.PlayButtonSound();
    root.PlayButtonSound();
    EXPECT_EQ(mum->EffectSource()->OneShotsPlaying(), 2);
    EXPECT_EQ(mum->m_AudioClipPool.size(), 1u);
    ui::Root::Reset();
}

TEST_F(MusicManagerTest, AFailedOrDamagedFetchPlaysNothingAndCallsNothingBack) {
    served["https://example.invalid/Broken.wav"] = audiotest::Damaged();
    int calls = 0;
    // The first URL gets no answer at all and the second gets bytes that cannot be decoded.
    // Neither may reach the callback or leave an entry in the pool.
    mum->LoadAudioClip("https://example.invalid/None.wav", [&](auto&) { ++calls; });
    mum->LoadAudioClip("https://example.invalid/Broken.wav", [&](auto&) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(mum->m_AudioClipPool.empty());
}

TEST_F(MusicManagerTest, TheDefaultFetchReadsFilesAndPackageAssets) {
    MusicManager::SetFetch({});
    int calls = 0;
    // Counts only clips that are really there, so a callback with null would not raise the number.
    auto count = [&](auto& clip) { calls += clip ? 1 : 0; };
    mum->LoadAudioClip("file://" + (project / "audio/SE/Hit.wav").string(), count);
    mum->LoadAudioClip("/vellomar.pkg!/assets/audio/BGM/Town.wav", count);
    mum->LoadAudioClip("/vellomar.pkg!/assets/../Project/audio/SE/Hit.wav", count);
    mum->LoadAudioClip("file:///nonexistent/Hit.wav", count);
    // The project file and the asset inside the package load. The path that climbs out of assets
    // with .. and the missing file do not.
    EXPECT_EQ(calls, 2);
}

TEST_F(MusicManagerTest, PausingHoldsTheBackgroundAtPitchZeroAndPlayingLetsItGoOn) {
    mum->PlayBackGround(Clip(2.0, "Town"));
    EXPECT_TRUE(mum->BackgroundSource()->Loop());
    app->Step(2);
    mum->PauseBackGround();
    double at = mum->BackgroundSource()->Time();
    app->Step(3);
    // Pausing sets the pitch to zero instead of stopping the source, so it still counts as playing
    // while its time stands still.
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
    // A pause without a clip must leave the pitch at 1, or the first environment sound would start
    // out frozen.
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
    // The list of sources to remove has to be empty again before the name is reused, or the next
    // Door could be taken away while it still plays.
    EXPECT_TRUE(mum->m_removeAudioSources.empty());

    mum->PlayAudioClip(clip, [&] { ++ended; });
    ASSERT_TRUE(mum->GetAudioSource("Door"));
    // Only 0.1 s of the 0.3 s clip has passed, so the second source must still be there.
    app->Step(1);
    EXPECT_TRUE(mum->GetAudioSource("Door"));  // a new source plays on
    app->Step(3);
    EXPECT_EQ(ended, 2);
}

TEST_F(MusicManagerTest, AnEndCallbackMayStopClipsWhileTheCheckRuns) {
    auto door = Clip(0.1, "Door");
    auto bell = Clip(0.1, "Bell");
    // Both clips last one frame and end in the same check. Each callback removes entries from the
    // very maps being checked, and the first even removes the other clip's source, so the check
    // must not depend on entries it has yet to reach.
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
    // Three seconds, well past the clip's two, so a callback that was still kept would have run by
    // now.
    app->Step(30);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(mum->GetAudioSource("Door"));
    EXPECT_FALSE(mum->GetAudioClip("Door"));
}

}  // namespace
