#pragma once
// Pictures and shapes: an image of a texture region (tinted, optionally
// nine-sliced or tiled) and a graph (a filled rectangle with an outline, or a
// host for a render texture or for drawing supplied by its owner).
#include <functional>

#include "ui/Object.h"

namespace ui {

class Image : public Object {
  public:
    void SetTexture(TextureRegion region);
    const TextureRegion& GetTexture() const { return region_; }
    // Nine-slice: the borders (left, top, right, bottom) in texture pixels.
    void SetScale9Grid(std::optional<Rect> grid) { grid_ = grid; }
    const std::optional<Rect>& Scale9Grid() const { return grid_; }
    ui::Color32 color;
    bool flipX = false, flipY = false;

    std::optional<ui::Color32> GetColor() const override { return color; }
    void SetColor(ui::Color32 c) override { color = c; }
    void Draw(DrawList& list, const Affine& m, float alpha) override;
    const char* KindName() const override { return "image"; }
    void SetupFromLayout(const ObjectLayout& layout) override;

    // Draws a region into dst with the given nine-slice grid (shared with loaders and buttons).
    static void DrawRegion(DrawList& list, const Affine& m, const TextureRegion& r, Rect dst,
                           const std::optional<Rect>& grid, ui::Color32 c, bool flipX = false,
                           bool flipY = false);

  private:
    TextureRegion region_;
    std::optional<Rect> grid_;
};

class Graph : public Object {
  public:
    enum class Shape { None, Rect };
    Graph();
    // A filled rectangle with an outline of lineSize pixels.
    void DrawRect(float w, float h, int lineSize, ui::Color32 lineColor, ui::Color32 fillColor);
    ui::Color32 FillColor() const { return fill_; }
    void SetFillColor(ui::Color32 c) { fill_ = c; }
    Shape GetShape() const { return shape_; }
    // A host: shows this region (a render texture) filling the graph.
    void SetHostedTexture(TextureRegion r) { hosted_ = std::move(r); }
    // A host: the owner draws here in UI order (a scene subtree through its camera),
    // called by the renderer with the graph's screen area.
    void SetHostedDraw(HostDraw draw) {
        hostDraw_ = draw ? std::make_shared<const HostDraw>(std::move(draw)) : nullptr;
    }
    // A host: the owner adds its own quads to the UI's draw list.
    std::function<void(DrawList&, const Affine&, float alpha)> customDraw;

    std::optional<ui::Color32> GetColor() const override { return fill_; }
    void SetColor(ui::Color32 c) override { fill_ = c; }
    void Draw(DrawList& list, const Affine& m, float alpha) override;
    Object* HitTest(Vec2 local) override;
    const char* KindName() const override { return "graph"; }
    void SetupFromLayout(const ObjectLayout& layout) override;

  private:
    Shape shape_ = Shape::None;
    int lineSize_ = 0;
    ui::Color32 line_{0, 0, 0, 255}, fill_{255, 255, 255, 255};
    TextureRegion hosted_;
    std::shared_ptr<const HostDraw> hostDraw_;
};

inline ui::Color32 WithAlpha(ui::Color32 c, float alpha) {
    c.a = std::uint8_t(std::clamp(c.a * alpha, 0.f, 255.f));
    return c;
}

}  // namespace ui
