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
// and the game's own controls, whatever the buttons' places:
//
//   <frame> fire [COUNT]               the fire button, COUNT times (one a frame)
//   <frame> menu                       the menu button
//   <frame> stick up|down|left|right|none  holds the stick that way, or lets go
//   <frame> choose ROW                 picks row ROW (from 1) of the choice list shown
//   <frame> number TEXT                types TEXT into the number box shown and confirms it
//   <frame> tapworld X Y               a tap on the world point (X, Y) as the main camera shows it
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
        enum class Kind {
            Press,
            Move,
            Release,
            Wheel,
            KeyDown,
            KeyUp,
            Text,
            Back,
            Drag,
            Fire,
            Menu,
            Stick,
            Choose,
            Number
        };
        long long frame = 0;
        Kind kind = Kind::Press;
        int touch = 0;
        float x = 0, y = 0;  // design coordinates, or the wheel's dy and dx
        int key = 0;         // SDL scan code, the stick's direction or the row chosen
        bool world = false;  // a press or release at a world point (tapworld)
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
    // The stick's directions, as "stick" names them.
    enum Direction { kNone, kUp, kDown, kLeft, kRight };
    // The running game's controls. Each answers whether there was something to
    // act on (a controller, the box the line names, a camera); a line that finds
    // nothing is reported and the script goes on.
    struct Controls {
        std::function<bool()> fire, menu;
        std::function<bool(Direction)> stick;
        std::function<bool(int row)> choose;  // from 0
        std::function<bool(const std::string&)> number;
        // A world point to window coordinates (origin top-left) through the main camera.
        std::function<std::optional<engine::Vec2>(engine::Vec2 world)> worldToWindow;
    };
    // Feeds the steps to the app through the injector and the controls, each
    // at the start of its frame. The player stays hooked until the app goes.
    void Play(engine::App& app, engine::InputInjector& injector, ToWindow toWindow,
              Controls controls = {});

    // The played steps that found nothing to act on.
    int Unanswered() const { return unanswered_; }

  private:
    void Unanswered(const Step& step);
    struct Drag {
        Step step;    // the drag's line
        long long k;  // the next move, 1..frames; frames + 1 lets go
    };
    std::vector<Step> steps_;
    std::vector<Drag> dragging_;
    Controls controls_;
    std::size_t next_ = 0;
    long long frame_ = 0;
    engine::Vec2 worldTouch_[10];  // where each touch's tapworld press went
    bool worldDown_[10] = {};
    int unanswered_ = 0;
};
