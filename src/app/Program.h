#pragma once
// The running program without its command line: the app, the scene and what
// start-up wires before the first frame (the services' hooks into the layers
// below them, the main camera, the start component). main() and the start-up
// benchmark make one; dropping it ends the run and puts the shared state back.
#include <memory>

#include "app/ProgramOptions.h"
#include "engine/App.h"

namespace engine {
class Scene;
class SceneRenderer;
class Window;
}  // namespace engine
class Launch;

class Program {
  public:
    // `window` is the program's one window; it must outlive the program.
    Program(const ProgramOptions& options, engine::Window& window);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    engine::App& App() { return app_; }
    Launch* StartComponent() const { return launch_; }
    // True once the editor's first screen is up and running.
    bool EditorScreenRunning() const;

  private:
    engine::App app_;
    std::unique_ptr<engine::Scene> scene_;
    std::unique_ptr<engine::SceneRenderer> renderer_;
    Launch* launch_ = nullptr;
};
