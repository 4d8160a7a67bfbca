/*
 * Plays short generated sounds through the real audio layer and checks what sources, channel
 * voices and the music stream report. The fixture opens the device, then builds an App, a Scene
 * and an AudioSource; its tests drive that source or call AudioDevice directly. Two clocks are at
 * work: a source's position advances with App steps, while a play runs out on the device in real
 * time. Positions are therefore compared after Step, and endings are waited for.
 */
#include "engine/AudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/App.h"
#include "engine/AudioSource.h"
#include "engine/AudioTestSupport.h"
#include "engine/Scene.h"
#include "support/ExpectedWarnings.h"

namespace {

using namespace engine;
using audiotest::Wav;

// EXPECT records a failed decode without leaving the function, so the null clip still reaches the
// caller.
std::shared_ptr<AudioClip> ClipOf(double seconds, const char* name = "tone") {
    std::string error;
    auto clip = AudioClip::FromBytes(Wav(seconds), name, &error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

// Real time passes here without an App step, so only the device moves on.
void WaitReal(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The dummy device plays in real time, later on a busy machine: waits for what
// must come, up to a generous bound.
template <class Pred>
bool WaitFor(Pred pred) {
    // At least 3 s in all (300 sleeps of 0.01 s) before giving up; the condition is asked before
    // each sleep, so one that already holds costs no wait.
    for (int i = 0; i < 300 && !pred(); ++i) WaitReal(0.01);
    // Asked once more, so a condition that came true during the last sleep counts.
    return pred();
}

class AudioDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs and finds null
        // pointers, which reset accepts.
        ASSERT_TRUE(AudioDevice::Open()) << AudioDevice::LastError();
        app = std::make_unique<App>();
        // A step is worth 0.1 s however long it really takes, so positions can be compared to
        // within 1e-9.
        app->GetClock().SetFixedFrameTime(0.1);
        scene = std::make_unique<Scene>();
        source = SceneObject::Create("speaker")->AddComponent<AudioSource>();
    }
    void TearDown() override {
        // The reverse of the order in SetUp: the scene goes while the App still exists.
        scene.reset();
        app.reset();
    }
    std::unique_ptr<App> app;
    std::unique_ptr<Scene> scene;
    AudioSource* source = nullptr;
};

TEST(AudioClipTest, DecodesAWavFromMemoryWithItsLength) {
    auto clip = ClipOf(0.5, "step");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "step");
    EXPECT_NEAR(clip->Length(), 0.5, 0.01);
}

TEST(AudioClipTest, BadSoundsGiveAMessageAndNoClip) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The damaged WAV is cut to 20 bytes, which ends it just after the size of its "fmt " chunk,
    // before any format field.
    const Case cases[] = {
        {"empty", {}},
        {"broken header", audiotest::Damaged()},
        {"not a sound", std::vector<std::uint8_t>(200, 0x5A)},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::FromBytes(c.bytes, "bad", &error)) << c.what;
        EXPECT_NE(error.find("bad"), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(AudioClip::FromFile("/nonexistent/sound.wav", &error));
    EXPECT_NE(error.find("/nonexistent/sound.wav"), std::string::npos) << error;
}

TEST(AudioDeviceOpenTest, WithoutADeviceNothingPlaysAndEachLoadSaysWhy) {
    support::ExpectWarnings(1);
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied, because the setenv below may invalidate the text getenv points to; afterwards the
    // pointer only tells whether the variable was set.
    std::string saved = before ? before : "";
    // Closed first, so that Open has to start afresh with the changed driver name.
    AudioDevice::Close();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(AudioDevice::Open());
    EXPECT_FALSE(AudioDevice::LastError().empty());
    std::string error;
    EXPECT_FALSE(AudioClip::FromBytes(Wav(0.1), "tone", &error));
    EXPECT_NE(error.find(AudioDevice::LastError()), std::string::npos) << error;
    if (before) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    // Ends the failed attempt and opens with the restored setting, so later tests find a device.
    AudioDevice::Close();
    EXPECT_TRUE(AudioDevice::Open()) << AudioDevice::LastError();
}

TEST_F(AudioDeviceTest, AClipThatDoesNotLoopEndsAndStandsAtItsEnd) {
    auto clip = ClipOf(0.05);
    source->SetClip(clip);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_LT(source->Time(), 0.01);
    EXPECT_TRUE(WaitFor([&] { return !source->IsPlaying(); }));
    // No step has run, so the position comes from the play having ended, not from the clock.
    EXPECT_DOUBLE_EQ(source->Time(), clip->Length());
}

TEST_F(AudioDeviceTest, ALoopingClipGoesOnPastItsLengthAndStopsWhenTold) {
    source->SetClip(ClipOf(0.05));
    source->SetLoop(true);
    source->Play();
    WaitReal(0.3);
    EXPECT_TRUE(source->IsPlaying());
    // Three steps add 0.3 s, six lengths of the 0.05 s clip; an unwrapped position would be far
    // above the limit.
    app->Step(3);
    EXPECT_LT(source->Time(), 0.05);  // wraps round the clip
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0);
}

TEST_F(AudioDeviceTest, PitchZeroHoldsTheClipWhereItIsAndOneLetsItGoOn) {
    source->SetClip(ClipOf(2.0));
    source->Play();
    app->Step(2);
    double at = source->Time();
    EXPECT_NEAR(at, 0.2, 1e-9);
    source->SetPitch(0);
    // At pitch 1 these steps would move the position by 0.5 s, to 0.7.
    app->Step(5);
    WaitReal(0.1);
    EXPECT_TRUE(source->IsPlaying());  // held, not stopped
    EXPECT_EQ(source->Time(), at);
    source->SetPitch(1);
    app->Step(1);
    EXPECT_NEAR(source->Time(), at + 0.1, 1e-9);
}

TEST_F(AudioDeviceTest, PlayingWithPitchZeroStartsHeld) {
    source->SetClip(ClipOf(0.05));
    source->SetPitch(0);
    source->Play();
    WaitReal(0.3);
    EXPECT_TRUE(source->IsPlaying());  // a held clip never runs out
    source->SetPitch(1);
    EXPECT_TRUE(WaitFor([&] { return !source->IsPlaying(); }));
}

TEST_F(AudioDeviceTest, APauseAtOnceAfterTheDeviceOpensHolds) {
    // Run as its own program, this pause comes within a millisecond of the
    // device opening.
    auto clip = ClipOf(0.05);
    Voice voice = AudioDevice::Play(*clip, -1, 0, 1);
    AudioDevice::Pause(voice);
    EXPECT_TRUE(AudioDevice::Paused(voice));
    // Four times the clip's length: had the pause not taken hold, the voice would have ended by
    // now.
    WaitReal(0.2);
    EXPECT_TRUE(AudioDevice::Active(voice));
    AudioDevice::Halt(voice);
}

TEST_F(AudioDeviceTest, OneShotsPlayedWhileHeldWaitForThePitch) {
    source->SetPitch(0);
    source->PlayOneShot(ClipOf(0.03));
    WaitReal(0.2);
    EXPECT_EQ(source->OneShotsPlaying(), 1);
    source->SetPitch(1);
    EXPECT_TRUE(WaitFor([&] { return source->OneShotsPlaying() == 0; }));
}

// The same clip is played twice over, and each play counts as a one-shot of its own.
TEST_F(AudioDeviceTest, OneShotsOverlapAndOutliveAStopOfTheClip) {
    auto shot = ClipOf(1.0);
    source->SetClip(ClipOf(1.0));
    source->Play();
    source->PlayOneShot(shot);
    source->PlayOneShot(shot);
    EXPECT_EQ(source->OneShotsPlaying(), 2);
    source->Stop();
    EXPECT_EQ(source->OneShotsPlaying(), 2);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioDeviceTest, AnEndedPlayDoesNotClaimItsChannelWhenAnotherPlayTakesIt) {
    auto clip = ClipOf(0.03);
    Voice first = AudioDevice::Play(*clip, 0, 0, 1);
    ASSERT_EQ(first.channel, 0);
    ASSERT_TRUE(WaitFor([&] { return !AudioDevice::Active(first); }));
    // Both plays use channel 0, so the channel number alone cannot tell them apart; the older
    // voice has to stay inactive although its channel is busy again.
    Voice second = AudioDevice::Play(*clip, 0, -1, 1);
    EXPECT_FALSE(AudioDevice::Active(first));
    EXPECT_TRUE(AudioDevice::Active(second));
    AudioDevice::Halt(first);  // must not stop the later play
    EXPECT_TRUE(AudioDevice::Active(second));
    AudioDevice::Halt(second);
}

TEST_F(AudioDeviceTest, OrdinaryPlaysLeaveTheReservedChannelsFree) {
    auto clip = ClipOf(1.0);
    std::vector<Voice> voices;
    // Clips of 1 s keep the first channels busy until the last ordinary one is taken.
    for (int i = 0; i < AudioDevice::kChannels - AudioDevice::kReservedChannels; ++i) {
        voices.push_back(AudioDevice::Play(*clip, -1, 0, 1));
        EXPECT_GE(voices.back().channel, AudioDevice::kReservedChannels);
    }
    EXPECT_LT(AudioDevice::Play(*clip, -1, 0, 1).channel, 0);  // every ordinary one is busy
    // A reserved channel is still given when asked for by number.
    voices.push_back(AudioDevice::Play(*clip, 1, -1, 1));
    EXPECT_EQ(voices.back().channel, 1);
    for (Voice v : voices) AudioDevice::Halt(v);
}

TEST_F(AudioDeviceTest, TheMusicStreamPlaysPausesResumesAndStops) {
    std::string error;
    auto track = MusicTrack::FromBytes(Wav(1.0), &error);
    ASSERT_TRUE(track) << error;
    ASSERT_TRUE(AudioDevice::PlayMusic(*track, true, 1));
    EXPECT_TRUE(AudioDevice::MusicActive(*track));
    AudioDevice::PauseMusic(*track);
    EXPECT_TRUE(AudioDevice::MusicPaused(*track));
    AudioDevice::ResumeMusic(*track);
    EXPECT_FALSE(AudioDevice::MusicPaused(*track));
    auto other = MusicTrack::FromBytes(Wav(1.0), &error);
    ASSERT_TRUE(other);
    AudioDevice::PlayMusic(*other, false, 1);
    EXPECT_FALSE(AudioDevice::MusicActive(*track));  // one track at a time
    AudioDevice::HaltMusic(*track);                  // not its stream any more
    EXPECT_TRUE(AudioDevice::MusicActive(*other));
    // Released while its stream is still active, so destroying a playing track is exercised too.
    other.reset();
    EXPECT_FALSE(MusicTrack::FromBytes(audiotest::Damaged(), &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
