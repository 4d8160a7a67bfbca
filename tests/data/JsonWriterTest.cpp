/*
 * Checks the two forms in which values are written as JSON: the general one in pure ASCII with
 * each command's own members, and the plain one, which leaves valid non-ASCII text unescaped and
 * cuts listed commands down to their base members. One record from MakeGolden feeds both
 * golden-file tests and the read-back test, so a change to it or to its Fields also calls for new
 * fixture files. The remaining tests hold escapes, numbers and mixed command lists against literal
 * texts.
 */
#include "data/JsonWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/CommandModels.h"
#include "data/IDModel.h"
#include "data/JsonReader.h"

namespace {

// A record that exercises every kind of value the encodings tell apart.
struct GoldenModel {
    int id = 0;
    Text name;
    bool flag = false;
    double rate = 0;
    std::vector<Text> notes;
    std::optional<std::vector<int>> layers;
    std::optional<IDModel> owner;
    CommandList commands;

    template <class V>
    void Fields(V& v) {
        // The golden files are compared byte for byte, so the order and the names of these calls
        // matter as much as the values.
        v("id", id);
        v("name", name);
        v("flag", flag);
        v("rate", rate);
        v("notes", notes);
        v("layers", layers);
        v("owner", owner);
        v("commands", commands);
    }
};

// layers and owner stay unset so that absent optionals are written too, and notes and commands
// each carry an absent element between two present ones.
GoldenModel MakeGolden() {
    GoldenModel g;
    g.id = 3;
    g.name = "角色 \"A\"\n\t\x7F";
    g.flag = true;
    g.rate = 0.5;
    g.notes = {Text("😀"), std::nullopt, Text("x")};
    DialogModel dialog;
    dialog.content = "hi";
    JudgeEndModel end;
    end.layer = 1;
    g.commands.emplace_back(dialog);
    g.commands.emplace_back(nullptr);
    g.commands.emplace_back(end);
    return g;
}

// A file that cannot be opened gives an empty text, so the comparison fails instead of the helper.
// Binary mode keeps line ends from being translated, which a byte-for-byte match needs.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(VELLOMAR_FIXTURES_DIR) + "/data/" + name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(JsonWriter, GeneralFormMatchesGoldenFileByteForByte) {
    EXPECT_EQ(ToGeneralJson(MakeGolden()), Fixture("golden_general.json"));
}

TEST(JsonWriter, PlainFormMatchesGoldenFileByteForByte) {
    EXPECT_EQ(ToPlainJson(MakeGolden()), Fixture("golden_plain.json"));
}

TEST(JsonWriter, GeneralFormIsPureAsciiAndReadsBackEqual) {
    std::string text = ToGeneralJson(MakeGolden());
    for (unsigned char c : text) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(c);
    // The strict reader has to restore the escapes, the absent values and each command's class for
    // the records to be equal.
    auto back = ReadJson<GoldenModel>(text);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_TRUE(RecordEquals(*back, MakeGolden()));
}

TEST(JsonWriter, EscapesEachCharacterClass) {
    // A stray byte becomes one U+FFFD, and ED A0 80, a surrogate half in UTF-8 form, becomes
    // three, one a byte. DEL is escaped in both forms, a slash in neither. "a\xFF" and "b" are
    // separate literals because b is a hex digit and would be drawn into the escape.
    struct Case {
        std::string text, general, plain;
    } cases[] = {
        {"abc", "\"abc\"", "\"abc\""},
        {"角色", "\"\\u89D2\\u8272\"", "\"角色\""},
        {"\xF0\x9F\x98\x80", "\"\\uD83D\\uDE00\"", "\"\xF0\x9F\x98\x80\""},
        {"\x7F", "\"\\u007F\"", "\"\\u007F\""},
        {std::string("\x01\b\f\n\r\t", 6), "\"\\u0001\\b\\f\\n\\r\\t\"",
         "\"\\u0001\\b\\f\\n\\r\\t\""},
        {"\"\\/", "\"\\\"\\\\/\"", "\"\\\"\\\\/\""},
        {"é", "\"\\u00E9\"", "\"é\""},
        {"a\xFF"
         "b",
         "\"a\\uFFFDb\"",
         "\"a\xEF\xBF\xBD"
         "b\""},  // not UTF-8
        {"\xED\xA0\x80", "\"\\uFFFD\\uFFFD\\uFFFD\"", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToGeneralJson(c.text), c.general) << c.text;
        EXPECT_EQ(ToPlainJson(c.text), c.plain) << c.text;
    }
}

TEST(JsonWriter, ListsOfListsAndNumbers) {
    // The lowest int is written as a subtraction because 2147483648 does not fit an int literal.
    std::vector<std::vector<int>> layers = {{7, 4}, {}, {-2147483647 - 1, 0}};
    EXPECT_EQ(ToGeneralJson(layers), "[[7,4],[],[-2147483648,0]]");
    // A whole double is written without a fraction, and 0.1 in its short form rather than with the
    // digits of its binary value.
    EXPECT_EQ(ToGeneralJson(std::vector<double>{1.25, -3, 0.1}), "[1.25,-3,0.1]");
}

TEST(JsonWriter, MixedCommandListKeepsEachClassInGeneralButOnlyBaseInPlain) {
    CommandList list;
    VariableModel variable;
    variable.parm = {0, 1, 5, 0, 10, 0};
    ShopModel shop;
    shop.stuffs.emplace_back(ShopItemModel(0, 2, -1));
    list.emplace_back(variable);
    list.emplace_back(shop);
    list.emplace_back(JumpItemModel{});

    std::string general = ToGeneralJson(list);
    EXPECT_EQ(general,
              "[{\"layer\":0,\"type\":\"VariableModel\",\"parm\":[0,1,5,0,10,0]},"
              "{\"layer\":0,\"type\":\"ShopModel\",\"sele\":0,\"stuffs\":[{\"layer\":0,\"type\":"
              "\"ShopItemModel\",\"para\":[0,2,-1]}]},"
              "{\"layer\":0,\"type\":\"JumpItemModel\",\"code\":29,\"parm\":[0,0]}]");
    // Only the general text is read back here: the plain text below lacks parm, sele, stuffs and
    // code, so it could not restore the list.
    auto back = ReadJson<CommandList>(general);
    ASSERT_TRUE(back.ok()) << back.error();
    ASSERT_EQ(back->size(), 3u);
    ASSERT_NE((*back)[2].As<JumpItemModel>(), nullptr);
    EXPECT_TRUE(ValuesEqual(*back, list));

    EXPECT_EQ(ToPlainJson(list),
              "[{\"layer\":0,\"type\":\"VariableModel\"},{\"layer\":0,\"type\":\"ShopModel\"},"
              "{\"layer\":0,\"type\":\"JumpItemModel\"}]");
}

}  // namespace
