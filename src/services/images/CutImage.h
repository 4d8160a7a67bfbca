#pragma once
// Cutting a head picture out of a character sheet.
#include "engine/Image.h"

class CutImage {
  public:
    // The square around the visible pixels (alpha above 0) of the top-left
    // cell of a 4 x 4 sheet, by its shorter side: centred across when the box
    // is wider than tall, its top part when it is taller. Empty when the cell
    // shows nothing.
    static engine::Image CutHead(const engine::Image& image);
};
