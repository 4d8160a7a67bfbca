#pragma once
// A script of timed input for scripted and end-to-end runs (--input FILE).
// One command a line, "#" starts a comment:
//
//   <frame> tap X Y                    press and let go of the mouse (let go a frame later)
//   <frame> press|move|release ID X Y  touch ID (0 is the mouse's left button)
//   <frame> drag X1 Y1 X2 Y2 FRAMES    press, move over FRAMES frames, let go
//   <frame> wheel DY [DX]              turn the wheel (DY > 0 away from the user)
//   <frame> keydown|keyup KEY          a key by its SDL name ("Return", "Left", "A")
//   <frame> text TEXT...               typed text (the rest of the line)
//   <frame> back                       the back key
//
// Frames count from 1 as the state dump does: input "at frame N" arrives
// during the Nth frame. Frame numbers and drag lengths go up to kMaxFrame; a
// drag becomes its moves only as its frames come, so a long one costs nothing
// ahead. Positions are design coordinates (720 x 1280 portrait,
// 1280 x 720 landscape), so a script holds at any window size.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {
class App;
class InputInjector;
}  // namespace engine

class InputScript {
  public:
    struct Step {
        // A Drag is one line's press, moves and release; TakeFrame hands them out.
        enum class Kind { Press, Move, Release, Wheel, KeyDown, KeyUp, Text, Back, Drag };
        long long frame = 0;
        Kind kind = Kind::Press;
        int touch = 0;
        float x = 0, y = 0;  // design coordinates, or the wheel's dy and dx
        int key = 0;         // SDL scan code
        std::string text;
        int line = 0;
        float toX = 0, toY = 0;  // a drag's end
        long long frames = 0;    // a drag's moves
    };
    // About 46 hours at 60 frames a second: more is a mistake, and a bound keeps
    // a frame plus a drag's length far from overflow.
    static constexpr long long kMaxFrame = 10'000'000;
    struct ParseError {
        int line = 0;
        std::string message;
    };

    // A malformed line is refused with its number.
    static std::optional<InputScript> Parse(std::string_view text, ParseError* error);
    // The parsed steps by their first frame, a drag as one step.
    const std::vector<Step>& Steps() const { return steps_; }
    // The steps due by `frame` that were not taken yet, in the order they happen
    // (by frame, then by line); drags come as their press, moves and release.
    std::vector<Step> TakeFrame(long long frame);

    // Maps a design point to window coordinates (origin top-left).
    using ToWindow = std::function<engine::Vec2(engine::Vec2 design)>;
    // Feeds the steps to the app through the injector, each at the start of its
    // frame. The player stays hooked until the app goes.
    void Play(engine::App& app, engine::InputInjector& injector, ToWindow toWindow);

  private:
    struct Drag {
        Step step;    // the drag's line
        long long k;  // the next move, 1..frames; frames + 1 lets go
    };
    std::vector<Step> steps_;
    std::vector<Drag> dragging_;
    std::size_t next_ = 0;
    long long frame_ = 0;
};
