/*
 * Checks how the shared libraries a program needs are read from its file, split into base system
 * and bundled ones, and gathered into a bundle. The first two tests use fixed names and tiny
 * scratch files. The last one runs on the test program itself: it takes the bundle, reads the
 * needs of each library in it again, and looks every needed name up among the bundled names.
 */
#include "services/bridges/desktop/SharedLibraries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/ScratchFiles.h"

namespace {

namespace fs = std::filesystem;

TEST(SharedLibraries, BaseSystemIsGlibcTheGlDriverAndTheDisplayAndSoundClients) {
    const std::map<std::string, bool> cases = {
        {"libc.so.6", true},       {"ld-linux-x86-64.so.2", true},   {"libm.so.6", true},
        {"libEGL.so.1", true},     {"libGLESv2.so.2", true},         {"libX11.so.6", true},
        {"libxcb-shm.so.0", true}, {"libwayland-client.so.0", true}, {"libpulse.so.0", true},
        {"libasound.so.2", true},  {"libSDL2-2.0.so.0", false},      {"libzip.so.4", false},
        {"libcrypto.so.3", false}, {"libpng16.so.16", false},        {"liblua5.1.so.0", false},
        {"libcurl.so.4", false},   {"libmagic.so.1", false}};
    for (const auto& [name, base] : cases)
        EXPECT_EQ(SharedLibraries::IsBaseSystem(name), base) << name;
}

TEST(SharedLibraries, NeededOfAScriptIsNothingAndOfDamagedElfIsRefused) {
    // Needed has two kinds of empty answer: an empty list for a readable file that is not ELF, and
    // nullopt for a file it cannot read or parse. Callers must keep them apart.
    const auto dir = testsupport::ScratchDir();
    testsupport::WriteText(dir / "script", "#!/bin/sh\n");
    // Five bytes: the four of the ELF magic and one more, so the file is recognised as ELF but
    // ends inside its header. The literal is split because E is a hex digit and would otherwise be
    // read as part of the \x7f escape.
    testsupport::WriteText(dir / "short", std::string("\x7f"
                                                      "ELF\x02",
                                                      5));
    EXPECT_EQ(SharedLibraries::Needed((dir / "script").string()), std::vector<std::string>{});
    EXPECT_EQ(SharedLibraries::Needed((dir / "short").string()), std::nullopt);
    EXPECT_EQ(SharedLibraries::Needed((dir / "missing").string()), std::nullopt);
    std::string error;
    EXPECT_EQ(SharedLibraries::ToBundle((dir / "missing").string(), &error), std::nullopt);
    EXPECT_FALSE(error.empty());
}

// What is bundled is closed: every library a bundled one needs is bundled or
// part of the base system, so the product resolves everything but the base.
TEST(SharedLibraries, TheBundleOfARealProgramIsClosedOverItsNeeds) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string error;
    auto bundle = SharedLibraries::ToBundle(self, &error);
    ASSERT_TRUE(bundle) << error;
    std::map<std::string, std::string> names;
    // All names are gathered before any needs are checked, so the order of the bundle does not
    // matter.
    for (const auto& lib : *bundle) names[lib.name] = lib.path;
    EXPECT_TRUE(names.count("libzip.so.4"));
    auto direct = SharedLibraries::Needed(self);
    ASSERT_TRUE(direct);
    EXPECT_FALSE(direct->empty());
    for (const auto& lib : *bundle) {
        EXPECT_FALSE(SharedLibraries::IsBaseSystem(lib.name)) << lib.name;
        EXPECT_TRUE(fs::is_regular_file(lib.path)) << lib.path;
        auto needs = SharedLibraries::Needed(lib.path);
        ASSERT_TRUE(needs) << lib.path;
        for (const auto& n : *needs)
            EXPECT_TRUE(SharedLibraries::IsBaseSystem(n) || names.count(n))
                << lib.name << " needs " << n;
    }
}

}  // namespace
