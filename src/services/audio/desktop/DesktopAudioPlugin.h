#pragma once
// The native audio plug-in (Android class "com.tarvik.mediaplayaudio.MediaPlayAudio")
// and its desktop stand-in: players of one file each, from storage or from the
// package assets (the program's assets folder), made stopped-and-ready and
// started by rePlayMusic. The plug-in is told no channel, so the stand-in puts
// a player where a long looping sound fits best: the mixer's music stream when
// no other player holds it (the first player, the background music as callers
// start it), otherwise a reserved channel, otherwise an ordinary one. Static
// calls only, main thread; the plug-in sends no answers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioDevice.h"

class DesktopAudioPlugin {
  public:
    static constexpr const char* kClassName = "com.tarvik.mediaplayaudio.MediaPlayAudio";

    // The app's current activity, which asset players are made with.
    struct Activity {
        std::string name;
    };
    static Activity* CurrentActivity();

    class Player {
      public:
        ~Player();
        Player(const Player&) = delete;
        Player& operator=(const Player&) = delete;
        // Started and sounding: not paused, not stopped, not ended.
        bool isPlaying() const;
        // Where the stand-in plays it (tests).
        enum class Output { Stream, Reserved, Ordinary };
        Output GetOutput() const { return output_; }
        const std::string& Source() const { return source_; }

      private:
        friend class DesktopAudioPlugin;
        enum class State { Ready, Started, Paused, Stopped };
        Player() = default;
        void Start();
        void Release();

        std::string source_;
        std::unique_ptr<engine::MusicTrack> track_;
        std::shared_ptr<engine::AudioClip> clip_;
        engine::Voice voice_;
        Output output_ = Output::Stream;
        int channel_ = -1;
        State state_ = State::Ready;
        bool loop_ = false;
        float volume_ = 1;
    };
    using PlayerRef = std::shared_ptr<Player>;

    // A new player of a file on storage, or nothing (with a log line) for a
    // missing, damaged or unknown file.
    static PlayerRef playAudio(const std::string& path, bool loop);
    // The same for a path inside the package assets; nothing without an activity
    // or for a path that leaves the assets.
    static PlayerRef playAsset(const std::string& path, bool loop, Activity* activity);
    static void pauseMusic(const PlayerRef& player);
    // Starts a ready player, resumes a paused one, starts an ended one again.
    static void rePlayMusic(const PlayerRef& player);
    static void rePlayMusic(const PlayerRef& player, float volume);
    static void stopMusic(const PlayerRef& player);

  private:
    static PlayerRef Make(std::vector<std::uint8_t> bytes, std::string source, bool loop);
};
