/*
 * Opens an SDL window with an OpenGL ES 3 context and fits a centred 9:16 or 16:9 content area
 * into its drawable surface. Every change of size or orientation goes through one layout step,
 * which sets that area and passes its size to Screen; pointer conversion and screenshots then rely
 * on it. Once attached to an app, the window clears, captures and presents through render hooks
 * and follows resize events through a listener. Those callbacks hold a raw pointer to the window,
 * so it must detach before it goes.
 */
#include "engine/Window.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/Log.h"

namespace engine {

namespace {
// Not an owner: the window opened last, or null once that one is destroyed.
Window* current = nullptr;

// Default sizes: the design size halved, shrunk further to fit the display.
void DefaultSize(Orientation o, int& w, int& h) {
    w = o == Orientation::Portrait ? 540 : 960;
    h = o == Orientation::Portrait ? 960 : 540;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // One factor for both sides keeps the shape. On a usable area of 1366 x 768, portrait 540
        // x 960 gets min(1, 2.28, 0.72) = 0.72 and becomes 388 x 691.
        double scale = std::min({1.0, usable.w * 0.9 / w, usable.h * 0.9 / h});
        w = static_cast<int>(w * scale);
        h = static_cast<int>(h * scale);
    }
}
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    auto fail = [error](std::string why) -> std::unique_ptr<Window> {
        Log::Warn("window: " + why);
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(SDL_GetError());
    // Game controllers are optional: without the subsystem the keys and touches still work.
    const bool pads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!pads) Log::Info(std::string("window: no game controllers: ") + SDL_GetError());
    // GLES through EGL, so the desktop build exercises the same API as a phone.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    auto w = std::unique_ptr<Window>(new Window());
    // From here a failed return destroys w, and the destructor undoes what was set up; it needs
    // pads_ to know whether to release the controller subsystem.
    w->pads_ = pads;
    w->orientation_ = options.orientation;
    int width = options.width, height = options.height;
    // One missing side discards both: 800 x 0 opens at the default size, not 800 wide.
    if (width <= 0 || height <= 0) DefaultSize(options.orientation, width, height);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->window_) return fail(std::string("cannot open a window: ") + SDL_GetError());
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) return fail(std::string("no OpenGL ES 3.0 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // epoxy encodes the version as major * 10 + minor, so 30 is 3.0. It asks the current context,
    // hence the call after MakeCurrent.
    if (epoxy_gl_version() < 30) return fail("the graphics driver offers less than OpenGL ES 3.0");
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    Graphics::ContextCreated();
    current = w.get();
    w->UpdateLayout();
    return w;
}

Window::~Window() {
    // The hooks and listener capture this window. They are removed only while the app is still the
    // current one, since app_ is a plain pointer and may have outlived its app.
    if (app_ && App::Current() == app_) {
        for (HookId id : hooks_) app_->RemoveHook(id);
        app_->RemoveEventListener(listener_);
    }
    if (context_) {
        // Graphics is told while the context still exists; the context then goes before the window
        // it was made for.
        Graphics::ContextLost();
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    if (current == this) current = nullptr;
    if (pads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Window* Window::Current() {
    return current;
}

void Window::AttachTo(App& app) {
    app_ = &app;
    // Input places finger events by the window's size; resize events keep it current.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    app.GetInput().SetWindowSize(w, h);
    hooks_.push_back(app.AddHook(
        Phase::Render, [this] { ClearAll(); }, -1000, "window-clear"));
    hooks_.push_back(app.AddHook(
        Phase::Render,
        [this] {
            // An empty path means no screenshot is wanted. It is cleared after the attempt, so one
            // request yields one try, even when saving fails.
            if (screenshot_.empty()) return;
            screenshotError_.clear();
            screenshotTaken_ = ReadFrame().SavePNG(screenshot_, &screenshotError_);
            screenshot_.clear();
        },
        900, "window-screenshot"));
    // The swap has to follow the screenshot hook, because the back buffer's content is undefined
    // after it.
    hooks_.push_back(app.AddHook(
        Phase::Render, [this] { Present(); }, 1000, "window-present"));
    listener_ = app.AddEventListener([this](const SDL_Event& e) {
        if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                          e.window.event == SDL_WINDOWEVENT_RESIZED))
            UpdateLayout();
    });
}

void Window::SetOrientation(Orientation o) {
    if (o == orientation_) return;
    orientation_ = o;
    // A landscape window of 1000 x 540 turns into 562 x 1000: the short side is derived from the
    // long one, not carried over.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // Keep the longer side, swap the shape.
    int longSide = std::max(w, h), shortSide = longSide * 9 / 16;
    if (o == Orientation::Portrait)
        SDL_SetWindowSize(window_, shortSide, longSide);
    else
        SDL_SetWindowSize(window_, longSide, shortSide);
    UpdateLayout();
}

RectInt Window::DisplayResolution() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    // An unknown display gives an empty rectangle, which callers must expect.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return {};
    return {0, 0, mode.w, mode.h};
}

bool Window::SetResolution(int w, int h, bool fullScreen) {
    if (w < 1 || h < 1) return false;
    if (fullScreen) {
        SDL_DisplayMode want{};
        want.w = w;
        want.h = h;
        // The wanted mode is set first because exclusive full screen takes its size from it. On
        // failure the layout is left as it was.
        if (SDL_SetWindowDisplayMode(window_, &want) != 0 ||
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) {
            Log::Warn(std::string("window: no full-screen mode near ") + std::to_string(w) + " x " +
                      std::to_string(h) + ": " + SDL_GetError());
            return false;
        }
    } else {
        // Leaves full screen first, as a full-screen window takes its size from the display mode.
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, w, h);
    }
    UpdateLayout();
    return true;
}

void Window::UpdateLayout() {
    SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
    // The largest area of the orientation's 9:16 or 16:9 shape, centred.
    const int aw = orientation_ == Orientation::Portrait ? 9 : 16;
    const int ah = orientation_ == Orientation::Portrait ? 16 : 9;
    // Tries full width, then falls back to full height. A 2000 x 1000 landscape surface first
    // gives 2000 x 1125, which is too tall, so it becomes 1777 x 1000 at x = 111, y = 0.
    int cw = drawableW_, ch = drawableW_ * ah / aw;
    if (ch > drawableH_) {
        ch = drawableH_;
        cw = drawableH_ * aw / ah;
    }
    // A surface with no area still yields a 1 x 1 content size, so Screen is never given zero.
    cw = std::max(cw, 1);
    ch = std::max(ch, 1);
    content_ = {(drawableW_ - cw) / 2, (drawableH_ - ch) / 2, cw, ch};
    Screen::SetSize(cw, ch);
}

Vec2 Window::WindowToScreen(Vec2 p) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    // Window units may differ from drawable pixels on high-density displays.
    float sx = static_cast<float>(drawableW_) / std::max(w, 1);
    float sy = static_cast<float>(drawableH_) / std::max(h, 1);
    // With a 1000 x 500 window on a 2000 x 1000 surface and landscape content at x = 111, the
    // point (500, 100) becomes (1000, 800) and then (889, 800). Points on the side bars fall
    // outside the content, with negative x on the left.
    float px = p.x * sx, py = drawableH_ - p.y * sy;  // GL pixels, origin bottom-left
    return {px - content_.x, py - content_.y};
}

void Window::ClearAll() {
    // glClear obeys the scissor test and the depth mask, so state left by earlier drawing could
    // spare parts of the buffers. Clearing the whole surface also blackens the bars around the
    // content.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableW_, drawableH_);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

Image Window::ReadFrame() const {
    Image img(content_.width, content_.height);
    if (img.Empty()) return img;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Reads the content area alone, without the bars. GL delivers the bottom row first.
    glReadPixels(content_.x, content_.y, content_.width, content_.height, GL_RGBA, GL_UNSIGNED_BYTE,
                 img.Data());
    // What is shown is opaque, whatever alpha the drawing left behind.
    std::uint32_t* p = img.Data();
    // Alpha is the top byte of each little-endian RGBA pixel, so 0x80112233 becomes 0xff112233
    // with its colours untouched.
    for (std::size_t i = 0, n = static_cast<std::size_t>(img.Width()) * img.Height(); i < n; ++i)
        p[i] |= 0xff000000u;
    return img;
}

void Window::Present() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace engine
