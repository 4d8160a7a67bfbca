#pragma once
// The sound channels of a running game on the engine-audio service: background
// music on "bgm", environment sound on "evn", effects one-shot.
#include "runtime/ports/WorldPorts.h"

class ServiceSound : public SoundChannels {
  public:
    void Play(int channel, const std::string& file) override;
    void Stop(int channel) override;
    void Pause(int channel) override;
    void PlayEffect(const std::string& file) override;
};
