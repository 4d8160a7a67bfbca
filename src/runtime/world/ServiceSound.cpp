/*
 * Routes channel numbers and effect names to the shared music manager, channel 0 to its music
 * calls and 1 to its environment calls.
 */
#include "runtime/world/ServiceSound.h"

#include "data/PathHelper.h"
#include "services/audio/AudioExtend.h"
#include "services/audio/MusicManager.h"

void ServiceSound::Play(int channel, const std::string& file) {
    // A name that is not a bare file name is dropped silently, leaving whatever the channel plays
    // untouched.
    if (!PathHelper::IsBareName(file)) return;
    if (channel == 0)
        AudioExtend::PlayBGEx(MusicManager::Inst(), file);
    else if (channel == 1)
        AudioExtend::PlayEnvEx(MusicManager::Inst(), file);
}

// Any channel other than 0 or 1 is ignored, as in Play and Pause.
void ServiceSound::Stop(int channel) {
    if (channel == 0)
        AudioExtend::StopBgmEx(MusicManager::Inst());
    else if (channel == 1)
        AudioExtend::StopEvnEx(MusicManager::Inst());
}

void ServiceSound::Pause(int channel) {
    if (channel == 0)
        AudioExtend::PauseBgmEx(MusicManager::Inst());
    else if (channel == 1)
        AudioExtend::PauseEvnEx(MusicManager::Inst());
}

void ServiceSound::PlayEffect(const std::string& file) {
    if (!PathHelper::IsBareName(file)) return;
    AudioExtend::PlayEffEx(MusicManager::Inst(), file);
}
