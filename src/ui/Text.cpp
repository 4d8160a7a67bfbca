/*
 * Turns styled runs into positioned glyphs, rasterizing each glyph on first use into one shared
 * atlas. Layout finds a face for each run, shapes the text, gets bitmaps through Glyph and Pack,
 * then breaks the units into lines and places them. Faces are cached by file and glyphs by face,
 * size, weight and index. A face holds one current size, so SetSize has to come before its metrics
 * are read or its glyphs shaped or loaded. When the atlas cannot grow further it is emptied and
 * refilled, which makes earlier source rectangles stale.
 */
#include "ui/Text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"

namespace ui {

// Reads the character at i and moves i past it; i must be inside the string. The lead byte gives
// the length and the top bits, and each following byte adds six: E4 BD A0 goes 4, 0x13D, 0x4F60.
std::uint32_t DecodeUtf8(const std::string& s, std::size_t& i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // Length 0 means a stray continuation byte or an impossible lead; a sequence cut off by the
    // end of the string is treated alike.
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    std::uint32_t cp = len == 1 ? c : len == 2 ? c & 0x1f : len == 3 ? c & 0x0f : c & 0x07;
    for (int k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            // Skipping just the lead byte lets decoding pick up again at the next valid character.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b(i + k) & 0x3f);
    }
    i += len;
    return cp;
}

// The inverse of DecodeUtf8 for a valid code point: 0xE9 is appended as C3 A9.
void AppendUtf8(std::string& s, std::uint32_t cp) {
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6)), s += char(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12)), s += char(0x80 | ((cp >> 6) & 0x3f)),
            s += char(0x80 | (cp & 0x3f));
    } else {
        s += char(0xF0 | (cp >> 18)), s += char(0x80 | ((cp >> 12) & 0x3f));
        s += char(0x80 | ((cp >> 6) & 0x3f)), s += char(0x80 | (cp & 0x3f));
    }
}

// One open font file, owning both its FreeType face and the HarfBuzz font built on it.
class FontFace {
  public:
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
    // Part of the glyph cache key, so it must differ between faces.
    int id = 0;
    int currentSize = 0;
    void SetSize(int size) {
        if (size == currentSize) return;
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
        // HarfBuzz keeps its own scale and would shape at the old size without this.
        hb_ft_font_changed(hb);
        currentSize = size;
    }
    ~FontFace() {
        // The HarfBuzz font holds its own reference to the face, so both releases are needed to
        // free it.
        if (hb) hb_font_destroy(hb);
        if (face) FT_Done_Face(face);
    }
};

namespace {
Fonts* instance = nullptr;
constexpr int kAtlasSide = 1024;
// The height doubles from 1024 up to this; after that Glyph starts the atlas over.
constexpr int kAtlasMaxHeight = 4096;

// Characters a line may break before and after, without spaces: ideographs, kana, Hangul,
// full-width forms, and everything from 0x1F000 up, such as emoji.
bool IsCjk(std::uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) || cp >= 0x1F000;
}
}  // namespace

Fonts& Fonts::Inst() {
    if (!instance) {
        instance = new Fonts();
        static bool registered = false;
        // The flag outlives Reset, so a recreated instance doesn't register the exit handler
        // twice.
        if (!registered) std::atexit([] { Fonts::Reset(); }), registered = true;
    }
    return *instance;
}

// Drops the faces and glyph cache as well; the next Inst call starts empty.
void Fonts::Reset() {
    delete instance;
    instance = nullptr;
}

Fonts::Fonts() {
    FT_Library lib = nullptr;
    // On failure ft_ stays null and Face returns null, so text runs lay out no glyphs.
    if (FT_Init_FreeType(&lib) != 0) engine::Log::Warn("FreeType did not start");
    ft_ = lib;
    atlas_ = std::make_shared<Texture>(kAtlasSide, kAtlasSide);
    ReserveWhite();
}

// Paints a white block over pixels 1 to 4 on both axes. WhiteUv samples 2 to 4, inside its border,
// so filtering picks up no neighbours.
void Fonts::ReserveWhite() {
    auto& px = atlas_->Pixels();
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 5; ++x) {
            std::size_t o = (std::size_t(y) * atlas_->Width() + x) * 4;
            px[o] = px[o + 1] = px[o + 2] = px[o + 3] = 255;
        }
    // Packing goes on to the right of the block; the next shelf starts at 1 + 5 + 1 = 7.
    shelfX_ = 6, shelfY_ = 1, shelfH_ = 5;
    atlas_->Touch();
}

Fonts::~Fonts() {
    // Faces must go before the library, which frees the faces it still has open.
    faces_.clear();
    if (ft_) FT_Done_FreeType(static_cast<FT_Library>(ft_));
    if (fontconfigUsed_) FcFini();  // fontconfig's caches live until told
}

const std::string& Fonts::DefaultFontFile() {
    if (!defaultFile_.empty()) return defaultFile_;
#ifdef VELLOMAR_ASSETS_DIR
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::path(VELLOMAR_ASSETS_DIR) / "fonts";
    if (std::filesystem::is_directory(dir, ec)) {
        std::vector<std::string> found;
        for (auto& e : std::filesystem::directory_iterator(dir, ec)) {
            auto ext = e.path().extension().string();
            if (ext == ".ttf" || ext == ".otf" || ext == ".ttc") found.push_back(e.path().string());
        }
        // Directory order is unspecified; sorting makes the choice the same on each run.
        std::sort(found.begin(), found.end());
        if (!found.empty()) return defaultFile_ = found.front();
    }
#endif
    if (FcInit()) {
        fontconfigUsed_ = true;
        FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pat, &result);
        FcChar8* file = nullptr;
        // The path belongs to match, so it is copied before the pattern is destroyed.
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            defaultFile_ = reinterpret_cast<const char*>(file);
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pat);
    }
    // An empty result isn't cached: the next call searches, and warns, again.
    if (defaultFile_.empty()) engine::Log::Warn("no font found for UI text");
    return defaultFile_;
}

std::string Fonts::FindFamily(const std::string& family) {
    // Only an installed font of exactly that family: anything else falls back to the default.
    if (!FcInit()) return {};
    fontconfigUsed_ = true;
    std::string file;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcChar8* found = nullptr;
    FcChar8* path = nullptr;
    // FcFontMatch offers the nearest font even when the family isn't installed, so the name it
    // found is compared exactly, case included.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
        family == reinterpret_cast<const char*>(found) &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pat);
    return file;
}

void Fonts::SetDefaultFontFile(std::string path) {
    defaultFile_ = std::move(path);
}
void Fonts::RegisterFont(const std::string& n, const std::string& file) {
    named_[n] = file;
}
// Afterwards the name is looked up as a file, then as an installed family.
void Fonts::UnregisterFont(const std::string& n) {
    named_.erase(n);
}

// Tries a registered name, then an existing file, then an installed family, and falls back to the
// default font. Null means no usable font; callers must handle it.
FontFace* Fonts::Face(const TextFormat& f) {
    std::string file;
    if (!f.font.empty()) {
        auto it = named_.find(f.font);
        if (it != named_.end())
            file = it->second;
        else if (std::filesystem::exists(f.font))
            file = f.font;
        else
            file = named_[f.font] = FindFamily(f.font);  // remembered, found or not
    }
    if (file.empty()) file = DefaultFontFile();
    if (file.empty() || !ft_) return nullptr;
    auto it = faces_.find(file);
    if (it != faces_.end()) return it->second.get();
    FT_Face face = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(ft_), file.c_str(), 0, &face) != 0) {
        engine::Log::Warn("cannot open font \"" + file + "\"");
        // The null entry keeps a bad file from being opened, and warned about, on each later call.
        faces_[file] = nullptr;
        return nullptr;
    }
    auto ff = std::make_unique<FontFace>();
    ff->face = face;
    ff->hb = hb_ft_font_create_referenced(face);
    // Entries are never removed and failed files count too, so the size plus one is unused so far.
    ff->id = int(faces_.size()) + 1;
    auto* raw = ff.get();
    faces_[file] = std::move(ff);
    return raw;
}

float Fonts::LineHeight(const TextFormat& f) {
    FontFace* face = Face(f);
    if (!face) return float(f.size);
    face->SetSize(f.size);
    auto& m = face->face->size->metrics;
    // FreeType metrics are in 64ths of a pixel and the descender is negative: (1216 + 320) / 64 =
    // 24.
    return float(m.ascender - m.descender) / 64.f;
}

// Places a w by h box on the current shelf, left to right with a pixel between boxes. Right after
// ReserveWhite, a box 20 by 30 lands at (6, 1) and the next one starts at x 27.
bool Fonts::Pack(int w, int h, int& x, int& y) {
    if (w + 2 > atlas_->Width()) return false;
    if (shelfX_ + w + 1 > atlas_->Width()) {
        // The row is full: the next shelf begins below the tallest box of this one.
        shelfY_ += shelfH_ + 1;
        shelfX_ = 1;
        shelfH_ = 0;
    }
    while (shelfY_ + h + 1 > atlas_->Height()) {
        if (atlas_->Height() >= kAtlasMaxHeight) return false;
        // Grow downward: pixel positions of packed glyphs stay valid.
        atlas_->GrowHeight(atlas_->Height() * 2);
    }
    x = shelfX_, y = shelfY_;
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

// Returns the cached glyph or renders it. The pointer survives later insertions but not the
// clearing of a full atlas, so use it before asking for another glyph. Failures give null and
// aren't cached.
const Fonts::GlyphEntry* Fonts::Glyph(FontFace* face, std::uint32_t index, int size, bool bold) {
    // Face id from bit 56, size in bits 40 to 55, bold at bit 39, glyph index below, so the fields
    // don't overlap.
    std::uint64_t key = (std::uint64_t(face->id) << 56) | (std::uint64_t(size & 0xffff) << 40) |
                        (std::uint64_t(bold) << 39) | index;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    face->SetSize(size);
    if (FT_Load_Glyph(face->face, index, FT_LOAD_DEFAULT) != 0) return nullptr;
    FT_GlyphSlot slot = face->face->glyph;
    if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Embolden(&slot->outline, size * 2);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
    FT_Bitmap& bm = slot->bitmap;
    GlyphEntry g;
    g.bearingX = float(slot->bitmap_left);
    g.bearingY = float(slot->bitmap_top);
    int w = int(bm.width), h = int(bm.rows);
    // A glyph without pixels, such as a space, is cached with an empty rectangle, which Layout
    // takes as invisible.
    if (w > 0 && h > 0) {
        int x, y;
        if (!Pack(w, h, x, y)) {
            // Full: start over. Texts laid out before keep stale rectangles until relaid.
            glyphs_.clear();
            std::fill(atlas_->Pixels().begin(), atlas_->Pixels().end(), 0);
            // Needed after the wipe: it repaints the white block and moves the packing position
            // back to the top. The atlas keeps its grown height.
            ReserveWhite();
            if (!Pack(w, h, x, y)) return nullptr;
        }
        auto& px = atlas_->Pixels();
        int aw = atlas_->Width();
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                // Rows are pitch bytes apart, which can be more than the width.
                std::uint8_t v = bm.buffer[r * bm.pitch + c];
                std::size_t o = (std::size_t(y + r) * aw + (x + c)) * 4;
                // White with coverage as alpha, so one bitmap serves text of any colour.
                px[o] = px[o + 1] = px[o + 2] = 255;
                px[o + 3] = v;
            }
        atlas_->Touch();
        g.src = {float(x), float(y), float(w), float(h)};
    }
    return &(glyphs_[key] = g);
}

// Works in three passes: runs become units with an advance and break flags, units are grouped into
// lines, and lines give each glyph its final place. Until the last pass a glyph's dst is relative
// to the pen and baseline.
TextLayout Fonts::Layout(const std::vector<TextRun>& runs, float maxWidth, bool singleLine) {
    struct Unit {
        LaidGlyph g;
        float advance = 0;
        float ascent = 0, descent = 0;  // of its line contribution
        bool breakAfter = false, breakBefore = false, newline = false, space = false;
    };
    std::vector<Unit> units;
    hb_buffer_t* buf = hb_buffer_create();
    for (int ri = 0; ri < int(runs.size()); ++ri) {
        const TextRun& run = runs[ri];
        if (run.image) {
            Unit u;
            u.g.isImage = true;
            u.g.texture = run.image.texture.get();
            u.g.src = run.image.rect;
            // White keeps the image's own colours; only the text's alpha applies.
            u.g.color = {255, 255, 255, run.format.color.a};
            u.g.link = run.link;
            u.g.run = ri;
            float ih = run.imageH > 0 ? run.imageH : float(run.format.size);
            float iw = run.imageW > 0 ? run.imageW : ih;
            u.g.dst = {0, 0, iw, ih};
            u.advance = iw + run.format.letterSpacing;
            // An image 40 tall stands 34 above the baseline and 6 below; the placing pass uses the
            // same 0.85.
            u.ascent = ih * 0.85f, u.descent = ih * 0.15f;
            u.breakAfter = u.breakBefore = true;
            units.push_back(u);
            continue;
        }
        FontFace* face = Face(run.format);
        // Without a font the run is dropped, and its indexes don't appear in the result.
        if (!face || run.text.empty()) continue;
        face->SetSize(run.format.size);
        auto& m = face->face->size->metrics;
        float asc = float(m.ascender) / 64.f, desc = float(-m.descender) / 64.f;
        // One buffer serves all runs, so the previous run's glyphs must be cleared.
        hb_buffer_reset(buf);
        hb_buffer_add_utf8(buf, run.text.data(), int(run.text.size()), 0, int(run.text.size()));
        hb_buffer_guess_segment_properties(buf);
        hb_shape(face->hb, buf, nullptr, 0);
        unsigned n = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
        for (unsigned i = 0; i < n; ++i) {
            // HarfBuzz reports clusters as byte offsets into the UTF-8 it was given. This is a
            // copy because DecodeUtf8 advances it.
            std::size_t at = info[i].cluster;
            std::uint32_t cp = at < run.text.size() ? DecodeUtf8(run.text, at) : 0;
            Unit u;
            u.g.color = run.format.color;
            u.g.link = run.link;
            u.g.run = ri;
            u.g.sourceByte = int(info[i].cluster);
            u.g.underline = run.format.underline;
            u.ascent = asc, u.descent = desc;
            if (cp == '\n' || cp == '\r') {
                // Only the line feed breaks, so CR LF makes one new line. Both stay as invisible
                // glyphs of no width.
                u.newline = cp == '\n';
                u.g.visible = false;
                if (singleLine && u.newline) u.newline = false;
                units.push_back(u);
                continue;
            }
            u.advance = float(pos[i].x_advance) / 64.f + run.format.letterSpacing;
            u.space = cp == ' ' || cp == '\t';
            u.breakAfter = u.space || IsCjk(cp) || cp == '-';
            u.breakBefore = IsCjk(cp);
            const GlyphEntry* ge = Glyph(face, info[i].codepoint, run.format.size, run.format.bold);
            if (ge && ge->src.width > 0) {
                u.g.texture = atlas_.get();
                u.g.src = ge->src;
                // FreeType measures upward from the baseline while layout y grows downward: a
                // bearing of 18 puts the top at -18.
                u.g.dst = {float(pos[i].x_offset) / 64.f + ge->bearingX,
                           -ge->bearingY - float(pos[i].y_offset) / 64.f, ge->src.width, ge->src.height};
            } else {
                u.g.visible = false;
            }
            units.push_back(u);
        }
    }
    hb_buffer_destroy(buf);

    // Greedy line breaking on break opportunities; a word longer than the
    // width breaks between glyphs.
    TextLayout out;
    float lineSpacing = runs.empty() ? 3 : runs[0].format.lineSpacing;
    // Starting with one line means even empty input yields a line with a height.
    std::vector<std::vector<int>> lines(1);
    float penX = 0;
    std::size_t i = 0;
    bool wrap = maxWidth > 0 && !singleLine;
    while (i < units.size()) {
        if (units[i].newline) {
            lines.back().push_back(int(i));
            lines.emplace_back();
            penX = 0;
            ++i;
            continue;
        }
        // The word: up to and including the next break opportunity.
        std::size_t j = i;
        float w = 0;
        while (j < units.size() && !units[j].newline) {
            w += units[j].advance;
            ++j;
            if (units[j - 1].breakAfter || (j < units.size() && units[j].breakBefore)) break;
        }
        // A space at the end may hang over the edge. In width 100 with the pen at 60, a word of 45
        // including a space of 6 needs 99 and stays.
        float trailing = units[j - 1].space ? units[j - 1].advance : 0;
        // A word already at the start of a line isn't moved, which would leave an empty line
        // behind.
        if (wrap && penX > 0 && penX + w - trailing > maxWidth) {
            lines.emplace_back();
            penX = 0;
        }
        if (wrap && w - trailing > maxWidth) {
            for (std::size_t k = i; k < j; ++k) {
                // With penX > 0 each line takes at least one glyph, even if the width is smaller
                // than that glyph.
                if (penX > 0 && penX + units[k].advance > maxWidth && !units[k].space) {
                    lines.emplace_back();
                    penX = 0;
                }
                lines.back().push_back(int(k));
                penX += units[k].advance;
            }
        } else {
            for (std::size_t k = i; k < j; ++k) lines.back().push_back(int(k));
            penX += w;
        }
        i = j;
    }

    float y = 0;
    float defaultAsc = runs.empty() ? 20 : runs[0].format.size * 0.9f;
    float defaultDesc = runs.empty() ? 4 : runs[0].format.size * 0.2f;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        auto& idx = lines[li];
        float asc = 0, desc = 0, x = 0;
        for (int k : idx)
            asc = std::max(asc, units[k].ascent), desc = std::max(desc, units[k].descent);
        // An empty line, such as the one after a final newline, takes its height from the first
        // run's size; with no runs it is 20 + 4.
        if (idx.empty() || asc == 0) asc = defaultAsc, desc = defaultDesc;
        TextLine line;
        line.y = y;
        line.baseline = std::round(asc);
        line.height = std::round(asc + desc);
        line.firstGlyph = int(out.glyphs.size());
        float width = 0;
        for (int k : idx) {
            LaidGlyph g = units[k].g;
            g.line = int(li);
            if (g.isImage) {
                g.dst.x = x;
                g.dst.y = y + line.baseline - g.dst.height * 0.85f;
            } else {
                // Glyphs land on whole pixels to stay sharp, while x itself keeps its fraction so
                // rounding doesn't build up along the line.
                g.dst.x = std::round(x + g.dst.x);
                g.dst.y = std::round(y + line.baseline + g.dst.y);
            }
            g.penX = x;
            g.advance = units[k].advance;
            x += units[k].advance;
            // Trailing spaces don't count towards the line's width, but those between words do
            // once a later glyph follows.
            if (!units[k].space && !units[k].newline) width = x;
            out.glyphs.push_back(g);
        }
        line.width = width;
        line.glyphCount = int(out.glyphs.size()) - line.firstGlyph;
        out.width = std::max(out.width, width);
        out.lines.push_back(line);
        // Spacing goes between lines, not after the last: two lines of 29 with spacing 3 make 61.
        y += line.height + (li + 1 < lines.size() ? lineSpacing : 0);
    }
    out.height = y;
    return out;
}

}  // namespace ui
