#pragma once
// A bar chart drawn into a texture: one bar per column of a list of integers,
// scaled so that `maxh` fills the height. A press or a drag on the canvas sets
// the touched column's value (and, for a quick drag, the columns it skipped),
// writing straight into the caller's list. The drawing needs a graphics
// context; without one the list is still edited and nothing is drawn.
// Main thread only.
#include <memory>
#include <vector>

#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/RenderTarget.h"
#include "ui/Texture.h"

class DrawData {
  public:
    // A value the chart shows for a column the list does not reach (a short
    // list read from a file): the lowest a stat can be.
    static constexpr int kPadValue = 1;

    // A canvas of w x h pixels (the size of the graph that will show it).
    DrawData(int w, int h);
    ~DrawData() { Dispose(); }
    DrawData(const DrawData&) = delete;
    DrawData& operator=(const DrawData&) = delete;

    // Shows `data` (the caller's list, kept and edited in place: it must
    // outlive the canvas or the next Init) as w columns scaled to h, in c.
    void Init(int w, int h, std::vector<int>* data, engine::Color c);
    // Draws again after the caller changed the list.
    void Refresh();
    // A press and a drag at pos, fractions 0..1 of the canvas, y upward.
    void OnMouseDown(engine::Vec2 pos);
    void OnMouseMove(engine::Vec2 pos);
    void DrawBrush(engine::RenderTarget* destTexture, engine::Color color);
    void Dispose();

    // The value column i shows.
    int ValueAt(int column) const;
    // What a graph shows: the canvas texture (none without a context).
    ui::TextureRegion Region() const;
    // How many times the canvas was drawn (accepted presses and drags included).
    int Draws() const { return draws_; }

    std::shared_ptr<engine::Material> mat;
    std::shared_ptr<engine::RenderTarget> texRender;
    std::vector<int>* datalist = nullptr;
    int lastx = 0;
    int maxw = 0;
    int maxh = 0;
    float prew = 0;
    float preh = 0;
    engine::Color mcolor;

  private:
    // The column and value under pos; false when the point sets nothing.
    bool Hit(engine::Vec2 pos, int& column, int& value) const;
    void FillBetween(int from, int to);
    std::shared_ptr<ui::Texture> uiTexture_;
    int draws_ = 0;
};
