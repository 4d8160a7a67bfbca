/*
 * Reads the strings document in one forward pass, without building a tree. Run drives it: it skips
 * white space and comments, tries the closing tag it expects and otherwise demands an opening tag,
 * filling the result as it goes. The helpers share the position pos_, which moves on as they
 * match, and the first fault ends the parse with the line reached.
 */
#include "frame/StringsXml.h"

#include <cstdint>
#include <vector>

#include "data/Utf.h"

namespace {

class Reader {
  public:
    explicit Reader(std::string_view text) : s_(text) {}

    Result<LayoutStrings> Run() {
        SkipProlog();
        std::string name;
        std::map<std::string, std::string> attrs;
        bool empty = false;
        if (!OpenTag(name, attrs, empty) || name != "strings") return Fail("expected <strings>");
        LayoutStrings out;
        if (empty) return out;
        while (true) {
            SkipMisc();
            if (Closing("strings")) break;
            if (!OpenTag(name, attrs, empty) || name != "component" || !attrs.count("name")) {
                return Fail("expected <component name=...>");
            }
            // The entry is made even for an empty component, and a repeated component name adds to
            // the same map.
            auto& component = out[attrs["name"]];
            if (empty) continue;
            while (true) {
                SkipMisc();
                if (Closing("component")) break;
                if (!OpenTag(name, attrs, empty) || name != "string" || !attrs.count("name")) {
                    return Fail("expected <string name=...>");
                }
                std::string text;
                if (!empty) {
                    if (!Text(text)) return Fail("bad text");
                    // Text stops at the next '<', so a comment or a nested tag inside a string
                    // fails here.
                    if (!Closing("string")) return Fail("expected </string>");
                }
                // A repeated string name in one component keeps the last text; a self-closed
                // string stores an empty one.
                component[attrs["name"]] = text;
            }
        }
        SkipMisc();
        if (pos_ != s_.size()) return Fail("text after </strings>");
        return out;
    }

  private:
    Failure Fail(const std::string& what) {
        int line = 1;
        for (std::size_t i = 0; i < pos_ && i < s_.size(); ++i) line += s_[i] == '\n';
        return Failure{"EnglishUI line " + std::to_string(line) + ": " + what};
    }
    // substr throws when pos_ is past the end, so the helpers must keep pos_ at or below the size.
    // At the end itself the view is empty and nothing matches.
    bool Starts(std::string_view p) const { return s_.substr(pos_, p.size()) == p; }
    void SkipSpace() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n')) {
            ++pos_;
        }
    }
    void SkipMisc() {
        while (true) {
            SkipSpace();
            if (Starts("<!--")) {
                auto end = s_.find("-->", pos_ + 4);
                // An unclosed comment swallows the rest of the input.
                pos_ = end == std::string_view::npos ? s_.size() : end + 3;
            } else {
                return;
            }
        }
    }
    void SkipProlog() {
        if (Starts("\xEF\xBB\xBF")) pos_ += 3;
        SkipSpace();
        if (Starts("<?xml")) {
            auto end = s_.find("?>", pos_);
            pos_ = end == std::string_view::npos ? s_.size() : end + 2;
        }
        SkipMisc();
    }
    bool Name(std::string& out) {
        std::size_t start = pos_;
        while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) ||
                                    s_[pos_] == '_' || s_[pos_] == '-' || s_[pos_] == ':')) {
            ++pos_;
        }
        out.assign(s_.substr(start, pos_ - start));
        return !out.empty();
    }
    // Reads a tag with its attributes, in either quote style. On failure pos_ stays where reading
    // stopped, which gives Fail its line. A repeated attribute keeps its last value.
    bool OpenTag(std::string& name, std::map<std::string, std::string>& attrs, bool& empty) {
        attrs.clear();
        if (!Starts("<") || Starts("</")) return false;
        ++pos_;
        if (!Name(name)) return false;
        while (true) {
            SkipSpace();
            if (Starts("/>")) {
                pos_ += 2;
                empty = true;
                return true;
            }
            if (Starts(">")) {
                ++pos_;
                empty = false;
                return true;
            }
            std::string key, value;
            if (!Name(key)) return false;
            SkipSpace();
            if (!Starts("=")) return false;
            ++pos_;
            SkipSpace();
            if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) return false;
            char quote = s_[pos_++];
            auto end = s_.find(quote, pos_);
            if (end == std::string_view::npos) return false;
            if (!Unescape(s_.substr(pos_, end - pos_), value)) return false;
            pos_ = end + 1;
            attrs[key] = value;
        }
    }
    // A miss puts pos_ back, so Run can try the same place as an opening tag.
    bool Closing(std::string_view name) {
        std::size_t save = pos_;
        if (!Starts("</")) return false;
        pos_ += 2;
        std::string got;
        Name(got);
        SkipSpace();
        if (got != name || !Starts(">")) {
            pos_ = save;
            return false;
        }
        ++pos_;
        return true;
    }
    bool Text(std::string& out) {
        auto end = s_.find('<', pos_);
        if (end == std::string_view::npos) return false;
        if (!Unescape(s_.substr(pos_, end - pos_), out)) return false;
        pos_ = end;
        return true;
    }
    // Replaces five named entities and numeric references; a bare '&' or an unknown name fails the
    // whole text. For "&#x41;" ent is "#x41", the digits "41" read in base 16 give 65, and 'A' is
    // appended.
    static bool Unescape(std::string_view in, std::string& out) {
        out.clear();
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (in[i] != '&') {
                out += in[i];
                continue;
            }
            auto semi = in.find(';', i);
            if (semi == std::string_view::npos) return false;
            std::string_view ent = in.substr(i + 1, semi - i - 1);
            if (ent == "amp")
                out += '&';
            else if (ent == "lt")
                out += '<';
            else if (ent == "gt")
                out += '>';
            else if (ent == "quot")
                out += '"';
            else if (ent == "apos")
                out += '\'';
            else if (ent.size() > 1 && ent[0] == '#') {
                bool hex = ent[1] == 'x' || ent[1] == 'X';
                std::string digits(ent.substr(hex ? 2 : 1));
                // Eight digits fit 32 bits in either base (99999999 or FFFFFFFF), so strtoul
                // cannot overflow.
                if (digits.empty() || digits.size() > 8) return false;
                char* end = nullptr;
                unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
                // A nonzero *end means strtoul stopped before the last character. Zero, surrogate
                // halves and values past the last Unicode code point are refused too.
                if (*end || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                    return false;
                Utf::AppendUtf8(out, static_cast<std::uint32_t>(cp));
            } else {
                return false;
            }
            // Moves to the semicolon, which the loop's own ++i then steps over.
            i = semi;
        }
        return true;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

}  // namespace

Result<LayoutStrings> StringsXml::Parse(std::string_view xml) {
    return Reader(xml).Run();
}
