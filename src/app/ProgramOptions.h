#pragma once
// The program's command-line options: the automation seams that end-to-end
// tests and outside checks rely on, kept stable once they exist.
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
    std::string assets;  // another install tree's assets folder
    std::string input;   // a script of timed input

    // None for a malformed command line.
    static std::optional<ProgramOptions> Parse(int argc, const char* const* argv);
    static const char* Usage();
};
