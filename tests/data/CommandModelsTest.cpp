/*
 * Treats the command record classes as one closed set. The names in the registry drive most of the
 * loops, so a newly registered class is at once created, copied through its base, written as JSON
 * and looked up in the role table. The tests share no state: records are built inside each test
 * and compared by class, by index or by their general JSON text. The registry, the role table and
 * the class visit are each checked separately, so a new class has to be entered in all of them.
 */
#include "data/CommandModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "data/JsonExtend.h"

namespace {

TEST(CommandModels, RegistryMakesEveryClassByItsOwnName) {
    auto names = CommandItemModel::RegisteredTypes();
    // The count is pinned, so adding or dropping a class fails here until the number is changed on
    // purpose.
    EXPECT_EQ(names.size(), 26u);
    for (auto name : names) {
        auto record = CommandItemModel::CreateByType(name);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(record->type, name);
    }
    // Lookup needs the exact, case-sensitive name of a registered class. The base class itself,
    // another model's name and a lower-case spelling all give null, not a default record.
    EXPECT_EQ(CommandItemModel::CreateByType("CommandItemModel"), nullptr);
    EXPECT_EQ(CommandItemModel::CreateByType("MapInfoModel"), nullptr);
    EXPECT_EQ(CommandItemModel::CreateByType("dialogmodel"), nullptr);
}

// A holder made from a record seen through its base keeps the record's own
// class and fields: every class, copied from a base reference.
TEST(CommandModels, AHolderMadeFromABaseReferenceKeepsTheActualClass) {
    for (auto name : CommandItemModel::RegisteredTypes()) {
        auto made = CommandItemModel::CreateByType(name);
        // A value other than the default makes lost fields visible: a holder that built a fresh
        // record of the right class would pass the typeid check but write layer 0.
        made->layer = 3;
        const CommandItemModel& seen = *made;
        Poly<CommandItemModel> held(seen);
        ASSERT_TRUE(held) << name;
        EXPECT_EQ(typeid(*held), typeid(*made)) << name;
        // This has to stay the last use of the record, because it is moved into the second holder
        // here and made is null afterwards.
        EXPECT_EQ(ToGeneralJson(held), ToGeneralJson(Poly<CommandItemModel>(std::move(made))))
            << name;
    }
}

TEST(CommandModels, GeneralFormWritesBaseFieldsFirstForEveryClass) {
    for (auto name : CommandItemModel::RegisteredTypes()) {
        Poly<CommandItemModel> record(CommandItemModel::CreateByType(name));
        std::string json = ToGeneralJson(record);
        std::string head = "{\"layer\":0,\"type\":\"" + std::string(name) + "\"";
        // Searching from the end with position 0 can only match at the start, so this is a prefix
        // test: 0 if the text begins with head, npos otherwise.
        EXPECT_EQ(json.rfind(head, 0), 0u) << json;
    }
}

TEST(CommandModels, PhotoCheckPadsShortListsOnly) {
    struct Case {
        // Anything below 13 grows to 13. The row with 14 shows that a longer list is not cut back.
        std::size_t given, expected;
    } cases[] = {{0, 13}, {10, 13}, {12, 13}, {13, 13}, {14, 14}};
    for (auto c : cases) {
        PhotoModel photo;
        photo.parm.assign(c.given, 7);
        photo.check();
        EXPECT_EQ(photo.parm.size(), c.expected) << c.given;
        // Starts behind the given values, so only the padding is looked at: with 10 given, indexes
        // 10 to 12 must be 0. For 13 and 14 the loop does not run.
        for (std::size_t i = c.given; i < photo.parm.size(); ++i) EXPECT_EQ(photo.parm[i], 0);
    }
}

TEST(CommandModels, PhotoStoresOnlyItsFields) {
    // A fresh photo already holds 13 parameters, with 100 at indexes 4 and 5, so no call to check
    // is needed before writing.
    EXPECT_EQ(ToGeneralJson(Poly<CommandItemModel>(PhotoModel{})),
              "{\"layer\":0,\"type\":\"PhotoModel\",\"parm\":[0,0,0,0,100,100,0,0,0,0,0,0,0]}");
}

// Each class's line role, as the block searches, the editor and the run read
// it: a wrong role cuts blocks apart or runs a line that only gives shape.
TEST(CommandModels, EveryClassHasTheLineRoleItsListsRelyOn) {
    using R = LineRole;
    const struct Row {
        std::string_view type;
        LineRole role;
        // The expected answer of IsExecutable: true for plain lines and the three head roles,
        // false for block parts, insertions and older classes.
        bool runs;
    } rows[] = {
        {"DialogModel", R::Plain, true},        {"VariableModel", R::Plain, true},
        {"PhotoModel", R::Plain, true},         {"AudioModel", R::Plain, true},
        {"JumpModel", R::Plain, true},          {"SysEveModel", R::Plain, true},
        {"PictureModel", R::Plain, true},       {"AttrModel", R::Plain, true},
        {"MoreModel", R::Plain, true},          {"DecideModel", R::Head, true},
        {"OptionModel", R::Head, true},         {"LoopModel", R::Head, true},
        {"MoveModel", R::RouteHead, true},      {"ShopModel", R::ShopHead, true},
        {"ElseModel", R::Case, false},          {"JudgeEndModel", R::Closing, false},
        {"AddModel", R::Insertion, false},      {"MoveItemModel", R::RouteStep, false},
        {"JumpItemModel", R::RouteStep, false}, {"ShopItemModel", R::GoodsLine, false},
        {"OperateModel", R::Older, false},      {"GotoModel", R::Older, false},
        {"WaitModel", R::Older, false},         {"JudgeModel", R::Older, false},
        {"ImageModel", R::Older, false},        {"CameraModel", R::Older, false},
    };
    const auto registered = CommandItemModel::RegisteredTypes();
    // Equal sizes catch a registered class that has no row; the search inside the loop catches a
    // row whose name is not registered.
    EXPECT_EQ(registered.size(), std::size(rows)) << "a class without a row";
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type));
        EXPECT_NE(std::find(registered.begin(), registered.end(), row.type), registered.end());
        auto made = CommandItemModel::CreateByType(row.type);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(RoleOf(*made), row.role);
        EXPECT_EQ(IsExecutable(RoleOf(*made)), row.runs);
        // The expected value is worked out from the role: cases, closings, route steps and goods
        // lines are parts of a block, while the heads and insertions are not.
        EXPECT_EQ(IsBlockPart(row.role), row.role == R::Case || row.role == R::Closing ||
                                             row.role == R::RouteStep || row.role == R::GoodsLine);
    }
}

// A class of this test only, derived from a listed one without its own base.
class DerivedText : public DialogModel {};

TEST(CommandModels, TheVisitReachesEachRecordAsItsExactClass) {
    // The answer comes from the static type the visitor hands over, not from the record's type
    // field, so it shows which class the visit really chose.
    auto name = [](const auto& line) { return std::remove_cvref_t<decltype(line)>::kTypeName; };
    std::size_t position = 0;
    // The argument only carries the class as its nested type. Counting the calls ties the order of
    // this walk to ClassIndex: the first class must have index 0, the next 1 and so on.
    ForEachCommandClass([&](auto kind) {
        using T = typename decltype(kind)::type;
        SCOPED_TRACE(std::string(T::kTypeName));
        auto made = CommandItemModel::CreateByType(T::kTypeName);
        // A failed assertion leaves only this lambda, so the walk goes on, but position is not
        // advanced and the index checks of the later classes fail too.
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->ClassIndex(), position++);
        // A jump step is visited as a jump step, not as the move step it derives from.
        EXPECT_EQ(VisitCommand(*made, name), T::kTypeName);
    });
    EXPECT_EQ(position, kCommandClassCount);
    // Records of no listed class are not visited: the answer is the default.
    CommandItemModel root;
    // The harder of the two cases: the record is a DialogModel to any dynamic_cast, yet it has to
    // count as unlisted. Its role then falls back to Older, which is not executable.
    DerivedText derived;
    const CommandItemModel* others[] = {&root, &derived};
    for (const CommandItemModel* other : others) {
        EXPECT_EQ(other->ClassIndex(), CommandItemModel::kNoClass);
        EXPECT_EQ(VisitCommand(*other, name), std::string_view());
        EXPECT_EQ(RoleOf(*other), LineRole::Older);
    }
}

}  // namespace
