/*
 * Checks how named styles are merged into a JSON layout, which is expanded in place into a form
 * without style names or shorthand keys. Good input is compared as dumped text, and faulty input
 * by a fragment of the error message. The helpers wrap one element in a layout so that a case
 * needs just the element and the text it should become. The last tests cover styles on the
 * component itself and the shape of a styles file.
 */
#include "ui/LayoutStyles.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using json = nlohmann::json;

namespace {

// Expand takes the inner table returned here, while Check takes the whole document with its
// "styles" key. Malformed text throws in parse.
json Styles(const std::string& text) {
    return json::parse(text)["styles"];
}

// The layout's first element once expanded, or the error.
std::string ExpandFirst(const std::string& element, const std::string& styles) {
    // Expansion works on a whole layout, so the element becomes its sole child; this is why errors
    // call it children[0].
    json layout = {{"children", json::array({json::parse(element)})}};
    json table = Styles(styles);
    std::string error;
    // The prefix tells a failure from a result, since a dumped object starts with a brace.
    if (!ui::LayoutStyles::Expand(layout, &table, error)) return "error: " + error;
    return layout["children"][0].dump();
}

TEST(LayoutStylesTest, ElementsExpandToThePlainForm) {
    // "boldSmall" builds on "small": its own fontSize 22 replaces 20, while textColor still comes
    // from "small".
    const std::string styles = R"({"styles": {
        "small": {"fontSize": 20, "textColor": "#111111"},
        "big": {"fontSize": 40},
        "boldSmall": {"style": "small", "bold": true, "fontSize": 22},
        "grey": {"button": {"titleColor": "#888888", "title": "灰"}},
        "box": {"rect": [1, 2, 3, 4]}}})";
    // The expected text must have its keys in alphabetical order and no spaces, because that is
    // how dump() writes a json object. For "small big", fontSize goes from 20 to 40 while the
    // colour of "small" stays. For "grey", the element's own title replaces the style's, but
    // titleColor survives inside the same "button" object. For "box", xy [9,9] replaces the
    // rectangle's [1,2] and the size [3,4] is kept.
    struct Case {
        const char* what;
        std::string element, expected;
    } cases[] = {
        {"own keys win over the style",
         R"({"type":"text","name":"t","style":"small","fontSize":30})",
         R"({"fontSize":30,"name":"t","textColor":"#111111","type":"text"})"},
        {"the later style wins", R"({"type":"text","name":"t","style":"small big"})",
         R"({"fontSize":40,"name":"t","textColor":"#111111","type":"text"})"},
        {"a style names a style beneath its own keys",
         R"({"type":"text","name":"t","style":"boldSmall"})",
         R"({"bold":true,"fontSize":22,"name":"t","textColor":"#111111","type":"text"})"},
        {"objects merge one level deep",
         R"({"type":"component","name":"b","src":"x","style":"grey","button":{"title":"确定"}})",
         R"({"button":{"title":"确定","titleColor":"#888888"},"name":"b","src":"x","type":"component"})"},
        {"kind and name in one key", R"({"label":"title","text":"标题"})",
         R"({"name":"title","text":"标题","type":"text"})"},
        {"a rectangle is a position and a size", R"({"graph":"g","rect":[5,6,7,8]})",
         R"({"name":"g","size":[7,8],"type":"graph","xy":[5,6]})"},
        {"the own position beats the style's rectangle",
         R"({"graph":"g","style":"box","xy":[9,9]})",
         R"({"name":"g","size":[3,4],"type":"graph","xy":[9,9]})"},
        {"no style", R"({"type":"graph","name":"g"})", R"({"name":"g","type":"graph"})"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandFirst(c.element, styles), c.expected) << c.what;
}

TEST(LayoutStylesTest, FaultsAreRefusedWithTheElementNamed) {
    std::string many;
    // Joins the numbers 0 to 1999 with commas, leaving none before the first, as JSON would reject
    // it.
    for (int i = 0; i < 2000; ++i) many += std::string(i ? "," : "") + std::to_string(i);
    // The raw string is split in two places to insert the generated parts, and the joined pieces
    // must still form valid JSON or parsing throws before any case runs.
    const std::string styles = R"({"styles": {
        "loopA": {"style": "loopB"}, "loopB": {"style": "loopA"},
        "huge": {"items": [)" + many +
                               R"(]},
        "wide": {"style": ")" +
                               [] {
                                   std::string s;
                                   // Names "huge" 200 times in one style. At 2000 numbers a time
                                   // that is 400000 values, twice the 200000 allowed, from a small
                                   // table.
                                   for (int i = 0; i < 200; ++i) s += "huge ";
                                   return s;
                               }() +
                               R"("}}})";
    // Here expected is a fragment of the message, not the whole of it. The loop case ends because
    // nesting is limited to 8 levels. A rectangle beside xy is refused when both stand on the same
    // element, unlike a rectangle that comes from a style.
    struct Case {
        const char* what;
        std::string element, expected;
    } cases[] = {
        {"unknown style", R"({"label":"t","style":"nope"})", "children[0] (t): no style \"nope\""},
        {"styles naming each other", R"({"label":"t","style":"loopA"})", "deeper than 8 levels"},
        {"a style that is not a text", R"({"label":"t","style":5})", "\"style\" is not a text"},
        {"kind given twice", R"({"label":"t","type":"graph"})", "gives its kind twice"},
        {"a name that is not a text", R"({"image":7})", "\"image\" is not the element's name"},
        {"a rectangle of three numbers", R"({"graph":"g","rect":[1,2,3]})",
         "\"rect\" needs 4 numbers"},
        {"a rectangle beside a position", R"({"graph":"g","rect":[1,2,3,4],"xy":[0,0]})",
         "\"rect\" and \"xy\""},
        {"styles that multiply beyond the budget", R"({"label":"t","style":"wide"})",
         "beyond 200000 values"},
    };
    for (const Case& c : cases) {
        std::string got = ExpandFirst(c.element, styles);
        EXPECT_NE(got.find(c.expected), std::string::npos) << c.what << ": " << got;
        // Requires the prefix at position 0, so a fragment that happened to occur in a successful
        // expansion would not pass.
        EXPECT_EQ(got.rfind("error: ", 0), 0u) << c.what;
    }
}

TEST(LayoutStylesTest, TheComponentAndItsControllersTakeStylesToo) {
    // The "button" style brings in a controller that names a style itself, so styles must also be
    // resolved inside what another style added.
    json table = Styles(R"({"styles": {
        "pages": {"pages": ["up", "down"]},
        "button": {"kind": "button", "controllers": [{"name": "button", "style": "pages"}]}}})");
    json layout = json::parse(R"({"style": "button", "size": [10, 10]})");
    std::string error;
    ASSERT_TRUE(ui::LayoutStyles::Expand(layout, &table, error)) << error;
    EXPECT_EQ(
        layout.dump(),
        R"({"controllers":[{"name":"button","pages":["up","down"]}],"kind":"button","size":[10,10]})");
    // A layout that names a style with no styles file at all.
    json named = json::parse(R"({"style": "button"})");
    // A null table is accepted and means there are no styles; naming one then fails with the usual
    // message.
    EXPECT_FALSE(ui::LayoutStyles::Expand(named, nullptr, error));
    EXPECT_NE(error.find("no style \"button\""), std::string::npos) << error;
}

TEST(LayoutStylesTest, AStylesFileIsAnObjectOfObjects) {
    std::string error;
    EXPECT_TRUE(ui::LayoutStyles::Check(json::parse(R"({"styles": {"a": {}}})"), error));
    EXPECT_FALSE(ui::LayoutStyles::Check(json::parse(R"({"styles": []})"), error));
    EXPECT_FALSE(ui::LayoutStyles::Check(json::parse(R"({"styles": {"a": 5}})"), error));
    // Reads the message left by the check just above, so it has to stay ahead of the next call
    // that fails.
    EXPECT_NE(error.find("style \"a\""), std::string::npos) << error;
    EXPECT_FALSE(ui::LayoutStyles::Check(json::parse(R"({"nostyles": {}})"), error));
}

}  // namespace
