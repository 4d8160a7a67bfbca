#pragma once
// The audio door of the game and the editors: background music and
// environment sound by file name on the native player's channels "bgm" and
// "evn" (looped), sound effects as one-shots on the engine's audio. A file
// name is a bare name inside its project folder; a name that would leave the
// folder plays nothing and is written to the log. Main thread.
#include <string>

class MusicManager;

class AudioExtend {
  public:
    static constexpr const char* kBgmTag = "bgm";
    static constexpr const char* kEvnTag = "evn";

    static void PlayEffEx(MusicManager* music, const std::string& path);
    static void PlayBGEx(MusicManager* music, const std::string& path);
    static void PlayEnvEx(MusicManager* music, const std::string& path);
    // A location inside the package (holding "!/assets/") plays as an asset,
    // any other as a file; always looped.
    static void PlayTagAudio(const std::string& tag, const std::string& path);
    static void StopBgmEx(MusicManager* music);
    static void StopEvnEx(MusicManager* music);
    static void PauseBgmEx(MusicManager* music);
    static void PauseEvnEx(MusicManager* music);
    static void StopAllEx(MusicManager* music);
};
