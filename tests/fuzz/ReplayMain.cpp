// A fuzz target as an ordinary program: each argument (a file, or a folder
// whose files are all taken) is fed to the target once. The normal build runs
// it as one test case per committed corpus input, so the inputs that once
// mattered also run under that build's sanitizers; it also replays the
// regression inputs or what a fuzz run found. The target stops the program on
// a fault, which fails the case.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (fs::is_directory(argv[i], ec)) {
            std::vector<fs::path> found;
            for (const auto& e : fs::directory_iterator(argv[i], ec))
                if (e.is_regular_file()) found.push_back(e.path());
            std::sort(found.begin(), found.end());
            inputs.insert(inputs.end(), found.begin(), found.end());
        } else {
            inputs.emplace_back(argv[i]);
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "usage: %s FILE|FOLDER...\n", argv[0]);
        return 2;
    }
    for (const auto& input : inputs) {
        std::error_code ec;
        if (!fs::is_regular_file(input, ec)) {
            std::fprintf(stderr, "%s: no such file\n", input.c_str());
            return 1;
        }
        const std::string bytes = fuzz::ReadBytes(input);
        std::printf("%s (%zu bytes)\n", input.c_str(), bytes.size());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    return 0;
}
