/*
 * Draws quads and triangles through the shared Batch into a 90 x 160 window, then checks the
 * pixels read back and the number of draw calls. BeginScreen starts a pass, AddQuad or Add hands
 * out vertices to fill for a given DrawState, and a state that cannot join the current call begins
 * another; Flush or End sends what is pending before ReadFrame looks at it. The Batch outlives
 * each test, so its counter is reset before counting, and the call log and the atlas switch are
 * put back after use.
 */
#include "engine/Batch.h"

#include <gtest/gtest.h>

#include "GfxFixture.h"
#include "engine/ImmediateDraw.h"
#include "support/ExpectedWarnings.h"

namespace {

using namespace engine;
using enginetest::At;
using enginetest::GfxTest;
using enginetest::Rgb;

using BatchTest = GfxTest;

// Screen-pixel drawing as the UI does it: y down from the top-left.
void FillScreenQuad(Batch& b, const DrawState& s, float x, float y, float w, float h, Color c) {
    // The corners go clockwise on screen from the top-left, with v growing downwards; DrawCells
    // turns v the other way.
    Vertex* v = b.AddQuad(s);
    std::uint32_t rgba = c.ToRGBA8();
    v[0] = {x, y, 0, 0, 0, rgba};
    v[1] = {x + w, y, 0, 1, 0, rgba};
    v[2] = {x + w, y + h, 0, 1, 1, rgba};
    v[3] = {x, y + h, 0, 0, 1, rgba};
}

TEST_F(BatchTest, ScreenSpaceQuadsAndScissorUseTopLeftPixels) {
    Batch& b = Batch::Shared();
    b.BeginScreen(nullptr, Win().ContentRect());
    DrawState s;
    FillScreenQuad(b, s, 0, 0, 10, 10, {1, 0, 0, 1});  // the top-left corner
    s.scissor = true;
    s.scissorRect = {50, 100, 20, 20};
    // The quad covers the whole window, so only the scissor rect, x 50 to 69 and y 100 to 119, can
    // limit it. The checks take one point inside it, one to its left and one below.
    FillScreenQuad(b, s, 0, 0, 90, 160, {0, 1, 0, 1});  // clipped to the scissor rect
    b.End();
    Image img = Win().ReadFrame();
    // Image rows count from the bottom: screen y 5 is row 160 - 1 - 5.
    EXPECT_EQ(At(img, 5, 154), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(img, 60, 160 - 1 - 110), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(img, 40, 160 - 1 - 110), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(img, 60, 160 - 1 - 130), (Rgb{0, 0, 0}));
}

TEST_F(BatchTest, AlphaAndAdditiveBlending) {
    Batch& b = Batch::Shared();
    b.BeginScreen(nullptr, Win().ContentRect());
    DrawState s;
    s.blend = BlendMode::Opaque;
    // The opaque red has to come first: both later quads blend with it, one on the left half and
    // one on the right.
    FillScreenQuad(b, s, 0, 0, 90, 160, {1, 0, 0, 1});
    s.blend = BlendMode::Additive;
    FillScreenQuad(b, s, 0, 0, 45, 160, {0, 1, 0, 1});
    s.blend = BlendMode::Alpha;
    FillScreenQuad(b, s, 45, 0, 45, 160, {0, 0, 1, 0.5f});
    b.End();
    Image img = Win().ReadFrame();
    EXPECT_EQ(At(img, 10, 80), (Rgb{255, 255, 0}));
    // Alpha 0.5 is about 128 of 255, so red keeps 255 - 128 = 127 and blue brings 128; the bound
    // of 2 leaves room for rounding.
    Rgb half = At(img, 70, 80);
    EXPECT_NEAR(half.r, 127, 2);
    EXPECT_NEAR(half.b, 128, 2);
}

TEST_F(BatchTest, OneStateIsOneDrawCallAndAChangeSplits) {
    Batch& b = Batch::Shared();
    b.ResetStats();
    b.BeginScreen(nullptr, Win().ContentRect());
    DrawState s;
    for (int i = 0; i < 1000; ++i) FillScreenQuad(b, s, i % 90, 0, 1, 1, Color::White());
    // Ends the first call here, so that the count can be checked before the states begin to
    // change.
    b.Flush();
    EXPECT_EQ(b.DrawCalls(), 1);
    DrawState other = s;
    other.blend = BlendMode::Additive;
    FillScreenQuad(b, s, 0, 0, 1, 1, Color::White());
    FillScreenQuad(b, other, 0, 0, 1, 1, Color::White());
    FillScreenQuad(b, s, 0, 0, 1, 1, Color::White());
    b.End();
    // One call from before the flush and three after it: the last quad has the state of the first,
    // but cannot join it across the additive one without changing the draw order.
    EXPECT_EQ(b.DrawCalls(), 4);
}

// A 2 x 2 sheet of 4-pixel cells, one colour each; cell i at column i % 2, row i / 2
// from the bottom.
std::shared_ptr<Texture> CellSheet(const std::uint32_t (&colours)[4]) {
    // Pixel (5, 2) gives (2 / 4) * 2 + 5 / 4 = 1, the bottom-right cell; pixel (1, 6) gives 2, the
    // top-left one.
    Image img(8, 8, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) img.SetPixel(x, y, colours[(y / 4) * 2 + x / 4]);
    return Texture::FromImage(img);
}

// Quads of 7 x 7 screen pixels in rows, each showing one cell of sheet a or b in turn,
// so the two sheets alternate in draw order; a flush after every quad when apart.
void DrawCells(Batch& b, const Texture* a, const Texture* other, bool apart,
               const Material* material = nullptr, const Material* otherMaterial = nullptr) {
    // 12 columns by 21 rows of 7 pixels take 84 x 147, which fits the 90 x 160 window.
    for (int i = 0; i < 12 * 21; ++i) {
        DrawState s;
        s.material = i % 2 ? otherMaterial : material;
        // The blend is part of the DrawState, so it is taken from the material to agree with it.
        if (s.material) s.blend = s.material->Blend();
        s.texture = i % 2 ? other : a;
        // Quads come in pairs, one from each sheet, showing the same cell number: quads 0 and 1
        // show cell 0, quads 2 and 3 cell 1, and quad 8 is back at cell 0.
        const int cell = (i / 2) % 4;
        const float u0 = (cell % 2) * 0.5f, v0 = (cell / 2) * 0.5f;
        const float x = static_cast<float>((i % 12) * 7), y = static_cast<float>((i / 12) * 7);
        Vertex* v = b.AddQuad(s);
        const std::uint32_t white = 0xffffffffu;
        // The lower screen edge gets the smaller v, because sheet rows count from the bottom while
        // screen y grows downwards.
        v[0] = {x, y + 7, 0, u0, v0, white};
        v[1] = {x + 7, y + 7, 0, u0 + 0.5f, v0, white};
        v[2] = {x + 7, y, 0, u0 + 0.5f, v0 + 0.5f, white};
        v[3] = {x, y, 0, u0, v0 + 0.5f, white};
        if (apart) b.Flush();
    }
    b.Flush();
}

TEST_F(BatchTest, SheetsDrawnInterleavedInOneCallLookAsDrawnApartWithoutBleeding) {
    // The eight colours all differ, so a pixel tells both its sheet and its cell.
    const std::uint32_t aColours[4] = {0xff0000ffu, 0xff00ff00u, 0xffff0000u, 0xffffffffu};
    const std::uint32_t bColours[4] = {0xff00ffffu, 0xffffff00u, 0xffff00ffu, 0xff808080u};
    auto a = CellSheet(aColours), other = CellSheet(bColours);
    Batch& b = Batch::Shared();

    b.ResetStats();
    b.BeginScreen(nullptr, Win().ContentRect());
    DrawCells(b, a.get(), other.get(), true);
    EXPECT_EQ(b.DrawCalls(), 12 * 21);
    const Image apart = Win().ReadFrame();

    // Without this, quads missing from the second drawing could be hidden by the first picture
    // still standing there.
    Win().ClearAll();
    b.ResetStats();
    b.BeginScreen(nullptr, Win().ContentRect());
    DrawCells(b, a.get(), other.get(), false);
    EXPECT_EQ(b.DrawCalls(), 1) << "two sheets, one call";
    const Image together = Win().ReadFrame();
    together.SavePNG(OutPath("batch-two-sheets-one-call.png"));

    // Two separate checks: differing compares the two drawings, while bled compares with the known
    // colour and so catches an error both share. Four texels are spread over 7 pixels, so the last
    // pixel samples at 6.5 / 7 * 4 = 3.71, past the centre of the cell's last texel; blending
    // neighbouring texels would mix in the next cell there.
    int differing = 0, bled = 0;
    for (int i = 0; i < 12 * 21; ++i) {
        const std::uint32_t* colours = i % 2 ? bColours : aColours;
        // Alpha is masked off, leaving the three colour bytes.
        const std::uint32_t want = colours[(i / 2) % 4] & 0xffffffu;
        const int x0 = (i % 12) * 7, top = (i / 12) * 7;
        for (int dy = 0; dy < 7; ++dy)
            for (int dx = 0; dx < 7; ++dx) {
                const int x = x0 + dx, y = 160 - 1 - (top + dy);
                differing += apart.Pixel(x, y) != together.Pixel(x, y);
                bled += (together.Pixel(x, y) & 0xffffffu) != want;
            }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(bled, 0) << "every pixel of a quad shows its own cell, edges included";
}

// Actors are hard-edged sprites of many sheets, each with its own material on the
// cutout shader, interleaved in depth: they share one call and look as drawn apart.
TEST_F(BatchTest, CutoutSpritesOfManySheetsShareOneCall) {
    const std::uint32_t aColours[4] = {0xff0000ffu, 0xff00ff00u, 0xffff0000u, 0xffffffffu};
    const std::uint32_t bColours[4] = {0xff00ffffu, 0xffffff00u, 0xffff00ffu, 0xff808080u};
    auto a = CellSheet(aColours), other = CellSheet(bColours);
    // Two separate Material objects with equal settings: sharing a call must depend on what they
    // hold, not on which object it is.
    auto ma = Material::Create("Unlit/Transparent Cutout");
    auto mb = Material::Create("Unlit/Transparent Cutout");
    ASSERT_TRUE(ma && mb);
    Batch& b = Batch::Shared();

    b.ResetStats();
    b.BeginScreen(nullptr, Win().ContentRect());
    DrawCells(b, a.get(), other.get(), true, ma.get(), mb.get());
    const Image apart = Win().ReadFrame();

    Win().ClearAll();
    b.ResetStats();
    b.BeginScreen(nullptr, Win().ContentRect());
    DrawCells(b, a.get(), other.get(), false, ma.get(), mb.get());
    EXPECT_EQ(b.DrawCalls(), 1) << "two sheets, two materials of one look, one call";
    const Image together = Win().ReadFrame();
    int differing = 0;
    // The whole window is compared, including the margin beyond the quads, so stray drawing shows
    // as well.
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 90; ++x) differing += apart.Pixel(x, y) != together.Pixel(x, y);
    EXPECT_EQ(differing, 0);
    // Materials that differ in a parameter still draw apart.
    mb->SetColor("_Color", {1, 0, 0, 1});
    b.ResetStats();
    b.BeginScreen(nullptr, Win().ContentRect());
    DrawCells(b, a.get(), other.get(), false, ma.get(), mb.get());
    // Neighbouring quads alternate between the two materials, so none can join the one before it:
    // 12 * 21 = 252 calls.
    EXPECT_EQ(b.DrawCalls(), 12 * 21);
}

// The call log names what began each call, so a trace shows what splits batches.
TEST_F(BatchTest, CallLogNamesWhatBeganEachCall) {
    auto sheetA = Solid({1, 0, 0, 1}, 2, 2), sheetB = Solid({0, 1, 0, 1}, 2, 2);
    auto additive = Material::Create("Mobile/Particles/Additive");
    // This shader samples _MainTex alone, so a second sheet cannot share its call; the cases below
    // set it against the default one, which can.
    auto oneSource = Shader::FromSource("One source", R"(//! blend alpha
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv) * v_color; })");
    ASSERT_TRUE(additive && oneSource);
    auto single = std::make_shared<Material>(oneSource);
    DrawState base;
    // A DrawState holds plain pointers; the shared pointers above keep the textures and materials
    // alive for all the cases.
    base.texture = sheetA.get();
    struct Step {
        DrawState state;
        bool begin;  // a new pass first
    };
    // Each state is a copy of base with one change, so a split can have only the reason its case
    // names.
    auto with = [&](auto change) {
        DrawState s = base;
        change(s);
        return s;
    };
    // calls holds the expected reason for each call in order, so its size is also the expected
    // number of calls.
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<BatchBreak> calls;
    };
    const Case cases[] = {
        {"one state", {{base, false}, {base, false}}, {BatchBreak::Pass}},
        {"a sheet more on a shader that samples by source",
         {{base, false}, {with([&](DrawState& s) { s.texture = sheetB.get(); }), false}},
         {BatchBreak::Pass}},
        {"a sheet more on a shader of one source",
         {{with([&](DrawState& s) { s.material = single.get(); }), false},
          {with([&](DrawState& s) {
               s.material = single.get();
               s.texture = sheetB.get();
           }),
           false}},
         {BatchBreak::Pass, BatchBreak::Sources}},
        {"blend",
         {{base, false}, {with([](DrawState& s) { s.blend = BlendMode::Additive; }), false}},
         {BatchBreak::Pass, BatchBreak::Blend}},
        {"material",
         {{base, false}, {with([&](DrawState& s) { s.material = additive.get(); }), false}},
         {BatchBreak::Pass, BatchBreak::Material}},
        {"scissor",
         {{with([](DrawState& s) {
               s.scissor = true;
               s.scissorRect = {0, 0, 10, 10};
           }),
           false},
          {with([](DrawState& s) {
               s.scissor = true;
               s.scissorRect = {0, 0, 20, 10};
           }),
           false}},
         {BatchBreak::Pass, BatchBreak::Scissor}},
        {"depth",
         {{base, false}, {with([](DrawState& s) { s.depthTest = true; }), false}},
         {BatchBreak::Pass, BatchBreak::Depth}},
        {"a new pass", {{base, false}, {base, true}}, {BatchBreak::Pass, BatchBreak::Pass}},
    };
    Batch& b = Batch::Shared();
    // The reasons are the batch's own; with the atlas on, the texture a call
    // names would be the page the sheets were packed into.
    b.SetAtlasEnabled(false);
    // Done in a destructor, so the atlas comes back on even when an ASSERT leaves the test early.
    struct AtlasBack {
        ~AtlasBack() { Batch::Shared().SetAtlasEnabled(true); }
    } atlasBack;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DrawCallRecord> log;
        b.SetCallLog(&log);
        b.BeginScreen(nullptr, Win().ContentRect());
        for (const Step& step : c.steps) {
            // Begins a pass with a quad of the last one still pending; that quad has to be logged
            // as a call of its own, although the state stays the same.
            if (step.begin) b.BeginScreen(nullptr, Win().ContentRect());
            FillScreenQuad(b, step.state, 0, 0, 5, 5, Color::White());
        }
        b.End();
        // Detached before the ASSERT below can leave the test, as the batch would otherwise keep a
        // pointer to a log that is gone.
        b.SetCallLog(nullptr);
        ASSERT_EQ(log.size(), c.calls.size());
        for (std::size_t i = 0; i < log.size(); ++i) {
            EXPECT_EQ(log[i].why, c.calls[i]) << "call " << i << ": " << BatchBreakName(log[i].why);
            // Passes count from 1 within each log; only the last call of a case whose last step
            // begins a new pass belongs to pass 2.
            EXPECT_EQ(log[i].pass, c.steps.back().begin && i + 1 == log.size() ? 2 : 1);
        }
        EXPECT_EQ(log.front().texture, sheetA.get());
    }
}

TEST_F(BatchTest, MoreSheetsThanOneCallSamplesSplitTheCall) {
    std::vector<std::shared_ptr<Texture>> sheets;
    for (int i = 0; i < Batch::kMaxSources + 1; ++i)
        sheets.push_back(Solid({static_cast<float>(i) / 20, 0, 1, 1}, 2, 2));
    Batch& b = Batch::Shared();
    b.ResetStats();
    b.BeginScreen(nullptr, Win().ContentRect());
    // The rounds give 3 * 17 = 51 quads. If each call fills up with 16 sheets, the 17th begins the
    // next, and the calls hold 16, 16, 16 and 3 quads: the limit of 4 below.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i <= Batch::kMaxSources; ++i) {
            DrawState s;
            s.texture = sheets[static_cast<std::size_t>(i)].get();
            FillScreenQuad(b, s, static_cast<float>(i * 5), 0, 5, 5, Color::White());
        }
    b.End();
    EXPECT_LE(b.DrawCalls(), 4) << "a call holds kMaxSources sheets, then the next begins";
    const Image img = Win().ReadFrame();
    // The last sheet landed in a call of its own and still shows its colour.
    EXPECT_EQ(At(img, Batch::kMaxSources * 5 + 2, 160 - 1 - 2), (Rgb{204, 0, 255}));
}

TEST_F(BatchTest, AddTakesRelativeIndices) {
    Batch& b = Batch::Shared();
    b.BeginScreen(nullptr, Win().ContentRect());
    DrawState s;
    FillScreenQuad(b, s, 0, 0, 1, 1, Color::Black());  // something before, so the base is not 0
    Batch::Span span = b.Add(s, 3, 3);
    std::uint32_t blue = Color{0, 0, 1, 1}.ToRGBA8();
    span.vertices[0] = {0, 160, 0, 0, 0, blue};
    span.vertices[1] = {90, 160, 0, 0, 0, blue};
    span.vertices[2] = {0, 0, 0, 0, 0, blue};
    // Indices count from the span's own first vertex. Four vertices of the black quad come before
    // it, so an unshifted 0 would pick that quad's corner.
    span.indices[0] = 0;
    span.indices[1] = 1;
    span.indices[2] = 2;
    b.End();
    Image img = Win().ReadFrame();
    EXPECT_EQ(At(img, 5, 5), (Rgb{0, 0, 255}));   // bottom-left: inside the triangle
    EXPECT_EQ(At(img, 85, 150), (Rgb{0, 0, 0}));  // top-right: outside
}

TEST_F(BatchTest, MissingShaderGivesNoMaterialAndNoCrash) {
    // The same missing name is asked for twice, yet one warning is declared: the second lookup
    // answers from memory.
    support::ExpectWarnings(1);
    EXPECT_EQ(Material::Create("No/Such Shader"), nullptr);
    EXPECT_EQ(Shader::Find("No/Such Shader"), nullptr);  // remembered, still null
    std::string error;
    // The undeclared name in the vertex part makes compilation fail, and the text comes back
    // through error.
    EXPECT_EQ(
        Shader::FromSource("broken", "#ifdef VERTEX\nvoid main() { nope; }\n#endif\n", &error),
        nullptr);
    EXPECT_FALSE(error.empty());
    for (const char* name :
         {"Unlit/Transparent", "Unlit/Texture", "Unlit/Transparent Cutout",
          "Mobile/Particles/Additive", "Custom/ScreenEffect", "UI/Default", "UI/Grayed"})
        EXPECT_NE(Shader::Find(name), nullptr) << name;
    auto effect = Material::Create("Custom/ScreenEffect");
    ASSERT_TRUE(effect);
    // Nothing has been set on this material, so these are the starting values of its parameters:
    // they differ only in alpha.
    EXPECT_EQ(effect->GetColor("_Color"), (Color{0, 0, 0, 0}));
    EXPECT_EQ(effect->GetColor("_Flash"), (Color{0, 0, 0, 1}));
}

}  // namespace
