#include "engine/SceneRenderer.h"

#include <gtest/gtest.h>

#include "GfxFixture.h"
#include "engine/Mesh.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"

namespace {

using namespace engine;
using enginetest::At;
using enginetest::Close;
using enginetest::GfxTest;
using enginetest::Rgb;

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1};

// A 90 x 160 screen seen by a camera of size 8: 10 pixels a world unit, the world
// origin at the screen centre (45, 80).
class SceneRendererTest : public GfxTest {
  protected:
    void SetUp() override {
        GfxTest::SetUp();
        scene_ = std::make_unique<Scene>(nullptr);
        auto* o = SceneObject::Create("cam");
        o->SetLocalPosition({0, 0, -10});
        camera_ = o->AddComponent<Camera>();
        camera_->orthographicSize = 8;
        camera_->nearClip = 0;
        camera_->farClip = 20;
        camera_->backgroundColor = Color::Black();
    }
    void TearDown() override { scene_.reset(); }

    // A 2 x 2 unit sprite of one colour centred at (x, y, z).
    SpriteRenderer* AddSprite(Color c, Vec3 at, int order = 0) {
        auto* o = SceneObject::Create("sprite");
        o->SetLocalPosition(at);
        auto* s = o->AddComponent<SpriteRenderer>();
        s->sprite = Sprite::Of(Solid(c, 20, 20), 10);
        s->sortingOrder = order;
        return s;
    }
    Image Draw() {
        Win().ClearAll();
        renderer_.RenderAll();
        return Win().ReadFrame();
    }
    // The screen pixel of a world point.
    static Rgb WorldPixel(const Image& img, float x, float y) {
        return At(img, static_cast<int>(45 + x * 10), static_cast<int>(80 + y * 10));
    }

    std::unique_ptr<Scene> scene_;
    Camera* camera_ = nullptr;
    SceneRenderer renderer_;
};

TEST_F(SceneRendererTest, SortingOrderBeatsZAndSmallerZIsDrawnOver) {
    AddSprite(kRed, {0, 0, 5}, 1);    // far, but a higher sorting order
    AddSprite(kBlue, {0, 0, -5}, 0);  // near
    AddSprite(kGreen, {3, 0, -1});    // created first of the pair, nearer
    AddSprite(kRed, {3, 0, 1});
    AddSprite(kBlue, {-3, 0, 0});  // equal z: the later one is drawn over
    AddSprite(kGreen, {-3, 0, 0});
    Image img = Draw();
    EXPECT_EQ(WorldPixel(img, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(WorldPixel(img, 3, 0), (Rgb{0, 255, 0}));
    EXPECT_EQ(WorldPixel(img, -3, 0), (Rgb{0, 255, 0}));
    EXPECT_EQ(WorldPixel(img, 0, 5), (Rgb{0, 0, 0}));  // background
}

TEST_F(SceneRendererTest, MeshQuadsInterleaveWithASpriteByTheirOwnZ) {
    // Two quads of one mesh: the left one behind the sprite (z 1), the right one in
    // front of it (z -1); the sprite spans both.
    auto* o = SceneObject::Create("chunk");
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{-3, -1, 1},
                       {-3, 1, 1},
                       {-1, 1, 1},
                       {-1, -1, 1},  // left, far
                       {1, -1, -1},
                       {1, 1, -1},
                       {3, 1, -1},
                       {3, -1, -1}});  // right, near
    mesh->SetUVs(std::vector<Vec2>(8, Vec2{0.5f, 0.5f}));
    mesh->SetTriangles({1, 0, 3, 1, 3, 2, 5, 4, 7, 5, 7, 6});
    o->AddComponent<MeshFilter>()->mesh = mesh;
    auto* mr = o->AddComponent<MeshRenderer>();
    mr->material = Material::Create("Unlit/Transparent", Solid(kGreen));
    ASSERT_TRUE(mr->material);
    mr->sortQuadsByZ = true;
    auto* sprite = AddSprite(kRed, {0, 0, 0});
    sprite->drawMode = SpriteDrawMode::Sliced;
    sprite->size = {6, 2};

    Image img = Draw();
    EXPECT_EQ(WorldPixel(img, -2, 0), (Rgb{255, 0, 0}));  // sprite over the far quad
    EXPECT_EQ(WorldPixel(img, 2, 0), (Rgb{0, 255, 0}));   // near quad over the sprite

    // As one unit the mesh sorts by its centre (z 0, created first): under the sprite.
    mr->sortQuadsByZ = false;
    mesh->SetTriangles(mesh->Triangles());  // a change the renderer notices
    img = Draw();
    EXPECT_EQ(WorldPixel(img, -2, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(WorldPixel(img, 2, 0), (Rgb{255, 0, 0}));
}

TEST_F(SceneRendererTest, OpaqueIsDrawnFirstAndHidesWhatIsBehindIt) {
    auto* opaque = AddSprite(kBlue, {0, 0, -1});
    opaque->material = Material::Create("Unlit/Texture");
    ASSERT_TRUE(opaque->material);
    AddSprite(kRed, {0.5f, 0, 1}, 5);  // transparent, behind, drawn after
    Image img = Draw();
    EXPECT_EQ(WorldPixel(img, 0, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(WorldPixel(img, 1.2f, 0), (Rgb{255, 0, 0}));
}

TEST_F(SceneRendererTest, CullingMaskInactiveObjectsAndClipPlanesHide) {
    auto* s1 = AddSprite(kRed, {-3, 0, 0});
    s1->Object()->SetLayer(3);
    auto* s2 = AddSprite(kGreen, {0, 0, 0});
    AddSprite(kBlue, {3, 0, 25});  // beyond the far plane (camera at -10, far 20)
    camera_->cullingMask = ~(1u << 3);
    s2->Object()->SetActive(false);
    Image img = Draw();
    EXPECT_EQ(WorldPixel(img, -3, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(WorldPixel(img, 0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(WorldPixel(img, 3, 0), (Rgb{0, 0, 0}));
}

TEST_F(SceneRendererTest, SpriteRectPivotMirroringAndColour) {
    // A 2 x 1 texture: left pixel red, right pixel green. The sprite shows only the
    // right pixel, pivot at its bottom-left, tinted half.
    Image img2(2, 1);
    img2.SetPixel(0, 0, kRed.ToRGBA8());
    img2.SetPixel(1, 0, kGreen.ToRGBA8());
    auto tex = Texture::FromImage(img2);
    auto* o = SceneObject::Create("s");
    auto* s = o->AddComponent<SpriteRenderer>();
    s->sprite = Sprite::Of(tex, {1, 0, 1, 1}, {0, 0}, 0.5f);  // 2 x 2 units
    s->color = {0.5f, 0.5f, 0.5f, 1};
    Image img = Draw();
    EXPECT_TRUE(Close(WorldPixel(img, 1, 1), Rgb{0, 128, 0}));
    EXPECT_EQ(WorldPixel(img, -1, 1), (Rgb{0, 0, 0}));  // the pivot puts it right of 0
    // Mirrored on x it extends to the left of its origin.
    o->SetLocalScale({-1, 1, 1});
    img = Draw();
    EXPECT_TRUE(Close(WorldPixel(img, -1, 1), Rgb{0, 128, 0}));
    EXPECT_EQ(WorldPixel(img, 1, 1), (Rgb{0, 0, 0}));
}

TEST_F(SceneRendererTest, TextureTopIsDrawnAtTheTop) {
    Image img2(1, 2);
    img2.SetPixel(0, 1, kRed.ToRGBA8());  // top row
    img2.SetPixel(0, 0, kBlue.ToRGBA8());
    auto* s = SceneObject::Create("s")->AddComponent<SpriteRenderer>();
    s->sprite = Sprite::Of(Texture::FromImage(img2), 0.5f);  // 2 x 4 units, centred
    Image img = Draw();
    EXPECT_EQ(WorldPixel(img, 0, 1), (Rgb{255, 0, 0}));
    EXPECT_EQ(WorldPixel(img, 0, -1), (Rgb{0, 0, 255}));
}

TEST_F(SceneRendererTest, PostProcessPassChangesTheColour) {
    AddSprite({0.2f, 0.4f, 0.6f, 1}, {0, 0, 0});
    camera_->postProcess = Material::Create("Custom/ScreenEffect");
    ASSERT_TRUE(camera_->postProcess);
    // Neutral tone and flash leave the picture as it is.
    Image img = Draw();
    EXPECT_TRUE(Close(WorldPixel(img, 0, 0), Rgb{51, 102, 153})) << WorldPixel(img, 0, 0);
    // A full white flash covers it.
    camera_->postProcess->SetColor("_Flash", {1, 1, 1, 0});
    img = Draw();
    EXPECT_EQ(WorldPixel(img, 0, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(WorldPixel(img, 0, 6), (Rgb{255, 255, 255}));
    // Full grey, no flash; then a red shift.
    camera_->postProcess->SetColor("_Flash", {0, 0, 0, 1});
    camera_->postProcess->SetColor("_Color", {0, 0, 0, 1});
    img = Draw();
    Rgb grey = WorldPixel(img, 0, 0);
    EXPECT_TRUE(grey.r == grey.g && grey.g == grey.b) << grey;
    camera_->postProcess->SetColor("_Color", {1, 0, 0, 0});
    img = Draw();
    EXPECT_TRUE(Close(WorldPixel(img, 0, 0), Rgb{255, 102, 153}));
}

TEST_F(SceneRendererTest, CameraIntoARenderTextureAndViewportRect) {
    AddSprite(kRed, {0, 0, 0});
    auto rt = RenderTarget::Create(20, 20);
    auto* o = SceneObject::Create("mini");
    o->SetLocalPosition({0, 0, -10});
    auto* mini = o->AddComponent<Camera>();
    mini->orthographicSize = 2;  // 4 units on 20 pixels
    mini->nearClip = 0;
    mini->targetTexture = rt;
    mini->backgroundColor = kBlue;
    camera_->rect = {0, 0, 0.5f, 1};  // the main camera takes the left half
    Image img = Draw();
    Image small = rt->ReadPixels();
    EXPECT_EQ(At(small, 10, 10), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(small, 0, 0), (Rgb{0, 0, 255}));
    // Left half: 45 pixels wide, 16 units high, so 2.8125 units across; red at centre.
    EXPECT_EQ(At(img, 22, 80), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(img, 70, 80), (Rgb{0, 0, 0}));  // the right half is not drawn
}

TEST_F(SceneRendererTest, SpritesOfOneTextureShareADrawCall) {
    auto tex = Solid(kRed, 4, 4);
    for (int i = 0; i < 200; ++i) {
        auto* o = SceneObject::Create("s");
        o->SetLocalPosition({(i % 20) * 0.4f - 4, (i / 20) * 0.4f - 4, (i % 7) * 0.1f});
        o->AddComponent<SpriteRenderer>()->sprite = Sprite::Of(tex, 10);
    }
    Draw();
    EXPECT_EQ(renderer_.LastItemCount(), 200);
    EXPECT_EQ(renderer_.LastDrawCalls(), 1);
    // Two textures alternating in draw order share it too: the default sprite shader
    // samples by source.
    auto other = Solid(kBlue, 4, 4);
    int i = 0;
    for (Renderer* r : Renderer::Enabled())
        if (auto* s = dynamic_cast<SpriteRenderer*>(r); s && (i++ % 2)) s->sprite.texture = other;
    Draw();
    EXPECT_EQ(renderer_.LastDrawCalls(), 1);
    // Each sprite's own material of that shader, with one look, still shares.
    auto look = Material::Create("Unlit/Transparent");
    auto tinted = Material::Create("Unlit/Transparent");
    tinted->SetColor("_Color", {1, 1, 1, 0.5f});
    i = 0;
    for (Renderer* r : Renderer::Enabled())
        r->material = (i++ % 3) ? Material::Create("Unlit/Transparent") : look;
    Draw();
    EXPECT_EQ(renderer_.LastDrawCalls(), 1);
    // Another look cannot.
    Renderer::Enabled()[5]->material = tinted;
    Draw();
    EXPECT_EQ(renderer_.LastDrawCalls(), 3);
}

TEST_F(SceneRendererTest, SubtreeDrawsThroughTheCallersProjectionOnly) {
    auto* holder = SceneObject::Create("particle");
    holder->SetLocalPosition({30, 20, 0});  // in the panel's pixels
    auto* child = SceneObject::Create("rain", holder);
    child->SetLayer(5);
    auto* s = child->AddComponent<SpriteRenderer>();
    s->sprite = Sprite::Of(Solid(kGreen, 10, 10), 1);  // 10 x 10 pixels
    AddSprite(kRed, {0, 0, 0});                        // elsewhere in the scene
    auto rt = RenderTarget::Create(64, 64);
    {
        Batch& b = Batch::Shared();
        b.Begin(rt.get(), {0, 0, 64, 64}, Mat4::Identity());
        Color black = Color::Black();
        b.Clear({0, 0, 64, 64}, &black, true);
    }
    renderer_.RenderSubtree(*holder, rt.get(), {0, 0, 64, 64}, Mat4::Ortho(0, 64, 0, 64, -1, 1));
    Image img = rt->ReadPixels();
    EXPECT_EQ(At(img, 30, 20), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(img, 40, 20), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(img, 5, 5), (Rgb{0, 0, 0}));  // the red sprite is not part of it
    // Scene cameras leave the UI layer out.
    camera_->cullingMask = ~(1u << 5);
    holder->SetLocalPosition({0, 0, 0});
    Image frame = Draw();
    EXPECT_EQ(WorldPixel(frame, 0, 0), (Rgb{255, 0, 0}));
}

TEST_F(SceneRendererTest, MeshWithBadIndicesDrawsOnlyItsGoodTriangles) {
    auto* o = CreateQuadObject("quad");
    o->SetLocalScale({4, 4, 0});
    auto* mr = o->GetComponent<MeshRenderer>();
    mr->material = Material::Create("Unlit/Transparent", Solid(kBlue));
    auto mesh = o->GetComponent<MeshFilter>()->mesh;
    // The second triangle points past the vertices; a trailing index is incomplete.
    mesh->SetTriangles({0, 2, 1, 0, 3, 99, 3});
    Image img = Draw();
    EXPECT_EQ(WorldPixel(img, 1.5f, -1.5f), (Rgb{0, 0, 255}));  // below the diagonal: kept
    EXPECT_EQ(WorldPixel(img, -1.5f, 1.5f), (Rgb{0, 0, 0}));    // the dropped triangle
    mr->sortQuadsByZ = true;
    img = Draw();
    EXPECT_EQ(WorldPixel(img, -1.5f, 1.5f), (Rgb{0, 0, 0}));
}

TEST_F(SceneRendererTest, GridShaderDrawsLinesOnWholeUnits) {
    auto* o = CreateQuadObject("grid");
    o->SetLocalPosition({0.25f, 0.25f, 0});
    o->SetLocalScale({6, 6, 0});
    auto grid = Material::Create("Unlit/Chapter2-2");
    ASSERT_TRUE(grid);
    grid->SetColor("_Color", {1, 1, 1, 1});
    o->GetComponent<MeshRenderer>()->material = grid;
    ASSERT_TRUE(Material::Create("Custom/NineSlicedShader"));
    Image img = Draw();
    // 10 pixels a unit: x = 1 is the column 55; a cell's middle stays empty.
    EXPECT_GT(At(img, 55, 83).r, 100);
    EXPECT_EQ(At(img, 50, 84), (Rgb{0, 0, 0}));
}

}  // namespace
