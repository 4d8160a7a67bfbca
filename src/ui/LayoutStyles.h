#pragma once
// The compact side of the package format: shared styles and short forms that a
// layout may use, expanded into the plain layout tree before it is read. The
// package reader and the view-class generator both expand through here, so
// both see the same elements. Needs nothing but the JSON library.
//
// - "style": "a b" on the component, a controller or an element applies the
//   named styles left to right under the object's own keys (own keys win; an
//   object value such as "button" merges one level deep). A style may itself
//   name styles.
// - "rect": [x, y, w, h] on an element is "xy" plus "size".
// - An element may give its kind and name in one key, {"image": "n0"} being
//   {"type": "image", "name": "n0"}, for the kinds whose word is no property
//   ("graph", "image", "richtext", "input", "loader", "list",
//   "component", and "label" for a text field; a group keeps "type", as
//   "group" names the group an element belongs to).
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace ui {

struct LayoutStyles {
    static constexpr int kMaxStyleDepth = 8;
    static constexpr std::size_t kMaxExpandedValues = 200000;  // added to one layout
    // Checks a styles file: {"styles": {"name": {...}, ...}}; false with a message.
    static bool Check(const nlohmann::json& file, std::string& error);
    // Expands a component layout in place; `styles` is the checked file's
    // "styles" object, or null. False with a message naming the element.
    static bool Expand(nlohmann::json& layout, const nlohmann::json* styles, std::string& error);
};

}  // namespace ui
