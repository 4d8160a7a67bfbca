/*
 * Lays out, draws and edits text. A change that affects measurement goes through Invalidate, which
 * at once builds runs with the virtual BuildRuns, lays them out through Fonts and may resize the
 * object; drawing, link lookup and reveal then read the kept layout_. RichText turns markup into
 * formatted runs with link indices, TextInput feeds masked or composed text down the same path,
 * and TypingEffect limits how many glyphs DrawLayout emits. Carets and edits are byte offsets into
 * text_, while reveal counts are glyph counts.
 */
#include "ui/TextField.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>

#include "ui/Image.h"
#include "ui/Package.h"
#include "ui/Root.h"
#include "ui/Timers.h"

namespace ui {

// ---------------------------------------------------------------- TextField

TextField::TextField() {
    // Plain text takes no touches; RichText and TextInput turn this back on in their constructors.
    touchable_ = false;
}

void TextField::SetText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    Invalidate();
    UpdateGear(GearKind::Text);
}

void TextField::SetFormat(const TextFormat& f) {
    format_ = f;
    Invalidate();
}
void TextField::SetFontSize(int s) {
    format_.size = std::clamp(s, 1, 512);
    Invalidate();
}
void TextField::SetTextColor(ui::Color32 c) {
    if (c == format_.color) return;
    format_.color = c;
    Invalidate();
    UpdateGear(GearKind::Color);
}
void TextField::SetBold(bool b) {
    format_.bold = b;
    Invalidate();
}
// No relayout here: DrawLayout shifts each line sideways and LayoutOffset moves the block down,
// both at draw time.
void TextField::SetAlign(AlignH h, AlignV v) {
    format_.align = h;
    format_.valign = v;
}
void TextField::SetSingleLine(bool s) {
    singleLine_ = s;
    Invalidate();
}
void TextField::SetAutoSize(AutoSize a) {
    autoSize_ = a;
    Invalidate();
}

// When this returns, layout_, shrinkScale_ and an autosized field's size match the new state.
// BuildRuns and DisplayText are virtual, so whatever they read, such as composition_, must be set
// before the call.
void TextField::Invalidate() {
    dirty_ = true;
    EnsureLayout();  // measurement is synchronous
}

std::vector<TextRun> TextField::BuildRuns() {
    TextRun r;
    r.text = DisplayText();
    r.format = format_;
    return {r};
}

void TextField::EnsureLayout() {
    if (!dirty_) return;
    // Cleared before the work, so a nested EnsureLayout returns at once instead of recursing.
    dirty_ = false;
    // Both takes its width from the text, so the current width must not wrap it; 0 is passed
    // instead.
    float wrapWidth = (autoSize_ == AutoSize::Both || singleLine_) ? 0 : w_;
    auto runs = BuildRuns();
    layout_ = Fonts::Inst().Layout(runs, wrapWidth, singleLine_);
    shrinkScale_ = 1;
    // Text 200 wide in a field 100 wide gives 0.5. Text that fits keeps 1, and height plays no
    // part.
    if (autoSize_ == AutoSize::Shrink && layout_.width > w_ && w_ > 0)
        shrinkScale_ = w_ / layout_.width;
    // SetSize can come back through HandleSizeChanged; the flag stops that from starting another
    // layout and resize.
    if (updatingSize_) return;
    updatingSize_ = true;
    if (autoSize_ == AutoSize::Both) {
        // Empty text has no lines to measure, so the field keeps the height of one line of its
        // font instead of collapsing to 0.
        float lh = layout_.lines.empty() ? Fonts::Inst().LineHeight(format_) : 0;
        SetSize(std::ceil(layout_.width), std::ceil(std::max(layout_.height, lh)));
    } else if (autoSize_ == AutoSize::Height) {
        SetSize(w_, std::ceil(layout_.height));
    }
    updatingSize_ = false;
}

// With Both the width does not affect the layout, so a resize needs no work. The other modes wrap
// or shrink to w_, and Height then also sets its own height again.
void TextField::HandleSizeChanged() {
    if (updatingSize_) return;
    if (autoSize_ != AutoSize::Both) {
        dirty_ = true;
        EnsureLayout();
    }
}

// The vertical shift of the whole block; x stays 0 because horizontal alignment differs per line.
// A block 21 high in a field 40 high, centred, starts at floor(9.5) = 9. A centred block 30 high
// in a field 20 high starts at -5 and overflows both ends equally.
Vec2 TextField::LayoutOffset() const {
    float h = layout_.height * shrinkScale_;
    float oy = format_.valign == AlignV::Middle   ? (h_ - h) / 2
               : format_.valign == AlignV::Bottom ? h_ - h
                                                  : 0;
    return {0, std::floor(std::max(oy, format_.valign == AlignV::Top ? 0.f : oy))};
}

// A negative reveal draws the whole layout, otherwise the first `reveal` glyphs. Glyph positions
// are in unscaled layout units and become local ones by adding the line's shift, multiplying by
// shrinkScale_ and adding the block offset.
void TextField::DrawLayout(DrawList& list, const Affine& m, float alpha, int reveal) {
    EnsureLayout();
    Vec2 off = LayoutOffset();
    const auto& atlas = Fonts::Inst().Atlas();
    list.Retain(atlas);
    // Glyph source rectangles are in atlas pixels, so they are divided by the atlas size as it is
    // now, not as it was at layout time.
    float aw = float(atlas->Width()), ah = float(atlas->Height());
    int count =
        reveal < 0 ? int(layout_.glyphs.size()) : std::min(reveal, int(layout_.glyphs.size()));
    for (int i = 0; i < count; ++i) {
        const LaidGlyph& g = layout_.glyphs[i];
        const TextLine& line = layout_.lines[g.line];
        float ax = format_.align == AlignH::Center
                       ? std::floor((w_ / shrinkScale_ - line.width) / 2)
                   : format_.align == AlignH::Right ? w_ / shrinkScale_ - line.width
                                                    : 0;
        if (g.underline && g.advance > 0) {  // links: a line under each glyph's advance
            // A sixteenth of the font size, rounded, and at least 1: size 16 gives 1, size 48
            // gives 3.
            float thick = std::max(1.f, std::round(format_.size / 16.f));
            Rect u{(g.penX + ax) * shrinkScale_ + off.x,
                   (line.y + line.baseline + thick + 1) * shrinkScale_ + off.y,
                   g.advance * shrinkScale_, thick};
            list.AddRect(atlas.get(), m, u, Fonts::Inst().WhiteUv(), WithAlpha(g.color, alpha));
        }
        // Tested after the underline, so an underlined space still gets its stretch of line
        // although it draws no glyph.
        if (!g.visible || !g.texture) continue;
        Rect d{(g.dst.x + ax) * shrinkScale_ + off.x, g.dst.y * shrinkScale_ + off.y,
               g.dst.width * shrinkScale_, g.dst.height * shrinkScale_};
        ui::Color32 c = WithAlpha(g.color, alpha);
        if (g.isImage) {
            // The image's texture is held by its package; retain it for this frame.
            list.AddRect(g.texture, m, d,
                         {g.src.x / g.texture->Width(), g.src.y / g.texture->Height(),
                          g.src.width / g.texture->Width(), g.src.height / g.texture->Height()},
                         c);
        } else {
            list.AddRect(atlas.get(), m, d,
                         {g.src.x / aw, g.src.y / ah, g.src.width / aw, g.src.height / ah}, c);
        }
    }
}

void TextField::Draw(DrawList& list, const Affine& m, float alpha) {
    DrawLayout(list, m, alpha, reveal_);
}

Object* TextField::HitTest(Vec2 local) {
    return Object::HitTest(local);
}

// ---------------------------------------------------------------- RichText

ui::Color32 RichText::defaultLinkColor{0x33, 0x66, 0xff, 255};

RichText::RichText() {
    touchable_ = true;
    AddListener(Events::kClick, EventCallback::Method(this, &RichText::OnClickSelf));
}

// A null table turns the replacement off. The text is laid out again because images and characters
// differ in width.
void RichText::SetEmojies(std::shared_ptr<const EmojiTable> table) {
    emojies_ = std::move(table);
    Invalidate();
}

// Scans the text once, gathering characters of one format in cur and closing that run whenever a
// tag or image interrupts it. "a[b]b[/b]" gives a plain run "a" and a bold run "b". Unknown tags
// stay in the text as typed. links_ is rebuilt on each call, so link indices and pointers from an
// earlier layout no longer hold.
std::vector<TextRun> RichText::BuildRuns() {
    links_.clear();
    std::vector<TextRun> runs;
    // The bottom entry is the field's own format and is never popped, so stack.back() is valid
    // even after surplus closing tags.
    std::vector<TextFormat> stack{format_};
    std::vector<int> linkStack;
    std::string src = DisplayText();
    TextRun cur;
    cur.format = format_;
    // Ends the current run and starts the next in the format on top of the stack. Empty text adds
    // no run, so neighbouring tags leave nothing behind.
    auto flush = [&] {
        if (!cur.text.empty()) runs.push_back(cur);
        cur.text.clear();
        cur.format = stack.back();
        cur.link = linkStack.empty() ? -1 : linkStack.back();
    };
    // Returns false, leaving the runs untouched, when the URL gives no image. The emoji path then
    // keeps the character as text, while an [img] tag disappears together with its URL.
    auto addImage = [&](const std::string& url) {
        TextureRegion img = Package::ImageByUrl(url);
        if (!img) return false;
        flush();
        TextRun r;
        r.format = stack.back();
        r.image = img;
        r.imageH = float(r.format.size) * 1.15f;
        // Keeps the image's proportions: at font size 20 the height is 23, so a 40 x 20 image
        // becomes 46 wide. An image of zero height is made square to avoid the division.
        r.imageW = img.rect.height > 0 ? r.imageH * img.rect.width / img.rect.height : r.imageH;
        r.link = cur.link;
        runs.push_back(r);
        return true;
    };
    std::size_t i = 0;
    while (i < src.size()) {
        if (ubbEnabled && src[i] == '[') {
            std::size_t close = src.find(']', i);
            // A bracket that is never closed, or whose closing one is 256 or more bytes away, is
            // treated as an ordinary character.
            if (close != std::string::npos && close - i < 256) {
                std::string tag = src.substr(i + 1, close - i - 1);
                bool end = !tag.empty() && tag[0] == '/';
                // The length is counted from the name's start, so a leading slash is taken off the
                // position of '='. "color=#ff0000" gives 5 characters from 0, "color"; "/b" has no
                // '=' and gives all after the slash.
                std::string nameOnly = tag.substr(end ? 1 : 0, tag.find('=') == std::string::npos
                                                                   ? std::string::npos
                                                                   : tag.find('=') - (end ? 1 : 0));
                std::string value =
                    tag.find('=') == std::string::npos ? "" : tag.substr(tag.find('=') + 1);
                bool known = nameOnly == "color" || nameOnly == "b" || nameOnly == "i" ||
                             nameOnly == "u" || nameOnly == "size" || nameOnly == "url" ||
                             nameOnly == "img";
                if (known) {
                    if (nameOnly == "img" && !end) {
                        // The text between the tags is the URL and is not parsed; 6 is the length
                        // of "[/img]". Without a closing tag the opening one is dropped below and
                        // the URL shows as text.
                        std::size_t endTag = src.find("[/img]", close);
                        if (endTag != std::string::npos) {
                            addImage(src.substr(close + 1, endTag - close - 1));
                            i = endTag + 6;
                            continue;
                        }
                    }
                    flush();
                    if (end) {
                        // Pops the top format whatever the tag's name, so tags must be nested: in
                        // [b][i]x[/b]y the y stays bold and loses the italic.
                        if (stack.size() > 1) stack.pop_back();
                        if (nameOnly == "url" && !linkStack.empty()) linkStack.pop_back();
                    } else {
                        TextFormat f = stack.back();
                        // Takes exactly '#' and six digits: "#3366ff" parses to 0x3366ff and
                        // splits into 0x33, 0x66 and 0xff. The alpha of the enclosing format is
                        // kept.
                        if (nameOnly == "color" && value.size() == 7 && value[0] == '#') {
                            auto v = std::uint32_t(std::strtoul(value.c_str() + 1, nullptr, 16));
                            f.color = {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v),
                                       f.color.a};
                        } else if (nameOnly == "b") {
                            f.bold = true;
                        } else if (nameOnly == "i") {
                            f.italic = true;
                        } else if (nameOnly == "u") {
                            f.underline = true;
                        } else if (nameOnly == "size") {
                            // atoi gives 0 for a value that is not a number, which the clamp turns
                            // into size 1.
                            f.size = std::clamp(std::atoi(value.c_str()), 1, 256);
                        } else if (nameOnly == "url") {
                            // Runs carry an index into links_, not the string: the first [url]
                            // gets 0, the next 1. The link colour replaces the enclosing one, but
                            // a [color] inside the link still wins.
                            links_.push_back(value);
                            linkStack.push_back(int(links_.size()) - 1);
                            f.color = defaultLinkColor;
                            f.underline = true;
                        }
                        // Pushed even when the value was ignored, so that the closing tag has its
                        // own entry to pop.
                        stack.push_back(f);
                    }
                    // flush ran before the stacks changed, so cur has to take the new top here.
                    cur.format = stack.back();
                    cur.link = linkStack.empty() ? -1 : linkStack.back();
                    i = close + 1;
                    continue;
                }
            }
        }
        // DecodeUtf8 moves i past the character, so the bytes from at to i are copied unchanged.
        std::size_t at = i;
        std::uint32_t cp = DecodeUtf8(src, i);
        if (emojies_) {
            auto it = emojies_->find(cp);
            if (it != emojies_->end() && addImage(it->second)) continue;
        }
        cur.text.append(src, at, i - at);
    }
    flush();
    return runs;
}

// The result points into links_ and holds only until the next layout, which rebuilds that list.
const std::string* RichText::LinkAt(Vec2 local) {
    EnsureLayout();
    Vec2 off = LayoutOffset();
    for (auto& g : layout_.glyphs) {
        if (g.link < 0 || g.link >= int(links_.size())) continue;
        const TextLine& line = layout_.lines[g.line];
        Rect r{g.dst.x + off.x, line.y + off.y, std::max(g.dst.width, 4.f), line.height};
        // Two units are added on each side: a glyph 10 wide reacts over 14, and one without width
        // over 8.
        r.x -= 2, r.width += 4;
        if (r.Contains(local)) return &links_[g.link];
    }
    return nullptr;
}

Object* RichText::HitTest(Vec2 local) {
    if (!Object::HitTest(local)) return nullptr;
    return links_.empty() ? nullptr : this;  // text without links lets touches through
}

void RichText::OnClickSelf(EventContext& ctx) {
    if (!ctx.HasInput() || links_.empty()) return;
    Vec2 local = GlobalToLocal(ctx.Input().position);
    if (const std::string* link = LinkAt(local)) {
        // Copied first, because a listener that changes this text would rebuild links_ under the
        // pointer.
        std::string target = *link;
        EventContext c;
        c.data = target;
        BubbleEvent(Events::kClickLink, c);
    }
}

// ---------------------------------------------------------------- TextInput

TextInput::TextInput() {
    touchable_ = true;
    // Typed brackets must stay visible characters. Emoji replacement is separate and still applies
    // when a table is set.
    ubbEnabled = false;
    // The box keeps its size while the user types.
    autoSize_ = AutoSize::None;
    AddListener(Events::kTouchBegin, EventCallback::Method(this, &TextInput::OnTouchBegin));
    AddListener(Events::kFocusIn, EventCallback::Method(this, &TextInput::OnFocusIn));
    AddListener(Events::kFocusOut, EventCallback::Method(this, &TextInput::OnFocusOut));
    AddListener(Events::kKeyDown, EventCallback::Method(this, &TextInput::OnKey));
}

TextInput::~TextInput() = default;

bool TextInput::Focused() const {
    return Root::Exists() && Root::Inst().Focus() == this;
}

void TextInput::RequestFocus() {
    Root::Inst().SetFocus(this);
}

// With keyboardInput off, a touch neither takes focus nor moves the caret, and the event travels
// on to other listeners.
void TextInput::OnTouchBegin(EventContext& ctx) {
    if (!editable || !keyboardInput) return;
    RequestFocus();
    if (ctx.HasInput()) PlaceCaretAt(GlobalToLocal(ctx.Input().position));
    ctx.StopPropagation();
}

void TextInput::OnFocusIn(EventContext&) {
    OpenKeyboard();
}

// Uncommitted composition is thrown away, not inserted, and the layout that contained it is
// rebuilt.
void TextInput::OnFocusOut(EventContext&) {
    composition_.clear();
    CloseKeyboard();
    Invalidate();
}

void TextInput::OpenKeyboard() {
    keyboardOpen_ = true;
    Root& r = Root::Inst();
    // A keyboard hook set on Root takes precedence; SDL's text input is used only without one and
    // only once SDL video is running.
    if (r.keyboard) {
        r.keyboard(true, text_, !singleLine_, keyboardType);
    } else if (SDL_WasInit(SDL_INIT_VIDEO)) {
        Vec2 p = LocalToGlobal({0, 0});
        float s = r.ContentScale();
        // SDL gets the field's box in scaled units: at content scale 2, a field at (10, 20) is
        // reported at (20, 40).
        SDL_Rect rect{int(p.x * s), int(p.y * s), int(w_ * s), int(h_ * s)};
        SDL_SetTextInputRect(&rect);
        SDL_StartTextInput();
    }
}

void TextInput::CloseKeyboard() {
    // Makes a second close harmless and keeps an input that never opened the keyboard from closing
    // it for another.
    if (!keyboardOpen_) return;
    keyboardOpen_ = false;
    Root& r = Root::Inst();
    if (r.keyboard)
        r.keyboard(false, text_, !singleLine_, keyboardType);
    else if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StopTextInput();
}

namespace {
// Steps back over UTF-8 continuation bytes (10xxxxxx) to the start of the previous character. In
// "aé" from 3, byte 2 is a continuation, so the result is 1.
std::size_t PrevBoundary(const std::string& s, std::size_t at) {
    if (at == 0) return 0;
    std::size_t p = at - 1;
    while (p > 0 && (static_cast<unsigned char>(s[p]) & 0xC0) == 0x80) --p;
    return p;
}
std::size_t NextBoundary(const std::string& s, std::size_t at) {
    if (at >= s.size()) return s.size();
    DecodeUtf8(s, at);
    return at;
}
int CodePoints(const std::string& s) {
    int n = 0;
    for (std::size_t k = 0; k < s.size();) DecodeUtf8(s, k), ++n;
    return n;
}
}  // namespace

// The caret moves even when the text is unchanged. No kChanged is sent from here; Replace sends it
// for edits.
void TextInput::SetText(const std::string& t) {
    RichText::SetText(t);
    caret_ = text_.size();  // a text set from outside puts the caret at its end
}

// Clamps to the text and backs out of the middle of a character. Nothing is laid out, since Draw
// works out the caret's place each time.
void TextInput::SetCaret(std::size_t byteIndex) {
    caret_ = std::min(byteIndex, text_.size());
    while (caret_ > 0 && caret_ < text_.size() &&
           (static_cast<unsigned char>(text_[caret_]) & 0xC0) == 0x80)
        --caret_;
}

// Both offsets must be character boundaries within the text, with from not after to. Replace(1, 2,
// "xy") on "abc" gives "axyc" with the caret at 3.
void TextInput::Replace(std::size_t from, std::size_t to, const std::string& with) {
    std::string t = text_.substr(0, from) + with + text_.substr(to);
    std::size_t caret = from + with.size();
    if (t == text_) return;
    // The base version is called because TextInput::SetText would send the caret to the end. The
    // caret is set before the event, so listeners see the finished edit.
    RichText::SetText(t);
    caret_ = caret;
    DispatchEvent(Events::kChanged);
}

// Inserts as many characters as maxLength leaves room for and drops the rest: with a limit of 5
// and "abcd" present, "xyz" adds only "x". Line breaks skipped in a single-line input use up no
// room.
void TextInput::Insert(const std::string& s) {
    std::string add;
    int room = maxLength > 0 ? maxLength - CodePoints(text_) : 1 << 30;
    for (std::size_t i = 0; i < s.size() && room > 0;) {
        std::size_t at = i;
        std::uint32_t cp = DecodeUtf8(s, i);
        if (singleLine_ && (cp == '\n' || cp == '\r')) continue;
        add.append(s, at, i - at);
        --room;
    }
    if (!add.empty()) Replace(caret_, caret_, add);
}

// Lays out the text before byteIndex with the field's own wrapping and returns the end of its last
// line, without alignment or block offset. Composition text is not counted. lineHeight may be
// null; for an empty prefix it gets the font's line height.
Vec2 TextInput::CaretPosition(std::size_t byteIndex, float* lineHeight) {
    // The caret sits where the text before it ends.
    TextRun r;
    r.format = format_;
    std::string before = text_.substr(0, std::min(byteIndex, text_.size()));
    if (password) {
        r.text.clear();
        // One star per character, as in DisplayText, so the caret lines up with the masked text.
        for (std::size_t i = 0; i < before.size();) DecodeUtf8(before, i), r.text += "*";
    } else {
        r.text = before;
    }
    float wrap = (autoSize_ == AutoSize::Both || singleLine_) ? 0 : w_;
    TextLayout l = Fonts::Inst().Layout({r}, wrap, singleLine_);
    float lh = Fonts::Inst().LineHeight(format_);
    if (lineHeight) *lineHeight = lh;
    if (l.lines.empty()) return {0, 0};
    const TextLine& last = l.lines.back();
    if (lineHeight) *lineHeight = last.height;
    float x = 0;
    if (last.glyphCount > 0) {
        const LaidGlyph& g = l.glyphs[last.firstGlyph + last.glyphCount - 1];
        x = g.penX + g.advance;
    }
    return {x, last.y};
}

// Tries each character boundary and keeps the nearest, the earlier one on a tie. Vertical distance
// counts four times, so the touched line wins: 30 off sideways costs 30, one line of 20 away costs
// 80. Each try lays out a prefix, so the cost rises steeply with long texts.
void TextInput::PlaceCaretAt(Vec2 local) {
    Vec2 off = LayoutOffset();
    float best = 1e30f;
    std::size_t bestAt = text_.size();
    for (std::size_t at = 0;; at = NextBoundary(text_, at)) {
        float lh = 0;
        Vec2 p = CaretPosition(at, &lh);
        float dy = local.y - off.y - (p.y + lh / 2);
        float d = std::fabs(local.x - p.x) + std::fabs(dy) * 4;
        if (d < best) best = d, bestAt = at;
        // Checked after the try, so the end of the text is a candidate too and an empty text gets
        // one pass.
        if (at >= text_.size()) break;
    }
    caret_ = bestAt;
}

void TextInput::OnKey(EventContext& ctx) {
    if (!editable) return;
    const auto* e = std::any_cast<InputEvent>(&ctx.data);
    if (!e) return;
    switch (e->type) {
        case InputEvent::Type::Text:
            // Committed text takes the composition's place, so it is cleared before Insert lays
            // out again.
            composition_.clear();
            Insert(e->text);
            break;
        case InputEvent::Type::Composition:
            // Held apart from text_: it shows in the layout but sends no kChanged and does not
            // count towards maxLength.
            composition_ = e->text;
            Invalidate();
            break;
        case InputEvent::Type::KeyDown:
            switch (e->key) {
                case SDLK_BACKSPACE:
                    if (caret_ > 0) Replace(PrevBoundary(text_, caret_), caret_, {});
                    break;
                case SDLK_DELETE:
                    if (caret_ < text_.size()) Replace(caret_, NextBoundary(text_, caret_), {});
                    break;
                case SDLK_LEFT:
                    caret_ = PrevBoundary(text_, caret_);
                    break;
                case SDLK_RIGHT:
                    caret_ = NextBoundary(text_, caret_);
                    break;
                case SDLK_HOME:
                    caret_ = 0;
                    break;
                case SDLK_END:
                    caret_ = text_.size();
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    if (singleLine_)
                        DispatchEvent(Events::kSubmit);
                    else
                        Insert("\n");
                    break;
                case SDLK_ESCAPE:
                    Root::Inst().SetFocus(nullptr);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

std::string TextInput::DisplayText() const {
    std::string t;
    if (password) {
        // Stars are counted by character, not byte, so a two-byte "é" gives one.
        for (std::size_t i = 0; i < text_.size();) DecodeUtf8(text_, i), t += "*";
        return t + composition_;
    }
    // The text being composed shows where the caret is.
    std::size_t at = std::min(caret_, text_.size());
    return text_.substr(0, at) + composition_ + text_.substr(at);
}

std::vector<TextRun> TextInput::BuildRuns() {
    // The prompt replaces the runs only, at half the text's alpha (255 becomes 127); text_ stays
    // empty, and the prompt is not parsed for markup.
    if (text_.empty() && composition_.empty() && !promptText.empty()) {
        TextRun r;
        r.text = promptText;
        r.format = format_;
        r.format.color.a = std::uint8_t(r.format.color.a / 2);
        return {r};
    }
    return RichText::BuildRuns();
}

void TextInput::Draw(DrawList& list, const Affine& m, float alpha) {
    // Taking the minimum and absolute difference of two transformed corners keeps the clip's size
    // positive when the matrix mirrors the field.
    Vec2 a = m.Apply({0, 0}), b = m.Apply({w_, h_});
    list.PushClip(
        {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
    DrawLayout(list, m, alpha, reveal_);
    if (Focused()) {
        EnsureLayout();
        float lh = 0;
        Vec2 p = CaretPosition(caret_, &lh);
        float align = 0;
        if (format_.align != AlignH::Left && !layout_.lines.empty()) {
            float lw = layout_.lines.back().width;
            align = format_.align == AlignH::Center ? std::floor((w_ - lw) / 2) : w_ - lw;
        }
        list.AddRect(Fonts::Inst().Atlas().get(), m, {p.x + align, p.y + LayoutOffset().y, 2, lh},
                     Fonts::Inst().WhiteUv(), WithAlpha(format_.color, alpha));
    }
    list.PopClip();
}

// ---------------------------------------------------------------- TypingEffect

TypingEffect::TypingEffect(TextField* field) : field_(field) {
    // A field not owned by a shared_ptr gives an expired pointer. tracked_ is then false, its
    // lifetime can't be watched, and it must outlive the effect.
    if (field) life_ = field->weak_from_this();
    tracked_ = !life_.expired();
}

TypingEffect::~TypingEffect() {
    // The timer callback holds this object's address, so it must not outlast it.
    Timers::Inst().Remove(TimerCallback::Method(this, &TypingEffect::Step));
}

TextField* TypingEffect::Field() {
    // Expiry is tested before Disposed(), which would otherwise be called on a destroyed field.
    if (!field_ || (tracked_ && life_.expired()) || field_->Disposed()) return nullptr;
    return field_;
}

// Must come before Print or PrintAll, which do nothing until typing_ is set. With nothing to
// reveal, the field goes back to drawing everything.
bool TypingEffect::Start() {
    TextField* f = Field();
    total_ = f ? f->GetLayout().RevealUnits() : 0;
    shown_ = 0;
    typing_ = total_ > 0;
    if (f) f->SetRevealCount(typing_ ? 0 : -1);
    return typing_;
}

bool TypingEffect::Print() {
    if (!typing_) return false;
    TextField* f = Field();
    if (!f) {
        Cancel();
        return false;
    }
    // Skip units that draw nothing (spaces, line ends) so every step shows something.
    const auto& glyphs = f->GetLayout().glyphs;
    // In "a b" the first call shows "a"; the second passes the space and shows "b" at once. The
    // bounds check comes before glyphs is indexed.
    do {
        ++shown_;
    } while (shown_ < total_ && shown_ - 1 < int(glyphs.size()) && !glyphs[shown_ - 1].visible);
    f->SetRevealCount(shown_);
    // The call that shows the last unit already returns false, and Cancel puts the field back to
    // drawing everything.
    if (shown_ >= total_) {
        Cancel();
        return false;
    }
    return true;
}

// The timer runs until Step sees Print return false, or until Cancel or the destructor removes it.
void TypingEffect::PrintAll(float interval) {
    if (!typing_) return;
    Timers::Inst().Add(interval, 0, TimerCallback::Method(this, &TypingEffect::Step));
}

void TypingEffect::Step(const std::any&) {
    if (!Print()) Timers::Inst().Remove(TimerCallback::Method(this, &TypingEffect::Step));
}

// Also works when the field is gone: the effect's own state and the timer are still cleared.
void TypingEffect::Cancel() {
    typing_ = false;
    shown_ = total_;
    if (TextField* f = Field()) f->SetRevealCount(-1);
    Timers::Inst().Remove(TimerCallback::Method(this, &TypingEffect::Step));
}

}  // namespace ui
