#include "engine/DemoScene.h"

#include <cmath>
#include <vector>

#include "engine/Camera.h"
#include "engine/Mesh.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Window.h"

namespace engine {

namespace {
constexpr int kTile = 32;      // pixels a tile
constexpr int kSheetCols = 4;  // tiles across the generated tileset
constexpr int kSheetRows = 2;
constexpr int kMapW = 12, kMapH = 21;

std::uint32_t Shade(std::uint32_t rgba, float f) {
    Color c = Color::FromRGBA8(rgba);
    return Color{c.r * f, c.g * f, c.b * f, c.a}.ToRGBA8();
}

// Tiles: 0 grass, 1 flowers, 2 water, 3 path, 4 tree (tall, row-sorted), 5 stone, 6 roof.
Image MakeTileset() {
    Random rnd(7);
    Image img(kTile * kSheetCols, kTile * kSheetRows, 0);
    auto tile = [&](int id, auto&& pixel) {
        int col = id % kSheetCols, row = id / kSheetCols;
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                // Rows in the sheet count from the top; pixels from the bottom.
                img.SetPixel(col * kTile + x, img.Height() - 1 - (row * kTile + (kTile - 1 - y)),
                             pixel(x, y));
    };
    const std::uint32_t grass = PackRGBA(86, 160, 72, 255);
    tile(0, [&](int, int) { return Shade(grass, 0.9f + 0.2f * rnd.Value()); });
    tile(1, [&](int x, int y) {
        bool flower = ((x * 7 + y * 13) % 37) == 0 || ((x * 5 + y * 3) % 41) == 0;
        return flower ? PackRGBA(240, 220, 90, 255) : Shade(grass, 0.9f + 0.2f * rnd.Value());
    });
    tile(2, [&](int x, int y) {
        float wave = 0.85f + 0.15f * std::sin((x + y * 0.5f) * 0.6f);
        return Shade(PackRGBA(60, 120, 210, 255), wave);
    });
    tile(3, [&](int, int) {
        return Shade(PackRGBA(196, 170, 120, 255), 0.92f + 0.12f * rnd.Value());
    });
    tile(4, [&](int x, int y) {
        // A round crown on a trunk, transparent around it.
        float dx = x - 15.5f, dy = y - 19.0f;
        if (dx * dx + dy * dy < 12.5f * 12.5f)
            return Shade(PackRGBA(40, 110, 50, 255), 0.8f + 0.3f * rnd.Value());
        if (x >= 13 && x <= 18 && y < 10) return PackRGBA(110, 72, 40, 255);
        return PackRGBA(0, 0, 0, 0);
    });
    tile(5, [&](int x, int y) {
        bool mortar = y % 8 == 0 || (x + (y / 8) * 8) % 16 == 0;
        return mortar ? PackRGBA(90, 90, 96, 255) : PackRGBA(150, 150, 160, 255);
    });
    tile(6, [&](int x, int y) {
        return (y % 6 < 2) ? PackRGBA(150, 50, 40, 255) : PackRGBA(190, 70, 50, 255);
    });
    return img;
}

Image MakeActor(std::uint32_t body) {
    Image img(kTile, kTile, 0);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            float dx = x - 15.5f, head = y - 23.0f, torso = y - 9.0f;
            if (dx * dx + head * head < 36)
                img.SetPixel(x, y, PackRGBA(250, 214, 180, 255));
            else if (std::abs(dx) < 8 && torso > -8 && torso < 7)
                img.SetPixel(x, y, body);
        }
    for (int x : {13, 18}) img.SetPixel(x, 24, PackRGBA(30, 30, 30, 255));  // eyes
    return img;
}

int TileAt(int layer, int x, int y) {
    if (layer == 0) {
        if (y >= 13 && y <= 15 && x >= 2) return 2;  // a pond
        if (x == 5 || y == 8) return 3;              // paths
        return (x * 3 + y * 5) % 7 == 0 ? 1 : 0;
    }
    if (layer == 1) {
        if (y >= 2 && y <= 4 && x >= 7 && x <= 10) return y == 2 ? 6 : 5;  // a house
        return -1;
    }
    // Trees, row-sorted with the actors.
    if ((y == 6 || y == 11 || y == 18) && x % 3 == 1 && x != 5) return 4;
    return -1;
}

// One mesh per layer, like a tile chunk: quad per non-empty cell.
void AddLayer(SceneObject* parent, const std::shared_ptr<Material>& material, int layer) {
    auto* node = SceneObject::Create(std::to_string(layer), parent);
    node->SetLocalPosition({0, 0, -0.01f * layer});
    std::vector<Vec3> v;
    std::vector<Vec2> uv;
    std::vector<int> tris;
    for (int x = 0; x < kMapW; ++x)
        for (int y = 0; y < kMapH; ++y) {
            int id = TileAt(layer, x, y);
            if (id < 0) continue;
            // Tall tiles sort by their row with the actors; the rest lie flat behind.
            float z = id == 4 ? -1 - 0.1f * y : 0;
            int base = static_cast<int>(v.size());
            float fx = static_cast<float>(x), fy = static_cast<float>(-y);
            v.insert(v.end(), {{fx, fy, z}, {fx, fy - 1, z}, {fx + 1, fy - 1, z}, {fx + 1, fy, z}});
            // Inset by a hundredth of a texel: point sampling at a tile's exact edge
            // would otherwise pick its neighbour in the sheet at some zoom levels.
            const float tw = kSheetCols, th = kSheetRows, e = 0.01f / kTile;
            float u0 = (id % kSheetCols) / tw + e / tw, u1 = (id % kSheetCols + 1) / tw - e / tw;
            float v1 = 1 - (id / kSheetCols) / th - e / th,
                  v0 = 1 - (id / kSheetCols + 1) / th + e / th;
            uv.insert(uv.end(), {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}});
            tris.insert(tris.end(), {base + 1, base, base + 3, base + 1, base + 3, base + 2});
        }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(v));
    mesh->SetUVs(std::move(uv));
    mesh->SetTriangles(std::move(tris));
    node->AddComponent<MeshFilter>()->mesh = mesh;
    auto* mr = node->AddComponent<MeshRenderer>();
    mr->material = material;
    mr->sortQuadsByZ = true;
}

// Walks back and forth along a path, its depth following its row like the map's actors.
class Walker : public Component {
  public:
    Vec2 from, to;
    float speed = 1.5f;

  protected:
    void Update() override {
        double t = App::Current() ? App::Current()->GetClock().Time() : 0;
        float length = std::hypot(to.x - from.x, to.y - from.y);
        float s = std::fmod(static_cast<float>(t) * speed, 2 * length) / length;
        float k = s <= 1 ? s : 2 - s;
        Vec2 p = from + (to - from) * k;
        Object()->SetLocalPosition({p.x, p.y, 0.1f * p.y - 0.9f});
        // Face the way it walks.
        float dir = (to.x - from.x) * (s <= 1 ? 1 : -1);
        if (dir != 0) Object()->SetLocalScale({dir < 0 ? -1.0f : 1.0f, 1, 1});
    }
};
}  // namespace

SceneObject* BuildDemoScene() {
    auto* root = SceneObject::Create("Demo");
    auto tileset = Texture::FromImage(MakeTileset());
    auto material = Material::Create("Unlit/Transparent", tileset);

    auto* map = SceneObject::Create("TilemapData", root);
    for (int layer = 0; layer < 3; ++layer) AddLayer(map, material, layer);

    const std::uint32_t colours[] = {PackRGBA(200, 60, 60, 255), PackRGBA(60, 90, 200, 255),
                                     PackRGBA(230, 180, 40, 255)};
    const Vec2 paths[][2] = {{{1.5f, -9.0f}, {10.5f, -9.0f}},
                             {{5.5f, -1.5f}, {5.5f, -19.5f}},
                             {{2.0f, -17.0f}, {10.0f, -19.5f}}};
    for (int i = 0; i < 3; ++i) {
        auto* actor = SceneObject::Create("actor" + std::to_string(i), root);
        auto* sr = actor->AddComponent<SpriteRenderer>();
        sr->sprite = Sprite::Of(Texture::FromImage(MakeActor(colours[i])), kTile, {0.5f, 0.0f});
        auto* w = actor->AddComponent<Walker>();
        w->from = paths[i][0];
        w->to = paths[i][1];
        w->speed = 1.0f + 0.5f * i;
        actor->SetLocalPosition({w->from.x, w->from.y, 0.1f * w->from.y - 0.9f});
    }

    auto* camObject = SceneObject::Create("Main Camera", root);
    camObject->SetLocalPosition({kMapW / 2.0f, -kMapH / 2.0f, -10});
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = kMapH / 2.0f;
    // In landscape the map's width fills the screen; a strip of it shows.
    if (Screen::Width() > Screen::Height())
        cam->orthographicSize =
            kMapW / 2.0f * Screen::Height() / static_cast<float>(Screen::Width());
    cam->nearClip = -10;  // sees z from -20 to 20, as the game's main camera does
    cam->farClip = 30;
    cam->backgroundColor = {0.1f, 0.1f, 0.15f, 1};
    cam->isMain = true;
    return root;
}

}  // namespace engine
