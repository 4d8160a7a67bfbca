#pragma once
// The running game's reference scene as an install tree: the shipped assets with
// the template as the game, starting on its largest map (three tile layers) with
// 200 walking sprites of five sheets, and an event run on entering it that sets
// the screen tone and a long flash, 100 raindrops, 20 pictures and a text box
// typing. Shared by the benchmark that times it and the tests that pin its draw
// calls and allocations.
#include <filesystem>

namespace referencescene {

constexpr int kSprites = 200;
constexpr int kPictures = 20;

// Makes the tree under the temporary folder (named by `name`) from `assets`,
// replacing what was there.
std::filesystem::path MakeTree(const std::filesystem::path& assets, const char* name);

// The input script that starts a new game from the title (fire at frame 20);
// the scene is up and its text typing well before frame 240.
inline constexpr const char* kStartScript = "20 keydown Return\n21 keyup Return\n";
inline constexpr int kSettleFrames = 240;

}  // namespace referencescene
