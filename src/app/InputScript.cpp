/*
 * Turns a text script into timed steps and plays them into the running app. Parse reads line by
 * line, gives up at the first malformed one and leaves the steps sorted by frame. Play hooks a
 * function to the start of each frame, which advances the frame counter, asks TakeFrame for what
 * is due and sends it to the input injector or the game's controls. TakeFrame walks the sorted
 * steps once and keeps running drags aside, so a script plays forward a single time.
 */
#include "app/InputScript.h"

#include <SDL2/SDL_keyboard.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/App.h"
#include "engine/InputInjector.h"

namespace {

// The whole word must be a finite number: "12px", "nan" and "inf" are refused, and out keeps its
// value on refusal.
bool Number(const std::string& word, float& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (*end || !std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return true;
}

bool Integer(const std::string& word, long long& out, long long min,
             long long max = InputScript::kMaxFrame) {
    if (word.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so a stale ERANGE would refuse a good
    // number.
    errno = 0;
    const long long v = std::strtoll(word.c_str(), &end, 10);
    if (*end || errno == ERANGE || v < min || v > max) return false;
    out = v;
    return true;
}

using Step = InputScript::Step;

// The lines of the game's own controls: none when `w` is none of them, else
// an empty text when the line is well formed (its steps added) or why not.
std::optional<std::string> GameControl(const std::vector<std::string>& w, const std::string& line,
                                       Step s, std::vector<Step>& out) {
    static const std::vector<std::pair<std::string, int>> kDirections = {
        {"none", InputScript::kNone},
        {"up", InputScript::kUp},
        {"down", InputScript::kDown},
        {"left", InputScript::kLeft},
        {"right", InputScript::kRight}};
    const std::string& cmd = w[1];
    // Counts the words after the command. Parse has already made sure that w holds a frame and a
    // command, so this cannot wrap below zero.
    const std::size_t n = w.size() - 2;
    long long count = 1;
    float x = 0, y = 0;
    if (cmd == "fire") {
        if (n > 1 || (n == 1 && (!Integer(w[2], count, 1) || count > 1000)))
            return "fire takes an optional number of presses from 1 to 1000";
        s.kind = Step::Kind::Fire;
        // One press a frame: "10 fire 3" adds steps at frames 10, 11 and 12. Without a number
        // count is still 1.
        for (long long k = 0; k < count; ++k, ++s.frame) out.push_back(s);
    } else if (cmd == "menu") {
        if (n != 0) return "menu takes nothing";
        s.kind = Step::Kind::Menu;
        out.push_back(s);
    } else if (cmd == "stick") {
        // A missing or surplus word also ends up as end(), so the one check below refuses it
        // together with an unknown direction.
        auto dir = n == 1 ? std::find_if(kDirections.begin(), kDirections.end(),
                                         [&](const auto& d) { return d.first == w[2]; })
                          : kDirections.end();
        if (dir == kDirections.end()) return "stick takes up, down, left, right or none";
        s.kind = Step::Kind::Stick;
        s.key = dir->second;
        out.push_back(s);
    } else if (cmd == "choose") {
        if (n != 1 || !Integer(w[2], count, 1) || count > 1000)
            return "choose takes a row number from 1";
        s.kind = Step::Kind::Choose;
        // The script counts rows from 1 and Controls::choose from 0, so "choose 1" becomes key 0.
        s.key = static_cast<int>(count - 1);
        out.push_back(s);
    } else if (cmd == "number") {
        // The rest of the line, as typed: the box itself refuses what is no number.
        const std::size_t at = line.find(cmd, line.find(w[0]) + w[0].size()) + cmd.size();
        // The search for the command began behind the frame number, and at is just past the
        // command. From "5 number  42 " this takes "  42 ", which the trimming below turns into
        // "42"; blanks inside the text stay.
        std::string typed = line.substr(std::min(line.size(), at));
        const auto first = typed.find_first_not_of(" \t");
        typed = first == std::string::npos ? "" : typed.substr(first);
        while (!typed.empty() && (typed.back() == ' ' || typed.back() == '\t')) typed.pop_back();
        if (typed.empty()) return "number takes the text to enter";
        s.kind = Step::Kind::Number;
        s.text = typed;
        out.push_back(s);
    } else if (cmd == "tapworld") {
        if (n != 2 || !Number(w[2], x) || !Number(w[3], y)) return "tapworld takes X Y";
        // The point stays in world coordinates here. Play maps it when the press comes due,
        // because the camera may have moved by then.
        s.world = true;
        s.x = x, s.y = y;
        s.kind = Step::Kind::Press;
        out.push_back(s);
        s.kind = Step::Kind::Release;
        ++s.frame;
        out.push_back(s);
    } else {
        return std::nullopt;
    }
    return std::string();
}

}  // namespace

// Blank and comment lines count towards the line number too, so a reported number matches the
// script as written. On failure no partial script comes back, and error may be null. Empty text
// gives a script without steps.
std::optional<InputScript> InputScript::Parse(std::string_view text, ParseError* error) {
    InputScript script;
    std::istringstream in{std::string(text)};
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& message) {
        if (error) *error = {lineNo, message};
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // The cut comes before the line is split, so "#" ends a "text" or "number" line as well
        // and cannot be typed by either.
        const std::string line = raw.substr(0, raw.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        long long frame = 0;
        if (!Integer(w[0], frame, 1))
            return fail("a frame number from 1 to " + std::to_string(kMaxFrame) + " first, not \"" +
                        w[0] + "\"");
        if (w.size() < 2) return fail("a command after the frame number");
        const std::string& cmd = w[1];
        Step s;
        s.frame = frame;
        s.line = lineNo;
        // num reads w without a bounds check, so every condition below tests args first and relies
        // on short-circuiting.
        auto args = [&](std::size_t n) { return w.size() == n + 2; };
        auto num = [&](std::size_t i, float& out) { return Number(w[i + 2], out); };
        if (cmd == "tap") {
            if (!args(2) || !num(0, s.x) || !num(1, s.y)) return fail("tap takes X Y");
            s.kind = Step::Kind::Press;
            script.steps_.push_back(s);
            s.kind = Step::Kind::Release;
            s.frame = frame + 1;
            script.steps_.push_back(s);
        } else if (cmd == "press" || cmd == "move" || cmd == "release") {
            long long id = 0;
            if (!args(3) || !Integer(w[2], id, 0) || id > 9 || !num(1, s.x) || !num(2, s.y))
                return fail(cmd + " takes a touch id from 0 to 9, X and Y");
            s.touch = static_cast<int>(id);
            s.kind = cmd == "press"  ? Step::Kind::Press
                     : cmd == "move" ? Step::Kind::Move
                                     : Step::Kind::Release;
            script.steps_.push_back(s);
        } else if (cmd == "drag") {
            float x1, y1, x2, y2;
            long long frames = 0;
            if (!args(5) || !num(0, x1) || !num(1, y1) || !num(2, x2) || !num(3, y2) ||
                !Integer(w[6], frames, 1))
                return fail("drag takes X1 Y1 X2 Y2 and a number of frames from 1 to " +
                            std::to_string(kMaxFrame));
            s.kind = Step::Kind::Drag;
            s.x = x1, s.y = y1, s.toX = x2, s.toY = y2;
            s.frames = frames;
            script.steps_.push_back(s);
        } else if (cmd == "wheel") {
            // DY is stored in x and the optional DX in y, which stays 0 when left out. Play swaps
            // them back for the injector.
            if ((!args(1) && !args(2)) || !num(0, s.x) || (args(2) && !num(1, s.y)))
                return fail("wheel takes DY and an optional DX");
            s.kind = Step::Kind::Wheel;
            script.steps_.push_back(s);
        } else if (cmd == "keydown" || cmd == "keyup") {
            if (!args(1)) return fail(cmd + " takes a key name");
            const SDL_Scancode key = SDL_GetScancodeFromName(w[2].c_str());
            if (key == SDL_SCANCODE_UNKNOWN) return fail("no key is named \"" + w[2] + "\"");
            s.kind = cmd == "keydown" ? Step::Kind::KeyDown : Step::Kind::KeyUp;
            s.key = key;
            script.steps_.push_back(s);
        } else if (cmd == "text") {
            const std::size_t at = line.find("text") + 4;
            // Skips the one separator after the command and keeps further leading blanks: "5 text
            // hi " types " hi". The min is needed when the line ends right after "text", where at
            // + 1 lies past the end and substr would throw.
            std::string typed = line.substr(std::min(line.size(), at + 1));
            while (!typed.empty() && (typed.back() == ' ' || typed.back() == '\t'))
                typed.pop_back();
            if (typed.empty()) return fail("text takes the text to type");
            s.kind = Step::Kind::Text;
            s.text = typed;
            script.steps_.push_back(s);
        } else if (cmd == "back") {
            if (!args(0)) return fail("back takes nothing");
            s.kind = Step::Kind::Back;
            script.steps_.push_back(s);
        } else if (auto refused = GameControl(w, line, s, script.steps_)) {
            // An empty answer means GameControl has already added the steps. Only when it knows no
            // such command does the chain reach the last branch.
            if (!refused->empty()) return fail(*refused);
        } else {
            return fail("no command \"" + cmd + "\"");
        }
    }
    // Lines may stand in any order, and tap or fire add steps for later frames, so even an ordered
    // script needs sorting. TakeFrame stops at the first step that is not due and depends on this
    // order. Being stable, the sort keeps steps of one frame in line order.
    std::stable_sort(script.steps_.begin(), script.steps_.end(),
                     [](const Step& a, const Step& b) { return a.frame < b.frame; });
    return script;
}

// Each step is handed out once, since next_ only moves forward. If frame jumps ahead, everything
// skipped comes out in this call; an earlier frame gives nothing new.
std::vector<InputScript::Step> InputScript::TakeFrame(long long frame) {
    std::vector<Step> due;
    for (; next_ < steps_.size() && steps_[next_].frame <= frame; ++next_) {
        const Step& s = steps_[next_];
        if (s.kind != Step::Kind::Drag) {
            due.push_back(s);
            continue;
        }
        Step press = s;
        press.kind = Step::Kind::Press;
        due.push_back(press);
        // The press stands for move 0, so the next is 1. The drag joins the list before the loop
        // below, which lets a late call hand out its moves at once.
        dragging_.push_back({s, 1});
    }
    // A drag's k-th move comes k frames after its press, its release one frame
    // after the last move.
    for (auto it = dragging_.begin(); it != dragging_.end();) {
        const Step& d = it->step;
        for (; it->k <= d.frames + 1 && d.frame + it->k <= frame; ++it->k) {
            Step s = d;
            s.frame = d.frame + it->k;
            if (it->k <= d.frames) {
                // A drag at frame 10 from x 0 to 100 over 4 frames presses at 10, moves to 25, 50,
                // 75 and 100 at frames 11 to 14, and lets go at 15. The last move has t = 1, so
                // the release happens where the touch already is.
                const float t = static_cast<float>(it->k) / static_cast<float>(d.frames);
                s.kind = Step::Kind::Move;
                s.x = d.x + (d.toX - d.x) * t, s.y = d.y + (d.toY - d.y) * t;
            } else {
                s.kind = Step::Kind::Release;
                s.x = d.toX, s.y = d.toY;
            }
            due.push_back(std::move(s));
        }
        // k passes frames + 1 only once the release has been handed out. d refers into the erased
        // element and must not be used after this.
        it = it->k > d.frames + 1 ? dragging_.erase(it) : it + 1;
    }
    std::stable_sort(due.begin(), due.end(), [](const Step& a, const Step& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.line < b.line;
    });
    return due;
}

// The hook keeps this and the injector by address, so both must stay in place for as long as the
// app runs its hooks. Call it once per script: every call adds a hook that advances the same
// frame_.
void InputScript::Play(engine::App& app, engine::InputInjector& injector, ToWindow toWindow,
                       Controls controls) {
    controls_ = std::move(controls);
    app.AddFrameBeginHook([this, &injector, toWindow = std::move(toWindow)] {
        const Controls& c = controls_;
        // Raised before the steps are taken, so the first hooked frame is 1, the lowest frame
        // Parse accepts.
        ++frame_;
        for (const Step& s : TakeFrame(frame_)) {
            // Called for every step, even one without a position, so toWindow must not be empty.
            engine::Vec2 p = toWindow({s.x, s.y});
            if (s.world) {
                // The release goes where the press went, however the camera moved
                // since; a press that found no camera has nothing to let go.
                const bool press = s.kind == Step::Kind::Press;
                std::optional<engine::Vec2> at;
                if (press && c.worldToWindow) at = c.worldToWindow({s.x, s.y});
                if (!press && worldDown_[s.touch]) at = worldTouch_[s.touch];
                // Set only by a press that found a point and cleared by its release, so a stored
                // point serves one tap.
                worldDown_[s.touch] = press && at;
                if (!at) {
                    // Only the press is reported, so a tap that finds no camera counts once, not
                    // twice.
                    if (press) Unanswered(s);
                    continue;
                }
                p = worldTouch_[s.touch] = *at;
            }
            // A control that was not supplied counts the same as one that answers false, so Play
            // works with the default empty Controls.
            auto act = [&](const auto& control, auto... args) {
                if (!control || !control(args...)) Unanswered(s);
            };
            switch (s.kind) {
                case Step::Kind::Fire:
                    act(c.fire);
                    break;
                case Step::Kind::Menu:
                    act(c.menu);
                    break;
                case Step::Kind::Stick:
                    // Parse took the key from its table of directions, so the cast gives a valid
                    // Direction.
                    act(c.stick, static_cast<Direction>(s.key));
                    break;
                case Step::Kind::Choose:
                    act(c.choose, s.key);
                    break;
                case Step::Kind::Number:
                    act(c.number, s.text);
                    break;
                case Step::Kind::Press:
                    injector.TouchDown(s.touch, p.x, p.y);
                    break;
                case Step::Kind::Move:
                    injector.TouchMove(s.touch, p.x, p.y);
                    break;
                case Step::Kind::Release:
                    injector.TouchUp(s.touch, p.x, p.y);
                    break;
                case Step::Kind::Wheel:
                    // The horizontal turn goes first here: y holds DX and x holds DY.
                    injector.Wheel(s.y, s.x);
                    break;
                case Step::Kind::KeyDown:
                    injector.KeyDown(static_cast<SDL_Scancode>(s.key));
                    break;
                case Step::Kind::KeyUp:
                    injector.KeyUp(static_cast<SDL_Scancode>(s.key));
                    break;
                case Step::Kind::Text:
                    injector.Text(s.text.c_str());
                    break;
                case Step::Kind::Back:
                    injector.Back();
                    break;
                case Step::Kind::Drag:
                    break;  // TakeFrame hands out its parts instead
            }
        }
    });
}

// Names the script's own line and frame on stderr and raises the count that the public Unanswered
// returns; playing goes on.
void InputScript::Unanswered(const Step& step) {
    ++unanswered_;
    std::fprintf(stderr, "vellomar: input line %d (frame %lld): nothing to act on\n", step.line,
                 step.frame);
}
