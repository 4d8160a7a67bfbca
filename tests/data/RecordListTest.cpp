/*
 * Exercises a list whose rows keep their address while the list around them grows, shrinks or is
 * reordered, together with the handles and shares that refer to those rows. A handle does not keep
 * its row alive and can report it gone, while a share does keep it alive. The tests build short
 * lists of a sample row, act on them, and then compare addresses, handle answers and JSON text,
 * the last against a plain vector. The final test works on the static state of SingleData, so it
 * resets that state before and after use.
 */
#include "data/RecordList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "data/DatabaseModels.h"
#include "data/DeepCopy.h"
#include "data/EventModels.h"
#include "data/MapModels.h"
#include "data/Record.h"
#include "data/SaveModels.h"
#include "data/SingleData.h"
#include "data/TilesetModels.h"

namespace {

// Sample record with a number, an optional text and a nested vector, so that copying and JSON are
// tried on more than flat values.
struct Row {
    int id = 0;
    Text name;
    std::vector<int> values;
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("name", name);
        v("values", values);
    }
};

// Differs from VectorTable just in the container. Both visit it under the same key, so a
// difference in their JSON text can come from nothing but the list type.
struct StableTable {
    RecordList<Row> rows;
    template <class V>
    void Fields(V& v) {
        v("rows", rows);
    }
};
struct VectorTable {
    std::vector<Row> rows;
    template <class V>
    void Fields(V& v) {
        v("rows", rows);
    }
};

// Derives each value from the id, so a test can tell which row it holds: id 2 gives "row2" and the
// values 2 and 4.
Row Named(int id) {
    Row row;
    row.id = id;
    row.name = "row" + std::to_string(id);
    row.values = {id, id * 2};
    return row;
}

RecordList<Row> Rows(int n) {
    RecordList<Row> list;
    for (int i = 0; i < n; ++i) list.push_back(Named(i));
    return list;
}

// Every table an editor can hold a row of keeps rows that never move, and no
// lookup hands out an address into one.
static_assert(std::is_same_v<decltype(GoodsListModel::goodslist), RecordList<GoodsModel>>);
static_assert(std::is_same_v<decltype(WeaponListModel::weapons), RecordList<WeaponModel>>);
static_assert(std::is_same_v<decltype(ArmorListModel::armors), RecordList<ArmorModel>>);
static_assert(std::is_same_v<decltype(CareerListModel::careers), RecordList<CareerModel>>);
static_assert(std::is_same_v<decltype(EnemyListModel::enemies), RecordList<EnemyModel>>);
static_assert(std::is_same_v<decltype(RoleListModel::roleList), RecordList<RoleModel>>);
static_assert(std::is_same_v<decltype(AnimationListModel::animations), RecordList<AnimationModel>>);
static_assert(std::is_same_v<decltype(BulletListModel::bullets), RecordList<BulletModel>>);
static_assert(std::is_same_v<decltype(TilesetList::tilesetList), RecordList<TilesetsModel>>);
static_assert(std::is_same_v<decltype(CommonEvListModel::CommonevList), RecordList<CommonEvModel>>);
static_assert(std::is_same_v<decltype(StuffListModel::stuffs), RecordList<MapElementModel>>);
static_assert(std::is_same_v<decltype(MapInfoModel::MapEventList), RecordList<MapElementModel>>);
// The page list is itself optional, so an element without a list stays distinct from one whose
// list is empty.
static_assert(std::is_same_v<decltype(MapElementModel::PageList),
                             std::optional<RecordList<EventPageModel>>>);
static_assert(std::is_same_v<decltype(ArchiveModel::actors), RecordList<ActorModel>>);
// decltype does not run the call, so these checks need no loaded project. They pin the return type
// to a shared pointer, which stays valid after the row leaves its table.
static_assert(std::is_same_v<decltype(SingleData::GetGood(0)), std::shared_ptr<GoodsModel>>);
static_assert(std::is_same_v<decltype(SingleData::GetStuff(0)), std::shared_ptr<MapElementModel>>);
static_assert(std::is_same_v<decltype(SingleData::GetActor(0)), std::shared_ptr<ActorModel>>);

TEST(RecordListTest, RowsStayWhereTheyAreWhateverTheListDoesAroundThem) {
    struct Case {
        const char* name;
        std::function<void(RecordList<Row>&)> act;
    };
    // No case removes row 1, which is what the checks below rely on. Its position may change: 500
    // inserts at the front take it from index 1 to 501, and the reordering case leaves it at index
    // 0.
    const Case cases[] = {
        {"500 appended", [](RecordList<Row>& l) { for (int i = 0; i < 500; ++i) l.push_back(Named(100 + i)); }},
        {"500 inserted at the front",
         [](RecordList<Row>& l) { for (int i = 0; i < 500; ++i) l.insert(l.begin(), Named(100 + i)); }},
        {"emplaced", [](RecordList<Row>& l) { for (int i = 0; i < 500; ++i) l.emplace_back(); }},
        {"grown by resize", [](RecordList<Row>& l) { l.resize(1000); }},
        {"the others erased", [](RecordList<Row>& l) { l.EraseIf([](const Row& r) { return r.id != 1; }); }},
        {"reordered", [](RecordList<Row>& l) { l.Swap(0, 2); l.Move(1, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordList<Row> list = Rows(3);
        // The raw address and the handle are both taken before the action, so the checks
        // afterwards compare against the state the list started from.
        Row* kept = &list[1];
        const auto handle = list.HandleOf(1);
        c.act(list);
        EXPECT_EQ(kept->id, 1);
        EXPECT_EQ(*kept->name, "row1");
        ASSERT_NE(handle.Get(), nullptr);
        EXPECT_EQ(handle.Get().get(), kept);
        // The handle leads to the row's present index, and the row found there must be the same
        // object, not an equal copy.
        EXPECT_EQ(&list[static_cast<std::size_t>(list.IndexOf(handle))], kept);
    }
}

TEST(RecordListTest, AHandleAnswersGoneOnceItsRowHasLeftTheList) {
    struct Case {
        const char* name;
        std::function<void(RecordList<Row>&)> act;
    };
    // Each case takes row 1 out of a list of three. The two replacement cases put another row with
    // id 1 in its place, which shows that a handle follows the object and not its id or position.
    const Case cases[] = {
        {"erased", [](RecordList<Row>& l) { l.erase(l.begin() + 1); }},
        {"erased in a range", [](RecordList<Row>& l) { l.erase(l.begin(), l.end()); }},
        {"last popped", [](RecordList<Row>& l) { l.pop_back(); l.pop_back(); }},
        {"cleared", [](RecordList<Row>& l) { l.clear(); }},
        {"erased by predicate", [](RecordList<Row>& l) { l.EraseIf([](const Row& r) { return r.id == 1; }); }},
        {"shrunk", [](RecordList<Row>& l) { l.resize(1); }},
        {"list replaced by a copy", [](RecordList<Row>& l) { l = Rows(3); }},
        {"list replaced by a moved one", [](RecordList<Row>& l) { l = RecordList<Row>(Rows(3)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordList<Row> list = Rows(3);
        const auto handle = list.HandleOf(1);
        // Owns the row jointly with the list. The handle must still answer that the row is gone,
        // so Gone speaks of membership in the list and not of whether the memory is still alive.
        const auto share = list.Share(1);
        c.act(list);
        EXPECT_TRUE(handle.Gone());
        EXPECT_EQ(list.IndexOf(handle), -1);
        // The share keeps the row itself alive and unchanged.
        EXPECT_EQ(share->id, 1);
        EXPECT_EQ(share->values, (std::vector<int>{1, 2}));
    }
    // Declared outside the block so that it outlives the list. Destroying the list has to count as
    // the row leaving it, and a handle that was never bound gives the same answer.
    RecordList<Row>::Handle kept;
    {
        RecordList<Row> gone = Rows(2);
        kept = gone.HandleOf(0);
    }
    EXPECT_TRUE(kept.Gone());
    EXPECT_TRUE(RecordList<Row>::Handle().Gone());
}

TEST(RecordListTest, ACopySharesNoRowWithItsSource) {
    RecordList<Row> source = Rows(3);
    const auto handle = source.HandleOf(0);
    RecordList<Row> copy = source;
    copy[0].name = "changed";
    copy[0].values.push_back(9);
    EXPECT_EQ(*source[0].name, "row0");
    EXPECT_EQ(source[0].values.size(), 2u);
    // The handle was made from the source, so the copy does not recognise it although it holds a
    // row with the same id.
    EXPECT_EQ(copy.IndexOf(handle), -1);
    EXPECT_NE(&copy[0], &source[0]);
    const auto cloned = DeepCopy::CopyOjbect(source);
    EXPECT_NE(&cloned[1], &source[1]);
    EXPECT_TRUE(RecordEquals(StableTable{source}, StableTable{cloned}));
    // Assignment over an existing list is a separate path from the copy construction above and
    // must also create new rows.
    copy = source;
    EXPECT_NE(&copy[2], &source[2]);
    EXPECT_EQ(*copy[2].name, "row2");
}

TEST(RecordListTest, ReadsAndWritesExactlyAsAPlainListDoes) {
    StableTable stable;
    VectorTable plain;
    for (int i = 0; i < 3; ++i) {
        stable.rows.push_back(Named(i));
        plain.rows.push_back(Named(i));
    }
    // Clears the text in both tables, so the comparison also covers an absent value and not just
    // filled ones.
    stable.rows[1].name.reset();
    plain.rows[1].name.reset();
    for (JsonEncoding encoding : {JsonEncoding::General, JsonEncoding::Plain}) {
        const std::string text = ToJson(stable, encoding);
        EXPECT_EQ(text, ToJson(plain, encoding));
        auto back = ReadJson<StableTable>(text);
        ASSERT_TRUE(back) << back.error();
        // Writing what was read must give the same text again, which holds for both encodings even
        // where the records themselves differ.
        EXPECT_EQ(ToJson(*back, encoding), text);
        // The plain encoding writes an absent text as "", so only the general one reads back equal.
        if (encoding == JsonEncoding::General) EXPECT_TRUE(RecordEquals(*back, stable));
    }
    StableTable other = stable;
    // Changes one number inside a nested vector, from 2 to 7, so equality has to look into the
    // rows and not just count them. The pop that follows covers lists of different length.
    other.rows[2].values[0] = 7;
    EXPECT_FALSE(RecordEquals(other, stable));
    other.rows.pop_back();
    EXPECT_FALSE(RecordEquals(other, stable));
    // A list read over an existing one replaces it.
    StableTable over = stable;
    // The target already holds three rows. Appending would leave four and merging by position
    // would leave three, so a size of one proves replacement.
    ASSERT_TRUE(ReadJsonInto(R"({"rows":[{"id":5}]})", over));
    ASSERT_EQ(over.rows.size(), 1u);
    EXPECT_EQ(over.rows[0].id, 5);
}

TEST(RecordListTest, LookupsShareTheRowSoAnEditAfterTheTableGrowsReachesIt) {
    // The tables are static and shared by the tests of the process, so anything left by an earlier
    // test has to go first.
    SingleData::Reset();
    SingleData::items = std::make_shared<RecordList<GoodsModel>>();
    for (int i = 0; i < 3; ++i) {
        GoodsModel goods;
        goods.id = i;
        goods.name = "g" + std::to_string(i);
        SingleData::items->push_back(goods);
    }
    const auto found = SingleData::GetGood(2);
    ASSERT_NE(found, nullptr);
    // Grows the table from 3 rows to 300 while the share is held. With rows stored in one block
    // this would move them, and the rename below would miss the row that GetGoodName reads.
    for (int i = 3; i < 300; ++i) SingleData::items->emplace_back().id = i;
    found->name = "renamed";
    EXPECT_EQ(SingleData::GetGoodName(2), "renamed");
    EXPECT_EQ(SingleData::GetGood(1000), nullptr);
    SingleData::Reset();
    // The share outlives the table it came from.
    EXPECT_EQ(*found->name, "renamed");
}

}  // namespace
