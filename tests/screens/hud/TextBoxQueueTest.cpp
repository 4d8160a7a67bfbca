// The HUD's text-box queue without a panel: the order boxes show and close in,
// what each box reports, a choice's answer and what the number box accepts.
#include "screens/hud/TextBoxQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Push returns true only when the new box becomes the front one, and Close returns true while
// another box is left to show. During the first Close the queue grows to first, choice and late,
// then it shrinks by one box per Close until it is empty.
TEST(TextBoxQueue, BoxesCloseInTheOrderQueuedAndACallbackQueuesBehindTheFront) {
    TextBoxQueue queue;
    std::vector<std::string> closed;
    EXPECT_TRUE(
        queue.Push(DialogueBox{0, "first", true, 0, true,
                               [&] {
                                   closed.push_back("first");
                                   // Queued while the first still shows: it goes last.
                                   EXPECT_FALSE(queue.Push(BubbleBox{
                                       {}, "late", 0, false, [&] { closed.push_back("late"); }}));
                                   // The box being closed still counts while its callback runs, so
                                   // first, choice and late make three. That is also why the Push
                                   // above returns false.
                                   EXPECT_EQ(queue.Size(), 3u);
                               }}))
        << "the first box shows at once";
    EXPECT_FALSE(queue.Push(
        ChoiceBox{{"a", "b"}, [&](int row) { closed.push_back("choice " + std::to_string(row)); }}))
        << "the second waits";
    ASSERT_NE(queue.FrontAs<DialogueBox>(), nullptr);
    EXPECT_EQ(queue.FrontAs<ChoiceBox>(), nullptr);

    EXPECT_TRUE(queue.Close());
    ASSERT_NE(queue.FrontAs<ChoiceBox>(), nullptr);
    EXPECT_TRUE(queue.Close(1));
    ASSERT_NE(queue.FrontAs<BubbleBox>(), nullptr);
    EXPECT_FALSE(queue.Close()) << "the last box leaves the queue empty";
    EXPECT_TRUE(queue.Empty());
    EXPECT_FALSE(queue.Close()) << "nothing to close";
    EXPECT_EQ(closed, (std::vector<std::string>{"first", "choice 1", "late"}));
}

TEST(TextBoxQueue, TheAnswerReachesTheBoxThatAskedAndBoxesWithoutACallbackClose) {
    struct Case {
        const char* what;
        int answer;
        int expected;  // what the callback got
    } cases[] = {
        {"the first row", 0, 0},
        {"the third row", 2, 2},
        {"a number", -4321, -4321},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextBoxQueue queue;
        // No case expects -1, so a callback that is never called shows up as a mismatch.
        int got = -1;
        // Choice rows start at 0, so the one negative answer belongs to the number box.
        const bool number = c.answer < 0;
        if (number)
            queue.Push(NumberBox{[&](int n) { got = n; }});
        else
            queue.Push(ChoiceBox{{"a", "b", "c"}, [&](int row) { got = row; }});
        // The box waiting behind makes the first Close return true, and its null callback covers
        // closing a box that has nobody to answer.
        queue.Push(ChoiceBox{{"x"}, nullptr});
        EXPECT_TRUE(queue.Close(c.answer));
        EXPECT_EQ(got, c.expected);
        EXPECT_FALSE(queue.Close(0)) << "a box without a callback still closes";
    }
}

// The flag just before the callback moves a bubble from page 1 to 3 and a dialogue from page 2 to
// 4, and boxes on the later pages don't close by themselves. A dialogue's content carries its
// other flag as the text "true" or "false".
TEST(TextBoxQueue, EachKindShowsOnItsPageAndReportsWhatItWasGiven) {
    struct Case {
        TextBox box;
        int page;
        const char* kind;
        std::vector<std::string> content;
        bool closesByItself;
    } cases[] = {
        {BubbleBox{{1, 2}, "hi", 0, false, nullptr}, 1, "bubble", {"hi"}, true},
        {BubbleBox{{1, 2}, "hi", 3, true, nullptr}, 3, "bubble", {"hi"}, false},
        {DialogueBox{10, "line", true, 0, false, nullptr}, 2, "dialog", {"line", "true"}, true},
        {DialogueBox{10, "line", false, 2, true, nullptr}, 4, "dialog", {"line", "false"}, false},
        {ChoiceBox{{"Yes", "No"}, nullptr}, 5, "choice", {"Yes", "No"}, false},
        {NumberBox{nullptr}, 6, "number", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " on page " + std::to_string(c.page));
        EXPECT_EQ(PageOf(c.box), c.page);
        EXPECT_STREQ(KindOf(c.box), c.kind);
        EXPECT_EQ(ContentOf(c.box), c.content);
        EXPECT_EQ(ClosesByItself(c.box), c.closesByItself);
    }
}

// Accepted is one optional sign and then digits alone, up to 999999999 either way. Well-formed
// input that is too large, even past what an int holds, is OutOfRange rather than NotANumber.
// Leading zeros are allowed and don't mean octal: 007 is 7.
TEST(TextBoxQueue, TheNumberBoxTakesIntegersAVariableCanHold) {
    using V = NumberEntry::Verdict;
    struct Case {
        const char* field;
        V verdict;
        int value;
    } cases[] = {
        {"42", V::Number, 42},
        {"+7", V::Number, 7},
        {"-15", V::Number, -15},
        {"007", V::Number, 7},
        {"0", V::Number, 0},
        {"999999999", V::Number, 999999999},
        {"-999999999", V::Number, -999999999},
        {"1000000000", V::OutOfRange, 0},
        {"-1000000000", V::OutOfRange, 0},
        {"99999999999999999999999", V::OutOfRange, 0},
        {"", V::NotANumber, 0},
        {"+", V::NotANumber, 0},
        {"abc", V::NotANumber, 0},
        {"1.5", V::NotANumber, 0},
        {" 1", V::NotANumber, 0},
        {"1 ", V::NotANumber, 0},
        {"--1", V::NotANumber, 0},
        {"0x10", V::NotANumber, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.field + "\"");
        const NumberEntry entry = ReadNumber(c.field);
        EXPECT_EQ(entry.verdict, c.verdict);
        // The value counts only with the Number verdict; the zeros in the other rows are never
        // compared.
        if (c.verdict == V::Number) EXPECT_EQ(entry.value, c.value);
    }
}

}  // namespace
