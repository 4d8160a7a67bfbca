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
    FillScreenQuad(b, s, 0, 0, 90, 160, {1, 0, 0, 1});
    s.blend = BlendMode::Additive;
    FillScreenQuad(b, s, 0, 0, 45, 160, {0, 1, 0, 1});
    s.blend = BlendMode::Alpha;
    FillScreenQuad(b, s, 45, 0, 45, 160, {0, 0, 1, 0.5f});
    b.End();
    Image img = Win().ReadFrame();
    EXPECT_EQ(At(img, 10, 80), (Rgb{255, 255, 0}));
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
    b.Flush();
    EXPECT_EQ(b.DrawCalls(), 1);
    DrawState other = s;
    other.blend = BlendMode::Additive;
    FillScreenQuad(b, s, 0, 0, 1, 1, Color::White());
    FillScreenQuad(b, other, 0, 0, 1, 1, Color::White());
    FillScreenQuad(b, s, 0, 0, 1, 1, Color::White());
    b.End();
    EXPECT_EQ(b.DrawCalls(), 4);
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
    span.indices[0] = 0;
    span.indices[1] = 1;
    span.indices[2] = 2;
    b.End();
    Image img = Win().ReadFrame();
    EXPECT_EQ(At(img, 5, 5), (Rgb{0, 0, 255}));   // bottom-left: inside the triangle
    EXPECT_EQ(At(img, 85, 150), (Rgb{0, 0, 0}));  // top-right: outside
}

TEST_F(BatchTest, MissingShaderGivesNoMaterialAndNoCrash) {
    support::ExpectWarnings(1);
    EXPECT_EQ(Material::Create("No/Such Shader"), nullptr);
    EXPECT_EQ(Shader::Find("No/Such Shader"), nullptr);  // remembered, still null
    std::string error;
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
    EXPECT_EQ(effect->GetColor("_Color"), (Color{0, 0, 0, 0}));
    EXPECT_EQ(effect->GetColor("_Flash"), (Color{0, 0, 0, 1}));
}

}  // namespace
