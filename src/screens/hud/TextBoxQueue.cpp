/*
 * Sorts text boxes by kind, checks what was typed in a number box and closes boxes in the order
 * they were queued. PageOf, KindOf and ContentOf describe a box without changing it. Push and
 * Close each return whether the caller now has a box to draw, since the queue itself draws
 * nothing.
 */
#include "screens/hud/TextBoxQueue.h"

#include <charconv>

#include "screens/ScreenCommon.h"

namespace {
// Merges the lambdas into one visitor with an overload per box type; a type added to TextBox
// without its own lambda fails to compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
}  // namespace

int PageOf(const TextBox& box) {
    return std::visit(Overloaded{
                          [](const BubbleBox& b) { return b.waits ? 3 : 1; },
                          [](const DialogueBox& d) { return d.waits ? 4 : 2; },
                          [](const ChoiceBox&) { return 5; },
                          [](const NumberBox&) { return 6; },
                      },
                      box);
}

const char* KindOf(const TextBox& box) {
    // The names follow the order of the types in TextBox: a ChoiceBox has index 2 and gives
    // "choice". Reordering one means reordering the other.
    static constexpr const char* kKinds[] = {"bubble", "dialog", "choice", "number"};
    return kKinds[box.index()];
}

std::vector<std::string> ContentOf(const TextBox& box) {
    return std::visit(
        Overloaded{
            [](const BubbleBox& b) { return std::vector<std::string>{b.text}; },
            [](const DialogueBox& d) {
                return std::vector<std::string>{d.text, d.background ? "true" : "false"};
            },
            [](const ChoiceBox& c) { return c.options; },
            [](const NumberBox&) { return std::vector<std::string>{}; },
        },
        box);
}

bool ClosesByItself(const TextBox& box) {
    const int page = PageOf(box);
    return page == 1 || page == 2;
}

NumberEntry ReadNumber(std::string_view field) {
    NumberEntry entry;
    // The entry starts as NotANumber, so this return refuses the field.
    if (!screens::IsDecimalInteger(field)) return entry;
    const char* b = field.data();
    const char* e = b + field.size();
    // std::from_chars accepts a leading minus but not a plus, so "+42" is read from the 4.
    if (*b == '+') ++b;
    long long number = 0;
    // "1000000000" fits a long long and is refused by the comparison; a number too long even for
    // that is caught by the error code.
    const auto ec = std::from_chars(b, e, number).ec;
    // Out of the range of a variable either way: refused like a number too big.
    if (ec == std::errc::result_out_of_range || number > kMaxEnteredNumber ||
        number < -kMaxEnteredNumber) {
        entry.verdict = NumberEntry::Verdict::OutOfRange;
        return entry;
    }
    entry.verdict = NumberEntry::Verdict::Number;
    entry.value = static_cast<int>(number);
    return entry;
}

bool TextBoxQueue::Push(TextBox box) {
    boxes_.push_back(std::move(box));
    // While a callback runs inside Close its box still counts, so a box pushed from there gives
    // false and is shown by whoever called Close.
    return boxes_.size() == 1;
}

bool TextBoxQueue::Close(int answer) {
    if (boxes_.empty()) return false;
    // The callback may queue boxes (a deque keeps the front where it is) but
    // must not outlive its own box's removal: it runs from a copy.
    std::visit(Overloaded{
                   [](const BubbleBox& b) {
                       if (auto closed = b.closed) closed();
                   },
                   [](const DialogueBox& d) {
                       if (auto closed = d.closed) closed();
                   },
                   [answer](const ChoiceBox& c) {
                       if (auto picked = c.picked) picked(answer);
                   },
                   [answer](const NumberBox& n) {
                       if (auto entered = n.entered) entered(answer);
                   },
               },
               boxes_.front());
    if (!boxes_.empty()) boxes_.pop_front();
    return !boxes_.empty();
}
