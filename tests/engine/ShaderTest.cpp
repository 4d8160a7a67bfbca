#include "engine/Shader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "GfxFixture.h"
#include "engine/Batch.h"
#include "engine/Material.h"

namespace {

using namespace engine;
using enginetest::At;
using enginetest::GfxTest;
using enginetest::Rgb;

using ShaderTest = GfxTest;

// Draws the whole screen with one quad through the shader: u from 0 at the left to 1
// at the right, the vertex colour blue.
Image DrawWith(const std::shared_ptr<Shader>& shader, RectInt screen) {
    Material material(shader);
    Batch& b = Batch::Shared();
    b.BeginScreen(nullptr, screen);
    DrawState s;
    s.material = &material;
    s.blend = BlendMode::Opaque;
    Vertex* v = b.AddQuad(s);
    const std::uint32_t blue = Color{0, 0, 1, 1}.ToRGBA8();
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    v[0] = {0, 0, 0, 0, 1, blue};
    v[1] = {w, 0, 0, 1, 1, blue};
    v[2] = {w, h, 0, 1, 0, blue};
    v[3] = {0, h, 0, 0, 0, blue};
    b.End();
    return Window::Current()->ReadFrame();
}

TEST_F(ShaderTest, AFragmentStageAloneGetsTheStandardVertexStage) {
    std::string error;
    auto shader =
        Shader::FromSource("test/fragment only",
                           "//! blend opaque\n"
                           "in vec2 v_uv;\n"
                           "in vec4 v_color;\n"
                           "out vec4 fragColor;\n"
                           "void main() { fragColor = vec4(v_uv.x, 0.0, v_color.b, 1.0); }\n",
                           &error);
    ASSERT_TRUE(shader) << error;
    EXPECT_EQ(shader->Blend(), BlendMode::Opaque);
    Image img = DrawWith(shader, Win().ContentRect());
    // The texture coordinate and the colour arrive as the vertices gave them.
    EXPECT_LE(At(img, 0, 80).r, 3);
    EXPECT_GE(At(img, 89, 80).r, 252);
    EXPECT_NEAR(At(img, 45, 80).r, 128, 3);
    EXPECT_EQ(At(img, 45, 80).b, 255);
}

TEST_F(ShaderTest, AShaderWithItsOwnVertexStageKeepsIt) {
    // The varying exists only in this vertex stage: with the standard one the program
    // would not link.
    std::string error;
    auto shader = Shader::FromSource("test/own vertex",
                                     "#ifdef VERTEX\n"
                                     "layout(location = 0) in vec3 a_position;\n"
                                     "uniform mat4 u_mvp;\n"
                                     "out vec4 v_tint;\n"
                                     "void main() {\n"
                                     "    gl_Position = u_mvp * vec4(a_position, 1.0);\n"
                                     "    v_tint = vec4(0.0, 1.0, 0.0, 1.0);\n"
                                     "}\n"
                                     "#endif\n"
                                     "#ifdef FRAGMENT\n"
                                     "in vec4 v_tint;\n"
                                     "out vec4 fragColor;\n"
                                     "void main() { fragColor = v_tint; }\n"
                                     "#endif\n",
                                     &error);
    ASSERT_TRUE(shader) << error;
    Image img = DrawWith(shader, Win().ContentRect());
    EXPECT_EQ(At(img, 45, 80), (Rgb{0, 255, 0}));
}

TEST_F(ShaderTest, EveryShaderFileCompiles) {
    int files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VELLOMAR_ASSETS_DIR) + "/shaders")) {
        if (entry.path().extension() != ".glsl") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        EXPECT_TRUE(Shader::FromSource(entry.path().stem().string(), text.str(), &error))
            << entry.path() << ": " << error;
        ++files;
    }
    EXPECT_GE(files, 8);
}

// A call draws with the narrowest compilation of a shader that samples by source
// that covers the textures it uses; each such variant is made once.
TEST_F(ShaderTest, ACallOfFewTexturesDrawsWithTheNarrowestVariantThatCoversThem) {
    auto wide = Shader::Find("Unlit/Transparent");
    ASSERT_TRUE(wide);
    ASSERT_EQ(wide->Sources(), 16);
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1},  {2, 2},   {3, 4},
                                         {5, 8}, {9, 16}, {16, 16}, {40, 16}};
    for (const auto& [used, units] : cases) {
        SCOPED_TRACE(used);
        const Shader& variant = wide->ForSources(used);
        EXPECT_EQ(variant.Sources(), units);
        EXPECT_EQ(&variant == wide.get(), units == 16);
        EXPECT_EQ(&wide->ForSources(used), &variant);
        EXPECT_NE(variant.Program(), 0u);
    }
    // A shader of one source has no variants.
    auto narrow = Shader::Find("Unlit/Texture");
    ASSERT_TRUE(narrow);
    if (narrow->Sources() == 1) {
        EXPECT_EQ(&narrow->ForSources(8), narrow.get());
    }
}

}  // namespace
