/*
 * Turns a folder holding a package.json, layouts and pictures into a Package, and builds live
 * objects from it. Reading passes each JSON text through a depth check, the parser and the Read
 * functions into plain layout structs, then packs images, checks references, cycles and expanded
 * size, and applies strings; a package is registered only after all of that passes. Building is
 * recursive: CreateFromItem makes a component, BuildComponentFromLayout fills it, and
 * CreateElement returns to CreateFromItem for nested ones. Thread-local variables carry depth,
 * object budget and current package through that recursion. A strings source must be set before
 * the packages it should affect are read.
 */
#include "ui/Package.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <sstream>

#include "engine/Image.h"
#include "engine/Log.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/LayoutStyles.h"
#include "ui/List.h"
#include "ui/Loader.h"
#include "ui/TextField.h"

namespace ui {

using json = nlohmann::json;

namespace {

// State shared by the static Package functions. Packages are held by shared ownership in the order
// they were registered, and lookups walk them linearly; extensions are keyed by the full item URL
// that PackageItem::Url produces.
struct Registry {
    std::vector<std::shared_ptr<Package>> packages;
    std::map<std::string, Package::ExtensionFactory> extensions;
    std::optional<StringsSource> strings;
    std::string lastError;
};

// The function-local static is constructed on first use, so a registration made while other files
// are still initialising their statics finds a ready registry.
Registry& Reg() {
    static Registry r;
    return r;
}

// Depth of the component being constructed on this thread. CreateElement and CreateObjectFromUrl
// pass this value plus one, so nesting keeps counting even when a build comes back in through the
// URL function.
thread_local int buildDepth = 0;
thread_local long long buildObjects = 0;  // made so far by the top-level build under way
thread_local bool buildOverflow = false;  // the budget ran out somewhere inside it
// The package in which bare src names are looked up. Null also means that no build is under way on
// this thread, and CreateFromItem relies on that to recognise a top-level call and reset the
// budget.
thread_local const Package* buildPackage = nullptr;

// A refusal while reading: the message names the element; the file is added by the caller.
struct LayoutError {
    std::string message;
};

// The noreturn mark lets functions such as Enum end in a call to Fail without a return value. It
// throws LayoutError, so the Read functions below have to run inside a try block, as they do in
// PackageReader::Read.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw LayoutError{where + ": " + what};
}

// Decides whether a name may be joined to the package folder. Separators and a ".." anywhere are
// refused, so "a..b.png" fails too, and an embedded zero byte is refused because a file API taking
// C strings would end the path there.
bool BareName(const std::string& s) {
    return !s.empty() && s.size() <= 255 && s.find('/') == std::string::npos &&
           s.find('\\') == std::string::npos && s != "." && s != ".." &&
           s.find("..") == std::string::npos && s.find('\0') == std::string::npos;
}

// Finds the size by seeking to the end before allocating, so an oversized file is refused without
// taking memory for it. On failure out is left as it was and only error is written.
bool ReadFile(const std::string& path, std::string& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = path + ": cannot be read";
        return false;
    }
    f.seekg(0, std::ios::end);
    auto size = f.tellg();
    if (size < 0 || std::size_t(size) > Package::kMaxFileBytes) {
        error = path + ": larger than " + std::to_string(Package::kMaxFileBytes) + " bytes";
        return false;
    }
    f.seekg(0);
    out.resize(std::size_t(size));
    f.read(out.data(), size);
    return true;
}

// Nesting deeper than the limit is refused before the parser sees it.
bool DepthWithin(const std::string& text, int limit) {
    // Counts open brackets outside strings and stops at the first one beyond the limit: with a
    // limit of 2, "[[[" fails at its third character. Kinds of bracket are not matched here; a
    // stray closer only lowers the count, and the parser refuses such text afterwards.
    int depth = 0;
    bool inString = false, escape = false;
    for (char ch : text) {
        if (inString) {
            // The character after a backslash is passed over whatever it is. So an escaped quote
            // does not end the string, while an escaped backslash is consumed as a pair and a
            // quote following it does.
            if (escape)
                escape = false;
            else if (ch == '\\')
                escape = true;
            else if (ch == '"')
                inString = false;
            continue;
        }
        if (ch == '"')
            inString = true;
        else if (ch == '[' || ch == '{') {
            if (++depth > limit) return false;
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return true;
}

bool ParseJson(const std::string& path, const std::string& text, json& out, std::string& error) {
    if (!DepthWithin(text, Package::kMaxDepth)) {
        error = path + ": nested deeper than " + std::to_string(Package::kMaxDepth) + " levels";
        return false;
    }
    // The last argument turns parser exceptions off: bad input comes back as a discarded value
    // instead. That keeps LayoutError the one exception the callers have to handle for malformed
    // content.
    out = json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        error = path + ": not valid JSON";
        return false;
    }
    if (!out.is_object()) {
        error = path + ": the top level is not an object";
        return false;
    }
    return true;
}

// ---- checked field access

const json* Field(const json& j, const char* key) {
    // A key set to null counts as absent, so a layout may write null to ask for the default. The
    // pointer refers into j and holds only while j is alive and unchanged.
    auto it = j.find(key);
    return it == j.end() || it->is_null() ? nullptr : &*it;
}

// Lengths are counted in bytes, not characters, and the default is returned without a length
// check. A key that is present but empty passes, so callers that need a value test for an empty
// result themselves.
std::string Str(const json& j, const char* key, const std::string& where, std::string def = {},
                std::size_t maxLen = 65536) {
    const json* v = Field(j, key);
    if (!v) return def;
    if (!v->is_string()) Fail(where, std::string("\"") + key + "\" is not a text");
    const auto& s = v->get_ref<const std::string&>();
    if (s.size() > maxLen) Fail(where, std::string("\"") + key + "\" is too long");
    return s;
}

// Both bounds are inclusive, and the default is returned unchecked. The isfinite test is needed
// besides the bounds because each comparison with a NaN is false, so the range test alone would
// let one through.
double Num(const json& j, const char* key, const std::string& where, double def, double lo,
           double hi) {
    const json* v = Field(j, key);
    if (!v) return def;
    if (!v->is_number()) Fail(where, std::string("\"") + key + "\" is not a number");
    double d = v->get<double>();
    if (!std::isfinite(d) || d < lo || d > hi)
        Fail(where, std::string("\"") + key + "\" is out of range");
    return d;
}

// Fractions are cut toward zero, so 24.9 reads as 24. The range is tested on the double before the
// conversion, and since lo and hi are ints the cast cannot overflow.
int Int(const json& j, const char* key, const std::string& where, int def, int lo, int hi) {
    return int(Num(j, key, where, def, lo, hi));
}

bool Bool(const json& j, const char* key, const std::string& where, bool def) {
    const json* v = Field(j, key);
    if (!v) return def;
    if (!v->is_boolean()) Fail(where, std::string("\"") + key + "\" is not true or false");
    return v->get<bool>();
}

// Null means the key is absent, which differs from an empty list: package.json must have "items",
// but the list may be empty. The length is capped before a caller starts walking the entries.
const json* Arr(const json& j, const char* key, const std::string& where,
                std::size_t maxLen = Package::kMaxElements) {
    const json* v = Field(j, key);
    if (!v) return nullptr;
    if (!v->is_array()) Fail(where, std::string("\"") + key + "\" is not a list");
    if (v->size() > maxLen) Fail(where, std::string("\"") + key + "\" has too many entries");
    return v;
}

// An empty result means the key is absent. Callers can rely on that because they ask for 2 or 4
// numbers and any other count, an empty list included, is refused here.
std::vector<float> Floats(const json& j, const char* key, const std::string& where, std::size_t n,
                          float lo, float hi) {
    const json* v = Arr(j, key, where, 8);
    if (!v) return {};
    if (v->size() != n)
        Fail(where, std::string("\"") + key + "\" needs " + std::to_string(n) + " numbers");
    std::vector<float> out;
    for (auto& e : *v) {
        if (!e.is_number())
            Fail(where, std::string("\"") + key + "\" holds a value that is not a number");
        double d = e.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi)
            Fail(where, std::string("\"") + key + "\" is out of range");
        out.push_back(float(d));
    }
    return out;
}

std::vector<std::string> Strings(const json& j, const char* key, const std::string& where) {
    std::vector<std::string> out;
    if (const json* v = Arr(j, key, where)) {
        for (auto& e : *v) {
            if (!e.is_string())
                Fail(where, std::string("\"") + key + "\" holds a value that is not a text");
            out.push_back(e.get<std::string>());
        }
    }
    return out;
}

// Reads #rrggbb or #rrggbbaa. For "#ff8000" x is 0xff8000: shifting by 16 gives 255, by 8 gives
// 128 once the byte cast drops the higher bits, and the low byte is 0, with alpha filled in as
// 255. Both return paths hold a value and failures throw, which is why callers dereference the
// result at once.
std::optional<ui::Color32> ColorValue(const json& v, const std::string& where, const char* key) {
    if (!v.is_string()) Fail(where, std::string("\"") + key + "\" is not a colour");
    const std::string& s = v.get_ref<const std::string&>();
    // The digits are checked before std::stoul sees them, because stoul by itself would accept
    // leading spaces, a sign or a "0x" prefix and would stop quietly at the first character it
    // cannot use.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
        s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        Fail(where, std::string("\"") + key + "\" is not a colour like #rrggbb or #rrggbbaa");
    auto x = std::stoul(s.substr(1), nullptr, 16);
    if (s.size() == 7)
        return ui::Color32{std::uint8_t(x >> 16), std::uint8_t(x >> 8), std::uint8_t(x), 255};
    return ui::Color32::Rgba(std::uint32_t(x));
}

ui::Color32 ColorOf(const json& j, const char* key, const std::string& where, ui::Color32 def) {
    const json* v = Field(j, key);
    return v ? *ColorValue(*v, where, key) : def;
}

// Maps an exact, case-sensitive text to a value; E may be an enum or a std::string. An absent key
// gives def without an error, so callers for whom the key is required must test for its presence
// separately.
template <class E>
E Enum(const json& j, const char* key, const std::string& where, E def,
       std::initializer_list<std::pair<const char*, E>> names) {
    const json* v = Field(j, key);
    if (!v) return def;
    if (!v->is_string()) Fail(where, std::string("\"") + key + "\" is not a text");
    for (auto& [n, e] : names)
        if (*v == n) return e;
    Fail(where, std::string("unknown ") + key + " \"" + v->get<std::string>() + "\"");
}

constexpr float kC = Package::kMaxCoordinate;

// Each field has a default, so the result is a complete format even when the element names no
// format key. TextField::SetupFromLayout can therefore assign it as a whole.
TextFormat ReadFormat(const json& j, const std::string& where) {
    TextFormat f;
    f.size = Int(j, "fontSize", where, 24, 1, 512);
    f.color = ColorOf(j, "textColor", where, {0, 0, 0, 255});
    f.bold = Bool(j, "bold", where, false);
    f.italic = Bool(j, "italic", where, false);
    f.underline = Bool(j, "underline", where, false);
    f.font = Str(j, "font", where, {}, 256);
    f.lineSpacing = float(Num(j, "lineSpacing", where, 3, -512, 512));
    f.letterSpacing = float(Num(j, "letterSpacing", where, 0, -512, 512));
    f.align = Enum(j, "align", where, AlignH::Left,
                   {{"left", AlignH::Left}, {"center", AlignH::Center}, {"right", AlignH::Right}});
    f.valign = Enum(j, "valign", where, AlignV::Top,
                    {{"top", AlignV::Top}, {"middle", AlignV::Middle}, {"bottom", AlignV::Bottom}});
    return f;
}

// Serves both a component's own "button" block and the one on an element that uses a component.
// The fields behind a Field test stay unset when the key is absent, so "not given" remains
// distinct from an empty or default value; the others take a default.
ButtonLayout ReadButton(const json& j, const std::string& where) {
    ButtonLayout b;
    b.mode = Enum(j, "mode", where, std::string("common"),
                  {{"common", std::string("common")},
                   {"check", std::string("check")},
                   {"radio", std::string("radio")}});
    if (Field(j, "title")) b.title = Str(j, "title", where);
    if (Field(j, "selectedTitle")) b.selectedTitle = Str(j, "selectedTitle", where);
    if (Field(j, "icon")) b.icon = Str(j, "icon", where, {}, 1024);
    if (Field(j, "selectedIcon")) b.selectedIcon = Str(j, "selectedIcon", where, {}, 1024);
    if (Field(j, "selected")) b.selected = Bool(j, "selected", where, false);
    if (Field(j, "titleColor")) b.titleColor = ColorOf(j, "titleColor", where, {});
    if (Field(j, "titleFontSize")) b.titleFontSize = Int(j, "titleFontSize", where, 24, 1, 512);
    b.sound = Str(j, "sound", where, {}, 1024);
    b.volume = float(Num(j, "volume", where, 1, 0, 1));
    b.relatedController = Str(j, "relatedController", where, {}, 128);
    b.relatedPage = Str(j, "relatedPage", where, {}, 128);
    b.relatedPageOff = Str(j, "relatedPageOff", where, {}, 128);
    return b;
}

// The three lists are read independently and their lengths are not compared here. selectedIndex
// may be -1, and its upper bound is the general element limit, not the number of items in this
// box.
ComboBoxLayout ReadComboBox(const json& j, const std::string& where) {
    ComboBoxLayout c;
    c.items = Strings(j, "items", where);
    c.values = Strings(j, "values", where);
    c.icons = Strings(j, "icons", where);
    if (Field(j, "title")) c.title = Str(j, "title", where);
    c.dropdown = Str(j, "dropdown", where, {}, 1024);
    c.visibleItemCount = Int(j, "visibleItemCount", where, 10, 1, 1000);
    if (Field(j, "selectedIndex"))
        c.selectedIndex = Int(j, "selectedIndex", where, 0, -1, Package::kMaxElements);
    return c;
}

// The value, max and min stay unset unless the layout gives them, while titleType and reverse get
// a default in either case.
ProgressBarLayout ReadProgressBar(const json& j, const std::string& where) {
    ProgressBarLayout p;
    if (Field(j, "value")) p.value = Num(j, "value", where, 0, -1e12, 1e12);
    if (Field(j, "max")) p.max = Num(j, "max", where, 100, -1e12, 1e12);
    if (Field(j, "min")) p.min = Num(j, "min", where, 0, -1e12, 1e12);
    p.titleType = Enum(j, "titleType", where, std::string("percent"),
                       {{"percent", std::string("percent")},
                        {"valueAndMax", std::string("valueAndMax")},
                        {"value", std::string("value")},
                        {"max", std::string("max")}});
    p.reverse = Bool(j, "reverse", where, false);
    return p;
}

// Reads one page's value for a gear. The kind decides which form the JSON must have and which
// members are filled; the remaining members keep the defaults of GearValue.
GearValue ReadGearValue(GearKind kind, const json& v, const std::string& where) {
    GearValue g;
    auto nums = [&](std::size_t n) {
        if (!v.is_array() || v.size() != n)
            Fail(where, "a gear value needs " + std::to_string(n) + " numbers");
        std::vector<float> out;
        for (auto& e : v) {
            if (!e.is_number() || !std::isfinite(e.get<double>()) ||
                std::fabs(e.get<double>()) > kC)
                Fail(where, "a gear value is not a number in range");
            out.push_back(e.get<float>());
        }
        return out;
    };
    switch (kind) {
        case GearKind::XY: {
            auto n = nums(2);
            g.x = n[0], g.y = n[1];
            break;
        }
        case GearKind::Size: {
            // A size comes as two numbers or as four with a scale: [100, 40] sets x and y, and
            // [100, 40, 2, 2] sets sx and sy to 2 as well. Any other form reaches nums(4), so a
            // list of three is refused with a message asking for four.
            if (v.is_array() && v.size() == 2) {
                auto n = nums(2);
                g.x = n[0], g.y = n[1];
            } else {
                auto n = nums(4);
                g.x = n[0], g.y = n[1], g.sx = n[2], g.sy = n[3];
            }
            // The number check allows the range from -kC to kC, so the sign of a width or height
            // has to be tested apart. The scale values may be negative.
            if (g.x < 0 || g.y < 0) Fail(where, "a gear size is negative");
            break;
        }
        case GearKind::Look: {
            if (!v.is_object()) Fail(where, "a look gear value is not an object");
            g.alpha = float(Num(v, "alpha", where, 1, 0, 1));
            g.rotation = float(Num(v, "rotation", where, 0, -kC, kC));
            g.grayed = Bool(v, "grayed", where, false);
            g.touchable = Bool(v, "touchable", where, true);
            break;
        }
        case GearKind::Color:
            g.color = *ColorValue(v, where, "color");
            break;
        case GearKind::Text:
        case GearKind::Icon:
            if (!v.is_string()) Fail(where, "a gear value is not a text");
            g.text = v.get<std::string>();
            break;
        // Display gears carry page lists instead of values, and ReadGear does not call this
        // function for them.
        default:
            break;
    }
    return g;
}

// Checks the shape of one gear only. Whether the named controller exists is tested in
// ReadComponent, which knows the controllers of the component.
GearLayout ReadGear(const json& j, const std::string& where) {
    if (!j.is_object()) Fail(where, "is not an object");
    GearLayout g;
    g.kind = Enum(j, "kind", where, GearKind::Display,
                  {{"display", GearKind::Display},
                   {"xy", GearKind::XY},
                   {"size", GearKind::Size},
                   {"look", GearKind::Look},
                   {"color", GearKind::Color},
                   {"text", GearKind::Text},
                   {"icon", GearKind::Icon}});
    g.controller = Str(j, "controller", where, {}, 128);
    if (g.controller.empty()) Fail(where, "names no controller");
    g.tween = Bool(j, "tween", where, false);
    g.duration = float(Num(j, "duration", where, 0.3, 0, 3600));
    g.delay = float(Num(j, "delay", where, 0, 0, 3600));
    g.ease = ParseEase(Str(j, "ease", where, "Quad.Out", 32));
    // A display gear lists the pages on which it shows its object. The other kinds map page ids to
    // values, with an optional default; a page id is not compared with the controller's pages
    // here.
    if (g.kind == GearKind::Display) {
        g.pages = Strings(j, "pages", where);
    } else {
        const json* vals = Field(j, "values");
        if (vals) {
            if (!vals->is_object()) Fail(where, "\"values\" is not an object of page ids");
            if (vals->size() > std::size_t(Package::kMaxElements))
                Fail(where, "\"values\" has too many pages");
            for (auto& [page, v] : vals->items())
                g.values.emplace_back(page, ReadGearValue(g.kind, v, where + ".values." + page));
        }
        if (const json* d = Field(j, "default"))
            g.defaultValue = ReadGearValue(g.kind, *d, where + ".default");
    }
    return g;
}

// Reads the fields common to all elements, then those of its type. Keys that do not belong to the
// type are not looked at, so they raise no error. Once the name is known, messages use w, which
// reads like "children[3] (title)", while e.path keeps the plain index form for later messages.
ObjectLayout ReadElement(const json& j, const std::string& where) {
    if (!j.is_object()) Fail(where, "is not an object");
    ObjectLayout e;
    e.path = where;
    e.type = Enum(j, "type", where, ElementType::Graph,
                  {{"graph", ElementType::Graph},
                   {"image", ElementType::Image},
                   {"text", ElementType::Text},
                   {"richtext", ElementType::RichText},
                   {"input", ElementType::Input},
                   {"loader", ElementType::Loader},
                   {"list", ElementType::List},
                   {"component", ElementType::Component},
                   {"group", ElementType::Group}});
    // Enum falls back to Graph when the key is absent, so without this test an element lacking a
    // type would silently become a graph.
    if (!Field(j, "type")) Fail(where, "has no \"type\"");
    e.name = Str(j, "name", where, {}, 128);
    std::string w = where + (e.name.empty() ? "" : " (" + e.name + ")");
    if (auto xy = Floats(j, "xy", w, 2, -kC, kC); !xy.empty()) e.rect.x = xy[0], e.rect.y = xy[1];
    // hasSize records that the layout gave a size, since 0 by 0 is a legal size too.
    // Image::SetupFromLayout uses it to choose the picture's own size, and Object::SetupFromLayout
    // to leave the current size alone.
    if (auto s = Floats(j, "size", w, 2, 0, kC); !s.empty())
        e.rect.width = s[0], e.rect.height = s[1], e.hasSize = true;
    if (auto p = Floats(j, "pivot", w, 2, -100, 100); !p.empty()) e.pivot = {p[0], p[1]};
    e.anchor = Bool(j, "anchor", w, false);
    if (auto s = Floats(j, "scale", w, 2, -1000, 1000); !s.empty()) e.scale = {s[0], s[1]};
    e.rotation = float(Num(j, "rotation", w, 0, -kC, kC));
    e.alpha = float(Num(j, "alpha", w, 1, 0, 1));
    e.visible = Bool(j, "visible", w, true);
    e.grayed = Bool(j, "grayed", w, false);
    e.touchable = Bool(j, "touchable", w, true);
    e.group = Str(j, "group", w, {}, 128);
    e.sortingOrder = Int(j, "sortingOrder", w, 0, -1000000, 1000000);
    e.src = Str(j, "src", w, {}, 1024);
    if (const json* gears = Arr(j, "gears", w, 16)) {
        for (std::size_t i = 0; i < gears->size(); ++i)
            e.gears.push_back(ReadGear((*gears)[i], w + ".gears[" + std::to_string(i) + "]"));
    }
    if (const json* rel = Arr(j, "relations", w, 32)) {
        for (std::size_t i = 0; i < rel->size(); ++i) {
            std::string rw = w + ".relations[" + std::to_string(i) + "]";
            const json& r = (*rel)[i];
            if (!r.is_object()) Fail(rw, "is not an object");
            RelationLayout rl;
            rl.target = Str(r, "target", rw, {}, 128);
            rl.percent = Bool(r, "percent", rw, false);
            rl.type = Enum(r, "type", rw, RelationType::Width,
                           {{"left-left", RelationType::LeftLeft},
                            {"left-right", RelationType::LeftRight},
                            {"right-right", RelationType::RightRight},
                            {"right-left", RelationType::RightLeft},
                            {"top-top", RelationType::TopTop},
                            {"top-bottom", RelationType::TopBottom},
                            {"bottom-bottom", RelationType::BottomBottom},
                            {"bottom-top", RelationType::BottomTop},
                            {"center-center", RelationType::CenterCenter},
                            {"middle-middle", RelationType::MiddleMiddle},
                            {"width", RelationType::Width},
                            {"height", RelationType::Height},
                            {"size", RelationType::Size}});
            e.relations.push_back(rl);
        }
    }
    switch (e.type) {
        case ElementType::Graph:
            // "rect" draws a rectangle, while "none" and an absent key both leave shapeRect false.
            // The next test separates those two from a misspelt shape, which is refused.
            e.shapeRect = Str(j, "shape", w, "", 16) == "rect";
            if (Field(j, "shape") && !e.shapeRect && Str(j, "shape", w, "", 16) != "none")
                Fail(w, "unknown shape \"" + Str(j, "shape", w, "", 16) + "\"");
            e.lineSize = Int(j, "lineSize", w, 0, 0, 1000);
            e.lineColor = ColorOf(j, "lineColor", w, {0, 0, 0, 255});
            e.fillColor = ColorOf(j, "fillColor", w, {255, 255, 255, 255});
            break;
        case ElementType::Image:
            e.color = ColorOf(j, "color", w, {255, 255, 255, 255});
            e.flipX = Bool(j, "flipX", w, false);
            e.flipY = Bool(j, "flipY", w, false);
            if (e.src.empty()) Fail(w, "an image needs \"src\"");
            break;
        case ElementType::Text:
        case ElementType::RichText:
        case ElementType::Input:
            e.text = Str(j, "text", w);
            e.format = ReadFormat(j, w);
            // Remembers whether the key was present, because TextField::SetupFromLayout keeps an
            // input's own mode when the layout says nothing. The fallback mode depends on the
            // type: None for an input, Both for the other two.
            e.hasAutoSize = Field(j, "autoSize") != nullptr;
            e.autoSize = Enum(j, "autoSize", w,
                              e.type == ElementType::Input ? AutoSize::None : AutoSize::Both,
                              {{"none", AutoSize::None},
                               {"both", AutoSize::Both},
                               {"height", AutoSize::Height},
                               {"shrink", AutoSize::Shrink}});
            e.singleLine = Bool(j, "singleLine", w, e.type == ElementType::Input);
            e.ubb = Bool(j, "ubb", w, e.type == ElementType::RichText);
            e.prompt = Str(j, "prompt", w);
            e.maxLength = Int(j, "maxLength", w, 0, 0, 1 << 20);
            e.password = Bool(j, "password", w, false);
            e.keyboardType = Int(j, "keyboardType", w, 0, 0, 16);
            break;
        case ElementType::Loader:
            e.url = Str(j, "url", w, {}, 4096);
            e.color = ColorOf(j, "color", w, {255, 255, 255, 255});
            // Stored as a plain int in the layout; Loader::SetupFromLayout casts it back to
            // LoaderFill.
            e.fill = int(Enum(j, "fill", w, LoaderFill::None,
                              {{"none", LoaderFill::None},
                               {"scale", LoaderFill::Scale},
                               {"scaleMatchHeight", LoaderFill::ScaleMatchHeight},
                               {"scaleMatchWidth", LoaderFill::ScaleMatchWidth},
                               {"scaleFree", LoaderFill::ScaleFree},
                               {"scaleNoBorder", LoaderFill::ScaleNoBorder}}));
            e.align = Enum(
                j, "align", w, AlignH::Left,
                {{"left", AlignH::Left}, {"center", AlignH::Center}, {"right", AlignH::Right}});
            e.valign = Enum(
                j, "valign", w, AlignV::Top,
                {{"top", AlignV::Top}, {"middle", AlignV::Middle}, {"bottom", AlignV::Bottom}});
            // The same key "autoSize" is a true or false value for a loader, but the name of a
            // mode for the text types.
            e.loaderAutoSize = Bool(j, "autoSize", w, false);
            break;
        case ElementType::List: {
            ListLayout& L = e.list;
            L.layout = Enum(j, "layout", w, std::string("column"),
                            {{"column", std::string("column")},
                             {"row", std::string("row")},
                             {"flowHorizontal", std::string("flowHorizontal")},
                             {"flowVertical", std::string("flowVertical")}});
            L.lineGap = Int(j, "lineGap", w, 0, -10000, 10000);
            L.columnGap = Int(j, "columnGap", w, 0, -10000, 10000);
            L.lineCount = Int(j, "lineCount", w, 0, 0, 10000);
            L.columnCount = Int(j, "columnCount", w, 0, 0, 10000);
            L.defaultItem = Str(j, "defaultItem", w, {}, 1024);
            L.autoResizeItem = Bool(j, "autoResizeItem", w, true);
            L.selectionMode = Enum(j, "selectionMode", w, std::string("single"),
                                   {{"single", std::string("single")},
                                    {"multiple", std::string("multiple")},
                                    {"multipleSingleClick", std::string("multipleSingleClick")},
                                    {"none", std::string("none")}});
            if (const json* items = Arr(j, "items", w)) {
                for (std::size_t i = 0; i < items->size(); ++i) {
                    const json& it = (*items)[i];
                    std::string iw = w + ".items[" + std::to_string(i) + "]";
                    if (!it.is_object()) Fail(iw, "is not an object");
                    L.items.emplace_back(Str(it, "url", iw, {}, 1024), Str(it, "title", iw));
                }
            }
            // A list scrolls unless told otherwise, whereas a component's own overflow in
            // ReadComponent defaults to visible.
            e.overflow = Enum(j, "overflow", w, Overflow::Scroll,
                              {{"visible", Overflow::Visible},
                               {"hidden", Overflow::Hidden},
                               {"scroll", Overflow::Scroll}});
            break;
        }
        case ElementType::Component:
            if (e.src.empty()) Fail(w, "a component element needs \"src\"");
            break;
        case ElementType::Group:
            break;
    }
    // These three blocks are read for each element type, not just for components, and stay unset
    // when absent. The null test inside Field also lets a layout switch a block off by writing
    // null.
    if (const json* b = Field(j, "button")) {
        if (!b->is_object()) Fail(w, "\"button\" is not an object");
        e.button = ReadButton(*b, w + ".button");
    }
    if (const json* c = Field(j, "comboBox")) {
        if (!c->is_object()) Fail(w, "\"comboBox\" is not an object");
        e.comboBox = ReadComboBox(*c, w + ".comboBox");
    }
    if (const json* p = Field(j, "progressBar")) {
        if (!p->is_object()) Fail(w, "\"progressBar\" is not an object");
        e.progressBar = ReadProgressBar(*p, w + ".progressBar");
    }
    return e;
}

// The action decides which JSON form is accepted and which member of the result is filled.
// ReadTransition calls this for the start and, for a tween, for the end, so both ends have the
// same form.
TransitionValue ReadTransitionValue(TransitionAction a, const json& v, const std::string& where) {
    TransitionValue t;
    auto nums = [&](std::size_t n) {
        if (!v.is_array() || v.size() != n) Fail(where, "needs " + std::to_string(n) + " numbers");
        for (std::size_t i = 0; i < n; ++i) {
            if (!v[i].is_number() || !std::isfinite(v[i].get<double>()) ||
                std::fabs(v[i].get<double>()) > kC)
                Fail(where, "holds a value that is not a number in range");
            t.f[i] = v[i].get<float>();
        }
    };
    switch (a) {
        case TransitionAction::XY:
        case TransitionAction::Size:
        case TransitionAction::Scale:
        case TransitionAction::Pivot:
        case TransitionAction::Shake:
            nums(2);
            break;
        case TransitionAction::Alpha:
        case TransitionAction::Rotation:
            // A single number may be written bare or as a list of one: 0.5 and [0.5] both end up
            // in f[0].
            if (v.is_number()) {
                if (!std::isfinite(v.get<double>()) || std::fabs(v.get<double>()) > kC)
                    Fail(where, "is out of range");
                t.f[0] = v.get<float>();
            } else {
                nums(1);
            }
            break;
        case TransitionAction::Color:
            t.color = *ColorValue(v, where, "value");
            break;
        case TransitionAction::Visible:
            if (!v.is_boolean()) Fail(where, "is not true or false");
            t.b = v.get<bool>();
            break;
        case TransitionAction::Sound:
        case TransitionAction::Text:
        case TransitionAction::Icon:
            if (!v.is_string()) Fail(where, "is not a text");
            t.s = v.get<std::string>();
            break;
    }
    return t;
}

// childNames holds the names of the component's elements, so this has to run after the children
// are read. One bad item refuses the whole transition, and with it the component.
TransitionLayout ReadTransition(const json& j, const std::string& where,
                                const std::set<std::string>& childNames) {
    if (!j.is_object()) Fail(where, "is not an object");
    TransitionLayout t;
    t.name = Str(j, "name", where, {}, 128);
    t.autoPlay = Bool(j, "autoPlay", where, false);
    if (const json* items = Arr(j, "items", where)) {
        for (std::size_t i = 0; i < items->size(); ++i) {
            std::string iw = where + ".items[" + std::to_string(i) + "]";
            const json& it = (*items)[i];
            if (!it.is_object()) Fail(iw, "is not an object");
            TransitionItem ti;
            ti.time = float(Num(it, "time", iw, 0, 0, 3600));
            ti.action = Enum(it, "type", iw, TransitionAction::XY,
                             {{"XY", TransitionAction::XY},
                              {"Size", TransitionAction::Size},
                              {"Scale", TransitionAction::Scale},
                              {"Pivot", TransitionAction::Pivot},
                              {"Alpha", TransitionAction::Alpha},
                              {"Rotation", TransitionAction::Rotation},
                              {"Color", TransitionAction::Color},
                              {"Visible", TransitionAction::Visible},
                              {"Sound", TransitionAction::Sound},
                              {"Shake", TransitionAction::Shake},
                              {"Text", TransitionAction::Text},
                              {"Icon", TransitionAction::Icon}});
            ti.target = Str(it, "target", iw, {}, 128);
            // An empty target is allowed. A named one must exist now, so that a typing error shows
            // while the package is read and not when the transition plays.
            if (!ti.target.empty() && !childNames.count(ti.target))
                Fail(iw, "targets no element named \"" + ti.target + "\"");
            ti.tween = Bool(it, "tween", iw, false);
            ti.duration = float(Num(it, "duration", iw, 0.3, 0, 3600));
            ti.ease = ParseEase(Str(it, "ease", iw, "Quad.Out", 32));
            const json* start = Field(it, "start");
            // "value" is an alternative spelling for items that only set something. When both keys
            // are there "start" wins; a null "start" counts as absent and falls through to
            // "value".
            if (!start) start = Field(it, "value");
            if (!start) Fail(iw, "has no \"start\" or \"value\"");
            ti.start = ReadTransitionValue(ti.action, *start, iw + ".start");
            // The end is required and checked only for a tween; on other items an "end" key is not
            // looked at.
            if (ti.tween) {
                const json* end = Field(it, "end");
                if (!end) Fail(iw, "a tween has no \"end\"");
                ti.end = ReadTransitionValue(ti.action, *end, iw + ".end");
            }
            t.items.push_back(std::move(ti));
        }
    }
    return t;
}

// Reads a layout after its styles have been expanded. Controllers and children come first, then
// the names that elements use for one another are checked, then transitions, which need the
// finished set of child names. The back pointers to package and item are left for
// PackageReader::Read to fill.
std::unique_ptr<ComponentLayout> ReadComponent(const json& j) {
    auto c = std::make_unique<ComponentLayout>();
    const std::string w = "component";
    c->kind = Enum(j, "kind", w, ComponentKind::Component,
                   {{"component", ComponentKind::Component},
                    {"button", ComponentKind::Button},
                    {"comboBox", ComponentKind::ComboBox},
                    {"progressBar", ComponentKind::ProgressBar},
                    {"label", ComponentKind::Label}});
    if (auto s = Floats(j, "size", w, 2, 0, kC); !s.empty()) c->width = s[0], c->height = s[1];
    c->opaque = Bool(j, "opaque", w, true);
    c->overflow = Enum(j, "overflow", w, Overflow::Visible,
                       {{"visible", Overflow::Visible},
                        {"hidden", Overflow::Hidden},
                        {"scroll", Overflow::Scroll}});
    c->scroll = Enum(j, "scroll", w, ScrollType::Vertical,
                     {{"vertical", ScrollType::Vertical},
                      {"horizontal", ScrollType::Horizontal},
                      {"both", ScrollType::Both}});
    std::set<std::string> controllerNames;
    if (const json* ctrls = Arr(j, "controllers", w, 64)) {
        for (std::size_t i = 0; i < ctrls->size(); ++i) {
            std::string cw = "controllers[" + std::to_string(i) + "]";
            const json& cj = (*ctrls)[i];
            if (!cj.is_object()) Fail(cw, "is not an object");
            ControllerLayout cl;
            cl.name = Str(cj, "name", cw, {}, 128);
            cw += " (" + cl.name + ")";
            const json* pages = Arr(cj, "pages", cw, 256);
            if (pages) {
                for (std::size_t p = 0; p < pages->size(); ++p) {
                    const json& pj = (*pages)[p];
                    // Pages are stored as an id and a name. A plain text gets its position as id,
                    // so ["up", "down"] becomes ("0", "up") and ("1", "down"). An object can set
                    // its own id and falls back to the position as well. Gear values refer to
                    // pages by these ids.
                    if (pj.is_string()) {
                        cl.pages.emplace_back(std::to_string(p), pj.get<std::string>());
                    } else if (pj.is_object()) {
                        std::string pw = cw + ".pages[" + std::to_string(p) + "]";
                        cl.pages.emplace_back(Str(pj, "id", pw, std::to_string(p), 64),
                                              Str(pj, "name", pw, {}, 128));
                    } else {
                        Fail(cw, "a page is neither a name nor an object");
                    }
                }
            }
            // Three pages allow 0 to 2. Without pages the size minus one would be -1 and the range
            // would be inverted; the max keeps it at 0 to 0, so the default still passes.
            cl.selected = Int(cj, "selected", cw, 0, 0, std::max<int>(0, int(cl.pages.size()) - 1));
            controllerNames.insert(cl.name);
            c->controllers.push_back(std::move(cl));
        }
    }
    std::set<std::string> childNames, groupNames;
    if (const json* kids = Arr(j, "children", w)) {
        for (std::size_t i = 0; i < kids->size(); ++i) {
            ObjectLayout e = ReadElement((*kids)[i], "children[" + std::to_string(i) + "]");
            // Unnamed elements are left out, so nothing can refer to them. An unnamed group does
            // put an empty name into groupNames, which has no effect because an empty group
            // reference is not looked up.
            if (!e.name.empty()) childNames.insert(e.name);
            if (e.type == ElementType::Group) groupNames.insert(e.name);
            c->children.push_back(std::move(e));
        }
    }
    // A second pass over the finished list, so an element may refer to a sibling or group that
    // comes later in the file. An empty relation target is accepted, as it stands for the
    // component itself when the relation is built.
    for (auto& e : c->children) {
        std::string ew = e.path + (e.name.empty() ? "" : " (" + e.name + ")");
        for (auto& g : e.gears)
            if (!controllerNames.count(g.controller))
                Fail(ew, "a gear names no controller \"" + g.controller + "\"");
        for (auto& r : e.relations)
            if (!r.target.empty() && !childNames.count(r.target))
                Fail(ew, "a relation targets no element \"" + r.target + "\"");
        if (!e.group.empty() && !groupNames.count(e.group))
            Fail(ew, "belongs to no group \"" + e.group + "\"");
        if (e.button && !e.button->relatedController.empty() &&
            !controllerNames.count(e.button->relatedController))
            Fail(ew, "a button names no controller \"" + e.button->relatedController + "\"");
    }
    if (const json* tr = Arr(j, "transitions", w, 64)) {
        for (std::size_t i = 0; i < tr->size(); ++i)
            c->transitions.push_back(
                ReadTransition((*tr)[i], "transitions[" + std::to_string(i) + "]", childNames));
    }
    if (const json* b = Field(j, "button")) {
        if (!b->is_object()) Fail(w, "\"button\" is not an object");
        c->button = ReadButton(*b, "button");
    }
    if (const json* cb = Field(j, "comboBox")) {
        if (!cb->is_object()) Fail(w, "\"comboBox\" is not an object");
        c->comboBox = ReadComboBox(*cb, "comboBox");
    }
    if (const json* p = Field(j, "progressBar")) {
        if (!p->is_object()) Fail(w, "\"progressBar\" is not an object");
        c->progressBar = ReadProgressBar(*p, "progressBar");
    }
    return c;
}

// Ids are 1 to 32 letters, digits or underscores. The cast matters because std::isalnum has
// undefined behaviour for negative values, which a plain char may hold for bytes above 127.
bool ValidId(const std::string& s) {
    return !s.empty() && s.size() <= 32 && std::all_of(s.begin(), s.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
    });
}

// Splits "ui://" + package id (8 characters) + item id.
bool SplitUrl(const std::string& url, std::string& pkg, std::string& item) {
    if (url.rfind("ui://", 0) != 0 || url.size() <= 5 + 8) return false;
    pkg = url.substr(5, 8);
    item = url.substr(13);
    return true;
}

void ApplyStrings(Package& p, std::vector<std::unique_ptr<PackageItem>>& items,
                  const StringsSource& s) {
    // One key that starts with the package name and a slash switches the whole package to
    // qualified lookup, without falling back to bare component names. For package "Main" and
    // component "Menu" the key is then "Main/Menu", otherwise "Menu". The name is the one in
    // package.json, since AddGuestPackage renames only after reading.
    const std::string prefix = s.Qualifies(p.Name()) ? p.Name() + "/" : std::string();
    for (auto& it : items) {
        if (!it->layout) continue;
        const std::string component = prefix + it->name;
        for (auto& e : it->layout->children) {
            if (e.name.empty()) continue;
            // A found text replaces the element's text and, where the element has a button block,
            // its title, because either may be what is shown. Elements without an entry keep the
            // text of the layout.
            if (const std::string* t = s.Find(component, e.name)) {
                e.text = *t;
                if (e.button) e.button->title = *t;
            }
            if (const std::string* t = s.Find(component, e.name + ".prompt")) e.prompt = *t;
            // Choices a layout lists itself: a combo box's items and a list's rows,
            // each by its place, so the values they stand for stay as laid out.
            if (e.comboBox)
                for (std::size_t i = 0; i < e.comboBox->items.size(); ++i)
                    if (const std::string* t =
                            s.Find(component, e.name + ".item" + std::to_string(i)))
                        e.comboBox->items[i] = *t;
            for (std::size_t i = 0; i < e.list.items.size(); ++i)
                if (const std::string* t = s.Find(component, e.name + ".row" + std::to_string(i)))
                    e.list.items[i].second = *t;
        }
        // The key "title" addresses the component's own button title. An element that is itself
        // named "title" uses the same key, so one entry then sets both.
        if (const std::string* t = s.Find(component, "title")) it->layout->button.title = *t;
    }
}

}  // namespace

// ---------------------------------------------------------------- reading

namespace {

// Small pictures of a package share atlas pages, so a screen of buttons and
// icons draws in few calls. Large ones keep a texture of their own.
void PackImages(Package& p) {
    // Places pictures left to right in rows, starting a new row when the width runs out and a new
    // page when the height does. One pixel is left free after each picture and each row: after a
    // picture 100 wide at x 0 the next one starts at 101.
    constexpr int kPage = 2048, kLargest = 512, kPad = 1;
    std::vector<PackageItem*> small;
    for (auto& it : p.Items())
        if (it->type == PackageItemType::Image && it->image && it->image.rect.width <= kLargest &&
            it->image.rect.height <= kLargest)
            small.push_back(it.get());
    if (small.size() < 2) return;
    // Going from tall to short puts pictures of similar height in one row, which wastes little
    // space. The stable sort keeps package order for equal heights, so the same package gives the
    // same pages each time.
    std::stable_sort(small.begin(), small.end(),
                     [](auto* a, auto* b) { return a->image.rect.height > b->image.rect.height; });
    std::shared_ptr<Texture> page;
    int x = 0, y = 0, shelf = 0, used = 0;
    // Closes the current page. Cutting off unused rows at the bottom keeps the width and the
    // positions, so the rectangles stay valid; only the texture pointer of each item on this page
    // has to be moved to the trimmed copy.
    auto finish = [&] {
        if (page && used < kPage) {  // trim the page to what it holds
            std::vector<std::uint8_t> px(page->Pixels().begin(),
                                         page->Pixels().begin() + std::size_t(kPage) * used * 4);
            auto trimmed = Texture::FromPixels(kPage, used, std::move(px));
            for (PackageItem* it : small)
                if (it->image.texture == page) it->image.texture = trimmed;
        }
        page.reset();
    };
    for (PackageItem* it : small) {
        int w = int(it->image.rect.width), h = int(it->image.rect.height);
        // The row test has to come before the page test, since a new row changes y. A picture 100
        // wide at x 1970 would need 2071 columns, so it wraps to x 0 below the tallest picture of
        // the row. When that no longer fits in height, finish closes the page and the next line
        // starts a fresh one at the top left.
        if (page && x + w + kPad > kPage) x = 0, y += shelf + kPad, shelf = 0;
        if (page && y + h + kPad > kPage) finish();
        if (!page) page = std::make_shared<Texture>(kPage, kPage), x = y = shelf = used = 0;
        // Pixels are copied from the top left corner of the item's texture, which relies on each
        // image still being a whole texture, as PackageReader::Read leaves it. The reference is
        // not to be used once it->image is reassigned below, because that drops the item's hold on
        // the old texture.
        const Texture& src = *it->image.texture;
        auto& dst = page->Pixels();
        for (int row = 0; row < h; ++row)
            std::copy_n(src.Pixels().begin() + std::size_t(row) * src.Width() * 4,
                        std::size_t(w) * 4, dst.begin() + (std::size_t(y + row) * kPage + x) * 4);
        it->image = {page, Rect{float(x), float(y), float(w), float(h)}};
        x += w + kPad;
        shelf = std::max(shelf, h);
        // Tracks the lowest row in use, spacing included, so finish knows where to trim. The page
        // test above keeps it within the page height.
        used = std::max(used, y + h + kPad);
    }
    finish();
}

}  // namespace

namespace {

// The region's pixels as a picture of their own, so packing and drawing see a
// whole texture.
std::shared_ptr<Texture> Cut(const Texture& src, Rect g) {
    // Coordinates are cut to whole pixels, and the rows are copied at 4 bytes per pixel. The
    // region must lie inside src, because nothing is clipped here; PackageReader::Read tests that
    // just before the call.
    const int x0 = int(g.x), y0 = int(g.y), w = int(g.width), h = int(g.height);
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    for (int row = 0; row < h; ++row)
        std::copy_n(src.Pixels().begin() + (std::size_t(y0 + row) * src.Width() + x0) * 4,
                    std::size_t(w) * 4, px.begin() + std::size_t(row) * w * 4);
    return Texture::FromPixels(w, h, std::move(px));
}

// Whether every region cut from `file` fits a picture of this size.
bool RegionsFit(const Package& p, const std::string& file, int width, int height) {
    // Looks at each item that uses the file, not only the one being loaded, because one decoded
    // picture is shared by all of them. Edges may touch: a region at x 100 with width 28 fits a
    // picture 128 wide.
    for (auto& it : p.Items())
        if (it->type == PackageItemType::Image && it->file == file && it->region &&
            (it->region->x + it->region->width > width ||
             it->region->y + it->region->height > height))
            return false;
    return true;
}

// The picture behind an image item: an override's bytes when they decode and
// hold every region cut from them, else the package's own file.
std::shared_ptr<Texture> Picture(const Package& p, const PackageItem& item,
                                 const Package::FileOverrides& overrides,
                                 std::map<std::string, std::shared_ptr<Texture>>& pictures,
                                 std::string* error) {
    // Found pictures are returned first, so a file behind several regions is decoded once and an
    // unsuitable override is reported once. A failed load is not stored, and the caller gives up
    // on it anyway.
    if (auto known = pictures.find(item.file); known != pictures.end()) return known->second;
    std::shared_ptr<Texture> t;
    // Overrides are keyed by the plain file name from package.json, not by the path. The span
    // below views the override's bytes without copying them, so the map must stay alive during the
    // decode.
    if (auto o = overrides.find(item.file); o != overrides.end()) {
        std::string why;
        auto bytes =
            std::span(reinterpret_cast<const std::uint8_t*>(o->second.data()), o->second.size());
        auto img = engine::Image::Decode(bytes, &why);
        if (!img)
            engine::Log::Warn("UI package " + p.Name() + ": the picture given for \"" + item.file +
                              "\" does not decode (" + why + "); the package's own is used");
        else if (img->Width() > Texture::kMaxSide || img->Height() > Texture::kMaxSide ||
                 !RegionsFit(p, item.file, img->Width(), img->Height()))
            engine::Log::Warn("UI package " + p.Name() + ": the picture given for \"" + item.file +
                              "\" is too small for its regions or too large; the package's own "
                              "is used");
        else
            t = Texture::FromImage(*img);
    }
    if (!t) t = Texture::Load(item.path, error);
    if (t) pictures[item.file] = t;
    return t;
}

}  // namespace

// Reads a package in stages, each relying on the ones before. The package is put into the result
// as the last step, so each earlier return hands back a message and no half-read package.
struct PackageReader {
    static LoadResult Read(const std::string& folderIn, const Package::FileOverrides& overrides) {
        LoadResult r;
        // Trailing slashes are removed so that joined paths contain a single one. A folder that is
        // just "/" keeps its slash because of the size test.
        std::string folder = folderIn;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        auto p = std::make_shared<Package>();
        p->folder_ = folder;
        std::string file = folder + "/package.json";
        std::string text, stylesFile;
        json j;
        if (!ReadFile(file, text, r.error) || !ParseJson(file, text, j, r.error)) return r;
        try {
            p->id_ = Str(j, "id", "package", {}, 64);
            p->name_ = Str(j, "name", "package", {}, 128);
            // The length is fixed at 8 because SplitUrl cuts the package id out of a URL by
            // position. A longer or shorter id would make the URLs of the package's items split in
            // the wrong place.
            if (p->id_.size() != 8 || !ValidId(p->id_))
                Fail("package", "the id must be 8 letters or digits");
            if (p->name_.empty()) Fail("package", "has no name");
            stylesFile = Str(j, "styles", "package", {}, 255);
            if (!stylesFile.empty() && !BareName(stylesFile))
                Fail("package", "\"styles\" must be a plain file name inside the package folder");
            const json* items = Arr(j, "items", "package");
            if (!items) Fail("package", "has no items");
            std::set<std::string> ids, names;
            // This loop only records and checks what package.json says about the items. Their
            // files are opened further down, when ids, names and types are known to be consistent.
            for (std::size_t i = 0; i < items->size(); ++i) {
                std::string w = "items[" + std::to_string(i) + "]";
                const json& ij = (*items)[i];
                if (!ij.is_object()) Fail(w, "is not an object");
                auto item = std::make_unique<PackageItem>();
                item->id = Str(ij, "id", w, {}, 64);
                item->name = Str(ij, "name", w, {}, 128);
                w += " (" + item->name + ")";
                if (!ValidId(item->id)) Fail(w, "the id must be letters, digits or _");
                if (!ids.insert(item->id).second)
                    Fail(w, "the id \"" + item->id + "\" is used twice");
                item->type = Enum(ij, "type", w, PackageItemType::Component,
                                  {{"component", PackageItemType::Component},
                                   {"image", PackageItemType::Image},
                                   {"font", PackageItemType::Font},
                                   {"sound", PackageItemType::Sound}});
                if (!Field(ij, "type")) Fail(w, "has no \"type\"");
                // Names must be unique among components only; an image may share one. ItemBySrc
                // copes with that by matching names within a type.
                if (item->type == PackageItemType::Component && !names.insert(item->name).second)
                    Fail(w, "the component name \"" + item->name + "\" is used twice");
                // A component's layout and an image's picture are named after the item
                // unless the item says otherwise.
                std::string defaultFile;
                if (item->type == PackageItemType::Component) defaultFile = item->name + ".json";
                if (item->type == PackageItemType::Image) defaultFile = item->name + ".png";
                // Fonts and sounds have no default file, so for them a missing "file" gives an
                // empty name, which BareName refuses on the next line.
                item->file = Str(ij, "file", w, defaultFile, 255);
                if (!BareName(item->file))
                    Fail(w, "\"file\" must be a plain file name inside the package folder");
                item->path = folder + "/" + item->file;
                if (auto g = Floats(ij, "scale9", w, 4, 0, Texture::kMaxSide); !g.empty())
                    item->scale9 = Rect{g[0], g[1], g[2], g[3]};
                if (auto g = Floats(ij, "region", w, 4, 0, Texture::kMaxSide); !g.empty()) {
                    // Floats allows zero, but a region less than one pixel wide or high would
                    // leave Cut with nothing to copy.
                    if (g[2] < 1 || g[3] < 1) Fail(w, "\"region\" needs a width and a height");
                    item->region = Rect{g[0], g[1], g[2], g[3]};
                }
                p->items_.push_back(std::move(item));
            }
        } catch (const LayoutError& e) {
            r.error = file + ": " + e.message;
            return r;
        }
        // The shared styles the layouts may name.
        json styles;
        if (!stylesFile.empty()) {
            std::string path = folder + "/" + stylesFile;
            std::string err;
            if (!ReadFile(path, text, r.error) || !ParseJson(path, text, styles, r.error)) return r;
            if (!LayoutStyles::Check(styles, err)) {
                r.error = path + ": " + err;
                return r;
            }
        }
        // Null tells Expand that the package has no styles file. Otherwise the pointer refers into
        // styles, which must stay unchanged until the loop below has expanded each layout.
        const json* styleTable = stylesFile.empty() ? nullptr : &styles["styles"];
        // Each item's own file; pictures that several regions cut from are decoded once.
        std::map<std::string, std::shared_ptr<Texture>> pictures;
        for (auto& item : p->items_) {
            switch (item->type) {
                case PackageItemType::Component: {
                    json cj;
                    if (!ReadFile(item->path, text, r.error) ||
                        !ParseJson(item->path, text, cj, r.error))
                        return r;
                    std::string err;
                    // Runs before ReadComponent, so whatever the expansion leaves in cj goes
                    // through the same type, range and reference checks as values written in the
                    // layout itself.
                    if (!LayoutStyles::Expand(cj, styleTable, err)) {
                        r.error = item->path + ": " + err;
                        return r;
                    }
                    try {
                        item->layout = ReadComponent(cj);
                    } catch (const LayoutError& e) {
                        r.error = item->path + ": " + e.message;
                        return r;
                    }
                    // Plain back pointers, valid as long as the package lives, because package,
                    // items and layouts are owned in one chain. BuildComponentFromLayout and
                    // CreateElement use the package pointer to find where bare names belong.
                    item->layout->package = p.get();
                    item->layout->item = item.get();
                    break;
                }
                case PackageItemType::Image: {
                    std::string err;
                    auto t = Picture(*p, *item, overrides, pictures, &err);
                    if (!t) {
                        r.error = item->path + ": " + err;
                        return r;
                    }
                    if (item->region) {
                        const Rect g = *item->region;
                        // Overrides were tested by RegionsFit already, so this mainly catches a
                        // region that does not fit the package's own picture. The cast to int in
                        // Cut relies on this check.
                        if (g.x + g.width > t->Width() || g.y + g.height > t->Height()) {
                            r.error = file + ": item \"" + item->name +
                                      "\": the region lies outside its picture";
                            return r;
                        }
                        t = Cut(*t, g);
                    }
                    item->image = TextureRegion::Whole(t);
                    if (item->scale9) {
                        // By now t is the cut region where there is one, so the nine-slice
                        // rectangle is measured from the region's corner and not from that of the
                        // full picture.
                        Rect g = *item->scale9;
                        if (g.x + g.width > t->Width() || g.y + g.height > t->Height()) {
                            r.error = file + ": item \"" + item->name +
                                      "\": the nine-slice borders are larger than the image";
                            return r;
                        }
                    }
                    break;
                }
                case PackageItemType::Font:
                case PackageItemType::Sound: {
                    // Opening the file only proves that it can be read, so a missing font or sound
                    // is reported now. Its content is not looked at in this step.
                    std::ifstream f(item->path, std::ios::binary);
                    if (!f) {
                        r.error = item->path + ": cannot be read";
                        return r;
                    }
                    break;
                }
            }
        }
        // Has to come after the region and nine-slice checks, since those compare with the size of
        // each picture's own texture and packing replaces that texture with a shared page.
        PackImages(*p);
        // References: every src names an item of the right type; components do not contain
        // themselves.
        for (auto& item : p->items_) {
            if (!item->layout) continue;
            auto check = [&](const ObjectLayout& e) -> std::string {
                std::string where =
                    item->path + ": " + e.path + (e.name.empty() ? "" : " (" + e.name + ")");
                // Full URLs are left unchecked because they may point into a package that is
                // registered later; they are resolved when the object is built.
                if (e.src.empty() || e.src.rfind("ui://", 0) == 0) return {};
                const PackageItem* ref =
                    p->ItemBySrc(e.src, e.type == ElementType::Image ? PackageItemType::Image
                                                                     : PackageItemType::Component);
                if (!ref) return where + ": refers to no item \"" + e.src + "\"";
                // ItemBySrc tries ids first without regard to type, so a source that happens to
                // equal another item's id can return the wrong kind. These two tests catch that.
                if (e.type == ElementType::Image && ref->type != PackageItemType::Image)
                    return where + ": \"" + e.src + "\" is not an image";
                if (e.type == ElementType::Component && ref->type != PackageItemType::Component)
                    return where + ": \"" + e.src + "\" is not a component";
                return {};
            };
            for (auto& e : item->layout->children)
                if (auto err = check(e); !err.empty()) {
                    r.error = err;
                    return r;
                }
        }
        std::map<const PackageItem*, int> state;  // 0 new, 1 on the path, 2 done
        // Depth-first walk: meeting an item that is still on the path means a loop, as when A
        // holds B and B holds A. Finished items are not walked again. Links written as full URLs
        // are not followed here; the nesting limit in CreateFromItem stops a loop made of those.
        std::function<bool(const PackageItem*)> cyclic = [&](const PackageItem* it) {
            if (state[it] == 1) return true;
            if (state[it] == 2 || !it->layout) return false;
            state[it] = 1;
            for (auto& e : it->layout->children) {
                if (e.type != ElementType::Component || e.src.rfind("ui://", 0) == 0) continue;
                if (const PackageItem* ref = p->ItemBySrc(e.src, PackageItemType::Component);
                    ref && cyclic(ref))
                    return true;
            }
            state[it] = 2;
            return false;
        };
        for (auto& item : p->items_)
            if (cyclic(item.get())) {
                r.error = item->path + ": the component contains itself";
                return r;
            }
        // Components nest: a few levels of wide layouts multiply. Refuse what would
        // build more objects than any screen needs.
        std::map<const PackageItem*, double> sizes;
        // Counts the component itself plus its elements, with nested components expanded: if B has
        // 5 plain elements it counts 6, and A with ten B inside counts 61. Results are kept per
        // item so shared parts are walked once, and the sum is a double because products over many
        // levels could overflow an integer. The recursion ends only because cycles were refused
        // above.
        std::function<double(const PackageItem*)> expanded = [&](const PackageItem* it) -> double {
            if (auto s = sizes.find(it); s != sizes.end()) return s->second;
            double n = 1;
            if (it->layout)
                for (auto& e : it->layout->children) {
                    const PackageItem* ref =
                        e.type == ElementType::Component && e.src.rfind("ui://", 0) != 0
                            ? p->ItemBySrc(e.src, PackageItemType::Component)
                            : nullptr;
                    n += ref ? expanded(ref) : 1;
                }
            return sizes[it] = n;
        };
        for (auto& item : p->items_)
            if (item->layout && expanded(item.get()) > Package::kMaxObjectsPerComponent) {
                r.error = item->path + ": the component would build more than " +
                          std::to_string(Package::kMaxObjectsPerComponent) + " objects";
                return r;
            }
        // Replaces texts inside the finished layouts, so objects built later carry them from the
        // start. It changes no source or structure, which is why it can follow the checks.
        if (Reg().strings) ApplyStrings(*p, p->items_, *Reg().strings);
        r.package = p;
        return r;
    }
};

// Gives back a package that is not registered, so lookups by id, name or URL do not find it
// through this call.
LoadResult Package::ReadPackage(const std::string& folder) {
    return PackageReader::Read(folder, {});
}

LoadResult Package::ReadPackage(const std::string& folder, const FileOverrides& overrides) {
    return PackageReader::Read(folder, overrides);
}

LoadResult Package::AddPackage(const std::string& folder) {
    return AddPackage(folder, {});
}

LoadResult Package::AddPackage(const std::string& folder, const FileOverrides& overrides) {
    // Reading finishes before the registry is touched, so a refused package leaves an already
    // registered one in place.
    LoadResult r = ReadPackage(folder, overrides);
    if (!r) {
        engine::Log::Warn("UI package refused: " + r.error);
        return r;
    }
    auto& pk = Reg().packages;
    // The new package replaces whatever holds its id or its name. These can be two different
    // packages, one matching by id and the other by name, and then both go; this keeps ids and
    // names unique in the registry.
    std::erase_if(
        pk, [&](auto& p) { return p->id_ == r.package->id_ || p->name_ == r.package->name_; });
    for (auto& item : r.package->items_)
        if (item->type == PackageItemType::Font) {
            Fonts::Inst().RegisterFont(item->name, item->path);
            r.package->fontNames_.push_back(item->name);
        }
    pk.push_back(r.package);
    return r;
}

// Registers a package under a name chosen by the caller. Unlike AddPackage it gives way to what is
// already there: a clash of id or name refuses the newcomer and replaces nothing.
LoadResult Package::AddGuestPackage(const std::string& folder, const std::string& name) {
    LoadResult r = ReadPackage(folder);
    if (!r) {
        engine::Log::Warn("UI package refused: " + r.error);
        return r;
    }
    auto& pk = Reg().packages;
    // The chosen name is compared, not the one in package.json, since the chosen one will be in
    // use. The id is compared too because URLs find a package by id alone.
    for (const auto& p : pk)
        if (p->id_ == r.package->id_ || p->name_ == name) {
            r.error = "the package " + r.package->name_ + " has the id or name of the package " +
                      p->name_ + " that is already registered";
            r.package.reset();
            return r;
        }
    // Set before the package goes into the registry, so GetByName finds it under this name.
    // Strings were already applied under the original name while reading.
    r.package->name_ = name;
    for (auto& item : r.package->items_)
        if (item->type == PackageItemType::Font) {
            Fonts::Inst().RegisterFont(item->name, item->path);
            r.package->fontNames_.push_back(item->name);
        }
    pk.push_back(r.package);
    return r;
}

// Removes the first package whose id or name matches, along with its fonts, and reports whether
// there was one. It returns right after the erase, because the iterator is no longer valid then.
bool Package::RemovePackage(const std::string& idOrName) {
    auto& pk = Reg().packages;
    for (auto it = pk.begin(); it != pk.end(); ++it) {
        if ((*it)->id_ == idOrName || (*it)->name_ == idOrName) {
            for (auto& f : (*it)->fontNames_) Fonts::Inst().UnregisterFont(f);
            // Objects still alive keep their layouts and pictures through their own references.
            pk.erase(it);
            return true;
        }
    }
    return false;
}

// Each round removes one package through RemovePackage so that fonts are unregistered as well. The
// argument refers to the id inside the package being removed, so RemovePackage must not read it
// after the erase.
void Package::RemoveAllPackages() {
    while (!Reg().packages.empty()) RemovePackage(Reg().packages.back()->id_);
}

// The registry stays the owner: the pointer may dangle once the package is removed or replaced, so
// callers should not keep it. Null means that no package has this id.
Package* Package::GetById(const std::string& id) {
    for (auto& p : Reg().packages)
        if (p->id_ == id) return p.get();
    return nullptr;
}

Package* Package::GetByName(const std::string& name) {
    for (auto& p : Reg().packages)
        if (p->name_ == name) return p.get();
    return nullptr;
}

const PackageItem* Package::ItemById(const std::string& id) const {
    for (auto& i : items_)
        if (i->id == id) return i.get();
    return nullptr;
}

// An id wins over a name and is matched whatever the type; only the search by name is limited to
// type. The result may therefore be of another type, and callers that care have to check.
const PackageItem* Package::ItemBySrc(const std::string& src, PackageItemType type) const {
    if (const PackageItem* it = ItemById(src)) return it;
    for (auto& i : items_)
        if (i->type == type && i->name == src) return i.get();
    return nullptr;
}

// Returns the first item with this name in package order, whatever its type, since an image and a
// component may share a name.
const PackageItem* Package::ItemByName(const std::string& name) const {
    for (auto& i : items_)
        if (i->name == name) return i.get();
    return nullptr;
}

// The two ids are joined without a separator. SplitUrl can take them apart again because a package
// id has a fixed length of 8.
std::string PackageItem::Url(const Package& p) const {
    return "ui://" + p.Id() + id;
}

std::string Package::GetItemUrl(const std::string& packageName, const std::string& resourceName) {
    Package* p = GetByName(packageName);
    if (!p) return {};
    const PackageItem* it = p->ItemByName(resourceName);
    return it ? it->Url(*p) : std::string();
}

// Null covers three cases alike: text that is not an item URL, an unregistered package, and an id
// the package does not have.
const PackageItem* Package::ItemByUrl(const std::string& url) {
    std::string pkg, item;
    if (!SplitUrl(url, pkg, item)) return nullptr;
    Package* p = GetById(pkg);
    return p ? p->ItemById(item) : nullptr;
}

TextureRegion Package::ImageByUrl(const std::string& url) {
    const PackageItem* it = ItemByUrl(url);
    // A bare id or name can be resolved only during a build on this thread, when buildPackage says
    // which package is meant. Outside a build such a source gives an empty region.
    if (!it && buildPackage && url.rfind("ui://", 0) != 0)
        it = buildPackage->ItemBySrc(url, PackageItemType::Image);
    return it && it->type == PackageItemType::Image ? it->image : TextureRegion{};
}

std::string Package::SoundFileByUrl(const std::string& url) {
    const PackageItem* it = ItemByUrl(url);
    return it && it->type == PackageItemType::Sound ? it->path : std::string();
}

// A later factory for the same URL replaces the earlier one. The key must equal the text
// PackageItem::Url makes, built from ids and not names, or CreateFromItem will not find it. An
// empty factory falls back to the class chosen by the layout's kind.
void Package::SetPackageItemExtension(const std::string& url, ExtensionFactory factory) {
    Reg().extensions[url] = std::move(factory);
}

void Package::ClearPackageItemExtensions() {
    Reg().extensions.clear();
}

// Takes effect for packages read from now on. Packages already read keep their texts, as those
// were written into the layouts at the end of reading.
void Package::SetStringsSource(std::optional<StringsSource> source) {
    Reg().strings = std::move(source);
}

// Holds the outcome of the latest CreateObject or CreateObjectFromUrl call and is empty after a
// success. It is a reference to shared text, so copy it before creating another object.
const std::string& Package::LastError() {
    return Reg().lastError;
}

// ---------------------------------------------------------------- building

ObjectPtr Package::CreateFromItem(const PackageItem& item, int depth, std::string* error) const {
    // Failures here are reported through error, which may be null, and by returning null. Writing
    // lastError is left to the two public create functions.
    if (item.type != PackageItemType::Component || !item.layout) {
        if (error) *error = "\"" + item.name + "\" is not a component";
        return nullptr;
    }
    // A top-level component has depth 0, and depth kMaxNesting itself is still allowed. This also
    // ends loops made through full URLs, which the check during reading does not follow.
    if (depth > kMaxNesting) {
        if (error) *error = "components nested deeper than " + std::to_string(kMaxNesting);
        return nullptr;
    }
    // List rows and loader contents are built on the way too: count everything.
    if (!buildPackage) buildObjects = 0, buildOverflow = false;
    // Adds the component and its direct elements before any of them is made, so an oversized build
    // stops early: a component with 3 elements adds 4. Nested components add their own share when
    // they get here.
    buildObjects += 1 + static_cast<long long>(item.layout->children.size());
    if (buildObjects > kMaxObjectsPerComponent) {
        // The flag stays set for the rest of the build. Whoever asked for a list row or a loader's
        // content may drop the error, and then the flag is how the top-level call learns of it
        // below.
        buildOverflow = true;
        if (error)
            *error = "building it would make more than " + std::to_string(kMaxObjectsPerComponent) +
                     " objects";
        return nullptr;
    }
    std::string url = item.Url(*this);
    std::shared_ptr<Component> c;
    // A registered factory takes precedence over the layout's kind. When it returns null the
    // built-in class is used instead.
    auto ext = Reg().extensions.find(url);
    if (ext != Reg().extensions.end() && ext->second) c = ext->second();
    if (!c) {
        switch (item.layout->kind) {
            case ComponentKind::Button:
                c = std::make_shared<Button>();
                break;
            case ComponentKind::ComboBox:
                c = std::make_shared<ComboBox>();
                break;
            case ComponentKind::ProgressBar:
                c = std::make_shared<ProgressBar>();
                break;
            case ComponentKind::Label:
            case ComponentKind::Component:
                c = std::make_shared<Component>();
                break;
        }
    }
    c->name = item.name;
    c->resourceUrl = url;
    // The object shares ownership of its package, so the layout and item pointers stay valid when
    // the package is removed from the registry. shared_from_this requires the package to be held
    // by a shared_ptr, as PackageReader::Read makes it.
    c->package_ = std::const_pointer_cast<Package>(shared_from_this());
    // Depth and package are saved and put back around the construction, so an outer build
    // continues with its own values. For a top-level call this sets buildPackage back to null,
    // which marks the build as over.
    int savedDepth = buildDepth;
    const Package* savedPkg = buildPackage;
    buildDepth = depth;
    buildPackage = this;
    c->constructing_ = true;
    c->ConstructFromLayout(*item.layout);
    c->constructing_ = false;
    buildDepth = savedDepth;
    buildPackage = savedPkg;
    if (!savedPkg && buildOverflow) {
        // A row or a loader's content inside ran out of the budget: refuse the whole.
        c->AddBuildError("building it would make more than " +
                         std::to_string(kMaxObjectsPerComponent) + " objects");
    }
    // One error refuses the whole object. A nested component returns null here, CreateElement adds
    // its message to the owner, and the owner then fails in the same way, so the final text gains
    // a file path at each level.
    if (!c->BuildErrors().empty()) {
        if (error) {
            *error = item.path + ": ";
            for (std::size_t i = 0; i < c->BuildErrors().size(); ++i)
                *error += (i ? "; " : "") + c->BuildErrors()[i];
        }
        c->Dispose();
        return nullptr;
    }
    return c;
}

ObjectPtr Package::CreateObject(const std::string& packageName, const std::string& resourceName) {
    Reg().lastError.clear();
    Package* p = GetByName(packageName);
    if (!p) {
        Reg().lastError = "no UI package \"" + packageName + "\"";
        return nullptr;
    }
    const PackageItem* it = p->ItemByName(resourceName);
    if (!it || it->type != PackageItemType::Component) {
        Reg().lastError =
            "package \"" + packageName + "\" has no component \"" + resourceName + "\"";
        return nullptr;
    }
    // The message is collected locally because objects created during the build may go through
    // CreateObjectFromUrl, which clears lastError.
    std::string err;
    ObjectPtr o = p->CreateFromItem(*it, 0, &err);
    if (!o) {
        Reg().lastError = err;
        engine::Log::Warn("UI component refused: " + err);
    }
    return o;
}

ObjectPtr Package::CreateObjectFromUrl(const std::string& url) {
    Reg().lastError.clear();
    std::string pkg, item;
    if (!SplitUrl(url, pkg, item)) {
        Reg().lastError = "\"" + url + "\" is not an item URL";
        return nullptr;
    }
    Package* p = GetById(pkg);
    const PackageItem* it = p ? p->ItemById(item) : nullptr;
    if (!it || it->type != PackageItemType::Component) {
        Reg().lastError = "no component at \"" + url + "\"";
        return nullptr;
    }
    std::string err;
    // Called during a build it continues one level below the current component, so the nesting
    // limit holds across list rows and loader contents; otherwise it starts at depth 0. Unlike
    // CreateObject it records a failure without logging it.
    ObjectPtr o = p->CreateFromItem(*it, buildPackage ? buildDepth + 1 : 0, &err);
    if (!o) Reg().lastError = err;
    return o;
}

namespace {

// Makes the bare object for an element; BuildComponentFromLayout adds and configures it
// afterwards. A nested component that cannot be built gives null and leaves a message on owner,
// which makes the owner fail in turn.
ObjectPtr CreateElement(Component& owner, const ObjectLayout& e) {
    switch (e.type) {
        case ElementType::Graph:
            return std::make_shared<Graph>();
        case ElementType::Image:
            return std::make_shared<Image>();
        case ElementType::Text:
            return std::make_shared<TextField>();
        case ElementType::RichText:
            return std::make_shared<RichText>();
        case ElementType::Input:
            return std::make_shared<TextInput>();
        case ElementType::Loader:
            return Loader::Create();
        case ElementType::List:
            return std::make_shared<List>();
        case ElementType::Group:
            return std::make_shared<Group>();
        case ElementType::Component: {
            std::string err;
            ObjectPtr o;
            if (e.src.rfind("ui://", 0) == 0) {
                const PackageItem* it = Package::ItemByUrl(e.src);
                // A full URL may lead into another package. The build is handed to the package
                // that owns the layout, so bare names inside that component are looked up there
                // and not in the current package.
                const Package* p = it && it->layout ? it->layout->package : nullptr;
                if (p)
                    o = p->CreateFromItem(*it, buildDepth + 1, &err);
                else
                    err = "no component at \"" + e.src + "\"";
            } else if (const PackageItem* it =
                           buildPackage ? buildPackage->ItemBySrc(e.src, PackageItemType::Component)
                                        : nullptr) {
                o = buildPackage->CreateFromItem(*it, buildDepth + 1, &err);
            } else {
                err = "refers to no item \"" + e.src + "\"";
            }
            if (!o)
                owner.AddBuildError(e.path + (e.name.empty() ? "" : " (" + e.name + ")") + ": " +
                                    err);
            return o;
        }
    }
    return nullptr;
}

}  // namespace

// Fills a component in an order that matters: size and controllers, then the elements, then what
// ties elements together, then transitions, and last the controller state and automatic playback.
void BuildComponentFromLayout(Component& c, const ComponentLayout& L) {
    const Package* savedPkg = buildPackage;
    // Bare names in the elements below are resolved in the layout's own package. The previous
    // value is put back at the end, so a return added in between would have to restore it too.
    if (L.package) buildPackage = L.package;
    c.SetSize(L.width, L.height);
    c.SetOpaque(L.opaque);
    // A layout that says visible does not override a clipping or scrolling mode the component
    // already has, for instance from its own class. Any other mode in the layout is applied.
    if (L.overflow != Overflow::Visible || c.GetOverflow() == Overflow::Visible)
        c.SetOverflow(L.overflow, L.scroll);
    for (auto& cl : L.controllers) {
        Controller* ctrl = c.AddController(cl.name);
        // The layout stores the id first and the name second, while AddPage takes the name first.
        for (auto& [id, n] : cl.pages) ctrl->AddPage(n, id);
        // A controller without pages has selected 0 and a count of 0, so nothing is selected. The
        // choice is made silently here because there are no elements yet; ApplyAllControllers
        // brings it into effect later.
        if (cl.selected < ctrl->PageCount()) ctrl->SetSelectedIndexSilently(cl.selected);
    }
    // Runs parallel to L.children, with null for an element that could not be made, so the index
    // in the second pass still matches its layout. The objects belong to the component; these are
    // only plain pointers.
    std::vector<Object*> made;
    for (auto& e : L.children) {
        ObjectPtr o = CreateElement(c, e);
        if (!o) {
            made.push_back(nullptr);
            continue;
        }
        o->name = e.name;
        Object* raw = c.AddChild(o);
        raw->SetupFromLayout(e);
        made.push_back(raw);
    }
    // Groups, gears and relations wait for a second pass because they may name an element that
    // comes later in the list.
    for (std::size_t i = 0; i < L.children.size(); ++i) {
        const ObjectLayout& e = L.children[i];
        Object* o = made[i];
        if (!o) continue;
        if (!e.group.empty()) o->SetGroup(dynamic_cast<Group*>(c.GetChild(e.group)));
        for (auto& g : e.gears) {
            Controller* ctrl = c.GetController(g.controller);
            if (!ctrl) continue;
            Gear* gear = o->GetGear(g.kind);
            gear->SetController(ctrl);
            // Only one of the two is filled: pages for a display gear, values for the other kinds.
            // Copying both needs no case distinction.
            gear->visiblePages = g.pages;
            for (auto& [page, v] : g.values) gear->SetValue(page, v);
            if (g.defaultValue) gear->SetDefault(*g.defaultValue);
            gear->tween = g.tween;
            gear->duration = g.duration;
            gear->delay = g.delay;
            gear->ease = g.ease;
        }
        for (auto& r : e.relations) {
            // An empty target ties the element to the component that contains it.
            Object* target = r.target.empty() ? static_cast<Object*>(&c) : c.GetChild(r.target);
            o->AddRelation(target, r.type, r.percent);
        }
    }
    for (auto& tl : L.transitions) {
        Transition* t = c.AddTransition(tl.name);
        for (auto& item : tl.items) t->AddItem(item);
    }
    // The pages were selected silently before any gear existed, so this is where the gears first
    // take on the values of the selected pages. Automatic transitions start after it, from that
    // state.
    c.ApplyAllControllers();
    for (std::size_t i = 0; i < L.transitions.size(); ++i)
        if (L.transitions[i].autoPlay) c.GetTransitionAt(int(i))->Play({}, -1);
    buildPackage = savedPkg;
}

// Applies what all kinds of object share; the overrides below call it at the point where they need
// its result. Without a size in the layout the current one stays, so a nested component keeps the
// size of its own layout.
void Object::SetupFromLayout(const ObjectLayout& e) {
    SetXY(e.rect.x, e.rect.y);
    if (e.hasSize) SetSize(e.rect.width, e.rect.height);
    if (e.pivot.x != 0 || e.pivot.y != 0 || e.anchor) SetPivot(e.pivot.x, e.pivot.y, e.anchor);
    SetScale(e.scale.x, e.scale.y);
    SetRotation(e.rotation);
    SetAlpha(e.alpha);
    SetVisible(e.visible);
    SetGrayed(e.grayed);
    SetTouchable(e.touchable);
    if (e.sortingOrder) SetSortingOrder(e.sortingOrder);
}

void Image::SetupFromLayout(const ObjectLayout& e) {
    TextureRegion r = Package::ImageByUrl(e.src);
    // Looked up a second time to reach the nine-slice grid, because the region returned by
    // ImageByUrl carries only the texture and rectangle.
    const PackageItem* it = e.src.rfind("ui://", 0) == 0 ? Package::ItemByUrl(e.src)
                            : buildPackage ? buildPackage->ItemBySrc(e.src, PackageItemType::Image)
                                           : nullptr;
    SetTexture(r);
    if (it) SetScale9Grid(it->scale9);
    // Without a size in the layout the picture's own size is used. The base call at the end then
    // leaves it alone, because it sets a size only when hasSize is true.
    if (!e.hasSize && r) SetSize(r.rect.width, r.rect.height);
    color = e.color;
    flipX = e.flipX, flipY = e.flipY;
    Object::SetupFromLayout(e);
}

// The base call comes first because the rectangle is drawn with w_ and h_, which it sets from the
// layout.
void Graph::SetupFromLayout(const ObjectLayout& e) {
    Object::SetupFromLayout(e);
    if (e.shapeRect) DrawRect(w_, h_, e.lineSize, e.lineColor, e.fillColor);
}

void TextField::SetupFromLayout(const ObjectLayout& e) {
    Object::SetupFromLayout(e);
    format_ = e.format;
    singleLine_ = e.singleLine;
    // An input whose layout gives no mode keeps the one it was created with; for the other text
    // types the layout's default applies.
    if (e.hasAutoSize || e.type != ElementType::Input) autoSize_ = e.autoSize;
    // One method serves the whole text family, so the fields of the derived classes are set only
    // if the object really is of that class.
    if (auto* rt = dynamic_cast<RichText*>(this)) rt->ubbEnabled = e.ubb;
    if (auto* in = dynamic_cast<TextInput*>(this)) {
        in->promptText = e.prompt;
        in->maxLength = e.maxLength;
        in->password = e.password;
        in->keyboardType = e.keyboardType;
    }
    // Format, line mode and sizing were assigned directly above, without setters, so the field is
    // marked dirty by hand. This way the new settings count even when the layout's text is empty.
    text_.clear();
    dirty_ = true;
    SetText(e.text);
    Invalidate();
}

void Loader::SetupFromLayout(const ObjectLayout& e) {
    Object::SetupFromLayout(e);
    fill = LoaderFill(e.fill);
    align = e.align;
    valign = e.valign;
    autoSize_ = e.loaderAutoSize;
    color = e.color;
    // Comes last so that the content is requested with fill, alignment, sizing and colour already
    // in place. During a build it also runs while buildPackage and buildDepth describe the
    // enclosing component.
    if (!e.url.empty()) SetUrl(e.url);
}

// ---------------------------------------------------------------- strings

std::optional<StringsSource> StringsSource::Parse(const std::string& text, std::string* error) {
    // Expects two levels, component then element: {"Main/Menu": {"ok": "Start"}} is stored as
    // strings["Main/Menu"]["ok"]. The first entry of a wrong type refuses the whole source, and
    // error may be null. A component with no entries leaves no key behind.
    json j;
    std::string err;
    if (!ParseJson("strings", text, j, err)) {
        if (error) *error = err;
        return std::nullopt;
    }
    StringsSource s;
    for (auto& [comp, elems] : j.items()) {
        if (!elems.is_object()) {
            if (error) *error = "strings: \"" + comp + "\" is not an object";
            return std::nullopt;
        }
        for (auto& [el, t] : elems.items()) {
            if (!t.is_string()) {
                if (error) *error = "strings: \"" + comp + "\".\"" + el + "\" is not a text";
                return std::nullopt;
            }
            s.strings[comp][el] = t.get<std::string>();
        }
    }
    return s;
}

std::optional<StringsSource> StringsSource::Load(const std::string& path, std::string* error) {
    std::string text, err;
    if (!ReadFile(path, text, err)) {
        if (error) *error = err;
        return std::nullopt;
    }
    auto s = Parse(text, error);
    if (!s && error) *error = path + ": " + *error;
    return s;
}

bool StringsSource::Qualifies(const std::string& package) const {
    const std::string prefix = package + "/";
    // The map is ordered, so if any key begins with the prefix, the first key not less than the
    // prefix does too, and one lookup is enough. The slash in the prefix keeps "Main2/Menu" from
    // counting for package "Main".
    auto it = strings.lower_bound(prefix);
    return it != strings.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

const std::string* StringsSource::Find(const std::string& component,
                                       const std::string& element) const {
    // Null means there is no entry, and ApplyStrings then keeps the layout's text; an entry that
    // is empty is still found and blanks it. The pointer refers into this source and must not
    // outlive it.
    auto c = strings.find(component);
    if (c == strings.end()) return nullptr;
    auto e = c->second.find(element);
    return e == c->second.end() ? nullptr : &e->second;
}

// ---------------------------------------------------------------- binding

std::string Bind::Demangle(const char* name) {
    int status = 0;
    // The returned buffer is allocated with malloc, hence the std::free, which accepts null as
    // well. The text is copied before that, and a name that cannot be demangled is passed on as it
    // is.
    char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : name;
    std::free(d);
    return out;
}

// Records a build error on the component instead of throwing. During construction that is enough
// to refuse the object, since CreateFromItem checks the error list afterwards. The object must not
// be null here, as its name and kind go into the message.
void Bind::Mismatch(int index, Object* o, const std::string& expected) {
    c_.AddBuildError("element " + std::to_string(index) + " (" + o->name + ") is a " +
                     o->KindName() + ", not a " + expected);
}

void Bind::Mismatch(std::string_view name, Object* o, const std::string& expected) {
    c_.AddBuildError("element \"" + std::string(name) + "\" is a " + o->KindName() + ", not a " +
                     expected);
}

// The layout the package holds now lacks what the class was generated from (an
// older or edited package): refused here, once, instead of a null field that
// every screen would have to test.
void Bind::Missing(const char* what, int index, std::string_view name) {
    c_.AddBuildError(std::string(what) + " " + std::to_string(index) +
                     (name.empty() ? std::string() : " (" + std::string(name) + ")") +
                     " is missing: the layout has none at that place");
}

void Bind::Missing(std::string_view name) {
    c_.AddBuildError("element \"" + std::string(name) + "\" is missing: the layout has none of that name");
}

// Covers the case between Missing and Mismatch: there is something at that place, but under
// another name, as happens when the order in the layout has changed.
void Bind::Misnamed(const char* what, int index, std::string_view found,
                    std::string_view expected) {
    c_.AddBuildError(std::string(what) + " " + std::to_string(index) + " is \"" +
                     std::string(found) + "\", where the view expects \"" + std::string(expected) +
                     "\"");
}

}  // namespace ui
