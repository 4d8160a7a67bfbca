/*
 * Feeds ReadJson short JSON texts and checks both the values that arrive and the texts that must
 * make the read fail. A record opens itself to the reader through a Fields template that hands
 * over its members with their JSON names. Without a mode argument the read is strict;
 * JsonReadMode::Lenient forgives some wrong kinds and leaves a member alone when it meets null.
 * The later tests read command records, whose "type" text picks the class to build, and measure by
 * allocation counts what it costs when that text comes after the other members.
 */
#include "data/JsonReader.h"

#include <gtest/gtest.h>

#include "data/CommandModels.h"
#include "data/IDModel.h"
#include "support/AllocationCount.h"

namespace {

// The filled-in defaults let a test tell a member that was left alone from one that was emptied:
// owner starts engaged and values starts with two numbers, so a null that clears them can be seen.
struct Sample {
    int count = 5;
    Text name = "start";
    bool on = false;
    std::vector<int> values = {1, 2};
    std::optional<IDModel> owner = IDModel{};
    template <class V>
    void Fields(V& v) {
        v("count", count);
        v("name", name);
        v("on", on);
        v("values", values);
        v("owner", owner);
    }
};

TEST(JsonReader, StrictMatchesByNameAndKeepsMissingFields) {
    // "extra" has no matching member, so it is stepped over with its nested content instead of
    // failing the read. Names match by exact case, which leaves the 9 unused.
    auto r = ReadJson<Sample>(R"({"name":"x","extra":[1,{"a":2}],"Count":9})");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->count, 5);  // "Count" is another name
    EXPECT_EQ(r->name, "x");
    EXPECT_EQ(r->values, (std::vector<int>{1, 2}));
}

// An optional becomes disengaged, while values, a plain vector without an absent state, becomes
// empty. Lenient mode treats the same nulls the opposite way and keeps the defaults.
TEST(JsonReader, StrictNullMakesTextsListsAndRecordsAbsent) {
    auto r = ReadJson<Sample>(R"({"name":null,"values":null,"owner":null})");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_FALSE(r->name.has_value());
    EXPECT_TRUE(r->values.empty());
    EXPECT_FALSE(r->owner.has_value());
}

TEST(JsonReader, StrictRefusesWrongKinds) {
    // An int has no absent state, so null is refused for count although it is accepted for name.
    // 4294967296 is 2^32, which would wrap to 0 if it were cut to 32 bits. The last two entries
    // are a text that breaks off and a list where a record is expected.
    const char* bad[] = {
        R"({"count":null})",     R"({"count":1.5})",
        R"({"count":"7"})",      R"({"count":4294967296})",
        R"({"name":3})",         R"({"on":"True"})",
        R"({"values":{"a":1}})", R"({"owner":[1]})",
        R"({"count":)",          "[1,2]",
    };
    for (const char* text : bad) EXPECT_FALSE(ReadJson<Sample>(text).ok()) << text;
}

struct Switches {
    // Starts with one value so that both [] and null have something to clear.
    std::vector<bool> flags = {true};
    std::vector<std::vector<bool>> rows;
    template <class V>
    void Fields(V& v) {
        v("flags", flags);
        v("rows", rows);
    }
};

// A list of booleans is packed, so it is filled value by value.
TEST(JsonReader, ListsOfBooleansReadInOrder) {
    auto r =
        ReadJson<Switches>(R"({"flags":[false,true,true,false],"rows":[[],[true],[false,true]]})");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->flags, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(r->rows, (std::vector<std::vector<bool>>{{}, {true}, {false, true}}));
    auto empty = ReadJson<Switches>(R"({"flags":[]})");
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->flags.empty());
    auto none = ReadJson<Switches>(R"({"flags":null})");
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->flags.empty());
    // Null may stand for the whole list but not for one of its values, since a boolean cannot be
    // absent. The last text ends inside the list, after a value was already read.
    for (const char* bad : {R"({"flags":[true,null]})", R"({"flags":[1]})", R"({"flags":[[true]]})",
                            R"({"flags":["True"]})", R"({"flags":[true,)"}) {
        EXPECT_FALSE(ReadJson<Switches>(bad).ok()) << bad;
    }
    // In lenient mode a text that is not "True" reads as false and still takes its place in the
    // list, so "no" gives the middle false.
    auto lenient = ReadJson<Switches>(R"({"flags":["True","no",true]})", JsonReadMode::Lenient);
    ASSERT_TRUE(lenient.ok()) << lenient.error();
    EXPECT_EQ(lenient->flags, (std::vector<bool>{true, false, true}));
}

TEST(JsonReader, LenientKeepsDefaultsForNullAndReadsNumbersFromTexts) {
    // Spaces around the digits are ignored, so " 42 " gives 42. The null for values must leave {1,
    // 2} standing.
    auto r = ReadJson<Sample>(R"({"count":" 42 ","name":null,"on":"True","values":null})",
                              JsonReadMode::Lenient);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->count, 42);
    EXPECT_EQ(r->name, "start");
    EXPECT_TRUE(r->on);
    EXPECT_EQ(r->values, (std::vector<int>{1, 2}));

    // A value of the wrong kind does not fail a lenient boolean. Of these rows just the literal
    // true and the text "True" switch it on; the lower-case text and the number 1 do not.
    struct Case {
        const char* text;
        bool on;
    } bools[] = {{R"({"on":true})", true},
                 {R"({"on":"True"})", true},
                 {R"({"on":"true"})", false},
                 {R"({"on":1})", false},
                 {R"({"on":false})", false}};
    for (auto c : bools) {
        auto b = ReadJson<Sample>(c.text, JsonReadMode::Lenient);
        ASSERT_TRUE(b.ok()) << c.text;
        EXPECT_EQ(b->on, c.on) << c.text;
    }
    // Lenient reading still wants a whole number that fits an int: 2.5 fails as a number and "1.5"
    // as a text, and 99999999999 is out of range. An object in place of a list is refused too.
    for (const char* text : {R"({"count":"1.5"})", R"({"count":"ten"})", R"({"count":2.5})",
                             R"({"values":{}})", R"({"count":"99999999999"})"}) {
        EXPECT_FALSE(ReadJson<Sample>(text, JsonReadMode::Lenient).ok()) << text;
    }
}

TEST(JsonReader, AcceptsEscapesOfEitherCaseRawTextAndByteOrderMark) {
    // Four spellings of the same two characters: escapes with upper-case and lower-case hex
    // digits, raw UTF-8, and raw UTF-8 behind the byte order mark EF BB BF, which must not count
    // as content.
    for (const char* text : {"{\"name\":\"\\u89D2\\u8272\"}", "{\"name\":\"\\u89d2\\u8272\"}",
                             "{\"name\":\"角色\"}", "\xEF\xBB\xBF{\"name\":\"角色\"}"}) {
        auto r = ReadJson<Sample>(text);
        ASSERT_TRUE(r.ok()) << text;
        EXPECT_EQ(r->name, "角色") << text;
    }
    // Two escapes form one character here: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Decoding each
    // half by itself would give invalid UTF-8. The text also shows that a bare string can be the
    // top-level value.
    auto pair = ReadJson<std::string>("\"\\uD83D\\uDE00\"");
    ASSERT_TRUE(pair.ok());
    EXPECT_EQ(*pair, "😀");
}

TEST(JsonReader, CommandRecordsComeBackAsTheirClassOrFailTheRead) {
    // The null keeps its place as an empty handle, so the AddModel after it stays at index 2.
    auto list = ReadJson<CommandList>(
        R"([{"type":"DialogModel","content":"a"},null,{"type":"AddModel","layer":2}])");
    ASSERT_TRUE(list.ok()) << list.error();
    ASSERT_EQ(list->size(), 3u);
    ASSERT_NE((*list)[0].As<DialogModel>(), nullptr);
    EXPECT_EQ((*list)[0].As<DialogModel>()->content, "a");
    EXPECT_FALSE((*list)[1]);
    EXPECT_EQ((*list)[2]->layer, 2);

    // Lenient mode does not stretch to the class: an unknown, absent or non-text type fails the
    // whole list, and so does one bad member value inside a known class.
    for (const char* text : {R"([{"type":"NoSuchModel"}])", R"([{"layer":1}])", R"([{"type":5}])",
                             R"([{"type":"DialogModel","speed":"fast"}])"}) {
        EXPECT_FALSE(ReadJson<CommandList>(text, JsonReadMode::Lenient).ok()) << text;
    }
}

TEST(JsonReader, RefusesRecordsNestedBeyondAnyEditorsReach) {
    // Brackets and braces balance, so the text is well formed and its depth is what gets it
    // refused. The limit must still let through the 150 levels that the allocation test below
    // reads.
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += R"({"type":"MoveModel","moveList":[)";
    for (int i = 0; i < 5000; ++i) deep += "]}";
    auto r = ReadJson<Poly<CommandItemModel>>(deep, JsonReadMode::Lenient);
    EXPECT_FALSE(r.ok());
}

}  // namespace

namespace {

TEST(JsonReader, TypeMayStandAnywhereInItsObject) {
    // layer, moveList and targetID arrive before the class is known and must still reach the
    // MoveModel, while wait arrives after it. The first route step has its type last as well, so
    // the same thing happens one level down.
    auto r = ReadJson<Poly<CommandItemModel>>(
        R"({"layer":3,"moveList":[{"code":2,"type":"MoveItemModel"},{"type":"AddModel"}],)"
        R"("skip":{"deep":[1,{"x":null}]},"targetID":4,"type":"MoveModel","wait":1})",
        JsonReadMode::Lenient);
    ASSERT_TRUE(r.ok()) << r.error();
    auto* move = r->As<MoveModel>();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->layer, 3);
    EXPECT_EQ(move->targetID, 4);
    EXPECT_EQ(move->wait, 1);
    ASSERT_EQ(move->moveList.size(), 2u);
    EXPECT_EQ(move->moveList[0].As<MoveItemModel>()->code, 2);

    // An older record whose type comes last is still converted.
    auto old = ReadJson<Poly<CommandItemModel>>(
        R"({"targetID":5,"operation":3,"data":10,"type":"OperateModel"})", JsonReadMode::Lenient);
    ASSERT_TRUE(old.ok()) << old.error();
    // The record comes back as a VariableModel, with targetID 5 at index 2 of parm and data 10 at
    // index 4.
    EXPECT_EQ(old->As<VariableModel>()->parm, (std::vector<int>{0, 1, 5, 0, 10, 0}));
}

// A route nested in a route, `depth` deep, every record's type written first
// or last; each level carries a line of text long enough to live on the heap.
std::string NestedRoutes(int depth, bool typeLast) {
    const std::string line(64, 'x');
    // Builds one object with its type on the chosen side of the members. Without members both
    // orders give the same text, so the leading comma has to be left out.
    auto record = [&](const std::string& type, const std::string& members) {
        const std::string t = R"("type":")" + type + "\"";
        if (members.empty()) return "{" + t + "}";
        return typeLast ? "{" + members + "," + t + "}" : "{" + t + "," + members + "}";
    };
    std::string inner = record("AddModel", "");
    // Wraps from the inside out: with depth 2 the outer route has targetID 1 and the inner one 0.
    // The nested route is put first in moveList, which makes index 0 the way down.
    for (int i = 0; i < depth; ++i) {
        const std::string step = record("DialogModel", R"("content":")" + line + "\"");
        inner = record("MoveModel", R"("layer":1,"moveList":[)" + inner + "," + step + "," +
                                        record("AddModel", "") + R"(],"targetID":)" +
                                        std::to_string(i));
    }
    return inner;
}

TEST(JsonReader, NestedRecordsWithTheirTypeLastCostWhatTheSameRecordsCostWithItFirst) {
    constexpr int kDepth = 150;
    // Indexed by typeLast: cost[0] is the baseline with the type first, cost[1] the same records
    // with it last.
    std::uint64_t cost[2] = {};
    for (bool typeLast : {false, true}) {
        const std::string text = NestedRoutes(kDepth, typeLast);
        // Taken after the text is built and compared right after the read, so neither NestedRoutes
        // nor the checks below add to the cost.
        const std::uint64_t before = allocationcount::Count();
        auto read = ReadJson<Poly<CommandItemModel>>(text, JsonReadMode::Lenient);
        cost[typeLast] = allocationcount::Count() - before;
        ASSERT_TRUE(read.ok()) << read.error();
        // The whole depth came back, each level as its class.
        int depth = 0;
        const CommandItemModel* at = read->get();
        // Follows the first element of each route until the cast fails, which must happen at the
        // innermost AddModel.
        while (const auto* move = dynamic_cast<const MoveModel*>(at)) {
            ASSERT_EQ(move->moveList.size(), 3u);
            // The outermost route was wrapped last, so the numbers run from 149 down to 0.
            EXPECT_EQ(move->targetID, kDepth - 1 - depth);
            const auto* step = move->moveList[1].As<DialogModel>();
            ASSERT_NE(step, nullptr);
            EXPECT_EQ(step->content->size(), 64u);
            at = move->moveList[0].get();
            ++depth;
        }
        EXPECT_EQ(depth, kDepth) << (typeLast ? "type last" : "type first");
        ASSERT_NE(dynamic_cast<const AddModel*>(at), nullptr);
    }
    // Keeping the events once costs a few allocations an event; keeping them
    // again at every level would cost them depth times over.
    EXPECT_LT(cost[1], 3 * cost[0]) << "type first " << cost[0] << ", type last " << cost[1];
}

TEST(JsonReader, ARecordInsideALateTypedOneIsReadAsIfOnItsOwn) {
    struct Case {
        const char* what;
        const char* step;       // the first element of a route whose own type comes last
        const char* className;  // null: the whole read fails
    };
    // Each step is read out of an outer record that is still waiting for its own type, and must
    // behave as it would alone. When "type" is written twice the first one counts, unlike an
    // ordinary member, where the last value wins.
    const Case cases[] = {
        {"its type last", R"({"code":3,"type":"MoveItemModel"})", "MoveItemModel"},
        {"a type inside a member value is not its own",
         R"({"skip":{"type":"AddModel","deep":[{"type":"X"}]},"code":3,"type":"MoveItemModel"})",
         "MoveItemModel"},
        {"the first of two types", R"({"code":3,"type":"MoveItemModel","type":"AddModel"})",
         "MoveItemModel"},
        {"an older record, converted", R"({"targetID":5,"operation":3,"type":"OperateModel"})",
         "VariableModel"},
        {"no type", R"({"code":3})", nullptr},
        {"a type that is not a text", R"({"code":3,"type":7})", nullptr},
        {"an unknown class", R"({"code":3,"type":"NoSuchModel"})", nullptr},
    };
    for (const Case& c : cases) {
        // The AddModel behind the step shows that reading goes on at the right place once the step
        // is done.
        const std::string text = std::string(R"({"layer":2,"moveList":[)") + c.step +
                                 R"(,{"type":"AddModel"}],"type":"MoveModel"})";
        auto r = ReadJson<Poly<CommandItemModel>>(text, JsonReadMode::Lenient);
        if (!c.className) {
            EXPECT_FALSE(r.ok()) << c.what;
            continue;
        }
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.error();
        const auto* move = r->As<MoveModel>();
        ASSERT_NE(move, nullptr) << c.what;
        EXPECT_EQ(move->layer, 2) << c.what;
        ASSERT_EQ(move->moveList.size(), 2u) << c.what;
        EXPECT_EQ(move->moveList[0]->type, c.className) << c.what;
        // As gives null for another class, so the converted VariableModel row skips the check of
        // code.
        if (const auto* step = move->moveList[0].As<MoveItemModel>())
            EXPECT_EQ(step->code, 3) << c.what;
    }
}

TEST(JsonReader, UnknownMembersAreSkippedWholeAndTheLastOfTwiceNamedWins) {
    // The second count overwrites the first. The unknown x and y hold nested lists and objects
    // that must be skipped to their matching ends, or the members behind them would be misread.
    auto r = ReadJson<Sample>(R"({"x":{"a":[1,[2,{"b":3}]]},"count":1,"count":2,"y":[{}]})");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->count, 2);
}

TEST(JsonReader, RefusesBadTypesAndTopLevelNulls) {
    for (const char* text :
         {R"({"type":["DialogModel"]})", R"({"type":null})", R"({"layer":1})", "[{}]"}) {
        EXPECT_FALSE(ReadJson<Poly<CommandItemModel>>(text).ok()) << text;
    }
    EXPECT_FALSE(ReadJson<Sample>("null").ok());
    EXPECT_FALSE(ReadJson<std::vector<int>>("null").ok());
    // A command handle can be empty, so a top-level null is a valid value for it, while a record
    // or a list has no such state and refuses it.
    auto none = ReadJson<Poly<CommandItemModel>>("null");
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(*none);
    // Text after the first complete value fails the read, even when it is a valid object itself.
    EXPECT_FALSE(ReadJson<Sample>(R"({"count":1} {"count":2})").ok());
}

}  // namespace
