/*
 * Checks two answers kept in engine::Preferences: whether a device counts as flat, and its unique
 * identifier. Each test calls the function on preference files in a scratch folder, then reads the
 * key back to see what was stored.
 */
#include "services/bridges/SystemInfoExtension.h"

#include <gtest/gtest.h>

#include "support/ZipTestSupport.h"
#include "engine/Preferences.h"

namespace {

using namespace testsupport;

TEST(SystemInfoExtension, TabletTestMeasuresOnceAndThenKeepsTheStoredAnswer) {
    auto dir = ScratchDir();
    struct Case {
        SystemInfoExtension::DeviceInfo device;
        bool flat;
    };
    // The sizes are pixel diagonals over the third value: sqrt(1600² + 2560²) is about 3019, and
    // 3019 / 300 is about 10.1 inches.
    const Case cases[] = {
        {{1080, 1920, 400}, false},  // a 5.5-inch phone
        {{1600, 2560, 300}, true},   // a 10-inch tablet
        {{1170, 2532, 460}, false},  // a 6.06-inch phone
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case has its own file, p0 to p2, so no stored answer carries over.
        engine::Preferences prefs(dir / ("p" + std::to_string(n++) + ".json"));
        EXPECT_EQ(SystemInfoExtension::IsFalt(prefs, c.device), c.flat);
        // The default -1 tells a missing key from a stored 0.
        EXPECT_EQ(prefs.GetInt("IsFlat", -1), c.flat ? 1 : 0);
        // The stored answer wins over any later measurement.
        EXPECT_EQ(SystemInfoExtension::IsFalt(prefs, {100, 100, 1}), c.flat);
    }
    engine::Preferences unknown(dir / "unknown.json");
    EXPECT_FALSE(SystemInfoExtension::IsFalt(unknown, {1080, 1920, 0}));
    EXPECT_FALSE(unknown.HasKey("IsFlat")) << "nothing measured, nothing stored";
}

TEST(SystemInfoExtension, UniqueIdentifierReplacesUselessStoredValues) {
    auto dir = ScratchDir();
    // "null" is as long as the "abcd" kept below, so its text and not its length rules it out.
    for (const std::string stored : {"", "null", "abc"}) {
        engine::Preferences prefs(dir / "prefs.json");
        prefs.SetString("DeviceUniqueIdentifierID", stored);
        std::string id = SystemInfoExtension::DeviceUniqueIdentifier(prefs);
        EXPECT_EQ(id.size(), 32u) << "stored \"" << stored << "\"";
        EXPECT_EQ(prefs.GetString("DeviceUniqueIdentifierID"), id);
    }
    engine::Preferences prefs(dir / "kept.json");
    prefs.SetString("DeviceUniqueIdentifierID", "abcd");
    EXPECT_EQ(SystemInfoExtension::DeviceUniqueIdentifier(prefs), "abcd");
}

}  // namespace
