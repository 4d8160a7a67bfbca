/*
 * Exercises SoundManager, which turns the scene's soundList into a lookup by name when it wakes
 * and plays each sound from a source kept in sourceList. A looping sound uses the scene object
 * that bears its name, and its source is used again after a stop.
 */
#include "services/audio/SoundManager.h"

#include <gtest/gtest.h>

#include "support/AudioFixture.h"
#include "support/ExpectedWarnings.h"

namespace {

using audiotest::AudioFixture;
using engine::AudioSource;
using engine::SceneObject;

class SoundManagerTest : public AudioFixture {
  protected:
    void SetUp() override {
        AudioFixture::SetUp();
        // The scene gives the clips before the component wakes.
        SceneObject* object = SceneObject::Create("sounds");
        // Adding the component to an inactive object holds back its waking until SetActive(true),
        // by which time soundList is filled.
        object->SetActive(false);
        sounds = object->AddComponent<SoundManager>();
        sounds->soundList = {{"wind", engine::AudioClip::FromBytes(audiotest::Wav(0.5), "wind")},
                             {"empty", nullptr}};
        object->SetActive(true);
    }
    SoundManager* sounds = nullptr;
};

TEST_F(SoundManagerTest, RecordsItselfAndItsClipsWhenItWakes) {
    EXPECT_EQ(SoundManager::instance.Get(), sounds);
    // The entry with a null clip is counted too; it is turned down only when someone plays it.
    EXPECT_EQ(sounds->clipList.size(), 2u);
}

TEST_F(SoundManagerTest, ALoopRunsOnTheObjectOfItsNameAndStopKeepsTheSource) {
    SceneObject* wind = SceneObject::Create("wind");
    AudioSource* stray = wind->AddComponent<AudioSource>();
    // The reference turns false once its source is destroyed, which a plain pointer could not
    // show.
    engine::Ref<AudioSource> strayRef(stray);
    sounds->PlaySoundLoop("wind");
    AudioSource* source = sounds->sourceList["wind"].Get();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Object(), wind);
    EXPECT_FALSE(strayRef);  // the source that was there is replaced
    EXPECT_TRUE(source->Loop());
    EXPECT_TRUE(source->IsPlaying());
    sounds->StopSound("wind");
    EXPECT_FALSE(source->IsPlaying());
    sounds->PlaySoundLoop("wind");
    EXPECT_EQ(sounds->sourceList["wind"].Get(), source);  // the held source again
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(SoundManagerTest, AnUnknownOrEmptySoundIsLoggedAndPlaysNothing) {
    // Two names times two calls give four warnings. "thunder" is not in the list at all, while
    // "empty" is listed without a clip.
    support::ExpectWarnings(4);
    for (const char* name : {"thunder", "empty"}) {
        audiotest::LogLines().clear();
        sounds->PlaySound(name);
        sounds->PlaySoundLoop(name);
        EXPECT_TRUE(Logged(std::string(name) + "声音不存在")) << name;
        EXPECT_FALSE(sounds->sourceList.contains(name)) << name;
    }
}

}  // namespace
