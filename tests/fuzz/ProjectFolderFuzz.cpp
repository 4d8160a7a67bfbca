// A whole project's data folder, carried as a bundle (see FuzzSupport.h):
// opened as the editor opens it, every store and every listed map saved, then
// opened and saved again. The second save must leave every file as the first
// one wrote it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "DataFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::fs::path root = fuzz::ScratchRoot("project");
    const auto files =
        fuzz::SplitBundle(std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::UseScratchProject(root);
    fuzz::fs::create_directories(fuzz::DataFolder());
    for (const auto& file : files) fuzz::WriteBytes(fuzz::DataFolder() / file.name, file.bytes);

    fuzz::LoadAndSaveProject();
    const auto first = fuzz::DataFiles();
    fuzz::LoadAndSaveProject();
    const auto second = fuzz::DataFiles();
    for (const auto& [name, bytes] : first) {
        auto it = second.find(name);
        if (it == second.end()) fuzz::Broken("the second save lost " + name);
        if (it->second != bytes) {
            fuzz::Broken("the second save of " + name + " differs from the first:\n" + bytes +
                         "\n---\n" + it->second);
        }
    }
    for (const auto& [name, bytes] : second) {
        if (!first.count(name)) fuzz::Broken("the second save made a new file " + name);
    }
    return 0;
}
