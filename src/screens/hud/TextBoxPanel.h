#pragma once
// The HUD's text boxes on its panel: the queue's front box placed, typed and
// confirmed on the panel's box pages (a bubble beside its point, a dialogue
// box at one of three heights, the rows of a choice list, the number field),
// and a self-closing box's closing timer. The HUD owns it, attaches it to its
// panel once the panel is built and detaches it before the panel goes.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/Geometry.h"
#include "runtime/ports/DeviceInput.h"
#include "runtime/ports/RunHud.h"
#include "screens/hud/TextBoxQueue.h"

namespace ui {
class EventContext;
class Object;
class TypingEffect;
}  // namespace ui
namespace RunUI {
class UI_RunPanel;
}

class TextBoxPanel {
  public:
    static constexpr float kTypeStep = 0.02f;
    static constexpr float kCloseAfter = 1.3f;  // a self-closing box, after its typing
    static constexpr int kMaxNumber = kMaxEnteredNumber;
    static constexpr int kBubbleChars = 22, kBubbleLine = 11;
    static constexpr float kOptionRow = 80;
    static const std::array<core::Vec2, 3> POSITION;  // portrait: top, middle, bottom
    static const std::array<core::Vec2, 3> PosL;      // landscape

    // `shown` runs each time a box comes to the front.
    explicit TextBoxPanel(std::function<void()> shown);
    ~TextBoxPanel();
    TextBoxPanel(const TextBoxPanel&) = delete;
    TextBoxPanel& operator=(const TextBoxPanel&) = delete;

    // The panel drawn on (observed); boxes queued while detached are kept, not drawn.
    void Attach(RunUI::UI_RunPanel& view);
    void Detach();

    // Queues the box; it shows at once when none is in front of it.
    void Show(TextBox box);
    // Confirms the front box: fire, a tap on a choice, the closing timer. A
    // box still typing first shows all of its text.
    void Confirm();
    // A frame: counts down a self-closing box that has finished typing.
    void Update(float frameTime);
    // Moves the selected row of a choice list; the caller checks it shows.
    void MoveChoice(InputType dir);

    // The panel page showing (0 none; see PageOf).
    int Page() const;
    const TextBoxQueue& Queue() const { return boxes_; }
    // The dialogue box's typing, while attached.
    ui::TypingEffect* DialogueTyping() const { return dialogueTyping_.get(); }

    // The front box's kind, its text as shown, how far typed, and the queue's length.
    std::string FrontText() const;
    // The front box and the number field, for the HUD's report.
    void Report(RunHud::Shown& shown) const;

    // The height of a dialogue box at a position (0 top, 1 middle, 2 bottom).
    static float DialogueY(int position);
    // "[vN]" replaced by variable N (from 1) of the current save.
    static std::string Parse(const std::string& text);
    // Parse, then at most 22 characters, broken after the 11th (16-bit units,
    // never cutting an emoji or another character of two units).
    static std::string Clamp(const std::string& text);

  private:
    void SwitchDialog();
    void Mini(const BubbleBox& box);
    void Dialog(const DialogueBox& box);
    void Option(const ChoiceBox& box);
    void InputD();
    void WaitDialog(float frameTime);
    ui::TypingEffect* TypingOf(const TextBox& box) const;
    void OptionRenderer(int index, ui::Object* row);
    void OptionClicked(ui::EventContext& ctx);
    void LinkClicked(ui::EventContext& ctx);

    std::function<void()> shown_;
    RunUI::UI_RunPanel* view_ = nullptr;
    TextBoxQueue boxes_;
    std::unique_ptr<ui::TypingEffect> dialogueTyping_, bubbleTyping_;
    float timer_ = 10;
};
