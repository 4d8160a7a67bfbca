#pragma once
// The shared libraries a desktop game package carries so that it starts on a
// desktop without the editor's packages: every library the program needs,
// directly or through another, except the base of any desktop system (the C
// library and the rest of glibc, the GL/EGL driver, the display and sound
// server clients) and what only those need. The product's start script puts
// its "lib/" folder first on the loader's search path.
#include <optional>
#include <string>
#include <vector>

namespace SharedLibraries {

inline constexpr const char* kFolder = "lib/";

struct Library {
    std::string name;  // the name the loader looks for ("libSDL2-2.0.so.0")
    std::string path;  // where it resolves now
};

// True for a library every desktop brings: never bundled, never descended into.
bool IsBaseSystem(const std::string& name);

// The libraries an ELF file names as needed (its DT_NEEDED entries), in order;
// none for a file that is no ELF object (a script); nothing when the file
// cannot be read or is a damaged or 32-bit ELF object.
std::optional<std::vector<std::string>> Needed(const std::string& elfPath);

// Where the system's loader resolves each library the program needs, from
// `ldd`; nothing when it cannot be run. Names that do not resolve are left out.
std::optional<std::vector<Library>> Resolve(const std::string& program);

// The libraries to bundle with the program, sorted by name. Fails with a
// message when a needed library does not resolve.
std::optional<std::vector<Library>> ToBundle(const std::string& program, std::string* error);

}  // namespace SharedLibraries
