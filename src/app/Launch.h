#pragma once
// The program's start: the one component of the start scene. Its start step
// records what later screens restore, prepares the emoji table, reads the run
// configuration "config.txt" from the package assets and decides from it
// whether this install is the editor or one published game, then brings up
// the first screen (the project list, or a game's title after its splash).
// Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/SystemModels.h"
#include "engine/SceneObject.h"

class UState;
namespace ui {
class Component;
}

class Launch : public engine::Component {
  public:
    static constexpr std::uint32_t kFirstEmoji = 0x1F600;
    static constexpr std::uint32_t kLastEmoji = 0x1F636;
    // The splash: a one-shot timer, then fades; it is gone this long after it showed.
    static constexpr float kSplashTimer = 1.0f;
    static constexpr float kSplashFade = 1.8f;

    // Switches the platform log for the whole run (set where the component is placed).
    bool showlog = false;
    // Becomes true once a granted permission answer has been acted on.
    bool isrequest = false;

    // What start-up reaches outside itself. The defaults are the program's own
    // services; tests replace single entries.
    struct Services {
        std::function<void(const std::vector<std::string>& permissions, std::function<void(bool)>)>
            requestPermissions;
        std::function<void(const std::string& path, std::function<void()> finish)> loadPackedData;
        std::function<UState*()> createProjectList;
        std::function<UState*()> createTitleScreen;
        std::function<void()> startAnalytics;
        // Ends the run; a non-empty message goes to standard error and makes
        // the exit status 1.
        std::function<void(const std::string& message)> quit;
        // The folder the built-in text resources ("English", "EnglishUI") come from.
        std::function<std::string()> resourceFolder;
        // The language name the editor switches on; none asks the system.
        std::optional<std::string> languageOverride;
    };
    static Services& Seams();
    static Services DefaultSeams();
    // A test play the editor starts at once instead of its project list: the
    // project folder (absolute) and the id of the map open in the editor.
    struct TestPlay {
        std::string folder;
        int map = -1;
    };
    static std::optional<TestPlay>& TestPlayRequest();
    // The program's exit status as start-up decided it (0 unless it failed).
    static int ExitStatus();
    // Puts the seams and the exit status back (tests).
    static void Reset();

    void FindEmojiUrl();
    void SeleectModel();
    void EditorInit();
    engine::RoutineFn GameProcess(AppRunStateModel debugInfo);
    void GameInit();
    void LoadSplash();

    // The run configuration read at start; none before or when it could not be read.
    const std::optional<AppRunStateModel>& RunState() const { return runState_; }
    // The splash while it shows.
    ui::Component* Splash() const;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void OnPermission(bool granted);
    // Reads the project and starts its test play over a stand-in of the map
    // editor, as the map editor's run button does; false (after a message)
    // when the project or the map cannot be read.
    bool StartTestPlay(const TestPlay& request);
    // The splash goes once a screen replaces the title on top of the stack.
    void SplashGivesWayPast(const UState* title);
    void StopSplashWatch();
    static constexpr std::uintptr_t kSplashWatch = 1;
    std::optional<AppRunStateModel> runState_;
    std::weak_ptr<ui::Component> splash_;
    std::vector<std::uint64_t> dumpIds_;
};
