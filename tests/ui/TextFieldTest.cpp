/*
 * Checks how text is measured, wrapped, revealed and edited. Layout is read back through GetLayout
 * right after a text or format change, without running a frame. The typing effect is stepped by
 * hand with Print or by the timers through Frames, and it holds a field it does not own. The
 * editable input gets its keys as events sent to the root, so a tap must give it the focus first.
 */
#include "ui/TextField.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/Image.h"

using namespace ui;

namespace {

class TextFieldTest : public uitest::UiTest {
  protected:
    // Leaves position and touch id at their defaults, because keys and text go to the focused
    // input and not to a point on the screen.
    static ui::InputEvent Key(InputEvent::Type t, int key = 0, std::string text = {}) {
        ui::InputEvent e;
        e.type = t;
        e.key = key;
        e.text = std::move(text);
        return e;
    }
    // A package with one emoji picture, so the code point table has something to show.
    void LoadGallery() { ASSERT_TRUE(Package::AddPackage(uitest::FixturePath("ui/Gallery"))); }
    // Maps code points to items of the Gallery package, so the tests call LoadGallery before they
    // use the table.
    std::shared_ptr<const RichText::EmojiTable> Emojies() {
        return std::make_shared<RichText::EmojiTable>(RichText::EmojiTable{
            {0x1F600, "ui://ga11ery0e1f600"}, {0x1F62E, "ui://ga11ery0e1f62e"}});
    }
};

TEST_F(TextFieldTest, MeasurementIsKnownAsSoonAsTheTextIsSet) {
    auto t = std::make_shared<TextField>();
    t->SetFontSize(24);
    t->SetText("Hello");
    float w5 = t->Width();
    EXPECT_GT(w5, 30);
    EXPECT_GT(t->Height(), 20);
    t->SetText("Hello Hello");
    // Two words and a space should come to a little over twice the width; 1.8 leaves room for
    // rounding.
    EXPECT_GT(t->Width(), w5 * 1.8f);
    t->SetFontSize(48);
    EXPECT_GT(t->Height(), 45);
    t->SetText("你好");  // the CJK font covers it
    // Glyphs are counted per character, not per byte: this text is six bytes in UTF-8.
    EXPECT_EQ(t->GetLayout().glyphs.size(), 2u);
    EXPECT_TRUE(t->GetLayout().glyphs[0].visible);
}

TEST_F(TextFieldTest, FontsByFamilyFileOrNameFallBackToTheDefault) {
    auto measure = [](const std::string& font) {
        auto t = std::make_shared<TextField>();
        TextFormat f;
        f.size = 30;
        f.font = font;
        t->SetFormat(f);
        t->SetText("Width of this line");
        return t->Width();
    };
    float byDefault = measure("");
    // Exact float equality is fair here, since the same font, size and text must give the same
    // layout.
    EXPECT_EQ(measure("No Such Family 腾祥"), byDefault);  // missing: the default font
    float mono = measure("DejaVu Sans Mono");
    if (mono > 0) EXPECT_NE(mono, byDefault);  // an installed family is used
}

TEST_F(TextFieldTest, WrapsToItsWidthAndBreaksBetweenCjkCharacters) {
    auto t = std::make_shared<TextField>();
    t->SetAutoSize(AutoSize::Height);
    // The height of 10 is only a start value. With automatic height the width of 200 is kept and
    // the height is replaced by that of the laid-out text.
    t->SetSize(200, 10);
    t->SetFontSize(24);
    t->SetText("one two three four five six seven");
    EXPECT_GT(t->GetLayout().lines.size(), 1u);
    // Half a pixel of slack allows for rounding in the glyph advances.
    for (auto& l : t->GetLayout().lines) EXPECT_LE(l.width, 200.5f);
    EXPECT_EQ(t->Height(), std::ceil(t->GetLayout().height));
    t->SetText("这是一个很长的中文句子没有空格也要换行");
    EXPECT_GT(t->GetLayout().lines.size(), 1u);
    for (auto& l : t->GetLayout().lines) EXPECT_LE(l.width, 200.5f);
    // The text is still wider than 200, so a single line shows that wrapping is off and not merely
    // unneeded.
    t->SetSingleLine(true);
    EXPECT_EQ(t->GetLayout().lines.size(), 1u);
}

TEST_F(TextFieldTest, RichTextShowsEmojiImagesAndReportsLinkClicks) {
    LoadGallery();
    auto r = std::make_shared<RichText>();
    r->SetAutoSize(AutoSize::Both);
    r->SetFontSize(30);
    r->SetEmojies(Emojies());
    r->SetText("Go [url=help]there[/url] 😀!");
    int images = 0;
    // isImage adds as 0 or 1, so the sum is the number of picture glyphs.
    for (auto& g : r->GetLayout().glyphs) images += g.isImage;
    EXPECT_EQ(images, 1);
    ASSERT_EQ(r->Links().size(), 1u);
    // The link takes the default link colour.
    bool coloured = false;
    // A glyph's link is an index into Links(), so 0 names the one link in this text.
    for (auto& g : r->GetLayout().glyphs)
        if (g.link == 0) coloured = g.color == RichText::defaultLinkColor;
    EXPECT_TRUE(coloured);

    root().NormalLayer()->AddChild(r);
    std::string target;
    r->AddListener(Events::kClickLink,
                   [&](EventContext& c) { target = std::any_cast<std::string>(c.data); });
    const LaidGlyph* linkGlyph = nullptr;
    for (auto& g : r->GetLayout().glyphs)
        if (g.link == 0 && g.visible) linkGlyph = &g;
    ASSERT_NE(linkGlyph, nullptr);
    // The field sits at the layer's origin and the scale is 1, so glyph coordinates can be used as
    // screen coordinates. The few added pixels move the tap off the glyph's corner.
    Tap(linkGlyph->dst.x + 2, linkGlyph->dst.y + 4);
    EXPECT_EQ(target, "help");
    // Emptied first, or the "help" of the earlier tap would hide whether this tap sent anything.
    target.clear();
    Tap(2, 10);  // "Go": no link
    EXPECT_EQ(target, "");
}

TEST_F(TextFieldTest, TypingRevealsAGlyphAStepAndAnEmojiAsOneStep) {
    LoadGallery();
    auto r = std::make_shared<RichText>();
    r->SetEmojies(Emojies());
    r->SetText("ab😀c");
    TypingEffect typing(r.get());
    // Start counts the steps and hides the text, so the text and the emoji table must be set
    // before it.
    ASSERT_TRUE(typing.Start());
    EXPECT_EQ(typing.Total(), 4);  // a, b, the emoji, c
    EXPECT_TRUE(typing.IsTyping());
    EXPECT_EQ(r->RevealCount(), 0);
    typing.Print();
    typing.Print();
    EXPECT_EQ(r->RevealCount(), 2);
    typing.Print();  // the emoji in one step
    EXPECT_EQ(r->RevealCount(), 3);
    EXPECT_TRUE(r->GetLayout().glyphs[2].isImage);
    // The fourth step shows the last glyph, and Print reports at once that nothing is left. The
    // reveal count then goes from 3 to -1, which means no limit, rather than to 4.
    EXPECT_FALSE(typing.Print());
    EXPECT_FALSE(typing.IsTyping());
    EXPECT_EQ(r->RevealCount(), -1);  // all shown
}

TEST_F(TextFieldTest, PrintAllRunsOnTheTimersAndCancelShowsEverything) {
    auto t = std::make_shared<TextField>();
    t->SetText("abcdef");
    TypingEffect typing(t.get());
    typing.Start();
    typing.PrintAll(0.05f);
    // Three updates of one interval each show three of the six glyphs; the next three finish the
    // text.
    Frames(3, 0.05f);
    EXPECT_EQ(t->RevealCount(), 3);  // one glyph each interval
    Frames(3, 0.05f);
    EXPECT_FALSE(typing.IsTyping());
    typing.Start();
    // Start has just hidden the text again, so a cancel must lift the limit instead of leaving the
    // field blank.
    typing.Cancel();
    EXPECT_EQ(t->RevealCount(), -1);
}

// A box closed while its text is still typing: the effect stops, it never
// touches the field again.
TEST_F(TextFieldTest, TypingStopsWhenItsFieldIsDisposedOrGone) {
    auto disposed = std::make_shared<TextField>();
    disposed->SetText("abcdef");
    TypingEffect first(disposed.get());
    first.Start();
    first.PrintAll(0.05f);
    Frames(2, 0.05f);
    // The object still exists here because the test holds it; the effect has to notice the
    // disposal itself. The second half covers the other case, where the memory is gone.
    disposed->Dispose();
    Frames(2, 0.05f);
    EXPECT_FALSE(first.IsTyping());

    auto gone = std::make_shared<TextField>();
    gone->SetText("abcdef");
    TypingEffect second(gone.get());
    second.Start();
    second.PrintAll(0.05f);
    Frames(1, 0.05f);
    // Drops the only reference while the timer is still due, so the next frames run with no field
    // behind the effect.
    gone.reset();
    Frames(3, 0.05f);  // a use after free here is what the sanitizer build catches
    EXPECT_FALSE(second.IsTyping());
    EXPECT_FALSE(second.Print());
    second.Cancel();
}

TEST_F(TextFieldTest, InputTakesTextCompositionBackspaceAndSubmit) {
    auto in = std::make_shared<TextInput>();
    in->SetSize(300, 40);
    in->SetSingleLine(true);
    root().NormalLayer()->AddChild(in);
    int changes = 0, submits = 0;
    in->AddListener(Events::kChanged, [&](EventContext&) { ++changes; });
    in->AddListener(Events::kSubmit, [&](EventContext&) { ++submits; });
    Tap(10, 10);
    // Stops the test if the tap gave no focus, since the keys below would then go nowhere.
    ASSERT_TRUE(in->Focused());
    root().HandleInput(Key(InputEvent::Type::Text, 0, "Hé"));
    // Composing text is kept apart from Text() and counts as no change. The next committed text
    // replaces it.
    root().HandleInput(Key(InputEvent::Type::Composition, 0, "ni"));
    EXPECT_EQ(in->Text(), "Hé");
    EXPECT_EQ(in->Composition(), "ni");
    root().HandleInput(Key(InputEvent::Type::Text, 0, "你"));
    EXPECT_EQ(in->Text(), "Hé你");
    EXPECT_EQ(in->Composition(), "");
    root().HandleInput(Key(InputEvent::Type::KeyDown, SDLK_BACKSPACE));
    root().HandleInput(
        Key(InputEvent::Type::KeyDown, SDLK_BACKSPACE));  // a whole multi-byte character
    EXPECT_EQ(in->Text(), "H");
    root().HandleInput(Key(InputEvent::Type::KeyDown, SDLK_RETURN));
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(in->Text(), "H");  // a single-line input takes no line break
    EXPECT_EQ(changes, 4);       // two texts, two deletions
    in->maxLength = 3;
    // Only two characters still fit after "H", so the input is cut to "12" rather than refused as
    // a whole.
    root().HandleInput(Key(InputEvent::Type::Text, 0, "12345"));
    EXPECT_EQ(in->Text(), "H12");
}

TEST_F(TextFieldTest, CaretMovesAndEditsInTheMiddle) {
    auto in = std::make_shared<TextInput>();
    in->SetSize(400, 40);
    in->SetSingleLine(true);
    root().NormalLayer()->AddChild(in);
    in->SetText("ac");
    Tap(2, 10);  // before the first letter
    EXPECT_EQ(in->Caret(), 0u);
    // The caret goes from 0 to 1, between the two letters, so the typed "b" lands in the middle.
    root().HandleInput(Key(InputEvent::Type::KeyDown, SDLK_RIGHT));
    root().HandleInput(Key(InputEvent::Type::Text, 0, "b"));
    EXPECT_EQ(in->Text(), "abc");
    root().HandleInput(Key(InputEvent::Type::KeyDown, SDLK_END));
    root().HandleInput(Key(InputEvent::Type::Text, 0, "好"));
    root().HandleInput(Key(InputEvent::Type::KeyDown, SDLK_LEFT));  // over the whole character
    // Delete works forward from the caret. After the step left it removes the character just
    // passed, which shows that the step crossed all its bytes.
    root().HandleInput(Key(InputEvent::Type::KeyDown, SDLK_DELETE));
    EXPECT_EQ(in->Text(), "abc");
    root().HandleInput(Key(InputEvent::Type::KeyDown, SDLK_HOME));
    root().HandleInput(Key(InputEvent::Type::KeyDown, SDLK_DELETE));
    EXPECT_EQ(in->Text(), "bc");
    root().HandleInput(Key(InputEvent::Type::Composition, 0, "x"));
    // Two glyphs of "bc" and one being composed, although Text() does not hold the last.
    EXPECT_EQ(in->GetLayout().glyphs.size(), 3u);  // composing text shows at the caret
    Tap(395, 10);                                  // past the end
    // Compared with the current size, so the check holds whatever the tap does with the composing
    // "x".
    EXPECT_EQ(in->Caret(), in->Text().size());
}

TEST_F(TextFieldTest, FocusOutFiresOnceAndTheKeyboardFollowsFocus) {
    auto in = std::make_shared<TextInput>();
    in->SetSize(300, 40);
    root().NormalLayer()->AddChild(in);
    std::vector<bool> keyboard;
    // Records only the open flag, so the list shows how often the keyboard was called as well as
    // in which order.
    root().keyboard = [&](bool open, const std::string&, bool, int) { keyboard.push_back(open); };
    int focusOuts = 0;
    in->AddListener(Events::kFocusOut, [&](EventContext&) { ++focusOuts; });
    Tap(10, 10);
    Tap(10, 10);  // touching it again keeps the focus
    Tap(600, 900);
    Tap(650, 1000);  // already unfocused
    EXPECT_EQ(focusOuts, 1);
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
    Tap(10, 10);
    in->RemoveFromParent();  // leaving the stage takes the focus away once
    EXPECT_EQ(focusOuts, 2);
    EXPECT_EQ(root().Focus(), nullptr);
}

TEST_F(TextFieldTest, KeyboardInputOffMeansATouchDoesNotFocus) {
    auto in = std::make_shared<TextInput>();
    in->SetSize(300, 40);
    // The flag is read when a touch arrives: setting it back below makes the same input take the
    // focus at the next tap.
    in->keyboardInput = false;
    root().NormalLayer()->AddChild(in);
    Tap(10, 10);
    EXPECT_FALSE(in->Focused());
    in->keyboardInput = true;
    Tap(10, 10);
    EXPECT_TRUE(in->Focused());
}

}  // namespace
