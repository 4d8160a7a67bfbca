#pragma once
// The desktop window and its GLES 3.0 context (SDL2 + libepoxy, EGL).
//
// The game's screen is a 9:16 portrait area (or 16:9 landscape, switchable at run
// time) letterboxed inside the window; Screen reports that area's size. Screen
// coordinates are pixels of that area with the origin at its bottom-left corner.
// With SDL_VIDEODRIVER=offscreen the same code runs headless on llvmpipe.
//
// Attached to an App, the window hooks into the frame's Render phase:
//   order -1000  the whole window is cleared to black (the letterbox bars)
//   order   900  a requested screenshot is taken (after the cameras and the UI)
//   order  1000  the frame is shown
#include <SDL2/SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/App.h"
#include "engine/Image.h"
#include "engine/Math.h"

namespace engine {

enum class Orientation { Portrait, Landscape };

// The size of the game's screen area in pixels (the letterboxed content rectangle).
class Screen {
  public:
    static int Width() { return width_; }
    static int Height() { return height_; }
    // Set by the window; tests without a window may set it by hand.
    static void SetSize(int w, int h) {
        width_ = w;
        height_ = h;
    }

  private:
    static inline int width_ = 720;
    static inline int height_ = 1280;
};

struct WindowOptions {
    std::string title = "Vellomar";
    Orientation orientation = Orientation::Portrait;
    // 0: a size of the orientation's shape that fits the display.
    int width = 0;
    int height = 0;
    bool hidden = false;
    bool vsync = true;
};

class Window {
  public:
    // Null, with *error saying why, when SDL or the GL context cannot be had.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    static Window* Current();

    void AttachTo(App& app);

    Orientation GetOrientation() const { return orientation_; }
    // Switches the content shape; the desktop window is resized to match.
    void SetOrientation(Orientation o);

    // The resolution of the display the window is on (what a phone calls its
    // screen's resolution): width and height in pixels, 0 x 0 when unknown.
    RectInt DisplayResolution() const;
    // Renders at w x h pixels: full screen, with the display switched to its
    // mode nearest that size, or in a window of that size. False, with the
    // reason logged, when the display refuses.
    bool SetResolution(int w, int h, bool fullScreen);

    int DrawableWidth() const { return drawableW_; }
    int DrawableHeight() const { return drawableH_; }
    // The letterboxed screen area in GL pixels of the window (origin bottom-left).
    RectInt ContentRect() const { return content_; }
    // A point in window coordinates (SDL events: origin top-left) to screen coordinates.
    Vec2 WindowToScreen(Vec2 p) const;

    // Re-reads the window's size (called on resize events; tests may call it).
    void UpdateLayout();
    void ClearAll();
    // Reads the screen area of the frame being drawn (before Present).
    Image ReadFrame() const;
    void Present();
    // Saves the next frame's screen area as PNG just before it is shown.
    void RequestScreenshot(std::string path) { screenshot_ = std::move(path); }
    // The result of the last screenshot: empty when it worked.
    const std::string& ScreenshotError() const { return screenshotError_; }
    bool ScreenshotTaken() const { return screenshotTaken_; }

    SDL_Window* Handle() const { return window_; }

  private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool pads_ = false;  // this window took a reference on the game-controller subsystem
    Orientation orientation_ = Orientation::Portrait;
    int drawableW_ = 0, drawableH_ = 0;
    RectInt content_;
    App* app_ = nullptr;
    std::vector<HookId> hooks_;
    HookId listener_ = 0;
    std::string screenshot_;
    std::string screenshotError_;
    bool screenshotTaken_ = false;
};

}  // namespace engine
