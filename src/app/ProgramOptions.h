#pragma once
// The program's command-line options: the automation seams that end-to-end
// tests and outside checks rely on, kept stable once they exist.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/AppServices.h"

struct ProgramOptions {
    long long frames = -1;
    std::optional<double> fixedDt;
    std::string screenshot;
    bool dump = false;
    long long dumpEvery = 0;  // also dump after every N-th frame
    bool log = false;
    bool landscape = false;
    std::optional<engine::Language> language;
    std::string assets;                     // another install tree's assets folder
    std::string input;                      // a script of timed input
    std::optional<std::uint32_t> seed;      // the random service's seed
    int windowWidth = 0, windowHeight = 0;  // 0: the window's own size
    // A test play of this project folder's map, as the map editor starts one.
    std::string testPlayFolder;
    int testPlayMap = -1;

    // None for a malformed command line.
    static std::optional<ProgramOptions> Parse(int argc, const char* const* argv);
    static const char* Usage();
};
