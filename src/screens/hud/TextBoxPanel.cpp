/*
 * Shows the front box of the queue on the HUD panel and turns the player's confirmation into that
 * box's answer. Show queues a box, and SwitchDialog draws whichever box has just reached the
 * front, from Show when the queue was empty or from Confirm after a close. Confirm closes the
 * front box through the queue, which runs its callback, then moves on to the next box or to page
 * 0. Update reaches the same Confirm through WaitDialog for boxes that close by themselves. Attach
 * sets view_ and both typing effects together and Detach clears them together, so code that has
 * checked view_ may use the effects.
 */
#include "screens/hud/TextBoxPanel.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <variant>

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/SaveModels.h"
#include "data/SingleData.h"
#include "engine/AppServices.h"
#include "frame/PopupManager.h"
#include "screens/views/RunUIViews.h"
#include "ui/TextField.h"

// Only the y values are read, by DialogueY; entry 0 is also its fallback.
const std::array<core::Vec2, 3> TextBoxPanel::POSITION = {core::Vec2{0, 10}, core::Vec2{0, 400},
                                                          core::Vec2{0, 750}};
const std::array<core::Vec2, 3> TextBoxPanel::PosL = {core::Vec2{0, 10}, core::Vec2{0, 250},
                                                      core::Vec2{0, 500}};

namespace {

// The 16-bit units of the UTF-8 sequence starting at s[i], and its byte length.
void NextChar(const std::string& s, std::size_t i, int& units, std::size_t& bytes) {
    // The first byte alone gives the length. A sequence cut short by the end of the string is
    // trimmed to the bytes left, so an offset never passes the end, and at least one byte is
    // consumed so the loops below always advance.
    const auto c = static_cast<unsigned char>(s[i]);
    bytes = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + bytes > s.size()) bytes = s.size() - i;
    // A four-byte sequence lies above U+FFFF and takes a surrogate pair in UTF-16, hence two
    // units.
    units = bytes == 4 ? 2 : 1;
}

// The byte offset after the first `units` 16-bit units; a character of two
// units that would be cut stays whole on the side it starts on when `keepWhole`
// (so it is left out of a cut and kept together by a line break).
std::size_t OffsetOfUnits(const std::string& s, int units, bool includeSplit) {
    std::size_t i = 0;
    int seen = 0;
    while (i < s.size() && seen < units) {
        int u;
        std::size_t b;
        NextChar(s, i, u, b);
        // With 10 units seen, a limit of 11 and an emoji next, the offset stops before the emoji
        // when includeSplit is false and lands after it, at 12 units, when it is true.
        if (seen + u > units && !includeSplit) break;
        seen += u;
        i += b;
    }
    return i;
}

int CountUnits(const std::string& s) {
    int n = 0;
    for (std::size_t i = 0; i < s.size();) {
        int u;
        std::size_t b;
        NextChar(s, i, u, b);
        n += u;
        i += b;
    }
    return n;
}

}  // namespace

TextBoxPanel::TextBoxPanel(std::function<void()> shown) : shown_(std::move(shown)) {}

// Defined here because the header only declares ui::TypingEffect, and unique_ptr needs the
// complete type to delete it.
TextBoxPanel::~TextBoxPanel() = default;

// ---------------------------------------------------------------- panel

void TextBoxPanel::Attach(RunUI::UI_RunPanel& view) {
    view_ = &view;
    ui::List* list = view.m_option->m_n3;
    list->itemRenderer =
        ui::Delegate<int, ui::Object*>::Method(this, &TextBoxPanel::OptionRenderer);
    list->AddListener(ui::Events::kClickItem,
                      ui::EventCallback::Method(this, &TextBoxPanel::OptionClicked));
    view.m_mini->m_title->SetEmojies(SingleData::Emojies);
    view.m_dialog->m_title->SetEmojies(SingleData::Emojies);
    // Pictures are added to the panel later; these two stay above them.
    view.m_option->SetSortingOrder(INT_MAX);
    view.m_dialog->SetSortingOrder(INT_MAX);
    view.m_dialog->m_title->AddListener(
        ui::Events::kClickLink, ui::EventCallback::Method(this, &TextBoxPanel::LinkClicked));
    // The effects work on this panel's text fields, so each Attach makes new ones and Detach drops
    // them.
    dialogueTyping_ = std::make_unique<ui::TypingEffect>(view.m_dialog->m_title);
    bubbleTyping_ = std::make_unique<ui::TypingEffect>(view.m_mini->m_title);
}

void TextBoxPanel::Detach() {
    dialogueTyping_.reset();
    bubbleTyping_.reset();
    view_ = nullptr;
}

int TextBoxPanel::Page() const {
    return view_ ? view_->m_c1->SelectedIndex() : 0;
}

// ---------------------------------------------------------------- showing

void TextBoxPanel::Show(TextBox box) {
    // Push is true only for a box that is alone in the queue; one queued behind another is drawn
    // later, by Confirm.
    if (boxes_.Push(std::move(box))) SwitchDialog();
}

void TextBoxPanel::SwitchDialog() {
    if (boxes_.Empty()) return;
    // 10 only has to exceed kCloseAfter: it tells WaitDialog that the countdown for this box has
    // not begun.
    timer_ = 10;
    if (shown_) shown_();
    const TextBox& box = boxes_.Front();
    if (view_) view_->m_c1->SetSelectedIndex(PageOf(box));
    if (const auto* bubble = std::get_if<BubbleBox>(&box))
        Mini(*bubble);
    else if (const auto* dialogue = std::get_if<DialogueBox>(&box))
        Dialog(*dialogue);
    else if (const auto* choice = std::get_if<ChoiceBox>(&box))
        Option(*choice);
    else
        InputD();
}

// Null for a choice list or number box, and for every box while detached, so callers test the
// result.
ui::TypingEffect* TextBoxPanel::TypingOf(const TextBox& box) const {
    if (std::holds_alternative<DialogueBox>(box)) return dialogueTyping_.get();
    if (std::holds_alternative<BubbleBox>(box)) return bubbleTyping_.get();
    return nullptr;
}

void TextBoxPanel::Mini(const BubbleBox& box) {
    if (!view_) return;
    RunUI::UI_MiniDialog& mini = *view_->m_mini;
    mini.m_title->SetText(Clamp(box.text));
    const float w = mini.Width(), h = mini.Height();
    float x;
    // A point in the right half of the panel gets the bubble on its left, otherwise on its right,
    // and m_n4 moves to the matching side. With a width of 200, a point at x 500 on a 720 wide
    // panel puts the bubble at x 300.
    if (box.at.x > view_->Width() / 2) {
        x = box.at.x - w;
        mini.m_n4->SetX(w - 23);
    } else {
        x = box.at.x < 0 ? 0 : box.at.x;
        mini.m_n4->SetX(0);
    }
    // The bubble sits 18 above its point, then is pushed back inside the panel: a point at y 100
    // with a height of 90 gives -8, which becomes 0.
    float y = box.at.y - (h + 18);
    if (y < 0)
        y = 0;
    else if (y + h > view_->Height())
        y = view_->Height() - h;
    mini.SetXY(x, y);
    // The text is set before typing starts. A speed of 3 gives an interval of 0.06; 0 or less
    // skips the effect and leaves the whole text showing.
    if (box.speed > 0 && bubbleTyping_->Start()) bubbleTyping_->PrintAll(box.speed * kTypeStep);
}

void TextBoxPanel::Dialog(const DialogueBox& box) {
    if (!view_) return;
    RunUI::UI_NormalDialog& dialog = *view_->m_dialog;
    dialog.m_n1->SetVisible(box.background);
    dialog.SetY(box.y);
    dialog.m_title->SetText(Parse(box.text));
    if (box.speed > 0 && dialogueTyping_->Start()) dialogueTyping_->PrintAll(box.speed * kTypeStep);
}

void TextBoxPanel::Option(const ChoiceBox& box) {
    if (!view_) return;
    ui::List& list = *view_->m_option->m_n3;
    // Three options make the list 240 high and its background 260.
    const float height = float(box.options.size()) * kOptionRow;
    list.SetSize(list.Width(), height);
    ui::Image& bg = *view_->m_option->m_n1;
    bg.SetSize(bg.Width(), height + 20);
    // The rows are filled by OptionRenderer, which reads the options from the queue's front box,
    // so this box must still be in front.
    list.SetNumItems(int(box.options.size()));
    if (!box.options.empty()) list.SetSelectedIndex(0);
}

void TextBoxPanel::OptionRenderer(int index, ui::Object* row) {
    const ChoiceBox* choice = boxes_.FrontAs<ChoiceBox>();
    if (!choice || !row) return;
    row->data = index;
    if (auto* item = dynamic_cast<RunUI::UI_OptionItem*>(row))
        item->m_title->SetText(CheckedGet(choice->options, index, std::string()));
}

void TextBoxPanel::OptionClicked(ui::EventContext&) {
    // The answer comes from the list's selection, which Confirm reads, not from the event.
    if (boxes_.FrontAs<ChoiceBox>()) Confirm();
}

void TextBoxPanel::InputD() {
    if (!view_) return;
    view_->m_input->m_title->SetText("");
    view_->m_input->m_title->RequestFocus();
}

void TextBoxPanel::LinkClicked(ui::EventContext& ctx) {
    // Game content names the address: only http and https are handed to the
    // browser (OpenUrl refuses and logs anything else).
    if (const auto* target = std::any_cast<std::string>(&ctx.data)) engine::OpenUrl(*target);
}

void TextBoxPanel::MoveChoice(InputType dir) {
    if (!view_) return;
    ui::List& list = *view_->m_option->m_n3;
    int next = list.SelectedIndex();
    if (dir == InputType::DOWN || dir == InputType::RIGHT) ++next;
    if (dir == InputType::UP || dir == InputType::LEFT) --next;
    // The selection stops at both ends instead of wrapping: in a list of three, moving down from
    // row 2 gives 3 and is ignored.
    if (next >= 0 && next < list.NumItems() && next != list.SelectedIndex()) {
        list.SetSelectedIndex(next);
        list.ScrollToView(next);
    }
}

// ---------------------------------------------------------------- closing

void TextBoxPanel::Confirm() {
    if (boxes_.Empty()) return;
    const TextBox& box = boxes_.Front();
    int answer = 0;
    // The first confirmation of a box still typing only completes its text; the box stays in front
    // and its callback has not run yet.
    if (ui::TypingEffect* effect = TypingOf(box)) {
        if (effect->IsTyping()) {
            effect->Cancel();
            return;
        }
    } else if (std::holds_alternative<ChoiceBox>(box)) {
        // A list without a selection reports a negative index, which is answered as row 0.
        answer = view_ ? std::max(0, view_->m_option->m_n3->SelectedIndex()) : 0;
    } else if (std::holds_alternative<NumberBox>(box)) {
        ui::TextInput* field = view_ ? view_->m_input->m_title : nullptr;
        const NumberEntry entry = ReadNumber(field ? field->Text() : std::string());
        // Both refusals return before Close, so the number box stays in front and its callback
        // waits for a usable entry.
        if (entry.verdict == NumberEntry::Verdict::NotANumber) {
            if (field) field->SetText("0");
            return;
        }
        if (entry.verdict == NumberEntry::Verdict::OutOfRange) {
            PopupManager::ShowMessage("超出可输入范围", true);
            return;
        }
        answer = entry.value;
    }
    // The callback runs inside Close, so a box it queues is already counted here and is drawn
    // next; page 0 shows only when the queue is empty.
    if (boxes_.Close(answer)) {
        SwitchDialog();
    } else if (view_) {
        view_->m_c1->SetSelectedIndex(0);
    }
}

void TextBoxPanel::Update(float frameTime) {
    // Only pages 1 and 2 close by themselves. While detached Page gives 0, so no countdown runs.
    switch (Page()) {
        case 1:
            if (!bubbleTyping_ || !bubbleTyping_->IsTyping()) WaitDialog(frameTime);
            break;
        case 2:
            if (!dialogueTyping_ || !dialogueTyping_->IsTyping()) WaitDialog(frameTime);
            break;
        default:
            break;
    }
}

void TextBoxPanel::WaitDialog(float frameTime) {
    // The first call after typing sets the timer to 1.3, later calls count it down, and the call
    // after it reaches 0 or less confirms. With a frame time of 0.5 it goes 1.3, 0.8, 0.3, -0.2,
    // then closes.
    if (timer_ > kCloseAfter)
        timer_ = kCloseAfter;
    else if (timer_ > 0)
        timer_ -= frameTime;
    else
        Confirm();
}

// ---------------------------------------------------------------- report

std::string TextBoxPanel::FrontText() const {
    if (boxes_.Empty()) return {};
    const TextBox& box = boxes_.Front();
    std::string text;
    if (const auto* choice = std::get_if<ChoiceBox>(&box)) {
        for (std::size_t i = 0; i < choice->options.size(); ++i)
            text += (i ? "|" : "") + choice->options[i];
    } else if (std::holds_alternative<BubbleBox>(box)) {
        text = view_ ? view_->m_mini->m_title->Text() : "";
    } else if (std::holds_alternative<DialogueBox>(box)) {
        text = view_ ? view_->m_dialog->m_title->Text() : "";
    }
    int shown = -1;
    const ui::TypingEffect* effect = TypingOf(box);
    if (effect && effect->IsTyping()) shown = effect->Shown();
    // Two options "Yes" and "No" with one more box waiting give "choice Yes|No 2"; a dialogue box
    // still typing adds " typing " and the count before the queue's length.
    return std::string(KindOf(box)) + " " + text +
           (shown >= 0 ? " typing " + std::to_string(shown) : "") + " " +
           std::to_string(boxes_.Size());
}

void TextBoxPanel::Report(RunHud::Shown& shown) const {
    if (!boxes_.Empty()) {
        // The content is the text as queued, with "[vN]" unreplaced, whereas FrontText reads the
        // text set on the panel.
        shown.boxType = PageOf(boxes_.Front());
        shown.boxContent = ContentOf(boxes_.Front());
    }
    if (view_) shown.numberField = view_->m_input->m_title->Text();
}

// ---------------------------------------------------------------- text

float TextBoxPanel::DialogueY(int position) {
    const auto& places = Config::isLand ? PosL : POSITION;
    // Position 1 gives 250 in landscape and 400 otherwise.
    return CheckedGet(places, position, places[0]).y;
}

std::string TextBoxPanel::Parse(const std::string& text) {
    std::string out = text;
    std::size_t p = 0;
    const ArchiveModel* save = SingleData::archve.get();
    while (true) {
        const std::size_t open = out.find('[', p);
        if (open == std::string::npos) break;
        const std::size_t close = out.find(']', open);
        if (close == std::string::npos) break;
        const std::string inner = out.substr(open + 1, close - open - 1);
        bool replaced = false;
        if (!inner.empty() && (inner[0] == 'v' || inner[0] == 'V') && save) {
            int n = 0;
            const char* b = inner.data() + 1;
            const char* e = inner.data() + inner.size();
            auto [end, ec] = std::from_chars(b, e, n);
            // References count from 1; 0 and below name nothing (nor wrap around).
            if (ec == std::errc() && end == e && b != e && n >= 1) {
                // "[v3]" reads variables[2], so with 50 stored there "Gold [v3]" becomes "Gold
                // 50". An index past the stored variables leaves the reference as written.
                if (const int* value = CheckedAt(save->variables, n - 1)) {
                    out.replace(open, close - open + 1, std::to_string(*value));
                    p = open;
                    replaced = true;
                }
            }
        }
        // Stepping past just the opening bracket lets a reference inside other brackets still be
        // found: "[[v3]" becomes "[50".
        if (!replaced) p = open + 1;
    }
    return out;
}

std::string TextBoxPanel::Clamp(const std::string& text) {
    // Variables are replaced first, so the length limits count their values and not the
    // references.
    std::string s = Parse(text);
    if (CountUnits(s) > kBubbleChars) s.resize(OffsetOfUnits(s, kBubbleChars, false));
    if (CountUnits(s) >= kBubbleLine + 1) {
        // A character of two units at the break goes whole onto the first line.
        const std::size_t at = OffsetOfUnits(s, kBubbleLine, true);
        // No break is added when nothing would follow it, as with ten plain characters and a final
        // emoji.
        if (at < s.size()) s.insert(at, "\n");
    }
    return s;
}
