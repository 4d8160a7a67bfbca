/*
 * Drives the sound calls that take a bare file name and checks where each one ends up. Music and
 * environment go to MediaPlayer, which holds one player under "bgm" and one under "evn", while
 * effects become one-shots on MusicManager's effect source and leave their clip in its pool.
 * MusicManager also has background and environment sources of its own, so the stop calls are
 * checked against both services. Tests look at the held players at once, but run frames before
 * judging anything that has to load.
 */
#include "services/audio/AudioExtend.h"

#include <gtest/gtest.h>

#include "services/audio/MediaPlayer.h"
#include "services/audio/MusicManager.h"
#include "support/AudioFixture.h"
#include "support/ExpectedWarnings.h"

namespace {

using audiotest::AudioFixture;

class AudioExtendTest : public AudioFixture {
  protected:
    void SetUp() override {
        AudioFixture::SetUp();
        mum = MusicManager::Inst();
        media = MediaPlayer::Inst();
        ASSERT_TRUE(mum && media);
    }
    std::string Bgm(const std::string& name) const {
        return (project / "audio/BGM" / name).string();
    }
    // An empty channel also reads as not playing, because isPlay() answers false for no player.
    // Tests that must tell stopped from paused check Held() as well.
    bool Playing(const char* tag) const { return media->isPlay(media->Held(tag)); }
    MusicManager* mum = nullptr;
    MediaPlayer* media = nullptr;
};

TEST_F(AudioExtendTest, ASecondMusicWaitsUntilTheChannelIsStopped) {
    AudioExtend::PlayBGEx(mum, "Town.wav");
    auto town = media->Held("bgm");
    ASSERT_TRUE(town);
    EXPECT_EQ(town->Source(), Bgm("Town.wav"));
    // The channel already holds Town, so the new name is ignored and the same player object stays.
    // Only StopBgmEx() empties the channel, after which Battle can be opened.
    AudioExtend::PlayBGEx(mum, "Battle.wav");
    EXPECT_EQ(media->Held("bgm"), town);
    EXPECT_TRUE(Playing("bgm"));
    AudioExtend::StopBgmEx(mum);
    EXPECT_FALSE(media->Held("bgm"));
    AudioExtend::PlayBGEx(mum, "Battle.wav");
    ASSERT_TRUE(media->Held("bgm"));
    EXPECT_EQ(media->Held("bgm")->Source(), Bgm("Battle.wav"));
    EXPECT_TRUE(Playing("bgm"));
}

TEST_F(AudioExtendTest, PlayingAnyNameOnAPausedChannelResumesIt) {
    AudioExtend::PlayEnvEx(mum, "Rain.wav");
    auto rain = media->Held("evn");
    AudioExtend::PauseEvnEx(mum);
    EXPECT_FALSE(Playing("evn"));
    AudioExtend::PlayEnvEx(mum, "Other.wav");  // not even a file: the held player goes on
    EXPECT_EQ(media->Held("evn"), rain);
    EXPECT_TRUE(Playing("evn"));
}

TEST_F(AudioExtendTest, APublishedGamePlaysThePackageAssetAndTheEditorTheProjectFile) {
    AudioExtend::PlayBGEx(mum, "Town.wav");
    ASSERT_TRUE(media->Held("bgm"));
    EXPECT_EQ(media->Held("bgm")->Source(), Bgm("Town.wav"));
    AudioExtend::StopBgmEx(mum);

    // With isGame set, the source becomes the asset path "audio/BGM/Town.wav" instead of a file
    // under the project folder. The channel was stopped just before, since a held player would
    // have kept its old source.
    Config::isGame = true;
    Config::ProjectPath = "";
    AudioExtend::PlayBGEx(mum, "Town.wav");
    ASSERT_TRUE(media->Held("bgm"));
    EXPECT_EQ(media->Held("bgm")->Source(), "audio/BGM/Town.wav");
    EXPECT_TRUE(Playing("bgm"));
    AudioExtend::PlayEffEx(mum, "Hit.wav");
    // The effect is loaded before it sounds, so frames are run until the one-shot appears. Its
    // pool key is the whole package location, not the name that was passed in.
    EXPECT_TRUE(Pump([&] { return mum->EffectSource()->OneShotsPlaying() == 1; }));
    EXPECT_TRUE(mum->m_AudioClipPool.contains("/vellomar.pkg!/assets/audio/SE/Hit.wav"));
}

TEST_F(AudioExtendTest, WithMusicPlayingAndRainPausedTheAppsPauseTouchesOnlyTheMusic) {
    AudioExtend::PlayBGEx(mum, "Town.wav");
    AudioExtend::PlayEnvEx(mum, "Rain.wav");
    // Rain is paused by hand before the app goes away, so the app's return must not start it
    // again.
    AudioExtend::PauseEvnEx(mum);
    SendApp(true);
    EXPECT_FALSE(Playing("bgm"));
    SendApp(false);
    EXPECT_TRUE(Playing("bgm"));
    EXPECT_FALSE(Playing("evn"));
}

TEST_F(AudioExtendTest, StopAllStopsBothChannelsAndTheEngineSourcesButNotOneShots) {
    AudioExtend::PlayBGEx(mum, "Town.wav");
    AudioExtend::PlayEnvEx(mum, "Rain.wav");
    // These two calls start MusicManager's own sources next to the two MediaPlayer channels. With
    // the effect, five sounds are running before the stop.
    mum->LoadPlayBg("file://" + Bgm("Battle.wav"));
    mum->LoadPlayEnviroment("file://" + (project / "audio/ENV/Rain.wav").string());
    AudioExtend::PlayEffEx(mum, "Hit.wav");
    ASSERT_TRUE(Pump([&] {
        return mum->IsPlayingBackGround() && mum->EnvironmentSource()->IsPlaying() &&
               mum->EffectSource()->OneShotsPlaying() == 1;
    }));
    AudioExtend::StopAllEx(mum);
    EXPECT_EQ(media->HeldCount(), 0u);
    EXPECT_FALSE(mum->IsPlayingBackGround());
    EXPECT_FALSE(mum->EnvironmentSource()->IsPlaying());
    // The one-shot has to outlive the stop: StopAllEx() ends the looping kinds of sound and lets
    // an effect ring out.
    EXPECT_EQ(mum->EffectSource()->OneShotsPlaying(), 1);
}

TEST_F(AudioExtendTest, ThePickersPreviewAndTheMusicPlayTogetherAndStopBgmStopsBoth) {
    mum->LoadPlayBg("file://" + Bgm("Battle.wav"));
    AudioExtend::PlayBGEx(mum, "Town.wav");
    // The preview is loaded over several frames, while the channel's player is there as soon as
    // PlayBGEx() returns.
    EXPECT_TRUE(Pump([&] { return mum->IsPlayingBackGround(); }));
    EXPECT_TRUE(Playing("bgm"));
    AudioExtend::StopBgmEx(mum);
    EXPECT_FALSE(mum->IsPlayingBackGround());
    EXPECT_FALSE(media->Held("bgm"));
}

TEST_F(AudioExtendTest, SoundNamesThatLeaveTheirFolderAreRefused) {
    // Six names times three calls gives 18 refusals, one warning for each.
    support::ExpectWarnings(18);
    // This file really exists one level above the sound folders, so "../Escape.wav" is turned down
    // for its name and not because nothing is there.
    audiotest::WriteFile(project / "audio/Escape.wav", audiotest::Wav(0.5));
    const char* names[] = {"../Escape.wav", "..",          "",
                           "sub/Town.wav",  "/etc/passwd", "..\\Escape.wav"};
    for (const char* name : names) {
        // Clearing the log for each name makes sure the "refused" line found below was written for
        // this name and not for an earlier one.
        audiotest::LogLines().clear();
        AudioExtend::PlayBGEx(mum, name);
        AudioExtend::PlayEnvEx(mum, name);
        AudioExtend::PlayEffEx(mum, name);
        app->Step(3);
        EXPECT_EQ(media->HeldCount(), 0u) << name;
        EXPECT_TRUE(mum->m_AudioClipPool.empty()) << name;
        EXPECT_TRUE(Logged("refused")) << name;
    }
}

TEST_F(AudioExtendTest, AMissingOrDamagedSoundPlaysNothing) {
    support::ExpectWarnings(3);
    AudioExtend::PlayBGEx(mum, "Broken.wav");
    AudioExtend::PlayEnvEx(mum, "None.wav");
    AudioExtend::PlayEffEx(mum, "None.wav");
    // The effect fails only after its load has been tried, so the empty results mean something
    // only once the loads have settled.
    Settle();
    EXPECT_EQ(media->HeldCount(), 0u);
    EXPECT_EQ(mum->EffectSource()->OneShotsPlaying(), 0);
    EXPECT_TRUE(mum->m_AudioClipPool.empty());
}

}  // namespace
