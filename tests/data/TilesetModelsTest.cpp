/*
 * Follows the two byte arrays of a tileset, collider and cengji, from Base64 texts in the file to
 * memory and back. Loading turns c1 and c2 into the arrays and empties the texts; saving writes
 * the arrays as texts and leaves them in memory. Other tests assign images and check how the array
 * sizes follow the tile count. Images come from a fake that the fixture registers, so sizes are
 * chosen by the test and each load can be observed.
 */
#include "data/TilesetModels.h"

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/Base64Text.h"
#include "support/ExpectedWarnings.h"

namespace {

class Tilesets : public DataFixture {
  protected:
    void SetUp() override {
        DataFixture::SetUp();
        // Only a pointer to the member is handed over, and each test has its own fixture object,
        // so it must be registered anew for every test.
        TilesetsModel::SetImages(&images);
    }
    FakeTilesetImages images;
};

TEST(Base64Text, EncodesAndRefusesWhatIsNotBase64) {
    EXPECT_EQ(Base64Text::Encode({}), "");
    EXPECT_EQ(Base64Text::Encode({1, 2, 3}), "AQID");
    // Two bytes are 16 bits, padded to three groups of six: 0, 0 and 4 give "AAE", and one "="
    // fills up the group of four.
    EXPECT_EQ(Base64Text::Encode({0, 1}), "AAE=");
    EXPECT_EQ(Base64Text::Encode({255}), "/w==");
    EXPECT_EQ(Base64Text::Decode("AAEC"), (std::vector<std::uint8_t>{0, 1, 2}));
    EXPECT_EQ(Base64Text::Decode("/w=="), (std::vector<std::uint8_t>{255}));
    // In order: too short, padding inside a group, too much padding, a character outside the
    // alphabet, text after the padding, and a trailing newline. Decoding is strict and does not
    // skip whitespace.
    for (const char* bad : {"A", "AB=C", "A===", "AQI*", "AQ==AQID", "AQID\n"}) {
        EXPECT_FALSE(Base64Text::Decode(bad)) << bad;
    }
}

TEST_F(Tilesets, FileTextsBecomeTheTileBytes) {
    WriteData(
        "tilesets.json",
        R"({"tilesetList":[{"id":0,"name":"grass","c1":"AQID","c2":"AAEC","width":3,"height":1}]})");
    auto store = DataManager::Init<TilesetDataServer>(Config::TilesPath());
    ASSERT_EQ(store->model->tilesetList.size(), 1u);
    const TilesetsModel& tileset = store->model->tilesetList[0];
    EXPECT_EQ(tileset.collider, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(tileset.cengji, (std::vector<std::uint8_t>{0, 1, 2}));
    // The texts are emptied once decoded, so the bytes exist in one form only while the record is
    // in use.
    EXPECT_EQ(tileset.c1, "");
    EXPECT_EQ(tileset.c2, "");
    EXPECT_TRUE(toasts.empty());
}

TEST_F(Tilesets, MissingFileGivesOneEmptyTileset) {
    auto store = DataManager::Init<TilesetDataServer>(Config::TilesPath());
    ASSERT_EQ(store->model->tilesetList.size(), 1u);
    const TilesetsModel& tileset = store->model->tilesetList[0];
    EXPECT_EQ(tileset.id, 0);
    EXPECT_EQ(tileset.width, 8);
    EXPECT_EQ(tileset.height, 4);
    // One zero byte for each tile: 8 * 4 = 32.
    EXPECT_EQ(tileset.collider, std::vector<std::uint8_t>(32, 0));
    EXPECT_EQ(tileset.cengji.size(), 32u);
    EXPECT_TRUE(toasts.empty());
}

TEST_F(Tilesets, BadTileTextsAreDamageKeptAside) {
    support::ExpectWarnings(1);
    // The JSON itself is well formed; the asterisks in c1 are what makes it count as damaged, with
    // the same toast and kept copy as broken JSON.
    WriteData("tilesets.json", R"({"tilesetList":[{"id":0,"c1":"***","c2":"AAEC"}]})");
    auto store = DataManager::Init<TilesetDataServer>(Config::TilesPath());
    EXPECT_EQ(toasts, (std::vector<std::string>{"数据文件损坏"}));
    EXPECT_TRUE(store->model->tilesetList[0].collider.empty());
    EXPECT_EQ(DamagedCopies(Config::TilesPath()).size(), 1u);
}

TEST_F(Tilesets, SavingKeepsEachTilesetsOwnBytesInMemoryAndInTheFile) {
    auto store = DataManager::Init<TilesetDataServer>(Config::TilesPath());
    auto& list = store->model->tilesetList;
    list[0].collider = {1, 2};
    list[0].cengji = {0, 2};
    list.emplace_back();
    list[1].id = 1;
    // An empty tileset stands between two filled ones, so bytes or texts carried over from a
    // neighbour would show up in it.
    list[1].collider.clear();
    list[1].cengji.clear();
    list.emplace_back();
    list[2].id = 2;
    list[2].collider = {15};
    list[2].cengji = {1};
    ASSERT_TRUE(store->SaveData());
    EXPECT_EQ(list[0].collider, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_TRUE(list[1].collider.empty());
    EXPECT_EQ(list[2].cengji, (std::vector<std::uint8_t>{1}));

    const std::string text = ReadFile(Config::TilesPath());
    // In the file the arrays are empty and the texts hold the bytes: {1, 2} becomes "AQI=" and {0,
    // 2} becomes "AAI=".
    EXPECT_NE(text.find(R"("collider":[],"cengji":[],"c1":"AQI=","c2":"AAI=")"), std::string::npos)
        << text;

    auto again = DataManager::Init<TilesetDataServer>(Config::TilesPath());
    const auto& read = again->model->tilesetList;
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].collider, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(read[0].cengji, (std::vector<std::uint8_t>{0, 2}));
    EXPECT_TRUE(read[1].collider.empty());
    EXPECT_EQ(read[2].collider, (std::vector<std::uint8_t>{15}));
}

// Only the passability array decides whether the bytes travel as texts: a
// tileset that has layer classes without passability keeps them as an array,
// and a text left from an earlier save never stands in for bytes since gone.
TEST_F(Tilesets, LayerClassesWithoutPassabilitySurviveSaving) {
    auto store = DataManager::Init<TilesetDataServer>(Config::TilesPath());
    auto& list = store->model->tilesetList;
    list[0].collider.clear();
    list[0].cengji = {2, 1, 0};
    list.emplace_back();
    list[1].id = 1;
    list[1].collider = {4};
    list[1].cengji = {1};
    ASSERT_TRUE(store->SaveData());
    list[1].collider.clear();  // c1 and c2 still hold the texts of the first save
    // Different from the first save on purpose: if the old text were used again, the reload would
    // give {1} and not {2}.
    list[1].cengji = {2};
    ASSERT_TRUE(store->SaveData());

    auto again = DataManager::Init<TilesetDataServer>(Config::TilesPath());
    const auto& read = again->model->tilesetList;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(read[0].collider.empty());
    EXPECT_EQ(read[0].cengji, (std::vector<std::uint8_t>{2, 1, 0}));
    EXPECT_TRUE(read[1].collider.empty());
    EXPECT_EQ(read[1].cengji, (std::vector<std::uint8_t>{2}));
}

TEST_F(Tilesets, AssigningAnImageSizesTheArraysExactly) {
    TilesetsModel tileset;
    tileset.collider = {1, 2, 3, 4, 5, 6, 7, 8};
    tileset.cengji = {1, 1, 1, 1, 1, 1, 1, 1};
    // A tile is 32 pixels wide and high, so 256 by 512 gives 8 by 16 tiles and 128 bytes. The
    // eight old values stay in front and the new places are filled with 0.
    tileset.SetTexture(ITilesetImages::Image{nullptr, 256, 512});
    EXPECT_EQ(tileset.width, 8);
    EXPECT_EQ(tileset.height, 16);
    ASSERT_EQ(tileset.collider.size(), 128u);
    EXPECT_EQ(tileset.collider[7], 8);
    EXPECT_EQ(tileset.collider[8], 0);
    EXPECT_EQ(tileset.cengji.size(), 128u);

    // The height is divided without a remainder: 40 / 32 = 1, so two tiles are left and the arrays
    // are cut to their first two values.
    tileset.SetTexture(ITilesetImages::Image{nullptr, 64, 40});  // 2 x 1 tiles
    EXPECT_EQ(tileset.collider, (std::vector<std::uint8_t>{1, 2}));
}

TEST_F(Tilesets, AMissingImageOnlyEverGrowsTheArrays) {
    TilesetsModel big;
    big.path = "gone.png";
    big.collider = std::vector<std::uint8_t>(100, 3);
    big.texture();
    EXPECT_EQ(big.width, 8);
    EXPECT_EQ(big.collider.size(), 100u);  // more than the 32 tiles of the stand-in
    EXPECT_EQ(big.cengji.size(), 32u);

    TilesetsModel found;
    found.path = "grass.png";
    found.width = 3;
    // The fake finds sizes by full path. This image would make 20 by 10 tiles, which is why the
    // width of 3 below shows that loading does not resize the record.
    images.sizes[Config::TilesetLibFolder() + "grass.png"] = {640, 320};
    EXPECT_EQ(found.texture().width, 640);
    EXPECT_EQ(found.width, 3);  // a loaded image leaves the record as read
    EXPECT_NE(found.material(), nullptr);

    // A name that leaves the tileset folder is never loaded.
    TilesetsModel climbing;
    climbing.path = "../../secret.png";
    // Cleared first, so that the list only shows what the next call loads.
    images.loads.clear();
    climbing.texture();
    EXPECT_TRUE(images.loads.empty());
}

TEST(TilesetsModel, ToStringNumbersFromOneInTwoDigits) {
    TilesetsModel tileset;
    tileset.name = "草地";
    EXPECT_EQ(tileset.ToString(), "01:草地");
    // The number shown is id + 1, padded to two digits: 9 gives "10", and 99 gives "100" with
    // nothing cut off.
    tileset.id = 9;
    EXPECT_EQ(tileset.ToString(), "10:草地");
    tileset.id = 99;
    EXPECT_EQ(tileset.ToString(), "100:草地");
}

}  // namespace
