/*
 * Checks how the data and root folders are chosen from environment variables, explicit settings
 * and defaults. Env changes a variable for one scope and puts it back, so nested scopes can try
 * several cases in turn. The folder name and the root folder are process-wide state, so the tests
 * that set them also reset them before they end.
 */
#include "engine/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for one scope.
class Env {
  public:
    Env(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv or unsetenv runs, because either may invalidate
        // the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~Env() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Not copied: the name must outlive this object, which holds for the string literals passed
    // here.
    const char* name_;
    // Empty when the variable was not set, which the destructor must tell apart from a variable
    // set to an empty text.
    std::optional<std::string> old_;
};

TEST(Paths, DataFolderFollowsXdgOrHome) {
    Env home("HOME", "/home/tester");
    {
        Env xdg("XDG_DATA_HOME", "/tmp/xdg");
        EXPECT_EQ(engine::Paths::DataFolder(), "/tmp/xdg/vellomar");
    }
    {
        Env xdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(engine::Paths::DataFolder(), "/home/tester/.local/share/vellomar");
    }
    // A relative XDG_DATA_HOME counts as unset, so the folder falls back to the one under HOME.
    Env relative("XDG_DATA_HOME", "relative/path");
    EXPECT_EQ(engine::Paths::DataFolder(), "/home/tester/.local/share/vellomar");
}

TEST(Paths, DataFolderNameTakesOnlyOnePlainFolderName) {
    Env xdg("XDG_DATA_HOME", "/tmp/xdg");
    EXPECT_TRUE(engine::Paths::SetDataFolderName("com.example.hero"));
    EXPECT_EQ(engine::Paths::DataFolder(), "/tmp/xdg/com.example.hero");
    for (const char* bad : {"", ".", "..", "a/b", "..\\x", "a\nb"}) {
        EXPECT_FALSE(engine::Paths::SetDataFolderName(bad)) << bad;
        // A refused name leaves the last accepted one in force.
        EXPECT_EQ(engine::Paths::DataFolder(), "/tmp/xdg/com.example.hero") << bad;
    }
    // Puts back the name that DataFolderFollowsXdgOrHome expects, in case both tests run in one
    // process.
    EXPECT_TRUE(engine::Paths::SetDataFolderName("vellomar"));
    EXPECT_EQ(engine::Paths::DataFolder(), "/tmp/xdg/vellomar");
}

TEST(Paths, RootFolderSettingEnvironmentAndDefault) {
    Env home("HOME", "/home/tester");
    {
        Env root("VELLOMAR_ROOT", nullptr);
        EXPECT_EQ(engine::Paths::RootFolder(), "/home/tester/Vellomar/");
    }
    Env root("VELLOMAR_ROOT", "/tmp/root");
    EXPECT_EQ(engine::Paths::RootFolder(), "/tmp/root/") << "a folder path ends with /";
    // An explicit root beats VELLOMAR_ROOT, and clearing it with nullopt lets the variable count
    // again.
    engine::Paths::SetRootFolder("/srv/other/");
    EXPECT_EQ(engine::Paths::RootFolder(), "/srv/other/");
    engine::Paths::SetRootFolder(std::nullopt);
    EXPECT_EQ(engine::Paths::RootFolder(), "/tmp/root/");
}

TEST(Paths, RootFolderSettingAppliesOnlyWhenAbsoluteAndNoEnvironmentRoot) {
    Env home("HOME", "/home/tester");
    {
        Env root("VELLOMAR_ROOT", "/tmp/test-root");
        engine::Paths::UseRootFolderSetting("/srv/projects");
        EXPECT_EQ(engine::Paths::RootFolder(), "/tmp/test-root/") << "the environment wins";
    }
    Env root("VELLOMAR_ROOT", nullptr);
    for (const char* ignored : {"", "relative/folder"}) {
        engine::Paths::UseRootFolderSetting(ignored);
        EXPECT_EQ(engine::Paths::RootFolder(), "/home/tester/Vellomar/") << ignored;
    }
    engine::Paths::UseRootFolderSetting("/srv/projects");
    EXPECT_EQ(engine::Paths::RootFolder(), "/srv/projects/");
    // Clears the setting so that it does not reach tests run later in this process.
    engine::Paths::SetRootFolder(std::nullopt);
}

TEST(Paths, ExecutableFolderIsKnown) {
    auto exe = engine::Paths::ExecutableFolder();
    ASSERT_TRUE(exe.has_value());
    EXPECT_TRUE(exe->is_absolute());
}

}  // namespace
