#pragma once
// Prepares a game run's presentation when it begins, undoes it when it is over,
// ends a run, and plays the game's three interface sounds. The window side of it
// (camera colour, display turn, the "UI/RunUI" package, the one-shot timer, the
// navigator) is reached through a Host that the screens layer installs.
#include <functional>
#include <optional>
#include <string>

class GameLaunch {
  public:
    class Host {
      public:
        virtual ~Host() = default;
        virtual void SetCameraBackground(bool game) = 0;
        virtual void TurnLandscape(bool land) = 0;
        // Adds the run's UI package with the skin image bytes (none: no skin).
        virtual void AddRunUI(const std::optional<std::string>& skin) = 0;
        virtual void RemoveRunUI() = 0;
        virtual void After(float seconds, std::function<void()> action) = 0;
        virtual void Toast(const std::string& text) = 0;
        // Requests a sound-effect file; answers later whether it loaded.
        virtual void LoadClip(const std::string& url, std::function<void(bool)> loaded) = 0;
        virtual void PlayBtnClip(const std::string& clip) = 0;
        virtual void QuitApplication() = 0;
        virtual void RestoreEditorButtonSound() = 0;
        virtual void NavTo(const std::string& screen) = 0;
    };

    static void SetHost(Host* host);
    static void Load();
    static void Unload();
    // Ends the run. Idempotent until the navigator has gone back (Settled): a
    // second call in the same frame never ends the editor as well.
    static void Quit();
    // The navigator has gone back to the editor; a later quit acts again.
    static void Settled();
    static bool QuitRequested();

    static void PlayConfirm();
    static void PlayCancel();
    static void PlayCursor();

    // The loaded clips (file URLs), empty while not loaded.
    static inline std::string ConfirmClip;
    static inline std::string CancelClip;
    static inline std::string CursorClip;
    static inline bool role = false;  // the shared character material exists
    // Opens or closes the test-play value screen (the controller's values button).
    static inline std::function<void()> ShowValues;

  private:
    static inline Host* host_ = nullptr;
    static inline bool quitLatch_ = false;
};
