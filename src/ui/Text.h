#pragma once
// Text for the UI: fonts found through fontconfig (a CJK font by default; a
// font file in assets/ overrides), glyphs rendered by FreeType into one atlas
// texture, runs shaped by HarfBuzz, and lines broken to a width. Layout is
// synchronous, so a text's size is known as soon as it is set.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/Geometry.h"
#include "ui/Texture.h"

namespace ui {

enum class AlignH { Left, Center, Right };
enum class AlignV { Top, Middle, Bottom };

struct TextFormat {
    int size = 24;
    ui::Color32 color{0, 0, 0, 255};
    bool bold = false;
    bool italic = false;
    bool underline = false;
    AlignH align = AlignH::Left;
    AlignV valign = AlignV::Top;
    float lineSpacing = 3;
    float letterSpacing = 0;
    std::string font;  // a family name or a file; empty: the default font
};

// One piece of text with its own look, or an inline image (an emoji).
struct TextRun {
    std::string text;
    TextFormat format;
    TextureRegion image;  // set for an image run
    float imageW = 0, imageH = 0;
    int link = -1;  // index of the link this run belongs to
};

struct LaidGlyph {
    Rect dst;  // in the text's space
    Rect src;  // atlas pixels (or image region)
    const Texture* texture = nullptr;
    ui::Color32 color;
    int link = -1;
    int line = 0;
    int sourceByte = 0;  // start of its character in the run's text
    int run = 0;
    bool isImage = false;
    bool visible = true;  // whitespace lays out but draws nothing
    bool underline = false;
    float penX = 0, advance = 0;  // where the pen stood and how far it moved
};

struct TextLine {
    float y = 0, width = 0, height = 0, baseline = 0;
    int firstGlyph = 0, glyphCount = 0;
};

struct TextLayout {
    std::vector<LaidGlyph> glyphs;
    std::vector<TextLine> lines;
    float width = 0, height = 0;
    // The units a typing effect reveals: each glyph cluster, and an image as one.
    int RevealUnits() const { return int(glyphs.size()); }
};

class FontFace;

class Fonts {
  public:
    static Fonts& Inst();
    static void Reset();

    // The file used when a format names no font: a font file in the assets
    // folder ("assets/fonts/*.ttf|otf|ttc") if there is one, else fontconfig's
    // best match for Chinese text.
    const std::string& DefaultFontFile();
    void SetDefaultFontFile(std::string path);
    // Registers a font under a name (a package font item).
    // A format's font is a registered name, a file, or an installed family (through fontconfig).
    void RegisterFont(const std::string& name, const std::string& file);
    void UnregisterFont(const std::string& name);

    // Lays out runs within maxWidth (0: no wrapping; single line ignores newlines' breaking).
    TextLayout Layout(const std::vector<TextRun>& runs, float maxWidth, bool singleLine);
    float LineHeight(const TextFormat& f);

    const std::shared_ptr<Texture>& Atlas() const { return atlas_; }
    // A white block inside the atlas: fills drawn with it batch together with text.
    Rect WhiteUv() const {
        float w = float(atlas_->Width()), h = float(atlas_->Height());
        return {2.f / w, 2.f / h, 2.f / w, 2.f / h};
    }
    int GlyphCount() const { return int(glyphs_.size()); }

  private:
    Fonts();
    ~Fonts();
    FontFace* Face(const TextFormat& f);
    struct GlyphEntry {
        Rect src;
        float bearingX = 0, bearingY = 0;
    };
    const GlyphEntry* Glyph(FontFace* face, std::uint32_t index, int size, bool bold);
    bool Pack(int w, int h, int& x, int& y);
    void ReserveWhite();
    std::string FindFamily(const std::string& family);

    std::string defaultFile_;
    std::unordered_map<std::string, std::string> named_;
    std::unordered_map<std::string, std::unique_ptr<FontFace>> faces_;
    std::unordered_map<std::uint64_t, GlyphEntry> glyphs_;
    std::shared_ptr<Texture> atlas_;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    void* ft_ = nullptr;
    bool fontconfigUsed_ = false;
};

// Decodes UTF-8 (invalid bytes read as U+FFFD, one byte each).
std::uint32_t DecodeUtf8(const std::string& s, std::size_t& i);
void AppendUtf8(std::string& s, std::uint32_t cp);

}  // namespace ui
