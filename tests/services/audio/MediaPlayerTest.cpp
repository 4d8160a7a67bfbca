/*
 * Exercises MediaPlayer, which keeps at most one player per key and treats a second play on an
 * occupied key as a resume. A key is the given tag, or the path when the tag is empty, and it
 * stays occupied through a pause until Stop() or StopAll() frees it. The app's own pause is
 * tracked apart from this: players that were sounding are noted in isplaying and resumed on
 * return. The tests also cover which output a player gets, what a failed open leaves behind and
 * how the state dump shows the channels.
 */
#include "services/audio/MediaPlayer.h"

#include <gtest/gtest.h>

#include "engine/SceneObject.h"
#include "engine/StateDump.h"
#include "support/AudioFixture.h"
#include "support/ExpectedWarnings.h"

namespace {

using audiotest::AudioFixture;
using Output = DesktopAudioPlugin::Player::Output;

class MediaPlayerTest : public AudioFixture {
  protected:
    void SetUp() override {
        AudioFixture::SetUp();
        player = MediaPlayer::Inst();
        ASSERT_NE(player, nullptr);
    }
    std::string File(const std::string& rel) const { return (project / rel).string(); }
    MediaPlayer* player = nullptr;
};

TEST_F(MediaPlayerTest, IsOneServiceOnItsNamedObjectKeptAcrossSceneLoads) {
    EXPECT_EQ(player->Object()->Name(), "MediaPlayer");
    EXPECT_EQ(MediaPlayer::Inst(), player);
    EXPECT_NE(player->currentActivity, nullptr);
    player->PlaySD(File("audio/BGM/Town.wav"), true, "bgm");
    // Loading the scene must neither replace the service nor silence its player, so music carries
    // on from one scene to the next.
    scene->Load();
    EXPECT_EQ(MediaPlayer::Inst(), player);
    EXPECT_TRUE(player->isPlay(player->Held("bgm")));
}

TEST_F(MediaPlayerTest, AChannelThatHoldsAPlayerIsOnlyResumed) {
    player->PlaySD(File("audio/BGM/Town.wav"), true, "bgm");
    auto first = player->Held("bgm");
    ASSERT_TRUE(first);
    EXPECT_TRUE(player->isPlay(first));
    // Battle is asked for while Town holds the channel, so neither the player nor its source
    // changes.
    player->PlaySD(File("audio/BGM/Battle.wav"), true, "bgm");
    EXPECT_EQ(player->Held("bgm"), first);
    EXPECT_EQ(first->Source(), File("audio/BGM/Town.wav"));

    player->Pause("bgm");
    EXPECT_FALSE(player->isPlay(first));
    player->PlaySD(File("audio/BGM/Battle.wav"), true, "bgm");
    EXPECT_TRUE(player->isPlay(first));  // the paused player goes on

    player->Stop("bgm");
    EXPECT_FALSE(player->Held("bgm"));
    // `first` still refers to the old player after the channel let go of it, which shows that
    // Stop() really ended the sound and did not just forget the entry.
    EXPECT_FALSE(player->isPlay(first));
    player->PlaySD(File("audio/BGM/Battle.wav"), true, "bgm");
    ASSERT_TRUE(player->Held("bgm"));
    EXPECT_EQ(player->Held("bgm")->Source(), File("audio/BGM/Battle.wav"));
}

TEST_F(MediaPlayerTest, WithoutATagThePathIsTheKey) {
    std::string town = File("audio/BGM/Town.wav");
    // The empty tag makes the full path the key, so both Held() and Stop() must be given that same
    // path.
    player->PlaySD(town, false, "");
    EXPECT_TRUE(player->isPlay(player->Held(town)));
    player->Stop(town);
    EXPECT_EQ(player->HeldCount(), 0u);
}

TEST_F(MediaPlayerTest, TheFirstPlayerTakesTheMusicStreamAndTheNextAReservedChannel) {
    // The order matters: the first player gets the single music stream, and the second, finding it
    // taken, gets a reserved channel. Starting Rain first would swap the two outputs.
    player->PlaySD(File("audio/BGM/Town.wav"), true, "bgm");
    player->PlaySD(File("audio/ENV/Rain.wav"), true, "evn");
    ASSERT_TRUE(player->Held("bgm") && player->Held("evn"));
    EXPECT_EQ(player->Held("bgm")->GetOutput(), Output::Stream);
    EXPECT_EQ(player->Held("evn")->GetOutput(), Output::Reserved);
    EXPECT_TRUE(player->isPlay(player->Held("bgm")));
    EXPECT_TRUE(player->isPlay(player->Held("evn")));
    // Pausing one output must leave the other sounding, although both belong to the same service.
    player->Pause("evn");
    EXPECT_TRUE(player->isPlay(player->Held("bgm")));
    EXPECT_FALSE(player->isPlay(player->Held("evn")));
    player->StopAll();
    EXPECT_EQ(player->HeldCount(), 0u);
    // The stream is free again for the next music.
    player->PlaySD(File("audio/BGM/Battle.wav"), true, "bgm");
    EXPECT_EQ(player->Held("bgm")->GetOutput(), Output::Stream);
}

TEST_F(MediaPlayerTest, AFileThatCannotBePlayedLeavesTheChannelEmptyWithALogLine) {
    // Each of the four cases logs one warning.
    support::ExpectWarnings(4);
    struct Case {
        const char* what;
        std::string path;
        bool asset;
    };
    const Case cases[] = {
        {"missing file", File("audio/BGM/None.wav"), false},
        {"damaged file", File("audio/BGM/Broken.wav"), false},
        {"missing asset", "audio/BGM/None.wav", true},
        {"asset leaving the assets", "../Project/audio/BGM/Town.wav", true},
    };
    for (const auto& c : cases) {
        // All cases share one log, so it is emptied first; otherwise the line from the missing
        // file would satisfy the check for the damaged one.
        audiotest::LogLines().clear();
        if (c.asset) {
            player->PlayAsset(c.path, true, "bgm");
        } else {
            player->PlaySD(c.path, true, "bgm");
        }
        // A failed open must not leave a player under "bgm", since every later play on that key
        // would then only try to resume it.
        EXPECT_FALSE(player->Held("bgm")) << c.what;
        EXPECT_TRUE(Logged("audio player")) << c.what;
    }
}

TEST_F(MediaPlayerTest, TheAppsPausePausesOnlySoundingPlayersAndItsReturnResumesThem) {
    player->PlaySD(File("audio/BGM/Town.wav"), true, "bgm");
    player->PlaySD(File("audio/ENV/Rain.wav"), true, "evn");
    player->Pause("evn");
    auto bgm = player->Held("bgm");
    auto evn = player->Held("evn");
    SendApp(true);
    EXPECT_FALSE(player->isPlay(bgm));
    EXPECT_FALSE(player->isPlay(evn));
    // Two players are held but only bgm was sounding, so the list has one entry. That entry is
    // what lets the return tell the two apart.
    ASSERT_EQ(player->isplaying.size(), 1u);
    EXPECT_EQ(player->isplaying[0], bgm);
    SendApp(false);
    EXPECT_TRUE(player->isPlay(bgm));
    EXPECT_FALSE(player->isPlay(evn));  // it was paused before: it stays paused
    // The list is emptied on return, so a later pause starts from a fresh one.
    EXPECT_TRUE(player->isplaying.empty());
}

TEST_F(MediaPlayerTest, AChannelStoppedWhileTheAppIsAwayDoesNotComeBack) {
    player->PlaySD(File("audio/BGM/Town.wav"), true, "bgm");
    auto bgm = player->Held("bgm");
    SendApp(true);
    // Stop() comes between the app's pause and its return, when bgm is already noted for resuming.
    // The return must not bring back a player whose channel was stopped in between.
    player->Stop("bgm");
    SendApp(false);
    EXPECT_FALSE(player->isPlay(bgm));
    EXPECT_FALSE(player->Held("bgm"));
}

TEST_F(MediaPlayerTest, TheStateDumpListsTheChannels) {
    player->PlaySD(File("audio/BGM/Town.wav"), true, "bgm");
    player->PlaySD(File("audio/ENV/Rain.wav"), true, "evn");
    player->Pause("evn");
    // Each channel gives one line with its key, source and state, where a paused player is shown
    // as "held". Here bgm comes before evn.
    EXPECT_EQ(app->GetStateDump().Section("audio"), "bgm " + File("audio/BGM/Town.wav") +
                                                        " playing\nevn " +
                                                        File("audio/ENV/Rain.wav") + " held\n");
}

TEST_F(MediaPlayerTest, IsPlayOfNoPlayerIsFalse) {
    EXPECT_FALSE(player->isPlay(nullptr));
    // These calls have no result to check; the test holds as long as each of them accepts no
    // player and returns.
    player->puaseAudio(nullptr);
    player->continueAudio(nullptr);
    player->continueAudio(nullptr, 0.5f);
    player->stopAudio(nullptr);
}

}  // namespace
