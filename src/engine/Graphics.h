#pragma once
// The GL context as the rest of the renderer sees it: whether one is current, its
// limits, and a generation number so GL objects made in an earlier context are
// never deleted in a later one.
#include <cstdint>
#include <string>

namespace engine {

class Graphics {
  public:
    // True while a window's GL context is current.
    static bool Available();
    static std::uint64_t Generation();
    // GL_MAX_TEXTURE_SIZE of the current context (0 without one).
    static int MaxTextureSize();
    static const std::string& RendererName();

    // Called by the window when it has made or is about to drop its context.
    static void ContextCreated();
    static void ContextLost();

    // Counts draw calls issued since the last reset (benchmarks and tests read it).
    static void CountDrawCall() { ++drawCalls_; }
    static long long DrawCalls() { return drawCalls_; }
    static void ResetDrawCalls() { drawCalls_ = 0; }

  private:
    static inline long long drawCalls_ = 0;
};

}  // namespace engine
