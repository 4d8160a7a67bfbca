/*
 * Drives the file service through real frames, with a recording plug-in and real scratch folders.
 * Two queues work together: ToMainThread collects actions, of which one runs at each end of frame,
 * and the copy and delete calls collect commands, of which one runs at a time. A command is
 * finished either by a worker thread or by the plug-in's answer over the bus; its callback and the
 * start of the next command then become entries in the action queue. The tests therefore count
 * frames exactly, and call WaitForWorker before the frame that should show a worker's result.
 */
#include "services/bridges/FileOperate.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <thread>

#include "engine/App.h"
#include "engine/Scene.h"
#include "engine/android/PluginBus.h"
#include "services/bridges/desktop/DesktopFilePlugin.h"
#include "support/ExpectedWarnings.h"
#include "support/ZipTestSupport.h"

namespace {

using engine::App;
using engine::Phase;
using engine::Scene;
using engine::android::PluginBus;
using namespace testsupport;

// A file plug-in that records its calls and answers only when the test says so.
struct RecordingPlugin : DesktopFilePlugin {
    std::vector<std::string> calls;
    std::map<std::string, std::vector<std::uint8_t>> assets;
    void copyAssetsToSD(const std::string& asset, const std::string& dest) override {
        calls.push_back("asset " + asset + " -> " + dest);
    }
    void copyPackageToSD(const std::string& dest) override {
        calls.push_back("package -> " + dest);
    }
    // A missing asset gives no value while a stored empty one gives an empty vector, so a test can
    // tell which of the two the service was handed.
    std::optional<std::vector<std::uint8_t>> readFilebytes(const std::string& asset) override {
        calls.push_back("read " + asset);
        auto it = assets.find(asset);
        if (it == assets.end()) return std::nullopt;
        return it->second;
    }
};

// Gives each test a fresh service, bus, app and scene. The service and the bus keep static state,
// so both are cleared before and after a test.
class FileService : public ::testing::Test {
  protected:
    void SetUp() override {
        FileOperate::ResetForTests();
        PluginBus::Clear();
        plugin = std::make_shared<RecordingPlugin>();
        // Installed before the first Inst call, because the service's ajo is expected to be this
        // very object.
        DesktopFilePlugin::SetInst(plugin);
        app = std::make_unique<App>();
        // A fixed step keeps frame times independent of how fast the machine runs.
        app->GetClock().SetFixedFrameTime(1.0 / 60);
        scene = std::make_unique<Scene>();
        service = FileOperate::Inst();
        // A fatal failure in SetUp keeps the test body from running, so the tests use service
        // without checking it again.
        ASSERT_NE(service, nullptr);
    }
    void TearDown() override {
        // Comes first: a worker still running could queue its completion into state that the next
        // lines tear down. The scene then goes before the app, the reverse of how they were made.
        FileOperate::WaitForWorker();
        scene.reset();
        app.reset();
        DesktopFilePlugin::SetInst(nullptr);
        FileOperate::ResetForTests();
        PluginBus::Clear();
    }
    // Uses the same object and method name as a real plug-in answer. The bus hands it over in a
    // later frame, so a test has to step after calling this.
    void Answer(const std::string& text) { PluginBus::Send("_FileOperate", "Receive", text); }
    // The action captures the fixture, so it has to run or be dropped before the fixture is
    // destroyed. The text is copied, which lets callers pass temporaries.
    std::function<void()> Note(const std::string& what) {
        return [this, what] { log.push_back(what); };
    }

    std::shared_ptr<RecordingPlugin> plugin;
    std::unique_ptr<App> app;
    std::unique_ptr<Scene> scene;
    FileOperate* service = nullptr;
    std::vector<std::string> log;
};

TEST_F(FileService, IsOneObjectThatRegistersItsAnswerTarget) {
    EXPECT_EQ(service->Object()->Name(), "_FileOperate");
    EXPECT_TRUE(service->Object()->KeptOnLoad());
    EXPECT_EQ(FileOperate::Inst(), service);
    EXPECT_EQ(service->ajo, plugin.get());
}

// The queue starts as first, null, second. Frame 1 runs first, which adds its own entry behind
// second; frame 2 is spent on the null, frame 3 runs second and frame 4 the late entry. Frame 5
// finds nothing to do.
TEST_F(FileService, QueueRunsOneEntryPerFrameAtTheEndOfTheFrame) {
    std::vector<Phase> phases;
    FileOperate::ToMainThread([&] {
        log.push_back("first");
        phases.push_back(app->CurrentPhase());
        // Queued by a running action: never in the same end-of-frame step.
        FileOperate::ToMainThread(Note("queued by first"));
    });
    FileOperate::ToMainThread(nullptr);  // an empty entry still uses its frame
    FileOperate::ToMainThread(Note("second"));
    EXPECT_TRUE(log.empty()) << "ToMainThread never runs the action inline";

    // Each element is a copy of the whole log so far, so a frame that ran nothing shows up as a
    // repeat of the one before.
    std::vector<std::vector<std::string>> perFrame;
    for (int i = 0; i < 5; ++i) {
        app->Frame();
        perFrame.push_back(log);
    }
    EXPECT_EQ(perFrame, (std::vector<std::vector<std::string>>{
                            {"first"},
                            {"first"},
                            {"first", "second"},
                            {"first", "second", "queued by first"},
                            {"first", "second", "queued by first"},
                        }));
    EXPECT_EQ(phases, std::vector<Phase>{Phase::EndOfFrame});
}

// Five entries are queued: three empty ones from the thread, one that throws and one that logs.
// Four frames use up the first four, and the fifth frame has to run the last one despite the
// exception before it.
TEST_F(FileService, WorkerThreadsQueueInOrderAndAFailingActionOnlyCostsItsFrame) {
    support::ExpectWarnings(1);
    std::thread worker([] {
        for (int i = 0; i < 3; ++i) FileOperate::ToMainThread([] {});
    });
    // Joining here fixes the order: the thread's three entries are in the queue before the main
    // thread adds its own.
    worker.join();
    FileOperate::ToMainThread([] { throw std::runtime_error("caller bug"); });
    FileOperate::ToMainThread(Note("after the failure"));
    app->Step(4);
    EXPECT_TRUE(log.empty());
    app->Frame();
    EXPECT_EQ(log, std::vector<std::string>{"after the failure"});
}

// From the answer on, each frame has one job: frame 1 logs the asset copy, 2 starts the folder
// copy, 3 logs it, 4 starts the deletion, 5 logs that, and 6 uses up the last start entry, which
// finds no command left.
TEST_F(FileService, CommandsRunOneAtATimeWithOneCompletionPerFrame) {
    auto dir = ScratchDir();
    WriteText(dir / "src" / "a.txt", "a");
    fs::create_directories(dir / "dst");
    WriteText(dir / "old" / "b.txt", "b");

    // The plug-in command goes first: it holds the queue until its answer.
    FileOperate::CopyAsset({"/app/base.apk!/assets/NewProject", (dir / "proj").string(),
                            Note("asset copied"), Note("asset failed")});
    // The plug-in gets the part after "!/assets/", not the whole source path.
    EXPECT_EQ(plugin->calls,
              std::vector<std::string>{"asset NewProject -> " + (dir / "proj").string()});
    FileOperate::CopyFolder(
        {(dir / "src").string(), (dir / "dst").string(), Note("copied"), Note("copy failed")});
    FileOperate::DeleteFolder({(dir / "old").string(), "", Note("deleted"), Note("delete failed")});
    // The count includes the running command, which stays in the queue until it is finished.
    EXPECT_EQ(FileOperate::QueuedCommands(), 3u);
    app->Step(3);
    EXPECT_TRUE(log.empty()) << "no time-out: the plug-in has not answered";
    EXPECT_FALSE(fs::exists(dir / "dst" / "a.txt")) << "the copy waits for the command before it";

    Answer("success");
    app->Frame();  // the answer arrives at the input step, its action runs at the end
    EXPECT_EQ(log, std::vector<std::string>{"asset copied"});
    EXPECT_FALSE(fs::exists(dir / "dst" / "a.txt"));
    app->Frame();  // the start of the copy
    // Waits for the disk work only. The callback is still an entry in the action queue, which is
    // why the log has not grown two lines further down.
    FileOperate::WaitForWorker();
    EXPECT_EQ(ReadText(dir / "dst" / "a.txt"), "a");
    EXPECT_EQ(log, std::vector<std::string>{"asset copied"});
    app->Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"asset copied", "copied"}));
    EXPECT_TRUE(fs::exists(dir / "old")) << "the deletion starts only in the next frame";
    app->Frame();  // the start of the deletion
    FileOperate::WaitForWorker();
    EXPECT_FALSE(fs::exists(dir / "old"));
    app->Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"asset copied", "copied", "deleted"}));
    // The deletion also queued a start for a following command. This frame uses it up, so both
    // queues end empty.
    app->Frame();
    EXPECT_EQ(FileOperate::QueuedCommands(), 0u);
    EXPECT_EQ(FileOperate::QueuedActions(), 0u);
}

// Covers the gap between a worker finishing and the frames that handle its entries. The command
// queue is already empty then, so the package command is started by the call itself, and the
// leftover start entry must not send it to the plug-in a second time.
TEST_F(FileService, ACommandQueuedIntoAnEmptiedQueueStartsAtOnce) {
    auto dir = ScratchDir();
    WriteText(dir / "src" / "a.txt", "a");
    fs::create_directories(dir / "dst");
    FileOperate::CopyFolder({(dir / "src").string(), (dir / "dst").string(), Note("copied"), {}});
    FileOperate::WaitForWorker();
    // The finished copy has queued its action and the start of the next
    // command; a new command does not wait for them, and the queued start
    // then finds it already running.
    FileOperate::CopyPackage({"", (dir / "release.zip").string(), Note("package"), {}});
    EXPECT_EQ(plugin->calls,
              std::vector<std::string>{"package -> " + (dir / "release.zip").string()});
    // The first frame logs the copy, the second uses up the leftover start entry and the third is
    // idle.
    app->Step(3);
    EXPECT_EQ(plugin->calls.size(), 1u) << "started once only";
    Answer("success");
    app->Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"copied", "package"}));
}

// Contrast with an explicit null given to ToMainThread, which costs a frame. A command without a
// callback queues no entry for it, so the start of the next command is first in line and runs at
// the end of the frame that delivers the answer.
TEST_F(FileService, WithoutACallbackTheNextCommandStartsInTheFirstEndOfFrame) {
    FileOperate::CopyAsset({"x!/assets/a", "/tmp/a"});
    FileOperate::CopyAsset({"x!/assets/b", "/tmp/b"});
    Answer("success");
    app->Frame();
    EXPECT_EQ(plugin->calls, (std::vector<std::string>{"asset a -> /tmp/a", "asset b -> /tmp/b"}));
}

TEST_F(FileService, QueuingIntoAnEmptyQueueStartsBeforeTheCallReturns) {
    FileOperate::CopyPackage({"", "/tmp/release.zip"});
    EXPECT_EQ(plugin->calls, std::vector<std::string>{"package -> /tmp/release.zip"});
}

// The comparison is case-sensitive and covers the whole answer. Anything else, the empty text
// included, runs the failure action.
TEST_F(FileService, OnlyTheExactWordSuccessCountsAsSuccess) {
    const std::pair<std::string, std::string> cases[] = {{"success", "ok"},
                                                         {"Success", "failed"},
                                                         {"SUCCESS", "failed"},
                                                         {"", "failed"},
                                                         {"fail: disk full", "failed"}};
    for (const auto& [answer, expected] : cases) {
        log.clear();
        FileOperate::CopyAsset({"x!/assets/tool/ipl", "/tmp/ipl", Note("ok"), Note("failed")});
        Answer(answer);
        // The first frame delivers the answer and runs the callback; the second uses up the start
        // entry, so the next round begins with an empty queue.
        app->Step(2);
        EXPECT_EQ(log, std::vector<std::string>{expected}) << "answer \"" << answer << "\"";
    }
}

TEST_F(FileService, AnAnswerWithoutAPluginCommandIsIgnored) {
    support::ExpectWarnings(1);
    Answer("success");
    app->Step(2);
    // Nothing was queued: without a waiting command there is neither a callback to run nor a next
    // command to start.
    EXPECT_EQ(FileOperate::QueuedActions(), 0u);

    auto dir = ScratchDir();
    WriteText(dir / "src" / "a.txt", "a");
    fs::create_directories(dir / "dst");
    // A stray answer while a worker copies must not end the copy.
    FileOperate::CopyFolder({(dir / "src").string(), (dir / "dst").string(), Note("copied"), {}});
    Answer("failure");
    app->Frame();
    // The copy may finish before or after the frame above. Waiting here and stepping once more
    // covers both: the callback runs in one of the two frames, and the log holds a single line
    // either way.
    FileOperate::WaitForWorker();
    app->Frame();
    EXPECT_EQ(log, std::vector<std::string>{"copied"});
}

// The source decides the route. A path without "!/assets/" is copied by a worker, and so is a
// package whose source is not empty; an empty package source goes to the plug-in, as other tests
// show. The plug-in must therefore have no calls at the end.
TEST_F(FileService, PlainPathsCopyOnAWorker) {
    auto dir = ScratchDir();
    WriteText(dir / "tool.zip", "new");
    WriteText(dir / "cache" / "tool.zip", "old");
    FileOperate::CopyAsset({(dir / "tool.zip").string(), (dir / "cache" / "tool.zip").string(),
                            Note("copied"), Note("failed")});
    FileOperate::WaitForWorker();
    app->Frame();
    EXPECT_EQ(log, std::vector<std::string>{"copied"});
    EXPECT_EQ(ReadText(dir / "cache" / "tool.zip"), "new") << "a file copy overwrites";
    // Uses up the start entry of the finished copy. Otherwise the one frame given to the package
    // copy would go to that entry and its callback would come too late.
    app->Frame();
    FileOperate::CopyPackage({(dir / "tool.zip").string(), (dir / "copy.zip").string(),
                              Note("package copied"), Note("failed")});
    FileOperate::WaitForWorker();
    app->Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"copied", "package copied"}));
    EXPECT_TRUE(plugin->calls.empty());
}

// The filter looks at the end of a file's name and does not apply to folders: a.png.meta is left
// out, while a.meta.txt and the folder x.meta with its content arrive. The content of src lands
// directly in dst, with no src level in between.
TEST_F(FileService, FolderCopyLeavesOutMetaFilesAndSymlinksAndFailsWithoutADestination) {
    support::ExpectWarnings(1);
    auto dir = ScratchDir();
    auto outside = dir / "outside";
    WriteText(outside / "secret.txt", "secret");
    WriteText(dir / "src" / "a.png", "a");
    WriteText(dir / "src" / "a.png.meta", "meta");
    WriteText(dir / "src" / "a.meta.txt", "kept");
    WriteText(dir / "src" / "x.meta" / "inner.json", "inner");
    fs::create_directory_symlink(outside, dir / "src" / "linkdir");
    fs::create_symlink(outside / "secret.txt", dir / "src" / "link.txt");
    fs::create_directories(dir / "dst");
    FileOperate::CopyFolder(
        {(dir / "src").string(), (dir / "dst").string(), Note("copied"), Note("failed")});
    FileOperate::WaitForWorker();
    app->Frame();
    EXPECT_EQ(log, std::vector<std::string>{"copied"});
    EXPECT_EQ(Listing(dir / "dst"),
              (std::vector<std::string>{"a.meta.txt=kept", "a.png=a", "x.meta/",
                                        "x.meta/inner.json=inner"}));
    EXPECT_EQ(Listing(outside), std::vector<std::string>{"secret.txt=secret"});

    // Clears the start entry again, so that the single frame after the second copy shows its
    // callback.
    app->Frame();
    // The destination folder has to exist already. The service does not create it, and this
    // failure is the one warning expected above.
    FileOperate::CopyFolder(
        {(dir / "src").string(), (dir / "missing").string(), Note("copied"), Note("failed")});
    FileOperate::WaitForWorker();
    app->Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"copied", "failed"}));
}

TEST_F(FileService, DeletingATreeRemovesLinksNotWhatTheyPointAt) {
    auto dir = ScratchDir();
    auto outside = dir / "outside";
    WriteText(outside / "keep.txt", "keep");
    WriteText(dir / "proj" / "data" / "system.json", "{}");
    fs::create_directory_symlink(outside, dir / "proj" / "data" / "linkdir");
    fs::create_symlink(outside / "keep.txt", dir / "proj" / "link.txt");
    FileOperate::DeleteFolder({(dir / "proj").string(), "", Note("deleted"), Note("failed")});
    FileOperate::WaitForWorker();
    app->Frame();
    EXPECT_EQ(log, std::vector<std::string>{"deleted"});
    // symlink_status looks at the entry itself, so even a link left under this name would count as
    // still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "proj")));
    EXPECT_EQ(Listing(outside), std::vector<std::string>{"keep.txt=keep"});

    // A missing path is a success; so is a single file.
    EXPECT_TRUE(FileOperate::DeleteDirectory((dir / "nothing").string()));
    WriteText(dir / "single.txt", "x");
    EXPECT_TRUE(FileOperate::DeleteDirectory((dir / "single.txt").string()));
    EXPECT_FALSE(fs::exists(dir / "single.txt"));
}

// The immutable flag makes the deletion fail part of the way down. Only the locked file is checked
// afterwards; whether a.txt is already gone by then is left open.
TEST_F(FileService, AFailedDeletionRunsItsFailureAction) {
    support::ExpectWarnings(1);
    auto dir = ScratchDir();
    WriteText(dir / "proj" / "locked" / "f.txt", "x");
    WriteText(dir / "proj" / "a.txt", "a");
    const std::string locked = (dir / "proj" / "locked").string();
    // Setting the flag takes privileges and a file system that knows it. A non-zero result means
    // the failure cannot be staged here, so the test is skipped.
    if (std::system(("chattr +i '" + locked + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot make a folder undeletable here";
    FileOperate::DeleteFolder(
        {(dir / "proj").string(), "", Note("deleted"), Note("delete failed")});
    FileOperate::WaitForWorker();
    app->Frame();
    // Lifted before the checks, because a folder still carrying the flag could not be removed by
    // any later clean-up.
    std::system(("chattr -i '" + locked + "'").c_str());
    EXPECT_EQ(log, std::vector<std::string>{"delete failed"});
    EXPECT_TRUE(fs::exists(dir / "proj" / "locked" / "f.txt"));
}

// One slash is dropped, not all: "/data/system.json" is asked for as "data/system.json", but
// "//data/x.json" as "/data/x.json". An empty asset comes back as no value, just like a missing
// one, so callers cannot tell the two apart.
TEST_F(FileService, ReadingAnAssetDropsOneLeadingSlashAndGivesNothingForEmpty) {
    plugin->assets["data/system.json"] = {'{', '}'};
    plugin->assets["/data/x.json"] = {'x'};
    plugin->assets["empty.txt"] = {};
    auto bytes = FileOperate::ReadAssetsFileByte("/data/system.json");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 2u);
    EXPECT_TRUE(FileOperate::ReadAssetsFileByte("//data/x.json"));
    EXPECT_FALSE(FileOperate::ReadAssetsFileByte("empty.txt"));
    EXPECT_FALSE(FileOperate::ReadAssetsFileByte("/missing"));
    EXPECT_EQ(plugin->calls, (std::vector<std::string>{"read data/system.json", "read /data/x.json",
                                                       "read empty.txt", "read missing"}));
}

// Needs no fixture, since the listing uses neither frames nor the plug-in. The extension is
// lower-cased for the comparison only, so a.PNG matches ".png" and keeps its spelling. Files in
// sub are not listed, and without a filter the three files at the top all count.
TEST(FileOperateNames, FileNameListFiltersByLowerCasedExtension) {
    auto dir = ScratchDir();
    WriteText(dir / "a.PNG", "");
    WriteText(dir / "b.jpg", "");
    WriteText(dir / "c.txt", "");
    WriteText(dir / "sub" / "d.png", "");
    auto names = FileOperate::GetFileNameList(dir.string(), {".png", ".jpg"});
    ASSERT_TRUE(names);
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::sort(names->begin(), names->end());
    EXPECT_EQ(*names, (std::vector<std::string>{"a.PNG", "b.jpg"}));
    EXPECT_EQ(FileOperate::GetFileNameList(dir.string())->size(), 3u);
    // A missing folder gives no value, which is different from an empty list.
    EXPECT_FALSE(FileOperate::GetFileNameList((dir / "none").string()));
}

}  // namespace
