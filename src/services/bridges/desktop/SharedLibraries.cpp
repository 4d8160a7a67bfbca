/*
 * Works out which shared libraries have to travel with a program. ToBundle starts from the names
 * Needed reads out of the ELF file, asks Resolve once for the paths ldd finds, then follows each
 * library's own needs until no new name turns up. IsBaseSystem cuts the walk short at libraries a
 * desktop is expected to have. An empty optional means the answer couldn't be found out, while an
 * empty list means nothing is needed.
 */
#include "services/bridges/desktop/SharedLibraries.h"

#include <elf.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

extern char** environ;

namespace SharedLibraries {

namespace {

// Name prefixes of what a base desktop system brings.
constexpr std::array kBasePrefixes = {
    // glibc and the loader
    "linux-vdso.so", "linux-gate.so", "ld-linux", "libc.so", "libm.so", "libdl.so", "libpthread.so",
    "librt.so", "libresolv.so", "libutil.so", "libanl.so", "libnsl.so", "libmvec.so",
    "libBrokenLocale.so", "libcrypt.so",
    // the GL/EGL driver and what it is dispatched through
    "libGL.so", "libEGL.so", "libGLESv1_CM.so", "libGLESv2.so", "libGLX.so", "libGLdispatch.so",
    "libOpenGL.so", "libgbm.so", "libdrm.so", "libglapi.so", "libvulkan.so",
    // display server clients
    "libX11.so", "libX11-xcb.so", "libxcb.so", "libxcb-", "libXau.so", "libXdmcp.so", "libXext.so",
    "libXcursor.so", "libXi.so", "libXfixes.so", "libXrandr.so", "libXrender.so", "libXss.so",
    "libXinerama.so", "libXxf86vm.so", "libwayland-", "libxkbcommon.so", "libdecor-",
    // sound server clients
    "libasound.so", "libpulse.so", "libpulse-simple.so", "libpulsecommon-", "libjack.so",
    "libpipewire-", "libsndio.so"};

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Runs a program with fixed arguments (no shell) and returns its standard output.
std::optional<std::string> Capture(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn doesn't search PATH, so args[0] has to be a full path, as both of Resolve's are.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go, or read would never report the end of the
    // output after the child exits.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return std::nullopt;
    }
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    // The output is drained before this wait, because a child blocked on a full pipe would never
    // exit. A non-zero exit or death by a signal discards what was read.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

}  // namespace

bool IsBaseSystem(const std::string& name) {
    // The names carry their version after the prefix: "libm.so.6" matches "libm.so", but
    // "libmpg123.so.0" doesn't. Entries ending in "-", such as "libxcb-", cover a whole family.
    return std::any_of(kBasePrefixes.begin(), kBasePrefixes.end(),
                       [&](const char* prefix) { return StartsWith(name, prefix); });
}

std::optional<std::vector<std::string>> Needed(const std::string& elfPath) {
    // Only the headers, the dynamic section and the string table are read: a
    // program with its debug information can be hundreds of megabytes.
    std::ifstream in(elfPath, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const auto size = static_cast<std::uint64_t>(in.tellg());
    auto readAt = [&](std::uint64_t offset, void* out, std::uint64_t n) {
        // Subtracting after the first test avoids offset + n, which could overflow with a damaged
        // header and pass as a small number.
        if (offset > size || size - offset < n) return false;
        in.seekg(static_cast<std::streamoff>(offset));
        return static_cast<bool>(in.read(static_cast<char*>(out), static_cast<std::streamsize>(n)));
    };
    // A script (the start script, a test's stand-in program) needs no library.
    unsigned char ident[EI_NIDENT] = {};
    // Only the four magic bytes are asked for first, so a script shorter than a full ELF
    // identification isn't reported as unreadable.
    if (!readAt(0, ident, SELFMAG) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return std::vector<std::string>{};
    if (!readAt(0, ident, sizeof ident)) return std::nullopt;
    Elf64_Ehdr eh;
    if (ident[EI_CLASS] != ELFCLASS64 || !readAt(0, &eh, sizeof eh) ||
        eh.e_phentsize != sizeof(Elf64_Phdr))
        return std::nullopt;
    std::vector<Elf64_Phdr> loads;
    std::optional<Elf64_Phdr> dynamic;
    for (std::uint16_t i = 0; i < eh.e_phnum; ++i) {
        Elf64_Phdr ph;
        if (!readAt(eh.e_phoff + std::uint64_t(i) * sizeof ph, &ph, sizeof ph)) return std::nullopt;
        if (ph.p_type == PT_LOAD) loads.push_back(ph);
        if (ph.p_type == PT_DYNAMIC) dynamic = ph;
    }
    std::vector<std::string> names;
    if (!dynamic) return names;  // a static program needs nothing
    // The string table is given as an address: find the file offset behind it.
    auto toOffset = [&](std::uint64_t address) -> std::optional<std::uint64_t> {
        // For a segment with p_vaddr 0x1000 and p_offset 0x800, the address 0x1234 lies at file
        // offset 0xA34. The test uses p_filesz because memory past it has no bytes in the file.
        for (const auto& ph : loads)
            if (address >= ph.p_vaddr && address - ph.p_vaddr < ph.p_filesz)
                return ph.p_offset + (address - ph.p_vaddr);
        return std::nullopt;
    };
    std::vector<std::uint64_t> needed;
    std::optional<std::uint64_t> strtab;
    std::uint64_t strsz = 0;
    for (std::uint64_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic->p_filesz;
         at += sizeof(Elf64_Dyn)) {
        Elf64_Dyn d;
        if (!readAt(dynamic->p_offset + at, &d, sizeof d)) return std::nullopt;
        if (d.d_tag == DT_NULL) break;
        // A DT_NEEDED value is an offset into the string table, which may be named by a later
        // entry, so the offsets are collected first and turned into names after the loop.
        if (d.d_tag == DT_NEEDED) needed.push_back(d.d_un.d_val);
        if (d.d_tag == DT_STRTAB) strtab = toOffset(d.d_un.d_ptr);
        if (d.d_tag == DT_STRSZ) strsz = d.d_un.d_val;
    }
    if (needed.empty()) return names;
    // The size comes from the file and is used for an allocation, so it is capped at 16 << 20, or
    // 16777216 bytes.
    if (!strtab || strsz == 0 || strsz > (std::uint64_t(16) << 20)) return std::nullopt;
    std::string table(strsz, '\0');
    if (!readAt(*strtab, table.data(), strsz)) return std::nullopt;
    for (const std::uint64_t index : needed) {
        if (index >= strsz) return std::nullopt;
        const std::size_t end = table.find('\0', index);
        if (end == std::string::npos) return std::nullopt;
        names.push_back(table.substr(index, end - index));
    }
    return names;
}

std::optional<std::vector<Library>> Resolve(const std::string& program) {
    std::optional<std::string> out;
    // The second path is tried when the first is absent or its run fails.
    for (const char* ldd : {"/usr/bin/ldd", "/bin/ldd"})
        if (access(ldd, X_OK) == 0 && (out = Capture({ldd, program}))) break;
    if (!out) return std::nullopt;
    std::vector<Library> libs;
    std::istringstream lines(*out);
    std::string line;
    while (std::getline(lines, line)) {
        // "\tname => /path (0x...)"; the loader and the vdso have no arrow.
        const std::size_t arrow = line.find(" => ");
        if (arrow == std::string::npos) continue;
        std::string name = line.substr(0, arrow);
        name.erase(0, name.find_first_not_of(" \t"));
        std::string path = line.substr(arrow + 4);
        // From "\tlibz.so.1 => /usr/lib/libz.so.1 (0x7f00)" this leaves "libz.so.1" and
        // "/usr/lib/libz.so.1". Searching from the right keeps a " (" inside the path itself
        // intact.
        const std::size_t paren = path.rfind(" (");
        if (paren != std::string::npos) path.resize(paren);
        // Unresolved names are dropped here without an error; ToBundle reports one only if its
        // walk reaches it.
        if (path.empty() || path[0] != '/') continue;  // "not found"
        libs.push_back({name, path});
    }
    return libs;
}

std::optional<std::vector<Library>> ToBundle(const std::string& program, std::string* error) {
    auto direct = Needed(program);
    if (!direct) {
        if (error) *error = "cannot read " + program;
        return std::nullopt;
    }
    // A script or static program ends here, before ldd, which exits with an error for such files.
    if (direct->empty()) return std::vector<Library>{};
    auto resolved = Resolve(program);
    if (!resolved) {
        if (error) *error = "cannot list the libraries of " + program;
        return std::nullopt;
    }
    std::map<std::string, std::string> where;
    for (const auto& lib : *resolved) where.emplace(lib.name, lib.path);

    std::map<std::string, std::string> bundle;
    std::set<std::string> seen;
    std::vector<std::string> pending;
    auto visit = [&](const std::string& elf) -> bool {
        auto needed = Needed(elf);
        if (!needed) {
            if (error) *error = "cannot read " + elf;
            return false;
        }
        // insert reports whether the name is new, so each library is queued once and libraries
        // that need each other can't loop for ever. Base libraries aren't queued, so what only
        // they need stays out as well.
        for (const auto& name : *needed)
            if (!IsBaseSystem(name) && seen.insert(name).second) pending.push_back(name);
        return true;
    };
    if (!visit(program)) return std::nullopt;
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        // The paths come from the program's own listing, in which ldd includes indirect libraries,
        // so there is no need to run it again for each library.
        auto it = where.find(name);
        if (it == where.end()) {
            if (error) *error = "the library " + name + " is not found";
            return std::nullopt;
        }
        bundle[name] = it->second;
        if (!visit(it->second)) return std::nullopt;
    }
    std::vector<Library> out;
    for (const auto& [name, path] : bundle) out.push_back({name, path});
    return out;
}

}  // namespace SharedLibraries
