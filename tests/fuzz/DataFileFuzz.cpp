// One project data file through the store that reads it: the input's first
// line names the file ("map3.json", "commonevent.json", "items.json", ...,
// and the save folder's "save.json" and save games "save01" .. "save51"),
// the rest is its content. Reading must neither crash nor take more than the
// file warrants, and the file must survive a write-read-write round trip.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "DataFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::fs::path root = fuzz::ScratchRoot("data-file");
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = input.find('\n');
    if (lineEnd == std::string_view::npos) return 0;
    const std::string name(input.substr(0, lineEnd));
    if (!fuzz::IsPlainName(name)) return 0;
    fuzz::UseScratchProject(root);
    fuzz::fs::create_directories(fuzz::DataFolder());
    fuzz::WriteBytes(fuzz::DataFolder() / name, input.substr(lineEnd + 1));
    fuzz::RoundTripDataFile(name);
    return 0;
}
