#pragma once
// The HUD's text boxes: a speech bubble, a dialogue box, a choice list and a
// number box, queued one behind the other. Only the front box shows; closing it
// runs its callback first (which may queue boxes behind it), then the next box
// shows. Reading the number box's field is here too, so what a player may type
// is decided without a panel.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/Geometry.h"

// A bubble over a point of the panel (its tail's point); closes by itself
// after its typing unless it waits for the player.
struct BubbleBox {
    core::Vec2 at{};
    std::string text;
    int speed = 0;  // typing interval in steps of the HUD's typing step; 0 or less: at once
    bool waits = false;
    std::function<void()> closed;
};

// A dialogue box at one of three heights, with or without its background.
struct DialogueBox {
    float y = 0;
    std::string text;
    bool background = true;
    int speed = 0;
    bool waits = false;
    std::function<void()> closed;
};

// A choice list; `picked` gets the row chosen, from 0.
struct ChoiceBox {
    std::vector<std::string> options;
    std::function<void(int)> picked;
};

// A number box; `entered` gets the number typed.
struct NumberBox {
    std::function<void(int)> entered;
};

using TextBox = std::variant<BubbleBox, DialogueBox, ChoiceBox, NumberBox>;

// The panel page that shows a box (0 is the page without one): 1 a bubble and
// 2 a dialogue box closing by themselves, 3 and 4 waiting, 5 a choice list,
// 6 a number box. The state dump reports the front box by this number.
int PageOf(const TextBox& box);
// "bubble", "dialog", "choice" or "number".
const char* KindOf(const TextBox& box);
// What the box was given, as the state dump lists it: a bubble's text; a
// dialogue's text then "true" or "false" for its background; a choice list's
// rows; nothing for a number box.
std::vector<std::string> ContentOf(const TextBox& box);
// Whether it closes by itself once typed.
bool ClosesByItself(const TextBox& box);

// What the number box makes of its field.
struct NumberEntry {
    enum class Verdict {
        Number,      // `value` is the number
        NotANumber,  // the field starts again from "0"
        OutOfRange,  // beyond what a variable holds: refused, the field kept
    };
    Verdict verdict = Verdict::NotANumber;
    int value = 0;
};
inline constexpr int kMaxEnteredNumber = 999999999;
NumberEntry ReadNumber(std::string_view field);

class TextBoxQueue {
  public:
    // Queues the box; true when it is the front one now (the caller shows it).
    bool Push(TextBox box);
    bool Empty() const { return boxes_.empty(); }
    std::size_t Size() const { return boxes_.size(); }
    // The box showing; only while not Empty.
    const TextBox& Front() const { return boxes_.front(); }
    // Closes the front box: a bubble or a dialogue box confirmed, the row of a
    // choice list, the number of a number box. Its callback runs while it is
    // still the front one; then it leaves. True when another box now shows.
    bool Close(int answer = 0);
    // The front box, when it is of that kind; null otherwise.
    template <class Box>
    const Box* FrontAs() const {
        return boxes_.empty() ? nullptr : std::get_if<Box>(&boxes_.front());
    }

  private:
    std::deque<TextBox> boxes_;
};
