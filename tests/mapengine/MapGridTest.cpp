/*
 * Checks the grid that holds one icon per map cell: where it lies, which sprite an icon name
 * picks, and what happens to the icon objects when a cell is set again, moved, hidden or addressed
 * out of range. Each test starts from a fresh 20 by 15 grid made by the fixture, sets icons by
 * cell number and reads them back through IconAt. Cells are numbered row by row from the top left,
 * so cell 45 is column 5 of row 2.
 */
#include "mapengine/MapGrid.h"

#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "engine/Mesh.h"
#include "mapengine/ResCreator.h"

namespace {

using engine::Vec3;

class MapGridTest : public maptest::EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        grid_ = ResCreator::NewMapGrid(engine::SceneObject::Create("view"));
        grid_->SetMap(20, 15, 1);
    }
    // The icon sheet cell a renderer shows (0 empty, 1 hero, 2 miss, 3 role), -1 other.
    static int SheetCell(const engine::SpriteRenderer& r) {
        // The four stock icons share one texture, so a different texture means a tile or character
        // picture; on the sheet, x 384 / 128 gives cell 3.
        if (r.sprite.texture != ResCreator::emptySprite.texture) return -1;
        return static_cast<int>(r.sprite.rect.x) / 128;
    }
    MapGrid* grid_ = nullptr;
};

TEST_F(MapGridTest, TheSharedSpritesComeFromTheBuiltInImages) {
    ASSERT_NE(ResCreator::emptySprite.texture, nullptr);
    EXPECT_EQ(ResCreator::heroSprite.rect, (engine::Rect{128, 0, 128, 128}));
    EXPECT_EQ(ResCreator::missSprite.rect.x, 256);
    EXPECT_EQ(ResCreator::roleSprite.rect.x, 384);
    EXPECT_EQ(ResCreator::line.pivot, (engine::Vec2{0, 0.5f}));
    ASSERT_NE(ResCreator::selectBoxTemp.Get(), nullptr);
    EXPECT_EQ(ResCreator::selectBoxTemp->Position(), ResCreator::kTemplatePos);
}

TEST_F(MapGridTest, TheGridCoversTheMapAndIconsSitOnCellCentres) {
    // The quad is centred on the map, whose top left corner is the origin with y going down: 20 /
    // 2 = 10 and -15 / 2 = -7.5.
    EXPECT_EQ(grid_->Object()->Position(), (Vec3{10, -7.5f, -18}));
    EXPECT_EQ(grid_->Object()->LocalScale(), (Vec3{20, 15, 1}));
    EXPECT_EQ(grid_->IntToVector(45), (Vec3{5.5f, -2.5f, -18}));
    grid_->SetTileIcon(45, "hero", 0);
    engine::SpriteRenderer* icon = grid_->IconAt(45);
    ASSERT_NE(icon, nullptr);
    const Vec3 at = icon->Object()->Position();
    EXPECT_NEAR(at.x, 5.5f, 1e-5);
    EXPECT_NEAR(at.y, -2.5f, 1e-5);
    EXPECT_NEAR(at.z, -18, 1e-5);
    EXPECT_NEAR(icon->Object()->LossyScale().x, 1, 1e-5)
        << "icons keep their size on the scaled grid";
}

TEST_F(MapGridTest, IconNamesChooseTheirSprites) {
    engine::Image sheet(128, 128, 0xff00ff00u);
    ASSERT_TRUE(sheet.SavePNG(Config::CharacterLibFolder() + "walker.png"));
    struct Case {
        const char* icon;
        int cell;  // sheet cell, or -1 for a sprite of its own
    };
    const Case cases[] = {
        {"", 0},        {"hero", 1},        {"miss", 2},       {"role", 3},
        {"[tile]", -1}, {"walker.png", -1}, {"nobody.png", 0}, {"../escape.png", 0},
    };
    grid_->SetTileSetImage(GM::Texture(Config::TilesetLibFolder() + "ground.png"));
    support::ExpectWarnings(1);  // the sheet that is not there
    for (const Case& c : cases) {
        // Every case reuses cell 3, so the missing sheet, which follows walker.png, must bring
        // back the empty sprite rather than leave the earlier picture.
        grid_->SetTileIcon(3, c.icon, 1);
        engine::SpriteRenderer* icon = grid_->IconAt(3);
        ASSERT_NE(icon, nullptr) << c.icon;
        EXPECT_EQ(SheetCell(*icon), c.cell) << c.icon;
        EXPECT_NE(icon->sprite.texture, nullptr) << c.icon;
    }
    // Tile 1 of the tileset: the second square of its top row.
    grid_->SetTileIcon(3, "[", 1);
    // The rect's y counts from the bottom of the image, so the top row starts at 32 here and not
    // at 0.
    EXPECT_EQ(grid_->IconAt(3)->sprite.rect, (engine::Rect{32, 32, 32, 32}));
}

TEST_F(MapGridTest, SettingAnIconTwiceReusesItsObject) {
    grid_->SetTileIcon(8, "hero", 0);
    engine::SpriteRenderer* first = grid_->IconAt(8);
    const int objects = scene_->ObjectCount();
    grid_->SetTileIcon(8, "role", 0);
    EXPECT_EQ(grid_->IconAt(8), first);
    EXPECT_EQ(scene_->ObjectCount(), objects);
    EXPECT_EQ(SheetCell(*first), 3);
}

TEST_F(MapGridTest, HidingTheGridKeepsTheIcons) {
    grid_->SetTileIcon(2, "hero", 0);
    grid_->SetVisable(false);
    const engine::Component* quad = grid_->Object()->GetComponent<engine::MeshRenderer>();
    EXPECT_FALSE(quad->Enabled());
    EXPECT_TRUE(grid_->IconAt(2)->IsActiveAndEnabled());
}

TEST_F(MapGridTest, MovingAnIconReplacesTheOneOnTheNewCell) {
    grid_->SetTileIcon(3, "hero", 0);
    grid_->SetTileIcon(7, "role", 0);
    engine::SpriteRenderer* moved = grid_->IconAt(3);
    // The Ref turns null once its object is destroyed, where a plain pointer would dangle.
    engine::Ref<engine::SpriteRenderer> old = grid_->IconAt(7);
    grid_->SetHeadIconPos(3, 7);
    EXPECT_EQ(grid_->IconAt(7), moved);
    EXPECT_EQ(grid_->IconAt(3), nullptr);
    EXPECT_EQ(old.Get(), nullptr);
    EXPECT_NEAR(moved->Object()->Position().x, 7.5f, 1e-5);
    // A move onto the same cell must not destroy the icon as if it were the old occupant.
    grid_->SetHeadIconPos(7, 7);
    EXPECT_EQ(grid_->IconAt(7), moved);
}

TEST_F(MapGridTest, CellsOutsideTheGridAreIgnored) {
    // 300 is 20 * 15, the first number past the last cell, 299.
    for (int pos : {-1, 300, 1 << 30}) {
        grid_->SetTileIcon(pos, "hero", 0);
        grid_->DestroyObj(pos);
        grid_->SetHeadIconPos(pos, 0);
        EXPECT_EQ(grid_->IconAt(pos), nullptr);
    }
    EXPECT_EQ(grid_->IconAt(0), nullptr);
    grid_->SetMap(-3, 4, 1);
    EXPECT_EQ(grid_->SlotCount(), 0) << "a damaged size makes no cells";
    grid_->SetTileIcon(0, "hero", 0);
    EXPECT_EQ(grid_->IconAt(0), nullptr);
}

}  // namespace
