/*
 * Lets data code run against a throwaway project instead of a real one. SetUp clears the shared
 * state and then points Config at folders under the system's temporary directory; a test puts its
 * files there, runs the code and looks at the results through ReadFile, DamagedCopies and toasts.
 * The toast hook and the clock source hold the fixture's address, so they must be cleared before
 * it is destroyed, which TearDown does through ResetShared. Code that brings in more shared state
 * needs its own line there.
 */
#pragma once
// A private project and application folder per test, with toasts collected
// and the calendar pinned, and every piece of shared data state put back
// afterwards.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/Config.h"
#include "data/DataClock.h"
#include "data/DataHooks.h"
#include "data/DataManager.h"
#include "data/SaveModels.h"
#include "data/SingleData.h"
#include "data/TilesetModels.h"

class DataFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Has to come first: it resets Config as well and would wipe the folders and the project
        // path set below.
        ResetShared();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite, test name and process id together keep test processes that run side by side out
        // of each other's folders.
        root_ = std::filesystem::temp_directory_path() /
                ("vellomar-data-" + std::string(info->test_suite_name()) + "-" + info->name() +
                 "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        // Only the project's data folder is made. The application folder is not, so code that
        // saves there has to create it.
        std::filesystem::create_directories(root_ / "sd" / "Game" / "data");
        Config::Platform platform;
        platform.appDataFolder = (root_ / "app").string();
        platform.rootPath = (root_ / "sd").string() + "/";
        Config::SetPlatform(platform);
        Config::isGame = false;
        Config::ProjectPath = (root_ / "sd" / "Game").string();
        DataHooks::SetToast([this](const std::string& text) { toasts.push_back(text); });
        // 3 February 2025, 21:05:09 local time.
        std::tm local{};
        local.tm_year = 125;
        local.tm_mon = 1;
        local.tm_mday = 3;
        local.tm_hour = 21;
        local.tm_min = 5;
        local.tm_sec = 9;
        local.tm_isdst = -1;
        pinned_ = std::chrono::system_clock::from_time_t(std::mktime(&local));
        // Reads pinned_ at each call, so a test can move the time by assigning to that field.
        DataClock::SetSource([this] { return pinned_; });
    }
    void TearDown() override {
        ResetShared();
        // With an error code the removal does not throw when a file cannot be deleted, so a
        // leftover folder does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // Runs at both ends of a test, so state left by tests without this fixture does not leak in
    // either.
    static void ResetShared() {
        DataManager::Reset();
        SingleData::Reset();
        DataHooks::Reset();
        DataClock::SetSource(nullptr);
        TilesetsModel::SetImages(nullptr);
        ArchiveModel::SetDeviceId("");
        Config::Reset();
    }

    // The name is appended directly, so the folder has to end in a slash.
    std::string DataPath(const std::string& name) const { return Config::DataLibFolder() + name; }
    void WriteData(const std::string& name, const std::string& text) const {
        WriteFile(DataPath(name), text);
    }
    static void WriteFile(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    // Gives an empty string for a file that cannot be opened, so an empty result does not prove
    // that the file exists.
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The copies kept aside next to a damaged file.
    static std::vector<std::string> DamagedCopies(const std::string& path) {
        // Matches by prefix: for map1.json every name that begins with map1.json.damaged- counts,
        // whatever follows. A missing folder gives an empty list, and the order is the directory's
        // own, so a test should not rely on it.
        std::vector<std::string> found;
        const auto folder = std::filesystem::path(path).parent_path();
        const std::string prefix = std::filesystem::path(path).filename().string() + ".damaged-";
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                found.push_back(entry.path().string());
        }
        return found;
    }

    std::vector<std::string> toasts;
    std::filesystem::path root_;
    std::chrono::system_clock::time_point pinned_;
};

// An image cache stand-in: images by path with their sizes; the empty
// tileset is 256 x 128 (8 x 4 tiles).
class FakeTilesetImages : public ITilesetImages {
  public:
    std::optional<Image> Load(const std::string& path) override {
        // Noted before the lookup, so unknown and repeated paths are listed too and a test can
        // count how often an image was asked for.
        loads.push_back(path);
        auto it = sizes.find(path);
        if (it == sizes.end()) return std::nullopt;
        // Each load makes a new handle, so two loads of one path can be told apart by pointer,
        // while Empty hands out the same handle each time.
        return Image{std::make_shared<int>(1), it->second.first, it->second.second};
    }
    Image Empty() override { return Image{empty_, 256, 128}; }
    // The material is the image's own handle, so a test can see by pointer which image it came
    // from.
    std::shared_ptr<const void> MakeMaterial(const Image& image) override { return image.handle; }

    std::map<std::string, std::pair<int, int>> sizes;
    std::vector<std::string> loads;
    std::shared_ptr<int> empty_ = std::make_shared<int>(0);
};
