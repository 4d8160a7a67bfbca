#include "engine/Atlas.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "GfxFixture.h"
#include "engine/Batch.h"
#include "engine/Camera.h"
#include "engine/RenderTarget.h"
#include "engine/Scene.h"
#include "engine/SceneRenderer.h"
#include "engine/SpriteRenderer.h"

namespace {

using namespace engine;
using enginetest::At;
using enginetest::GfxTest;
using enginetest::Rgb;

class AtlasTest : public GfxTest {
  protected:
    void TearDown() override { Batch::Shared().SetAtlasEnabled(true); }
};

// Sheet i: 8 x 8 pixels in four 4 x 4 cells, each cell framed by a one-pixel border of
// another colour, every colour of every sheet its own. A pixel of a neighbour (or
// of the page around a sheet) shows a colour no cell of this sheet has.
std::uint32_t SheetColour(int sheet, int cell, bool border) {
    const auto r = static_cast<std::uint32_t>(40 + sheet * 8);
    const auto g = static_cast<std::uint32_t>(cell * 60 + (border ? 30 : 0));
    const auto b = static_cast<std::uint32_t>(border ? 250 : 10);
    return 0xff000000u | b << 16 | g << 8 | r;
}

std::shared_ptr<Texture> NumberedSheet(int sheet) {
    Image img(8, 8, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int cx = x % 4, cy = y % 4;
            const bool border = cx == 0 || cy == 0 || cx == 3 || cy == 3;
            img.SetPixel(x, y, SheetColour(sheet, (y / 4) * 2 + x / 4, border));
        }
    return Texture::FromImage(img);
}

struct Placing {
    float offset;  // a fraction of a pixel added to every corner
    float scale;   // screen pixels a sheet pixel
};

// Quads in rows, each a cell of sheet (i % sheets), so the sheets interleave in draw
// order; quad i's screen rectangle goes to *rects when given.
void DrawCells(const std::vector<std::shared_ptr<Texture>>& sheets, Placing p, int quads,
               std::vector<RectInt>* rects = nullptr) {
    Batch& b = Batch::Shared();
    const float side = 4 * p.scale;
    const int perRow = static_cast<int>(88 / (side + 1));
    for (int i = 0; i < quads; ++i) {
        DrawState s;
        s.texture = sheets[static_cast<std::size_t>(i) % sheets.size()].get();
        const int cell = (i / 3) % 4;
        const float u0 = (cell % 2) * 0.5f, v0 = (cell / 2) * 0.5f;
        const float x = static_cast<float>(i % perRow) * (side + 1) + p.offset;
        const float y = static_cast<float>(i / perRow) * (side + 1) + p.offset;
        Vertex* v = b.AddQuad(s);
        const std::uint32_t white = 0xffffffffu;
        // Screen space is y down: the quad's top shows the cell's top row (v0 + 0.5).
        v[0] = {x, y + side, 0, u0, v0, white};
        v[1] = {x + side, y + side, 0, u0 + 0.5f, v0, white};
        v[2] = {x + side, y, 0, u0 + 0.5f, v0 + 0.5f, white};
        v[3] = {x, y, 0, u0, v0 + 0.5f, white};
        if (rects)
            rects->push_back({static_cast<int>(x), static_cast<int>(y), static_cast<int>(side),
                              static_cast<int>(side)});
    }
}

Image DrawAndRead(Window& win, const std::vector<std::shared_ptr<Texture>>& sheets, Placing p,
                  int quads, bool atlas, long long* calls) {
    Batch& b = Batch::Shared();
    b.SetAtlasEnabled(atlas);
    win.ClearAll();
    b.ResetStats();
    b.BeginScreen(nullptr, win.ContentRect());
    DrawCells(sheets, p, quads);
    b.End();
    *calls = b.DrawCalls();
    return win.ReadFrame();
}

TEST_F(AtlasTest, ManySheetsDrawInOneCallWithoutBleedingAtFractionalPlacesAndScales) {
    std::vector<std::shared_ptr<Texture>> sheets;
    for (int i = 0; i < 24; ++i) sheets.push_back(NumberedSheet(i));
    const Placing cases[] = {{0, 1},       {0.5f, 1},    {0.25f, 1.5f}, {0.37f, 0.75f},
                             {0.5f, 0.5f}, {0.1f, 2.3f}, {0.75f, 3}};
    for (const Placing& p : cases) {
        SCOPED_TRACE(::testing::Message() << "offset " << p.offset << ", scale " << p.scale);
        const int quads = 300;
        long long apartCalls = 0, atlasCalls = 0;
        const Image apart = DrawAndRead(Win(), sheets, p, quads, false, &apartCalls);
        const Image together = DrawAndRead(Win(), sheets, p, quads, true, &atlasCalls);
        EXPECT_EQ(atlasCalls, 1) << "24 sheets interleaved, one page";
        EXPECT_GT(apartCalls, 1);

        int differing = 0, foreign = 0;
        for (int y = 0; y < apart.Height(); ++y)
            for (int x = 0; x < apart.Width(); ++x)
                differing += apart.Pixel(x, y) != together.Pixel(x, y);
        // Every drawn pixel holds a colour of the sheet its quad shows.
        std::vector<RectInt> rects;
        Batch& b = Batch::Shared();
        b.BeginScreen(nullptr, Win().ContentRect());
        DrawCells(sheets, p, quads, &rects);
        b.Discard();
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const int sheet = static_cast<int>(i % sheets.size());
            std::set<std::uint32_t> own;
            for (int cell = 0; cell < 4; ++cell)
                for (bool border : {false, true}) own.insert(SheetColour(sheet, cell, border));
            const RectInt& r = rects[i];
            // Inner pixels only: the quad's fractional edges may or may not cover them.
            for (int dy = 1; dy + 1 < r.height; ++dy)
                for (int dx = 1; dx + 1 < r.width; ++dx) {
                    const int sx = r.x + dx, sy = r.y + dy;
                    if (sx >= 90 || sy >= 160) continue;
                    foreign += !own.count(together.Pixel(sx, 160 - 1 - sy));
                }
        }
        EXPECT_EQ(differing, 0) << "the atlas looks as each sheet drawn from its own texture";
        EXPECT_EQ(foreign, 0) << "no pixel of a neighbour or of the page";
        if (p.offset == 0.25f) together.SavePNG(OutPath("atlas-24-sheets-one-call.png"));
    }
}

// A quad whose coordinates leave its sheet clamps at the sheet's edges, as a texture of
// its own does, instead of showing its neighbours in the page.
TEST_F(AtlasTest, CoordinatesBeyondTheSheetClampAtItsOwnEdges) {
    std::vector<std::shared_ptr<Texture>> sheets;
    for (int i = 0; i < 6; ++i) sheets.push_back(NumberedSheet(i));
    auto draw = [&](bool atlas) {
        Batch& b = Batch::Shared();
        b.SetAtlasEnabled(atlas);
        Win().ClearAll();
        b.ResetStats();
        b.BeginScreen(nullptr, Win().ContentRect());
        for (int i = 0; i < 6; ++i) {
            DrawState s;
            s.texture = sheets[static_cast<std::size_t>(i)].get();
            Vertex* v = b.AddQuad(s);
            const float x = static_cast<float>(i % 3) * 30, y = static_cast<float>(i / 3) * 30;
            v[0] = {x, y + 28, 0, -0.5f, -0.5f, 0xffffffffu};
            v[1] = {x + 28, y + 28, 0, 1.5f, -0.5f, 0xffffffffu};
            v[2] = {x + 28, y, 0, 1.5f, 1.5f, 0xffffffffu};
            v[3] = {x, y, 0, -0.5f, 1.5f, 0xffffffffu};
            // Sheets drawn inside their range between them, still through the page.
            DrawCells(sheets, {0.5f, 1}, 1);
        }
        b.End();
        return Win().ReadFrame();
    };
    const Image own = draw(false);
    const Image mixed = draw(true);
    int differing = 0;
    for (int y = 0; y < own.Height(); ++y)
        for (int x = 0; x < own.Width(); ++x) differing += own.Pixel(x, y) != mixed.Pixel(x, y);
    EXPECT_EQ(differing, 0);
    // The clamped corner repeats the sheet's corner pixel: sheet 0's bottom-left border.
    EXPECT_EQ(mixed.Pixel(2, 160 - 1 - 26), SheetColour(0, 0, true));
}

TEST_F(AtlasTest, ASheetTooLargeForTheAtlasDrawsFromItsOwnTexture) {
    Atlas& atlas = Batch::Shared().GetAtlas();
    const int side = atlas.MaxSheetSide() + 1;
    Image big(side, 4, 0xff00ff00u);  // green, its last column red
    for (int y = 0; y < 4; ++y) big.SetPixel(side - 1, y, 0xff0000ffu);
    auto large = Texture::FromImage(big);
    ASSERT_TRUE(large);
    std::vector<std::shared_ptr<Texture>> small;
    for (int i = 0; i < 20; ++i) small.push_back(NumberedSheet(i));
    Batch& b = Batch::Shared();
    b.BeginScreen(nullptr, Win().ContentRect());
    b.End();  // a pass begun: pages left empty by other tests are gone
    const long long usedBefore = atlas.UsedArea();

    Win().ClearAll();
    b.ResetStats();
    b.BeginScreen(nullptr, Win().ContentRect());
    for (int i = 0; i < 20; ++i) {
        DrawCells(small, {0, 1}, 20);
        DrawState s;
        s.texture = large.get();
        Vertex* v = b.AddQuad(s);
        // The sheet's last two columns stretched over 10 x 10 pixels at the bottom left.
        const float u0 = static_cast<float>(side - 2) / static_cast<float>(side);
        v[0] = {0, 160, 0, u0, 0, 0xffffffffu};
        v[1] = {10, 160, 0, 1, 0, 0xffffffffu};
        v[2] = {10, 150, 0, 1, 1, 0xffffffffu};
        v[3] = {0, 150, 0, u0, 1, 0xffffffffu};
    }
    b.End();
    EXPECT_EQ(b.DrawCalls(), 1) << "the page and the large sheet share a call";
    const Image img = Win().ReadFrame();
    EXPECT_EQ(At(img, 2, 5), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(img, 8, 5), (Rgb{255, 0, 0}));
    const long long sheetArea = (8 + 2 * Atlas::kGutter) * (8 + 2 * Atlas::kGutter);
    EXPECT_GE(atlas.UsedArea() - usedBefore, 20 * sheetArea);
    EXPECT_LT(atlas.UsedArea() - usedBefore, static_cast<long long>(side) * 4)
        << "the large sheet took no room in the atlas";
}

TEST_F(AtlasTest, SpaceOfSheetsThatGoIsReusedAndEmptyPagesAreFreed) {
    Batch& b = Batch::Shared();
    Atlas& atlas = b.GetAtlas();
    b.BeginScreen(nullptr, Win().ContentRect());
    b.End();
    const long long usedBefore = atlas.UsedArea();
    const int pagesBefore = atlas.Pages();
    // Sheets a sixth of a page wide: a page holds at most 36, so 80 need more pages.
    const int side = atlas.PageSize() / 6 - 2 * Atlas::kGutter;
    auto make = [&](int count, std::uint32_t colour) {
        std::vector<std::shared_ptr<Texture>> sheets;
        for (int i = 0; i < count; ++i)
            sheets.push_back(Texture::FromImage(Image(side, side, colour)));
        return sheets;
    };
    // Draws every sheet over the bottom-left 10 x 10 pixels, the last one on top.
    auto draw = [&](const std::vector<std::shared_ptr<Texture>>& sheets) {
        Win().ClearAll();
        b.ResetStats();
        b.BeginScreen(nullptr, Win().ContentRect());
        for (const auto& t : sheets) {
            if (!t) continue;
            DrawState s;
            s.texture = t.get();
            Vertex* v = b.AddQuad(s);
            v[0] = {0, 160, 0, 0, 0, 0xffffffffu};
            v[1] = {10, 160, 0, 1, 0, 0xffffffffu};
            v[2] = {10, 150, 0, 1, 1, 0xffffffffu};
            v[3] = {0, 150, 0, 0, 1, 0xffffffffu};
        }
        b.End();
        return At(Win().ReadFrame(), 5, 5);
    };
    auto sheets = make(80, 0xff0000ffu);
    EXPECT_EQ(draw(sheets), (Rgb{255, 0, 0}));
    EXPECT_GE(atlas.Pages(), pagesBefore + 2);
    EXPECT_EQ(b.DrawCalls(), 1) << "a few pages still fit one call's units";
    for (int page = 0; page < atlas.Pages(); ++page)
        EXPECT_TRUE(atlas.PageTexture(page).GetImage().Empty()) << "no CPU copy of page " << page;
    const int pagesFull = atlas.Pages();
    const long long usedFull = atlas.UsedArea();

    // Every other sheet goes; as many new ones take their room.
    for (std::size_t i = 0; i < sheets.size(); i += 2) sheets[i].reset();
    EXPECT_LT(atlas.UsedArea(), usedFull);
    auto blue = make(40, 0xffff0000u);
    for (std::size_t i = 0; i < blue.size(); ++i) sheets[2 * i] = blue[i];
    blue.clear();
    sheets.push_back(sheets[0]);  // a new sheet on top, drawn from a place a red one had
    EXPECT_EQ(draw(sheets), (Rgb{0, 0, 255})) << "no stale picture in reused room";
    EXPECT_EQ(atlas.Pages(), pagesFull) << "the room of the sheets that went served the new";

    sheets.clear();
    EXPECT_EQ(atlas.UsedArea(), usedBefore) << "released with their textures";
    b.BeginScreen(nullptr, Win().ContentRect());
    b.End();
    EXPECT_LE(atlas.Pages(), std::max(pagesBefore, 1)) << "pages left empty are freed";
}

TEST_F(AtlasTest, EditedSheetsAndRenderTexturesShowWhatTheyHoldNow) {
    std::vector<std::shared_ptr<Texture>> sheets;
    for (int i = 0; i < 4; ++i) sheets.push_back(NumberedSheet(i));
    auto edited = Texture::FromImage(Image(4, 4, 0xff0000ffu));
    auto target = RenderTarget::Create(4, 4);
    ASSERT_TRUE(target);
    Batch& b = Batch::Shared();
    auto fillTarget = [&](Color c) {
        b.Clear({0, 0, 4, 4}, nullptr, false);
        b.BeginScreen(target.get(), {0, 0, 4, 4});
        b.Clear({0, 0, 4, 4}, &c, false);
        b.End();
    };
    auto draw = [&] {
        Win().ClearAll();
        b.BeginScreen(nullptr, Win().ContentRect());
        for (const Texture* t : {edited.get(), target->ColorTexture().get()}) {
            DrawCells(sheets, {0, 1}, 8);
            DrawState s;
            s.texture = t;
            Vertex* v = b.AddQuad(s);
            const float x = t == edited.get() ? 60 : 75;
            v[0] = {x, 160, 0, 0, 0, 0xffffffffu};
            v[1] = {x + 10, 160, 0, 1, 0, 0xffffffffu};
            v[2] = {x + 10, 150, 0, 1, 1, 0xffffffffu};
            v[3] = {x, 150, 0, 0, 1, 0xffffffffu};
        }
        b.End();
        const Image img = Win().ReadFrame();
        return std::pair{At(img, 65, 5), At(img, 80, 5)};
    };
    fillTarget({0, 1, 0, 1});
    EXPECT_EQ(draw(), (std::pair{Rgb{255, 0, 0}, Rgb{0, 255, 0}}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) edited->SetPixel(x, y, {0, 0, 1, 1});
    edited->Apply();
    fillTarget({1, 1, 0, 1});
    EXPECT_EQ(draw(), (std::pair{Rgb{0, 0, 255}, Rgb{255, 255, 0}}));
}

// Sprites cut from a sheet and 9-sliced sprites, many sheets of them interleaved in
// depth: the picture through the atlas is the picture without it.
TEST_F(AtlasTest, SpritesAndSlicedSpritesLookAsDrawnFromTheirOwnSheets) {
    Scene scene(nullptr);
    auto* camObject = SceneObject::Create("cam");
    camObject->SetLocalPosition({0.13f, -0.07f, -10});
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = 7.3f;  // not a whole number of pixels a unit
    cam->nearClip = 0;
    cam->farClip = 20;
    cam->backgroundColor = Color::Black();
    std::vector<std::shared_ptr<Texture>> sheets;
    for (int i = 0; i < 20; ++i) sheets.push_back(NumberedSheet(i));
    for (int i = 0; i < 60; ++i) {
        auto* o = SceneObject::Create("sprite");
        const float y = static_cast<float>(i / 6) * 1.4f - 7;
        o->SetLocalPosition({static_cast<float>(i % 6) * 0.75f - 2.2f, y, 0.1f * y});
        auto* sr = o->AddComponent<SpriteRenderer>();
        const auto& sheet = sheets[static_cast<std::size_t>(i) % sheets.size()];
        if (i % 3 == 0) {
            sr->sprite = Sprite::Of(sheet, 8);
            sr->sprite.border = {1, 1, 1, 1};
            sr->drawMode = SpriteDrawMode::Sliced;
            sr->size = {1.3f, 0.9f};
        } else {
            sr->sprite = Sprite::Of(sheet, {static_cast<float>(i % 2) * 4, 4, 4, 4}, {0.5f, 0}, 6);
            sr->flipX = i % 4 == 1;
        }
    }
    SceneRenderer renderer;
    auto draw = [&](bool atlas, long long* calls) {
        Batch& b = Batch::Shared();
        b.SetAtlasEnabled(atlas);
        Win().ClearAll();
        b.ResetStats();
        renderer.RenderAll();
        *calls = b.DrawCalls();
        return Win().ReadFrame();
    };
    long long apartCalls = 0, atlasCalls = 0;
    const Image apart = draw(false, &apartCalls);
    const Image together = draw(true, &atlasCalls);
    together.SavePNG(OutPath("atlas-sprites-and-slices.png"));
    int differing = 0;
    for (int y = 0; y < apart.Height(); ++y)
        for (int x = 0; x < apart.Width(); ++x)
            differing += apart.Pixel(x, y) != together.Pixel(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_LT(atlasCalls, apartCalls);
    EXPECT_EQ(atlasCalls, 1) << "twenty sheets, cut and sliced, in one call";
}

}  // namespace
