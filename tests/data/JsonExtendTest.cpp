/*
 * Checks the reader that turns JSON into event records: it picks the class from the type field,
 * converts older record types to current ones, and fills in defaults. The first tests read single
 * commands through ReadOne; later ones read whole map, common event and template files, where one
 * bad command makes the entire read fail. A converted map is saved and read once more to show that
 * the result is stable. The last test damages a valid map at random and requires only that reading
 * ends in a result or an error.
 */
#include "data/JsonExtend.h"

#include <gtest/gtest.h>

#include "data/JsonWriter.h"

namespace {

Poly<CommandItemModel> ReadOne(const std::string& json) {
    auto tree = ParseJson(json);
    EXPECT_TRUE(tree.ok()) << json;
    auto r = JsonExtend::DataToInstant1(*tree);
    EXPECT_TRUE(r.ok()) << json << ": " << r.error();
    // A failed conversion gives an empty record, so a caller has to test it before using it.
    return r.ok() ? *r : Poly<CommandItemModel>();
}

// Tries the classes that carry parm one after another. A record of any other class gives an empty
// list, which then fails the comparison with the expected numbers.
std::vector<int> ParmOf(const Poly<CommandItemModel>& record) {
    if (auto* v = record.As<VariableModel>()) return v->parm;
    if (auto* d = record.As<DecideModel>()) return d->parm;
    if (auto* j = record.As<JumpModel>()) return j->parm;
    if (auto* m = record.As<MoreModel>()) return m->parm;
    if (auto* p = record.As<PictureModel>()) return p->parm;
    if (auto* p = record.As<PhotoModel>()) return p->parm;
    return {};
}

struct Conversion {
    std::string json;
    std::string type;
    // The expected numbers in full, trailing zeros included, since comparing vectors also compares
    // their length: six for most classes, three for MoreModel and thirteen for PhotoModel.
    std::vector<int> parm;
};

// Older records keep their values in named fields, and current ones keep them by position in parm,
// so each case fixes both the new class and the place of every number. Fields missing from the
// JSON count too: GotoModel without mapid gives -1 in fourth place, and WaitModel without data
// gives 1 in second.
TEST(JsonExtend, ConvertsEveryOlderRecord) {
    // For OperateModel, the old operation splits into a group and an action. With target 5 and
    // data 10, operation 3 gives {0, 1, 5, 0, 10, 0}; operation 7 gives action 5, again two less.
    // Operations 14 and 15 are group 4 with actions 0 and 1. Operation 29 has no counterpart and
    // gives zeros, losing its target. JudgeModel is less regular: 2 stays 2, 3 and 4 become 0 and
    // 1, and 7 becomes 5, with elseCond moving to the last place.
    const Conversion cases[] = {
        // OperateModel: t, op, d
        {R"({"type":"OperateModel","targetID":4,"operation":1})",
         "VariableModel",
         {1, 1, 4, 0, 0, 0}},
        {R"({"type":"OperateModel","targetID":4,"operation":0})",
         "VariableModel",
         {1, 0, 4, 0, 0, 0}},
        {R"({"type":"OperateModel","targetID":5,"operation":3,"data":10})",
         "VariableModel",
         {0, 1, 5, 0, 10, 0}},
        {R"({"type":"OperateModel","targetID":3,"operation":7,"data":4})",
         "VariableModel",
         {0, 5, 3, 0, 4, 0}},
        {R"({"type":"OperateModel","operation":9,"data":1})", "VariableModel", {2, 1, 1, 0, 0, 0}},
        {R"({"type":"OperateModel","operation":12,"data":8})", "VariableModel", {3, 0, 0, 0, 0, 0}},
        {R"({"type":"OperateModel","operation":13,"data":30})",
         "VariableModel",
         {3, 1, 30, 0, 0, 0}},
        {R"({"type":"OperateModel","targetID":2,"operation":14,"data":3})",
         "VariableModel",
         {4, 0, 2, 3, 0, 0}},
        {R"({"type":"OperateModel","targetID":2,"operation":15,"data":3})",
         "VariableModel",
         {4, 1, 2, 3, 0, 0}},
        {R"({"type":"OperateModel","targetID":1,"operation":16,"data":2})",
         "VariableModel",
         {5, 0, 1, 2, 0, 0}},
        {R"({"type":"OperateModel","targetID":1,"operation":19,"data":2})",
         "VariableModel",
         {6, 1, 1, 2, 0, 0}},
        {R"({"type":"OperateModel","operation":20,"data":50})",
         "VariableModel",
         {7, 0, 50, 0, 0, 0}},
        {R"({"type":"OperateModel","operation":21,"data":50})",
         "VariableModel",
         {7, 1, 50, 0, 0, 0}},
        {R"({"type":"OperateModel","targetID":6,"operation":22})",
         "VariableModel",
         {8, 6, 0, 0, 0, 0}},
        {R"({"type":"OperateModel","targetID":6,"operation":25,"data":4})",
         "VariableModel",
         {0, 0, 6, 4, 2, 0}},
        {R"({"type":"OperateModel","targetID":6,"operation":28})",
         "VariableModel",
         {0, 0, 6, 5, 0, 0}},
        {R"({"type":"OperateModel","targetID":6,"operation":29,"data":3})",
         "VariableModel",
         {0, 0, 0, 0, 0, 0}},
        // JudgeModel: t, op, d, e
        {R"({"type":"JudgeModel","targetID":3,"operation":1,"elseCond":1})",
         "DecideModel",
         {1, 3, 1, 0, 0, 1}},
        {R"({"type":"JudgeModel","targetID":1,"operation":2,"data":9,"elseCond":1})",
         "DecideModel",
         {0, 1, 2, 9, 0, 1}},
        {R"({"type":"JudgeModel","targetID":1,"operation":3,"data":9})",
         "DecideModel",
         {0, 1, 0, 9, 0, 0}},
        {R"({"type":"JudgeModel","targetID":1,"operation":4,"data":9})",
         "DecideModel",
         {0, 1, 1, 9, 0, 0}},
        {R"({"type":"JudgeModel","targetID":1,"operation":7,"data":9})",
         "DecideModel",
         {0, 1, 5, 9, 0, 0}},
        {R"({"type":"JudgeModel","operation":10,"data":1})", "DecideModel", {2, 2, 1, 0, 0, 0}},
        {R"({"type":"JudgeModel","operation":13,"data":20})", "DecideModel", {3, 0, 1, 20, 0, 0}},
        {R"({"type":"JudgeModel","targetID":2,"operation":14,"data":1})",
         "DecideModel",
         {4, 2, 0, 1, 0, 0}},
        {R"({"type":"JudgeModel","targetID":2,"operation":17,"data":1})",
         "DecideModel",
         {5, 2, 1, 1, 0, 0}},
        {R"({"type":"JudgeModel","targetID":2,"operation":18,"data":1})",
         "DecideModel",
         {6, 2, 0, 1, 0, 0}},
        {R"({"type":"JudgeModel","operation":21,"data":100})", "DecideModel", {7, 0, 1, 100, 0, 0}},
        {R"({"type":"JudgeModel","targetID":4,"operation":40,"elseCond":1})",
         "DecideModel",
         {8, 4, 0, 0, 0, 1}},
        // The other four
        {R"({"type":"GotoModel","pos":37,"mapid":2})", "JumpModel", {0, 0, 37, 2, 0, 0}},
        {R"({"type":"GotoModel"})", "JumpModel", {0, 0, 0, -1, 0, 0}},
        {R"({"type":"WaitModel","data":30,"operate":1})", "MoreModel", {1, 30, 0}},
        {R"({"type":"WaitModel"})", "MoreModel", {0, 1, 0}},
        {R"({"type":"CameraModel","operation":2,"smooth":1,"wait":20,"data":3,"X":4,"Y":5})",
         "PictureModel",
         {2, 3, 4, 5, 1, 20}},
        {R"({"type":"ImageModel","posx":1,"posy":2,"no":3,"timer":4,"optiontype":1})",
         "PhotoModel",
         {1, 3, 1, 2, 100, 100, 0, 4, 0, 0, 0, 0, 0}},
    };
    // ImageModel shows how far the order changes: optiontype, no, posx and posy come first, then
    // 100, 100 and 0, which the old record does not supply, and then timer. The check for an empty
    // record is fatal because the next line dereferences it.
    for (const auto& c : cases) {
        auto record = ReadOne(c.json);
        ASSERT_TRUE(record) << c.json;
        EXPECT_EQ(record->type, c.type) << c.json;
        EXPECT_EQ(ParmOf(record), c.parm) << c.json;
    }
}

// layer and path lie outside parm, so the table above would not notice if a conversion lost them.
TEST(JsonExtend, ConversionKeepsLayerAndPath) {
    auto record =
        ReadOne(R"({"type":"OperateModel","layer":2,"targetID":5,"operation":3,"data":10})");
    EXPECT_EQ(record->layer, 2);
    auto photo = ReadOne(R"({"type":"ImageModel","layer":1,"path":"a.png"})");
    EXPECT_EQ(photo->layer, 1);
    EXPECT_EQ(photo.As<PhotoModel>()->path, "a.png");
}

TEST(JsonExtend, PicturesArePaddedAndDefaultsKept) {
    auto photo = ReadOne(R"({"type":"PhotoModel","parm":[2,3]})");
    auto* p = photo.As<PhotoModel>();
    ASSERT_NE(p, nullptr);
    // The two numbers given stay in front and zeros fill up to thirteen. The 100s seen in a
    // converted ImageModel are not added here.
    EXPECT_EQ(p->parm, (std::vector<int>{2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(p->path.has_value());

    // A key that is absent and a key that is null must both leave the constructor's value; a null
    // read as 0 would fail for showBg and for speed.
    for (const char* json :
         {R"({"type":"DialogModel","content":"hi"})",
          R"({"type":"DialogModel","content":"hi","showBg":null,"speed":null})"}) {
        auto dialog = ReadOne(json);
        auto* d = dialog.As<DialogModel>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->showBg, 1);
        EXPECT_EQ(d->speed, 2);
        EXPECT_EQ(d->content, "hi");
    }
    // Digits inside a text are accepted where a number is expected.
    auto text = ReadOne(R"({"type":"SysEveModel","operate":"8"})");
    EXPECT_EQ(text.As<SysEveModel>()->operate, 8);
}

TEST(JsonExtend, MapFilePagesAndRoutes) {
    // Puts several cases in one file: an older command inside a page, a route whose type names
    // another class, a route with three kinds of entries, and a second event whose PageList is
    // null.
    const char* text = R"({"MapID":4,"Width":2,"Height":1,"MapEventList":[{"Id":1,"PageList":[{
        "CommandList":[{"type":"OperateModel","targetID":5,"operation":3,"data":10},{"type":"AddModel"}],
        "MoveRout":{"type":"DialogModel","loop":1,"moveList":[{"type":"MoveItemModel","code":3},
                    {"type":"JumpItemModel","code":33,"parm":[1,2]},{"type":"AddModel"}]}}]},
        {"Id":2,"link":0,"PageList":null}],"md":[[7,2]]})";
    auto map = JsonExtend::ToMapInfoModel(text);
    ASSERT_TRUE(map.ok()) << map.error();
    EXPECT_EQ(map->MapID, 4);
    ASSERT_EQ(map->MapEventList.size(), 2u);
    // page refers into map, so map has to stay alive and its lists unchanged while it is used.
    const auto& page = (*map->MapEventList[0].PageList)[0];
    // Conversion also reaches commands nested inside events and pages, not just single records.
    ASSERT_NE(page.CommandList[0].As<VariableModel>(), nullptr);
    ASSERT_TRUE(page.MoveRout.has_value());
    EXPECT_EQ(page.MoveRout->type, "MoveModel");  // read as a route whatever the file says
    EXPECT_EQ(page.MoveRout->loop, 1);
    ASSERT_EQ(page.MoveRout->moveList.size(), 3u);
    EXPECT_EQ(page.MoveRout->moveList[1].As<JumpItemModel>()->code, 33);
    // A following event keeps the constructor's (empty) page list when the file has null.
    EXPECT_EQ(map->MapEventList[1].link, 0);
    EXPECT_EQ(*map->md, (std::vector<std::vector<int>>{{7, 2}}));

    // Saved again, the file holds only current records.
    std::string saved = ToGeneralJson(*map);
    EXPECT_EQ(saved.find("OperateModel"), std::string::npos);
    EXPECT_NE(saved.find("VariableModel"), std::string::npos);
    // Reading the converted text must change nothing further; otherwise a map would drift with
    // every load and save.
    auto again = JsonExtend::ToMapInfoModel(saved);
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_TRUE(RecordEquals(*again, *map));
}

// Four ways to fail: an unknown class behind a good command, a command without a type, a text
// where the id should be a number, and text that is cut off. The reader returns an error and no
// partial list.
TEST(JsonExtend, OneUnknownClassMakesTheWholeFileUnreadable) {
    for (const char* text :
         {R"({"CommonevList":[{"commandList":[{"type":"AddModel"},{"type":"FooModel"}]}]})",
          R"({"CommonevList":[{"commandList":[{"layer":0}]}]})", R"({"CommonevList":[{"id":"x"}]})",
          R"({"CommonevList":)"}) {
        EXPECT_FALSE(JsonExtend::ToCommonEvListModel(text).ok()) << text;
    }
    auto ok = JsonExtend::ToCommonEvListModel(R"({"CommonevList":[]})");
    ASSERT_TRUE(ok.ok());
    // The reader leaves an empty list empty; adding a first common event is done by the store.
    EXPECT_TRUE(ok->CommonevList.empty());
}

TEST(JsonExtend, TemplatesFile) {
    auto stuffs = JsonExtend::ToStuffListModel(R"({"stuffs":[{"Id":0},{"Id":1}],"i":5})");
    ASSERT_TRUE(stuffs.ok());
    EXPECT_EQ(stuffs->stuffs.size(), 2u);
    EXPECT_EQ(stuffs->i, 5);
    // tag is not in the file, so this is the default for an event.
    EXPECT_EQ(stuffs->stuffs[1].tag, -1);
}

}  // namespace

namespace {

// Damaged files of every shape are refused or read, never a crash (run under
// the sanitizers).
TEST(JsonExtend, MutatedMapFilesNeverCrash) {
    MapInfoModel map(3, 2, 1, 5, "far.png", "");
    MapElementModel event;
    event.Id = 1;
    EventPageModel page;
    OptionModel option;
    option.optionlist = {"是", "否"};
    // Both inserts go to the front, so the final order is the MoveModel, the choice and then the
    // AddModel that the page came with.
    page.CommandList.insert(page.CommandList.begin(), Poly<CommandItemModel>(option));
    page.CommandList.insert(page.CommandList.begin(), Poly<CommandItemModel>(MoveModel{}));
    // The page is copied into the list, so it has to be complete by now.
    event.PageList->push_back(page);
    map.MapEventList.push_back(event);
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int
    // before the minus sign is applied.
    map.md = std::vector<std::vector<int>>{{7, 6}, {-1, 6}, {-2147483647 - 1, 0}};
    const std::string text = ToGeneralJson(map);
    // If the untouched text could not be read, the refusals counted below would prove nothing.
    ASSERT_TRUE(JsonExtend::ToMapInfoModel(text).ok());

    // JSON punctuation, digits, letters of its literals, a control byte and 0xFF, which never
    // occurs in valid UTF-8. The uses below take sizeof less 1 to leave out the terminating zero.
    const char kBytes[] = "{}[]\",:0123456789-.eEtrufalsn\\ \x01\xFF";
    // The fixed seed makes every run damage the text in the same way, so a failing round can be
    // repeated.
    unsigned rng = 7;
    // Unsigned arithmetic wraps without undefined behaviour. The low eight bits are dropped
    // because they repeat quickly in a generator of this kind. The first call gives 13397077,
    // which modulo 4 is 1, so round 0 makes two edits.
    auto next = [&rng] { return rng = rng * 1103515245u + 12345u, rng >> 8; };
    int readable = 0;
    for (int round = 0; round < 400; ++round) {
        std::string damaged = text;
        for (int k = 1 + static_cast<int>(next() % 4); k > 0; --k) {
            // The remainder needs a text that is not empty, which the check at the end of this
            // loop ensures for the next edit.
            std::size_t at = next() % damaged.size();
            switch (next() % 3) {
                case 0:
                    damaged[at] = kBytes[next() % (sizeof kBytes - 1)];
                    break;
                case 1:
                    // Asks for one to eight bytes; erase stops at the end of the text if fewer are
                    // left.
                    damaged.erase(at, 1 + next() % 8);
                    break;
                default:
                    damaged.insert(at, 1, kBytes[next() % (sizeof kBytes - 1)]);
                    break;
            }
            if (damaged.empty()) damaged = "{";
        }
        // ok() counts as 1 or 0. The statement after it feeds the same bytes to the general
        // reader, whose result does not matter as long as it returns.
        readable += JsonExtend::ToMapInfoModel(damaged).ok();
        (void)ReadJson<MapInfoModel>(damaged);
    }
    // Some damage falls inside texts or numbers and leaves a readable file, so no exact count is
    // asked for, only that at least one round was refused.
    EXPECT_LT(readable, 400);
}

}  // namespace
