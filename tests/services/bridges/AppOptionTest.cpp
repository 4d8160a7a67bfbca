/*
 * Checks how the bridge treats downloaded packages: it only reports where an APK lies, takes the
 * wording of that report from the text table, and clears packages out of a download folder. The
 * tests work on real files in a scratch folder. The notice callback and the text table are static
 * state, so a test that sets one puts it back before it ends.
 */
#include "services/bridges/AppOption.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "data/EventConst.h"
#include "engine/Resources.h"
#include "support/ExpectedWarnings.h"
#include "support/ZipTestSupport.h"

namespace {

using namespace testsupport;

TEST(AppOptionHandOver, TellsWhereThePackageIsAndNeverRunsIt) {
    // The two warnings match the two refused paths below, the missing package and the folder, each
    // of which gives -1.
    support::ExpectWarnings(2);
    const fs::path dir = ScratchDir();
    // Would leave a mark if it were ever run.
    WriteText(dir / "1.apk", "#!/bin/sh\ntouch " + (dir / "ran").string() + "\n");
    fs::permissions(dir / "1.apk", fs::perms::owner_all);
    std::vector<std::string> notices;
    // The callback holds a reference to the local vector, which is why it is cleared again at the
    // end of the test.
    AppOption::SetNotice([&](const std::string& text) { notices.push_back(text); });
    EXPECT_EQ(AppOption::InstallAPK((dir / "1.apk").string()), 1);
    EXPECT_EQ(notices, std::vector<std::string>{"安装包位于：" + (dir / "1.apk").string()});
    EXPECT_EQ(AppOption::InstallAPK((dir / "missing.apk").string()), -1);
    EXPECT_EQ(AppOption::InstallAPK(dir.string()), -1);  // a folder is no package
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_FALSE(fs::exists(dir / "ran"));
    AppOption::SetNotice(nullptr);
}

TEST(AppOptionHandOver, NoticeSpeaksTheLanguageOfTheTextTable) {
    std::ifstream in(engine::Resources::Folder() / "English.json", std::ios::binary);
    const std::string english((std::istreambuf_iterator<char>(in)), {});
    ASSERT_TRUE(EventConst::ApplyOverride(english));
    EXPECT_EQ(AppOption::NoticeText("/tmp/Game.apk"), "The package is at /tmp/Game.apk");
    // Without this reset, later tests in the same process would read the English table.
    EventConst::Reset();
    EXPECT_EQ(AppOption::NoticeText("/tmp/Game.apk"), "安装包位于：/tmp/Game.apk");
}

TEST(AppOptionHandOver, DeleteApkRemovesPackagesBelowTheFolderOnly) {
    const fs::path dir = ScratchDir();
    WriteText(dir / "dl" / "a.apk", "a");
    WriteText(dir / "dl" / "sub" / "deeper" / "b.apk", "b");
    WriteText(dir / "dl" / "sub" / "keep.zip", "z");
    WriteText(dir / "dl" / "sub" / "keep.apk.txt", "t");
    WriteText(dir / "outside" / "c.apk", "c");
    fs::create_directory_symlink(dir / "outside", dir / "dl" / "link");
    // The name ends in .apk but the entry is a link, so it has to survive along with its target.
    // Of the names under dl, just a.apk and sub/deeper/b.apk go, and the folder emptied by that
    // stays.
    fs::create_symlink(dir / "outside" / "c.apk", dir / "dl" / "d.apk");
    AppOption::DeleteApk((dir / "dl").string());
    EXPECT_EQ(Listing(dir / "dl"),
              (std::vector<std::string>{"d.apk -> " + (dir / "outside" / "c.apk").string(),
                                        "link -> " + (dir / "outside").string(), "sub/",
                                        "sub/deeper/", "sub/keep.apk.txt=t", "sub/keep.zip=z"}));
    EXPECT_TRUE(fs::exists(dir / "outside" / "c.apk"));
    AppOption::DeleteApk((dir / "missing").string());  // logged, nothing else
}

}  // namespace
