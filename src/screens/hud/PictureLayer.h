#pragma once
// The pictures event commands show over the map: one loader per picture
// number, added to the panel the first time its number shows and kept (hidden
// or not) until the layer is cleared, so a picture moved or hidden keeps its
// place among the others. Numbers outside the editor's range show nothing.
// Picture files are read once and kept by name for the layer's life.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Geometry.h"

namespace ui {
class Loader;
class Component;
class Texture;
}  // namespace ui

class PictureLayer {
  public:
    // The panel the pictures are added to (observed; null shows none).
    void SetPanel(ui::Component* panel) { panel_ = panel; }
    // Forgets the loaders (the panel that holds them is going).
    void Clear();

    // Scales in percent, the rotation in degrees; a missing texture is toasted.
    void Show(int number, std::shared_ptr<ui::Texture> texture, int x, int y, int scaleX,
              int scaleY, core::Vec2 pivot, int rotation);
    // A bare file name in the open project's picture folder; any other name shows nothing.
    void Show(int number, const std::string& file, float x, float y, float scaleX, float scaleY,
              core::Vec2 pivot, float rotation);
    // Moves, scales and turns a shown picture over `seconds`, about `pivot`.
    void Animate(int number, int x, int y, int scaleX, int scaleY, float seconds, core::Vec2 pivot,
                 int rotation);
    // The same about the picture's own pivot.
    void Animate(int number, float x, float y, float scaleX, float scaleY, float rotation,
                 float seconds);
    void Hide(int number);
    void HideAll();

    ui::Loader* Get(int number) const;
    // The numbers of the pictures visible, in ascending order.
    std::vector<int> Visible() const;

  private:
    ui::Component* panel_ = nullptr;
    std::map<int, std::shared_ptr<ui::Loader>> loaders_;
    std::map<std::string, std::shared_ptr<ui::Texture>> files_;
};
