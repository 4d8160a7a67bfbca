/*
 * Exercises the stores behind map files and the map list, from the run-length codec for tiles up
 * to pasting whole maps. On disk a tile layer is a list of value and count pairs under "md"; in
 * memory it is one number a cell, so opening decodes, bounds and pads it and saving encodes it
 * again. The fixtures open a store through DataManager::Init on a file in the data folder, then
 * compare memory, files and the toasts shown. Copied events live in SingleData::eventcopy, outside
 * the store, so a test that needs an empty clipboard must reset it.
 */
#include "data/MapStores.h"

#include <gtest/gtest.h>

#include <climits>

#include "DataTestSupport.h"
#include "data/Config.h"
#include "support/ExpectedWarnings.h"
#include "support/FileSizeLimit.h"

namespace {

using Layer = std::vector<int>;

TEST(MapTileCodec, EncodesRunsInCellOrder) {
    // Pairs are value, then count: three cells of -1, two of 5, one of -1.
    EXPECT_EQ(MapTileCodec::Encode({-1, -1, -1, 5, 5, -1}), (Layer{-1, 3, 5, 2, -1, 1}));
    EXPECT_EQ(MapTileCodec::Encode({7, 7, 7, 7}), (Layer{7, 4}));
    EXPECT_EQ(MapTileCodec::Encode({-1, 3, -1, 3}), (Layer{-1, 1, 3, 1, -1, 1, 3, 1}));
    // An empty layer still gets a pair, INT_MIN with a count of 0, which adds no cells when
    // decoded. The next line shows that INT_MIN as a real cell value stays distinct, because its
    // count is above 0.
    EXPECT_EQ(MapTileCodec::Encode({}), (Layer{INT_MIN, 0}));
    EXPECT_EQ(MapTileCodec::Encode({INT_MIN, INT_MIN, 2}), (Layer{INT_MIN, 2, 2, 1}));
}

TEST(MapTileCodec, DecodingIsBoundedToTheMapsCells) {
    struct Case {
        const char* what;
        Layer pairs;
        std::size_t cells;
        Layer expected;
    };
    // The result has exactly the asked number of cells, whatever the counts say. With 4 cells,
    // {1,3, 2,INT_MAX, 3,9} gives three 1s, leaves room for one 2 and drops the 3s.
    const Case cases[] = {
        {"runs in order", {-1, 3, 5, 2, -1, 1}, 6, {-1, -1, -1, 5, 5, -1}},
        {"a run of 2^31-1 is cut", {4, INT_MAX}, 5, {4, 4, 4, 4, 4}},
        {"a later run past the end is dropped", {1, 3, 2, INT_MAX, 3, 9}, 4, {1, 1, 1, 2}},
        {"a short layer is padded with -1", {9, 2}, 5, {9, 9, -1, -1, -1}},
        {"runs of 0 or less add nothing", {1, 0, 2, -5, 3, 2}, 3, {3, 3, -1}},
        {"an odd last number is ignored", {6, 2, 8}, 3, {6, 6, -1}},
        {"the empty layer", {INT_MIN, 0}, 2, {-1, -1}},
        {"no numbers", {}, 2, {-1, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapTileCodec::Decode(c.pairs, c.cells), c.expected) << c.what;
}

class MapFiles : public DataFixture {
  protected:
    // Writes map0.json anew on each call, so a test that opens several texts replaces the file
    // behind the earlier stores.
    std::shared_ptr<EventDataServer> Open(const std::string& text) {
        WriteData("map0.json", text);
        return DataManager::Init<EventDataServer>(DataPath("map0.json"));
    }
};

TEST_F(MapFiles, WritingKeepsTheLayersOnlyInRunLengthForm) {
    // Built by hand instead of through Init, so path has to be set before SaveData knows where to
    // write.
    auto store = std::make_shared<EventDataServer>();
    store->path = DataPath("map5.json");
    store->Data = std::make_shared<MapInfoModel>(2, 2, 1, 5, "", "");
    store->Data->MapTileList = std::vector<Layer>{{7, 7, 7, 7}, {-1, 3, -1, 3}, {}};
    ASSERT_TRUE(store->SaveData());
    const std::string text = ReadFile(DataPath("map5.json"));
    // The full layers must not reach the file, where they would repeat what md already holds.
    EXPECT_EQ(text.find("MapTileList"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("md":[[7,4],[-1,1,3,1,-1,1,3,1],[-2147483648,0]])"), std::string::npos)
        << text;
    // In memory the layers are back and md stays filled.
    ASSERT_TRUE(store->Data->MapTileList);
    EXPECT_EQ((*store->Data->MapTileList)[1], (Layer{-1, 3, -1, 3}));
    EXPECT_EQ(store->Data->md->size(), 3u);

    // Loads the written file again to show that the pairs alone are enough to rebuild the layers.
    auto read = DataManager::Init<EventDataServer>(DataPath("map5.json"));
    EXPECT_EQ(read->Data->Width, 2);
    EXPECT_EQ(read->Data->TileID, 1);
    EXPECT_EQ((*read->Data->MapTileList)[0], (Layer{7, 7, 7, 7}));
    EXPECT_EQ((*read->Data->MapTileList)[1], (Layer{-1, 3, -1, 3}));
    // The third layer was saved empty and comes back padded to the 2 x 2 cells of the map.
    EXPECT_EQ((*read->Data->MapTileList)[2], (Layer{-1, -1, -1, -1}));
}

TEST_F(MapFiles, LayersComeFromMdWhenItHoldsLayersAndFromMapTileListOtherwise) {
    // The two members disagree on purpose: the pair [1,2] means two cells of 1, so the 9s would
    // show if MapTileList were used.
    auto fromMd = Open(
        R"({"MapID":0,"Width":2,"Height":1,"MapTileList":[[9,9],[9,9],[9,9]],"md":[[1,2],[2,2],[3,2]]})");
    EXPECT_EQ(*fromMd->Data->MapTileList, (std::vector<Layer>{{1, 1}, {2, 2}, {3, 3}}));

    // An md that is null or holds no layers does not count as the source, and the full layers are
    // taken as they stand.
    for (const char* md : {"null", "[]"}) {
        auto asRead =
            Open(std::string(R"({"Width":2,"Height":1,"MapTileList":[[4,5],[6,7],[8,9]],"md":)") +
                 md + "}");
        EXPECT_EQ(*asRead->Data->MapTileList, (std::vector<Layer>{{4, 5}, {6, 7}, {8, 9}})) << md;
    }
    // A new map's full layers are held to the map's size as well.
    auto oversized = Open(R"({"Width":2,"Height":1,"MapTileList":[[1,2,3,4,5],[6],[]]})");
    // With two cells, five numbers are cut to {1, 2}, a single 6 is padded with -1, and an empty
    // layer becomes two -1 cells.
    EXPECT_EQ(*oversized->Data->MapTileList, (std::vector<Layer>{{1, 2}, {6, -1}, {-1, -1}}));
    EXPECT_TRUE(toasts.empty());
}

TEST_F(MapFiles, HostileFilesAreBoundedOrCountAsDamaged) {
    // One warning for each of the four bad sizes below. The first file is cut to size without
    // being treated as damaged.
    support::ExpectWarnings(4);
    // The map has 6 cells, so the run of 2147483647 stops there. The 7 without a count is ignored.
    auto huge = Open(R"({"Width":3,"Height":2,"md":[[5,2147483647],[1,1],[2,3,7]]})");
    EXPECT_EQ(
        *huge->Data->MapTileList,
        (std::vector<Layer>{{5, 5, 5, 5, 5, 5}, {1, -1, -1, -1, -1, -1}, {2, 2, 2, -1, -1, -1}}));
    EXPECT_TRUE(toasts.empty());

    // Zero, negative and too large sizes make the whole file count as damaged. 97 is one more than
    // the width of 96 that another test opens, and the product of the last pair would overflow an
    // int.
    for (const char* size :
         {R"("Width":0,"Height":5)", R"("Width":97,"Height":5)", R"("Width":5,"Height":-1)",
          R"("Width":2147483647,"Height":2147483647)"}) {
        // The whole list is compared after each open, so toasts of the round before must be gone.
        toasts.clear();
        auto damaged = Open(std::string("{") + size + R"(,"md":[[1,2147483647]]})");
        EXPECT_EQ(toasts, (std::vector<std::string>{"数据文件损坏"})) << size;
        EXPECT_EQ(damaged->Data->Width, 10) << size;  // the empty 10 x 10 map
        EXPECT_EQ((*damaged->Data->MapTileList)[0].size(), 100u);
    }
    // The unreadable text is kept under another name and not simply lost to the empty map.
    EXPECT_FALSE(DamagedCopies(DataPath("map0.json")).empty());
}

TEST_F(MapFiles, MissingPathOrFileGivesTheEmptyMap) {
    // An empty std::any stands for no path at all. Neither this nor a path without a file is
    // damage, so no toast appears.
    auto none = DataManager::Init<EventDataServer>(std::any());
    EXPECT_EQ(none->Data->Width, 10);
    auto missing = DataManager::Init<EventDataServer>(DataPath("map42.json"));
    EXPECT_EQ(missing->Data->Height, 10);
    EXPECT_EQ(missing->Data->MapTileList->size(), 3u);
    EXPECT_TRUE(toasts.empty());
}

TEST_F(MapFiles, CellHelpers) {
    // Cells are numbered x + y * Width, so column 2 of row 1 is 2 + 1 * 4 = 6. The value is set in
    // layer 1 and asked for with the layer as the last argument.
    MapInfoModel map(4, 3, 0, 0, "", "");
    (*map.MapTileList)[1][2 + 1 * 4] = 17;
    EXPECT_EQ(map.GetMapTile(2, 1, 1), 17);
    // -2 marks a place outside the map or its layers and so differs from -1, the padding value of
    // a cell inside it.
    EXPECT_EQ(map.GetMapTile(2, 1, 3), -2);
    EXPECT_EQ(map.GetMapTile(4, 0, 0), -2);
    EXPECT_EQ(map.GetMapTile(-1, 0, 0), -2);
    EXPECT_EQ(map.GetMapTile(0, 0, -1), -2);
    EXPECT_TRUE(map.IsValidTilePos(3, 2));
    EXPECT_FALSE(map.IsValidTilePos(3, 3));
    // Positions count y downwards from 0, so {3.5, -2.5} lies in column 3, row 2, the last cell,
    // while a y of 0.5 is above the map.
    EXPECT_TRUE(map.IsValidTilePos(core::Vec3{3.5f, -2.5f, 0}));
    EXPECT_FALSE(map.IsValidTilePos(core::Vec3{1.f, 0.5f, 0}));
    // Column 2 and row 1 give index 6 again, and GetPos turns it back into the centre of the cell.
    EXPECT_EQ(map.GetIndex(core::Vec3{2.5f, -1.5f, 0}), 6);
    core::Vec3 pos = map.GetPos(6);
    EXPECT_FLOAT_EQ(pos.x, 2.5f);
    EXPECT_FLOAT_EQ(pos.y, -1.5f);
}

MapElementModel Event(int id, int pos) {
    MapElementModel event;
    event.Id = id;
    event.Pos = pos;
    // The name carries the id of the source, so a pasted event can be traced to it after it gets
    // an id of its own.
    event.Name = "Ev" + std::to_string(id);
    return event;
}

class MapEvents : public DataFixture {
  protected:
    void SetUp() override {
        DataFixture::SetUp();
        // No map0.json has been written at this point, so each test starts from the empty 10 x 10
        // map.
        store = DataManager::Init<EventDataServer>(DataPath("map0.json"));
    }
    std::shared_ptr<EventDataServer> store;
};

TEST_F(MapEvents, NewIdsAreTheLowestFreeOnes) {
    EXPECT_EQ(store->GetNewID(), 1);
    // The positions 10, 20 and 40 differ, because an event added to an occupied cell would replace
    // the one there. Id 3 is the gap to be found.
    for (int id : {1, 2, 4}) store->AddEvent(Event(id, id * 10));
    EXPECT_EQ(store->GetNewID(), 3);
    // A map with a single cell has no id to give: -1 comes back although event 5 does not hold id
    // 1.
    store->Data = std::make_shared<MapInfoModel>(1, 1, 0, 0, "", "");
    store->Data->MapEventList.push_back(Event(5, 0));
    EXPECT_EQ(store->GetNewID(), -1);
}

TEST_F(MapEvents, PasteTakesTheIdWhileTheReplacedEventStillHoldsItsOwn) {
    store->AddEvent(Event(1, 7));
    store->AddEvent(Event(2, 8));
    ASSERT_TRUE(store->Copy(8));
    // Cell 7 still holds event 1 while the new id is chosen, so ids 1 and 2 are both taken and 3
    // results. Removing the old event first would hand its id 1 to the copy.
    MapElementModel* pasted = store->Paste(7);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->Id, 3);
    EXPECT_EQ(pasted->Pos, 7);
    EXPECT_EQ(pasted->Name, "Ev2");
    EXPECT_EQ(store->Data->MapEventList.size(), 2u);
    for (const auto& event : store->Data->MapEventList) EXPECT_NE(event.Id, 1);
    // The clipboard stays and pastes again, as a separate copy.
    EXPECT_NE(store->Paste(9), nullptr);
    // Cell 9 was empty, so this paste adds an event instead of replacing one.
    EXPECT_EQ(store->Data->MapEventList.size(), 3u);
}

TEST_F(MapEvents, NoEventIsEverMadeWithIdMinusOne) {
    store->Data = std::make_shared<MapInfoModel>(1, 2, 0, 0, "", "");  // only the id 1 exists
    EXPECT_TRUE(store->AddEvent(Event(1, 0)));
    ASSERT_TRUE(store->Copy(0));
    // The copied event holds the only id, so the paste must end with the toast before it touches
    // the list.
    EXPECT_EQ(store->Paste(1), nullptr);
    EXPECT_EQ(toasts, (std::vector<std::string>{"已达最大值"}));
    EXPECT_EQ(store->Data->MapEventList.size(), 1u);
    // AddEvent itself refuses the -1 that GetNewID returns, so a caller that passes the result
    // straight on adds nothing.
    EXPECT_FALSE(store->AddEvent(Event(store->GetNewID(), 1)));
    EXPECT_EQ(store->Data->MapEventList.size(), 1u);
}

TEST_F(MapEvents, CutRemoveAndAddByCell) {
    EXPECT_FALSE(store->Copy(3));
    EXPECT_FALSE(store->Cut(3));
    // The clipboard is not part of the store and could still hold an event from an earlier test.
    SingleData::eventcopy.reset();
    EXPECT_EQ(store->Paste(3), nullptr);
    store->AddEvent(Event(1, 3));
    // Same cell as the event just added: the list stays at one entry and the later event wins.
    MapElementModel replacement = Event(1, 3);
    replacement.Name = "door";
    store->AddEvent(replacement);
    ASSERT_EQ(store->Data->MapEventList.size(), 1u);
    EXPECT_EQ(store->GetElementModel(3)->Name, "door");
    // Cut takes the event off the map and leaves it on the clipboard, as the checks after it show.
    EXPECT_TRUE(store->Cut(3));
    EXPECT_EQ(store->GetElementModel(3), nullptr);
    EXPECT_EQ(SingleData::eventcopy->Name, "door");
    EXPECT_FALSE(store->Remove(3));
}

class MapList : public DataFixture {
  protected:
    void SetUp() override {
        DataFixture::SetUp();
        store = DataManager::Init<MapInfoDataServer>(Config::MapListPath());
    }
    // Makes a consistent entry whose file name comes from its id. Order is left to the store.
    MapListItemModel Entry(int id) {
        MapListItemModel entry;
        entry.MapID = id;
        entry.MapName = "map " + std::to_string(id);
        entry.MapPath = MapListItemModel::FileNameOf(id);
        return entry;
    }
    std::shared_ptr<MapInfoDataServer> store;
};

TEST_F(MapList, NewIdsAndLookups) {
    EXPECT_EQ(store->GetNewID(), 0);
    // Map ids start at 0, unlike event ids, and end at 999. AddItem refuses a duplicate, a
    // negative id and 1000.
    for (int id : {0, 1, 3}) EXPECT_TRUE(store->AddItem(Entry(id)));
    EXPECT_FALSE(store->AddItem(Entry(3)));
    EXPECT_FALSE(store->AddItem(Entry(-1)));
    EXPECT_FALSE(store->AddItem(Entry(1000)));
    EXPECT_EQ(store->GetNewID(), 2);
    // NewItem gives an entry with the next free id but does not add it, so the list still has
    // three.
    EXPECT_EQ(store->NewItem()->MapID, 2);
    EXPECT_EQ(store->MapList().size(), 3u);
    EXPECT_EQ(store->GetIndex(3), 2);
    // An unknown id also gives 0, the index of the first entry. GetMapByID returns null instead
    // and can tell the two apart.
    EXPECT_EQ(store->GetIndex(77), 0);
    MapListItemModel* found = store->GetMapByID(3);
    ASSERT_NE(found, nullptr);
    // Entry does not set Order, so the 2 comes from AddItem and equals the position in the list.
    EXPECT_EQ(found->Order, 2);
    EXPECT_EQ(store->GetMapByID(2), nullptr);
}

TEST_F(MapList, WhenAllIdsAreUsedNothingIsMadeWithMinusOne) {
    // Fills the list directly, past the checks of AddItem, until the ids 0 to 999 are used up.
    for (int id = 0; id < 1000; ++id) store->MapList().push_back(Entry(id));
    // The source file exists, so the paste below fails for want of an id and not for want of a
    // file.
    WriteData("map4.json", "{}");
    EXPECT_EQ(store->GetNewID(), -1);
    EXPECT_FALSE(store->NewItem());
    store->Copy(store->MapList()[4]);
    EXPECT_EQ(store->Paste(), nullptr);
    EXPECT_EQ(toasts, (std::vector<std::string>{"已达最大值"}));
    EXPECT_EQ(store->MapList().size(), 1000u);
    // The -1 must not find its way into a file name either.
    EXPECT_FALSE(std::filesystem::exists(DataPath("map-1.json")));
}

TEST_F(MapList, PasteCopiesTheFileUnderTheNewId) {
    support::ExpectWarnings(2);
    store->AddItem(Entry(0));
    WriteData("map0.json", R"({"MapID":0})");
    store->Copy(store->MapList()[0]);
    MapListItemModel* pasted = store->Paste();
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->MapID, 1);
    // The suffix is joined on without a space. Only the entry gets the new id; the file is copied
    // as it is and still says MapID 0.
    EXPECT_EQ(pasted->MapName, "map 0copy");
    EXPECT_EQ(pasted->MapPath, "map1.json");
    EXPECT_EQ(ReadFile(DataPath("map1.json")), R"({"MapID":0})");
    // A file left under the new name by a copy the list never recorded is an
    // orphan: it is replaced, so it never blocks later duplicates.
    WriteData("map2.json", "other");
    // The clipboard still holds map 0, and with 0 and 1 taken the copy becomes map 2.
    MapListItemModel* second = store->Paste();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->MapID, 2);
    EXPECT_EQ(ReadFile(DataPath("map2.json")), R"({"MapID":0})");
    // A missing source file adds nothing.
    store->Copy(Entry(7));
    EXPECT_EQ(store->Paste(), nullptr);
    EXPECT_EQ(store->MapList().size(), 3u);
}

// The copied file is written like every data file: a copy that fails halfway
// (here: the file size limit) leaves no cut-off map file under the new name,
// which would otherwise block every later paste.
TEST_F(MapList, AFailedPasteLeavesNoPartOfTheCopy) {
    support::ExpectWarnings(1);
    store->AddItem(Entry(0));
    // More than 4096 bytes, far above the limit of 64 set below, so the copy cannot be finished.
    // The file is written before the limit applies.
    WriteData("map0.json", "{\"MapID\":0,\"FarImg\":\"" + std::string(4096, 'x') + "\"}");
    store->Copy(store->MapList()[0]);

    MapListItemModel* failed = testsupport::WithFileSizeLimit(64, [&] { return store->Paste(); });

    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(store->MapList().size(), 1u);
    // Lists the whole folder rather than looking for map1.json, so a leftover under a temporary
    // name would be noticed too.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Config::DataLibFolder()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"map0.json"});

    // With the limit lifted the same clipboard pastes completely, and id 1 is still free because
    // the failed attempt recorded nothing.
    MapListItemModel* pasted = store->Paste();
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(ReadFile(DataPath("map1.json")), ReadFile(DataPath("map0.json")));
}

TEST_F(MapList, FilesAreNamedFromTheIdNeverFromTheStoredPath) {
    support::ExpectWarnings(1);
    const std::string outside = (root_ / "outside.json").string();
    WriteFile(outside, "keep me");
    MapListItemModel hostile = Entry(3);
    // This path would lead out of the data folder if it were followed. The id 3 stands for
    // map3.json, and that is the file that must be copied and later deleted.
    hostile.MapPath = "../../outside.json";
    store->AddItem(hostile);
    WriteData("map3.json", "{}");
    store->Copy(hostile);
    MapListItemModel* pasted = store->Paste();
    ASSERT_NE(pasted, nullptr);
    // Id 0 is the lowest free one, so the copy gets its name from that and not from the path it
    // was copied with.
    EXPECT_EQ(pasted->MapPath, "map0.json");
    EXPECT_EQ(ReadFile(DataPath("map0.json")), "{}");
    // Deletes map3.json along with the entry and leaves the pasted map in the list. The file named
    // by MapPath must survive.
    store->Remove(hostile);
    EXPECT_FALSE(std::filesystem::exists(DataPath("map3.json")));
    EXPECT_EQ(ReadFile(outside), "keep me");
    EXPECT_EQ(store->MapList().size(), 1u);
}

TEST_F(MapList, DamagedListIsKeptAsideAndReadsEmpty) {
    support::ExpectWarnings(1);
    // The text breaks off inside the first entry, so nothing of it can be used.
    WriteData("mapinfos.json", R"({"MapList":[{"MapID":)");
    auto damaged = DataManager::Init<MapInfoDataServer>(Config::MapListPath());
    EXPECT_TRUE(damaged->MapList().empty());
    EXPECT_EQ(toasts, (std::vector<std::string>{"数据文件损坏"}));
    EXPECT_EQ(DamagedCopies(Config::MapListPath()).size(), 1u);

    // The emptied store stays usable: saving writes a fresh list to the usual path, while the
    // damaged text is kept in its own copy.
    damaged->AddItem(Entry(2));
    ASSERT_TRUE(DataManager::Save<MapInfoDataServer>());
    EXPECT_EQ(ReadFile(Config::MapListPath()),
              R"({"MapList":[{"Order":0,"MapID":2,"MapName":"map 2","MapPath":"map2.json"}]})");
}

TEST_F(MapFiles, AFileKeepsItsLayerCountUpToTheDrawnLayers) {
    // A layer costs Width x Height cells whatever its text costs, so a few
    // bytes a layer must not buy more layers than a map draws.
    std::string manyMd = R"({"Width":96,"Height":96,"md":[)";
    std::string manyFull = R"({"Width":96,"Height":96,"MapTileList":[)";
    // 96 x 96 is 9216 cells, so each short pair fills a complete layer. Without a bound, 5000 of
    // them would unfold into 46,080,000 numbers, and an empty [] would cost as much through
    // padding.
    for (int i = 0; i < 5000; ++i) {
        manyMd += (i ? "," : "") + std::string("[") + std::to_string(i) + ",9216]";
        manyFull += (i ? ",[]" : "[]");
    }
    manyMd += "]}";
    manyFull += "]}";
    struct Case {
        const char* what;
        std::string text;
        std::size_t layers;
    };
    const Case cases[] = {
        {"one layer in md", R"({"Width":2,"Height":1,"md":[[5,2]]})", 1},
        {"two layers in md", R"({"Width":2,"Height":1,"md":[[5,2],[6,2]]})", 2},
        {"two full layers", R"({"Width":2,"Height":1,"MapTileList":[[5,5],[6,6]]})", 2},
        {"thousands of layers in md", manyMd, MapInfoModel::kDrawnLayers},
        {"thousands of full layers", manyFull, MapInfoModel::kDrawnLayers},
    };
    for (const Case& c : cases) {
        auto map = Open(c.text)->Data;
        ASSERT_TRUE(map->MapTileList) << c.what;
        EXPECT_EQ(map->MapTileList->size(), c.layers) << c.what;
        for (const auto& layer : *map->MapTileList)
            EXPECT_EQ(layer.size(), static_cast<std::size_t>(map->Width * map->Height)) << c.what;
        // Layers count from 0, so the index equal to their number is the first one outside and
        // gives -2, while the one before it can be read.
        const int missing = static_cast<int>(c.layers);
        EXPECT_EQ(map->GetMapTile(1, 0, missing), -2) << c.what;
        EXPECT_NE(map->GetMapTile(1, 0, missing - 1), -2) << c.what;
    }
    EXPECT_TRUE(toasts.empty());

    // Fewer layers stay fewer when the map is written again.
    auto two = Open(R"({"Width":2,"Height":1,"md":[[5,2],[6,2]]})");
    ASSERT_TRUE(two->SaveData());
    auto again = DataManager::Init<EventDataServer>(DataPath("map0.json"));
    EXPECT_EQ(*again->Data->MapTileList, (std::vector<Layer>{{5, 5}, {6, 6}}));
}

}  // namespace
