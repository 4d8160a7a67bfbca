#pragma once
// Texts: a text field (single or multi-line, wrapping, autosize), rich text
// (colours, bold, sizes, inline emoji images, clickable links), a text input
// (editing, focus, submit, soft keyboard, IME composition) and the typing
// effect that reveals a laid-out text a glyph at a time.
#include <map>
#include <string>
#include <vector>

#include "ui/Object.h"
#include "ui/Text.h"

namespace ui {

enum class AutoSize { None, Both, Height, Shrink };

class TextField : public Object {
  public:
    TextField();
    std::string Text() const override { return text_; }
    void SetText(const std::string& t) override;
    const TextFormat& Format() const { return format_; }
    void SetFormat(const TextFormat& f);
    void SetFontSize(int s);
    void SetTextColor(ui::Color32 c);
    void SetBold(bool b);
    void SetAlign(AlignH h, AlignV v = AlignV::Top);
    bool SingleLine() const { return singleLine_; }
    void SetSingleLine(bool s);
    AutoSize GetAutoSize() const { return autoSize_; }
    void SetAutoSize(AutoSize a);
    // Size of the laid-out text; known as soon as the text is set.
    float TextWidth() {
        EnsureLayout();
        return layout_.width;
    }
    float TextHeight() {
        EnsureLayout();
        return layout_.height;
    }
    const TextLayout& GetLayout() {
        EnsureLayout();
        return layout_;
    }
    // Draw only the first n reveal units (-1: all). The typing effect uses it.
    void SetRevealCount(int n) { reveal_ = n; }
    int RevealCount() const { return reveal_; }

    std::optional<ui::Color32> GetColor() const override { return format_.color; }
    void SetColor(ui::Color32 c) override { SetTextColor(c); }
    void Draw(DrawList& list, const Affine& m, float alpha) override;
    Object* HitTest(Vec2 local) override;
    const char* KindName() const override { return "text"; }
    void HandleSizeChanged() override;
    void SetupFromLayout(const ObjectLayout& layout) override;

  protected:
    virtual std::vector<TextRun> BuildRuns();
    virtual std::string DisplayText() const { return text_; }
    void Invalidate();
    void EnsureLayout();
    Vec2 LayoutOffset() const;
    void DrawLayout(DrawList& list, const Affine& m, float alpha, int reveal);

    std::string text_;
    TextFormat format_;
    bool singleLine_ = false;
    AutoSize autoSize_ = AutoSize::Both;
    TextLayout layout_;
    bool dirty_ = true;
    bool updatingSize_ = false;
    int reveal_ = -1;
    float shrinkScale_ = 1;
};

// Rich text markup: [color=#rrggbb]..[/color], [b]..[/b], [i]..[/i],
// [size=n]..[/size], [u]..[/u], [url=target]..[/url], [img]item url[/img].
// Code points found in the emoji table show as their images.
class RichText : public TextField {
  public:
    using EmojiTable = std::map<std::uint32_t, std::string>;  // code point -> item URL
    void SetEmojies(std::shared_ptr<const EmojiTable> table);
    const std::shared_ptr<const EmojiTable>& Emojies() const { return emojies_; }
    // The colour of link texts that set none.
    static ui::Color32 defaultLinkColor;
    bool ubbEnabled = true;
    const std::vector<std::string>& Links() const { return links_; }
    const char* KindName() const override { return "richtext"; }
    Object* HitTest(Vec2 local) override;
    // The link under a point of this object, or null.
    const std::string* LinkAt(Vec2 local);

    RichText();

  protected:
    std::vector<TextRun> BuildRuns() override;

  private:
    void OnClickSelf(EventContext& ctx);
    std::shared_ptr<const EmojiTable> emojies_;
    std::vector<std::string> links_;
};

class TextInput : public RichText {
  public:
    TextInput();
    ~TextInput() override;
    bool editable = true;
    int maxLength = 0;  // code points; 0: no limit
    std::string promptText;
    bool password = false;
    // Whether touching the input opens the keyboard by itself.
    bool keyboardInput = true;
    int keyboardType = 0;

    void RequestFocus();
    bool Focused() const;
    // Opens or closes the soft keyboard on the current text.
    void OpenKeyboard();
    void CloseKeyboard();
    const std::string& Composition() const { return composition_; }
    // The caret: a byte index into the text at a character boundary.
    std::size_t Caret() const { return caret_; }
    void SetCaret(std::size_t byteIndex);
    void SetText(const std::string& t) override;

    const char* KindName() const override { return "input"; }
    Object* HitTest(Vec2 local) override { return Object::HitTest(local); }
    void Draw(DrawList& list, const Affine& m, float alpha) override;

  protected:
    std::string DisplayText() const override;
    std::vector<TextRun> BuildRuns() override;

  private:
    void OnTouchBegin(EventContext& ctx);
    void OnFocusIn(EventContext& ctx);
    void OnFocusOut(EventContext& ctx);
    void OnKey(EventContext& ctx);
    void Insert(const std::string& s);
    void Replace(std::size_t from, std::size_t to, const std::string& with);
    Vec2 CaretPosition(std::size_t byteIndex, float* lineHeight);
    void PlaceCaretAt(Vec2 local);
    std::string composition_;
    std::size_t caret_ = 0;
    bool keyboardOpen_ = false;
};

// Reveals a text field's laid-out text one unit a step (an emoji counts as
// one); the text is laid out once at Start.
class TypingEffect {
  public:
    explicit TypingEffect(TextField* field);
    ~TypingEffect();
    // Lays out and hides everything; true when there is anything to reveal.
    bool Start();
    // Shows one more unit; false when all is shown.
    bool Print();
    // Reveals one unit every `interval` seconds through the UI timers.
    void PrintAll(float interval);
    // Shows everything at once and stops.
    void Cancel();
    bool IsTyping() const { return typing_; }
    int Shown() const { return shown_; }
    int Total() const { return total_; }

  private:
    void Step(const std::any&);
    // The field, or null once it is disposed or gone (a box closed mid-typing):
    // the effect then stops instead of touching it.
    TextField* Field();
    TextField* field_;
    std::weak_ptr<Object> life_;
    bool tracked_ = false;
    int shown_ = 0, total_ = 0;
    bool typing_ = false;
};

}  // namespace ui
