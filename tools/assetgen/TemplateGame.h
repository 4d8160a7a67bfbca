#pragma once
// The template project "NewProject": a small playable game (a village, a
// meadow with monsters and a house) written through the data layer's own
// stores, so its files are exactly what the stores read back.
#include <string>

namespace TemplateGame {

// Writes the data files into `projectFolder` + "/data/". Returns "" or the
// first failure.
std::string WriteData(const std::string& projectFolder);

}  // namespace TemplateGame
