/*
 * Rewrites a compact layout in place into its plain form. Expand treats the component first and
 * then the entries of the three lists, turning a child's short forms into plain keys before styles
 * are merged beneath them. Apply and Resolve call each other: Apply removes the "style" key and
 * merges the named styles, while Resolve copies a style and has Apply expand the styles it names
 * in turn. One Expander serves the whole layout, so its budget spans all elements. The first error
 * ends the work and may leave the layout partly expanded.
 */
#include "ui/LayoutStyles.h"

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace ui {

using json = nlohmann::json;

namespace {

// Counts a value and everything nested in it: {"xy": [1, 2]} is 4, for the object, the array and
// two numbers.
std::size_t CountValues(const json& j) {
    std::size_t n = 1;
    if (j.is_structured())
        for (auto& v : j) n += CountValues(v);
    return n;
}

struct Expander {
    const json* styles;
    std::string& error;
    // Values the styles may still add: a small hostile file naming big styles
    // from thousands of elements, or styles naming each other many times over,
    // must not grow without end.
    std::size_t budget = LayoutStyles::kMaxExpandedValues;

    // Splits at spaces and drops empty pieces, so " a  b" gives a and b. An empty text gives no
    // names and is accepted.
    bool Names(const json& v, const std::string& where, std::vector<std::string>& out) {
        if (!v.is_string()) {
            error = where + ": \"style\" is not a text of style names";
            return false;
        }
        const std::string& s = v.get_ref<const std::string&>();
        std::size_t i = 0;
        while (i < s.size()) {
            std::size_t j = s.find(' ', i);
            if (j == std::string::npos) j = s.size();
            if (j > i) out.push_back(s.substr(i, j - i));
            i = j + 1;
        }
        return true;
    }

    // Copies `from` into `into` where `into` has no key of its own; objects
    // merge one level deep.
    static void Under(json& into, const json& from) {
        for (auto& [k, v] : from.items()) {
            auto it = into.find(k);
            if (it == into.end()) {
                into[k] = v;
            } else if (it->is_object() && v.is_object()) {
                // With "button" {"a": 1} in place and {"a": 2, "b": 3} from the style, the result
                // is {"a": 1, "b": 3}. Where either value is not an object, the one in place stays
                // whole.
                for (auto& [k2, v2] : v.items())
                    if (!it->contains(k2)) (*it)[k2] = v2;
            }
        }
    }

    // The style's keys with its own styles applied beneath them.
    bool Resolve(const std::string& name, const std::string& where, int depth, json& out) {
        // A style named by an element has depth 0 and one named by that style depth 1. Styles that
        // name each other in a circle end here instead of recursing without end.
        if (depth > LayoutStyles::kMaxStyleDepth) {
            error = where + ": styles name each other deeper than " +
                    std::to_string(LayoutStyles::kMaxStyleDepth) + " levels";
            return false;
        }
        auto it = styles ? styles->find(name) : json::const_iterator{};
        if (!styles || it == styles->end()) {
            error = where + ": no style \"" + name + "\"";
            return false;
        }
        // Charged before the copy and again for each use. A style of 50 values can be applied 4000
        // times within 200000, and the next use fails.
        std::size_t size = CountValues(*it);
        if (size > budget) {
            error = where + ": the styles would expand the layout beyond " +
                    std::to_string(LayoutStyles::kMaxExpandedValues) + " values";
            return false;
        }
        budget -= size;
        out = *it;
        // Its rectangle as position and size, so an element's own ones win.
        return Apply(out, where, depth + 1) && Rect(out, where + ": style \"" + name + "\"");
    }

    bool Apply(json& obj, const std::string& where, int depth = 0) {
        if (!obj.is_object()) return true;  // the reader names what is wrong
        auto it = obj.find("style");
        if (it == obj.end()) return true;
        std::vector<std::string> names;
        if (!Names(*it, where, names)) return false;
        // The names have been copied out by now. Removing the key here keeps it out of the
        // finished layout, and the styles merged below have lost theirs in Resolve.
        obj.erase("style");
        // Later styles win over earlier ones: apply them last to first beneath the own keys.
        for (auto n = names.rbegin(); n != names.rend(); ++n) {
            json s;
            if (!Resolve(*n, where, depth, s)) return false;
            // For "a b", b is merged first; a key that both have then exists already when a comes,
            // so b's value stays.
            Under(obj, s);
        }
        return true;
    }

    // Must see the element's own keys alone. Merged styles could add "xy" beside an own "rect",
    // which Rect would refuse as given twice.
    bool ShortForms(json& e, const std::string& where) {
        return KindKey(e, where) && Rect(e, where);
    }

    bool KindKey(json& e, const std::string& where) {
        static const std::pair<const char*, const char*> kinds[] = {
            {"graph", "graph"},         {"image", "image"},   {"richtext", "richtext"},
            {"input", "input"},         {"loader", "loader"}, {"list", "list"},
            {"component", "component"}, {"label", "text"}};
        for (auto& [key, type] : kinds) {
            auto it = e.find(key);
            if (it == e.end()) continue;
            if (e.contains("type") || e.contains("name")) {
                error = where + ": gives its kind twice (\"" + key + "\" and \"type\" or \"name\")";
                return false;
            }
            if (!it->is_string()) {
                error = where + ": \"" + key + "\" is not the element's name";
                return false;
            }
            // The name is copied because the erase destroys the value the iterator points to.
            json name = *it;
            e.erase(it);
            e["type"] = type;
            e["name"] = std::move(name);
            break;
        }
        return true;
    }

    bool Rect(json& e, const std::string& where) {
        if (auto r = e.find("rect"); r != e.end()) {
            if (!r->is_array() || r->size() != 4) {
                error = where + ": \"rect\" needs 4 numbers";
                return false;
            }
            if (e.contains("xy") || e.contains("size")) {
                error = where + ": \"rect\" and \"xy\" or \"size\" together";
                return false;
            }
            // [10, 20, 300, 40] becomes "xy" [10, 20] and "size" [300, 40]. The "rect" key goes
            // last, as r still points into it.
            e["xy"] = json::array({(*r)[0], (*r)[1]});
            e["size"] = json::array({(*r)[2], (*r)[3]});
            e.erase("rect");
        }
        return true;
    }
};

// Gives texts such as "children[3] (title)" for messages. The name is found here only once
// ShortForms has written it, so errors from ShortForms carry the bare index.
std::string ElementWhere(const char* list, std::size_t i, const json& e) {
    std::string w = std::string(list) + "[" + std::to_string(i) + "]";
    if (e.is_object()) {
        auto n = e.find("name");
        if (n != e.end() && n->is_string()) w += " (" + n->get<std::string>() + ")";
    }
    return w;
}

}  // namespace

// Resolve relies on what is checked here: the styles and each one of them are objects. An empty
// set of styles passes.
bool LayoutStyles::Check(const json& file, std::string& error) {
    if (!file.is_object()) {
        error = "the top level is not an object";
        return false;
    }
    auto s = file.find("styles");
    if (s == file.end() || !s->is_object()) {
        error = "\"styles\" is not an object of named styles";
        return false;
    }
    for (auto& [name, v] : s->items()) {
        if (!v.is_object()) {
            error = "style \"" + name + "\" is not an object";
            return false;
        }
    }
    return true;
}

bool LayoutStyles::Expand(json& layout, const json* styles, std::string& error) {
    if (!layout.is_object()) return true;
    Expander x{styles, error};
    if (!x.Apply(layout, "component")) return false;
    for (const char* list : {"controllers", "children", "transitions"}) {
        auto it = layout.find(list);
        if (it == layout.end() || !it->is_array()) continue;
        for (std::size_t i = 0; i < it->size(); ++i) {
            json& e = (*it)[i];
            if (!e.is_object()) continue;
            // Compares the text, not the pointers. Short forms belong to children; controllers and
            // transitions get styles alone.
            if (list == std::string("children") &&
                !x.ShortForms(e, std::string(list) + "[" + std::to_string(i) + "]"))
                return false;
            if (!x.Apply(e, ElementWhere(list, i, e))) return false;
        }
    }
    return true;
}

}  // namespace ui
