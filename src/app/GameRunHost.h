#pragma once
// The window side of a game run's start and stop: the camera's background, the
// display's turn, the running game's UI package with the project's skin, the
// one-shot timer, toasts, the interface sounds, quitting and the navigator.
// Start-up installs it for GameLaunch together with the world the HUD plays in.
#include <map>
#include <string>

#include "runtime/launch/GameLaunch.h"
#include "services/audio/MusicManager.h"

class GameRunHost : public GameLaunch::Host {
  public:
    // Installs one host for the program's game runs, and the scene world.
    static void Install();

    void SetCameraBackground(bool game) override;
    void TurnLandscape(bool land) override;
    void AddRunUI(const std::optional<std::string>& skin) override;
    void RemoveRunUI() override;
    void After(float seconds, std::function<void()> action) override;
    void Toast(const std::string& text) override;
    void LoadClip(const std::string& url, std::function<void(bool)> loaded) override;
    void PlayBtnClip(const std::string& clip) override;
    void QuitApplication() override;
    void RestoreEditorButtonSound() override;
    void NavTo(const std::string& screen) override;

    // The last end of a game run, for the state dump: "none", or "game" (the
    // program quits) or "testplay" (back to the map editor) with its frame.
    static std::string LastQuit();
    static void ResetLastQuit();

  private:
    std::map<std::string, MusicManager::Clip> clips_;
};
