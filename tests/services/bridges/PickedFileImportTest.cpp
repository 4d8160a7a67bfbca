/*
 * Follows picked files from the chooser to the target folder. The import half copies on a worker
 * thread, then adds entries to a shared list and calls back on a later frame. The bridge half
 * sends a request to the desktop gallery plug-in, whose answer comes back over the bus a frame
 * later and goes to the callbacks set beforehand. Both halves need a running app and scene, so the
 * tests step frames by hand and wait for workers before they look at results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/App.h"
#include "engine/Scene.h"
#include "engine/android/PluginBus.h"
#include "services/bridges/FileOperate.h"
#include "services/bridges/GetGallery.h"
#include "services/bridges/SelectFile.h"
#include "services/bridges/desktop/DesktopGalleryPlugin.h"
#include "support/ExpectedWarnings.h"
#include "support/ZipTestSupport.h"

namespace {

using engine::App;
using engine::Scene;
using engine::android::PluginBus;
using namespace testsupport;
using Strings = std::vector<std::string>;

// Keeps the picked files and the import target in separate folders. The target is not created
// here, so a test can see whether an import made it.
class PickedFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        FileOperate::ResetForTests();
        DesktopGalleryPlugin::ResetForTests();
        PluginBus::Clear();
        app = std::make_unique<App>();
        app->GetClock().SetFixedFrameTime(1.0 / 60);
        scene = std::make_unique<Scene>();
        dir = ScratchDir();
        picked = dir / "picked";
        target = dir / "Image";
    }
    void TearDown() override {
        // Waits first, because a worker could still queue its result while the app and the service
        // are being taken down.
        SelectFile::WaitForWorkers();
        scene.reset();
        app.reset();
        FileOperate::ResetForTests();
        DesktopGalleryPlugin::ResetForTests();
        PluginBus::Clear();
    }
    // Writes the file anew at each call, so the same name can be picked again with different
    // content.
    std::string Pick(const std::string& name, const std::string& text = "x") {
        WriteText(picked / name, text);
        return (picked / name).string();
    }
    // Runs the import to its end and answers the names it appended.
    Strings Import(const Strings& paths, std::shared_ptr<SelectFile::List> list = {}) {
        if (!list) list = std::make_shared<SelectFile::List>();
        bool done = false;
        // The target is passed with its trailing slash, unlike in the listing call further down.
        SelectFile::AddPath(paths, target.string() + "/", list, [&] { done = true; });
        EXPECT_FALSE(done) << "the callback runs on a later frame";
        SelectFile::WaitForWorkers();
        // Five frames are an upper bound that keeps a lost callback from hanging the test; the
        // check after the loop reports it instead.
        for (int i = 0; i < 5 && !done; ++i) app->Step(1);
        EXPECT_TRUE(done);
        Strings names;
        for (const auto& e : *list) names.push_back(e.file);
        return names;
    }
    // Sorted by byte value, so names with a capital letter come before those in lower case.
    Strings Listed(const Strings& ext) {
        Strings names;
        for (const auto& e : SelectFile::GetFileNameList(target.string(), ext))
            names.push_back(e.file);
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<App> app;
    std::unique_ptr<Scene> scene;
    fs::path dir, picked, target;
};

// With a.png taken, the first import becomes a_k.png. The next finds both names taken and gets
// a_k_k.png. The suffix goes before the extension and is added once for each name already in use.
TEST_F(PickedFiles, ATakenNameGetsKUntilItIsFreeAndNothingIsOverwritten) {
    WriteText(target / "a.png", "old");
    EXPECT_EQ(Import({Pick("a.png", "first"), Pick("b.png")}), (Strings{"a_k.png", "b.png"}));
    EXPECT_EQ(ReadText(target / "a.png"), "old");
    EXPECT_EQ(ReadText(target / "a_k.png"), "first");
    EXPECT_EQ(Import({Pick("a.png", "third")}), Strings{"a_k_k.png"});
    EXPECT_EQ(ReadText(target / "a_k_k.png"), "third");
}

TEST_F(PickedFiles, NamesKeepTheirCaseAndTheirCommasAndEmptyPartsAreSkipped) {
    const std::string upper = Pick("Hero.PNG");
    const std::string plain = Pick("README");
    const std::string comma = Pick("tree,big.png");
    EXPECT_EQ(Import({upper, "", plain, comma}), (Strings{"Hero.PNG", "README", "tree,big.png"}));
    // The text form: a leading, doubled and trailing "," give empty parts.
    auto list = std::make_shared<SelectFile::List>();
    bool done = false;
    // The text splits into five parts, three of them empty, which leaves two files.
    SelectFile::AddPath("," + Pick("c.png") + ",," + Pick("d.png") + ",", target.string() + "/",
                        list, [&] { done = true; });
    SelectFile::WaitForWorkers();
    for (int i = 0; i < 5 && !done; ++i) app->Step(1);
    // Fatal, because the lines below index the list.
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].file, "c.png");
    EXPECT_EQ((*list)[1].file, "d.png");
    EXPECT_FALSE((*list)[0].trash);
    // An upper-case extension is listed for its lower-case form; other kinds are not.
    EXPECT_EQ(Listed({".png"}), (Strings{"Hero.PNG", "c.png", "d.png", "tree,big.png"}));
    EXPECT_TRUE(Listed({".mp3"}).empty());
}

// Each of the three failing imports gives one warning. In the first, a.png is copied, the missing
// file ends the run and b.png is not tried.
TEST_F(PickedFiles, TheFirstFailureEndsTheImportKeepingEarlierCopies) {
    support::ExpectWarnings(3);
    const std::string a = Pick("a.png");
    EXPECT_EQ(Import({a, (picked / "missing.png").string(), Pick("b.png")}), Strings{"a.png"});
    EXPECT_FALSE(fs::exists(target / "b.png"));
    // Names that would leave the folder are refused the same way.
    for (const std::string& bad : {std::string(picked.string() + "/"), std::string("..")}) {
        auto list = std::make_shared<SelectFile::List>();
        EXPECT_TRUE(Import({bad, Pick("c.png")}, list).empty()) << bad;
    }
    EXPECT_EQ(Listed({".png"}), Strings{"a.png"});
}

TEST_F(PickedFiles, NothingPickedStillCallsBackAndAGoneListIsLeftAlone) {
    // Import itself checks that the callback ran. The target folder is still missing afterwards,
    // so an empty import does not touch the disk there.
    EXPECT_TRUE(Import({}).empty());
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(SelectFile::GetFileNameList((dir / "none").string(), {".png"}).empty());
    auto list = std::make_shared<SelectFile::List>();
    bool done = false;
    SelectFile::AddPath(Strings{Pick("a.png")}, target.string() + "/", list, [&] { done = true; });
    list.reset();  // the picker closed meanwhile
    SelectFile::WaitForWorkers();
    for (int i = 0; i < 5 && !done; ++i) app->Step(1);
    EXPECT_TRUE(done);
    // The copy and the callback do not depend on the list: the file arrives even though nobody is
    // left to show it.
    EXPECT_TRUE(fs::exists(target / "a.png"));
}

class PickerBridge : public PickedFiles {
  protected:
    void SetUp() override {
        // The base goes first, so the bridge is fetched only after the reset and with an app and a
        // scene in place.
        PickedFiles::SetUp();
        bridge = GetGallery::Inst();
        ASSERT_NE(bridge, nullptr);
    }
    // Steps frames until the log holds n lines; the image load reads on a thread.
    void StepUntil(const Strings& log, std::size_t n) {
        // Gives up after 5000 rounds of at least a millisecond, about five seconds, without
        // failing by itself. The caller's check of the log then reports what is missing. The log
        // is taken by reference because callbacks extend it during the steps.
        for (int i = 0; i < 5000 && log.size() < n; ++i) {
            app->Step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    GetGallery* bridge = nullptr;
};

TEST_F(PickerBridge, EveryKindAsksTheChooserForItsExtensions) {
    struct Case {
        std::function<void()> open;
        Strings extensions;
        bool multiple;
    };
    const std::vector<Case> cases = {
        {[] { GetGallery::Gallery(false); }, {".png", ".jpg", ".jpeg"}, false},
        {[] { GetGallery::Gallery(true); }, {".png", ".jpg", ".jpeg"}, true},
        {[] { GetGallery::Audio(false); }, {".mp3", ".wav", ".ogg"}, false},
        {[] { GetGallery::Audio(true); }, {".mp3", ".wav", ".ogg"}, true},
        {[] { GetGallery::Application(); }, {".apk", ".zip"}, false},
        {[] { GetGallery::File("audio/*"); }, {".mp3", ".wav", ".ogg"}, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        DesktopGalleryPlugin::Request asked;
        DesktopGalleryPlugin::Answer answer;
        // The chooser stores its answer function instead of calling it, as a dialog left open
        // would. This lets the test check the request first and answer when it likes.
        DesktopGalleryPlugin::SetChooser(
            [&](const DesktopGalleryPlugin::Request& r, DesktopGalleryPlugin::Answer a) {
                asked = r;
                answer = std::move(a);
            });
        // The placeholder tells a callback that has not run from one that ran with an empty list.
        Strings got{"unset"};
        GetGallery::SetCall(GetGallery::ListCall([&](const Strings& p) { got = p; }));
        cases[i].open();
        EXPECT_EQ(asked.extensions, cases[i].extensions) << i;
        EXPECT_EQ(asked.multiple, cases[i].multiple) << i;
        ASSERT_TRUE(answer) << i;
        // The second name holds a comma and must still arrive as one entry, so the list form is
        // not joined and split on the way.
        answer({"/x/one.png", "/x/a,b.png"});
        EXPECT_EQ(got, Strings{"unset"}) << "the answer travels the bus to a later frame";
        app->Step(1);
        EXPECT_EQ(got, (Strings{"/x/one.png", "/x/a,b.png"})) << i;
    }
}

// Round one takes a photo while a chooser is registered that fails the test when opened. Round two
// removes the chooser and opens the gallery, which gives the one warning. In both the callback
// receives an empty list, so a caller waiting for an answer is not left hanging.
TEST_F(PickerBridge, TheCameraAndAMissingChooserAnswerNothingPickedAFrameLater) {
    support::ExpectWarnings(1);  // no chooser registered
    DesktopGalleryPlugin::SetChooser(
        [](const DesktopGalleryPlugin::Request&, DesktopGalleryPlugin::Answer) {
            ADD_FAILURE() << "the camera never opens the chooser";
        });
    for (bool chooser : {true, false}) {
        if (!chooser) DesktopGalleryPlugin::ResetForTests();
        Strings got{"unset"};
        GetGallery::SetCall(GetGallery::ListCall([&](const Strings& p) { got = p; }));
        chooser ? GetGallery::TakePhoto() : GetGallery::Gallery(true);
        EXPECT_EQ(got, Strings{"unset"});
        app->Step(1);
        EXPECT_TRUE(got.empty()) << chooser;
    }
}

TEST_F(PickerBridge, TheTextCallbackRunsFirstOnceAndRefusesNamesWithACommaOut) {
    support::ExpectWarnings(1);  // the name holding ","
    Strings log;
    auto text = [&](const std::string& t) { log.push_back("text " + t); };
    // Two kinds of callback are set side by side, and the second does not replace the first: one
    // answer serves both.
    GetGallery::SetCall(GetGallery::TextCall(text));
    GetGallery::SetCall(GetGallery::ImageCall([&](std::shared_ptr<engine::WebRequest> r) {
        log.push_back(r ? "image " + std::to_string(r->Response().body.size()) : "image none");
    }));
    const std::string img = Pick("p.png", "12345");
    // Queued ahead of the request, so no chooser is needed. The name with the comma is left out of
    // the text, which would otherwise read as two files.
    DesktopGalleryPlugin::QueueAnswer({img, "/x/a,b.png"});
    GetGallery::Gallery(false);
    app->Step(1);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "text " + img);
    // The text arrives with the answer, the image only after its load. The 5 in the log is the
    // size of the file content "12345".
    StepUntil(log, 2);
    EXPECT_EQ(log, (Strings{"text " + img, "image 5"}));
    // Both callbacks served their answer: a second one finds neither.
    GetGallery::TakePhoto();  // no camera: nothing picked
    app->Step(2);
    EXPECT_EQ(log.size(), 2u);
    // The plug-in's text form splits like the import does.
    GetGallery::SetCall(
        GetGallery::ListCall([&](const Strings& p) { log.push_back(std::to_string(p.size())); }));
    auto image = [&](std::shared_ptr<engine::WebRequest> r) {
        log.push_back(r ? "image " + std::to_string(r->Response().body.size()) : "image none");
    };
    GetGallery::SetCall(GetGallery::ImageCall(image));
    // Called directly instead of over the bus, so the list callback has run by the time this
    // returns. Of the five parts, three are empty and two are counted.
    bridge->GetGalleryReceive(",/a.png,,/b.png,");
    EXPECT_EQ(log.back(), "2");
    // A new answer while that load runs abandons it: only the new one calls back.
    GetGallery::SetCall(GetGallery::ImageCall(image));
    bridge->GetGalleryReceive(img);
    StepUntil(log, 4);
    // The extra frames give the abandoned load time to report, which would show as a fifth line.
    // The list callback has been used up as well, or a "1" for the single new path would appear.
    app->Step(3);
    EXPECT_EQ(log, (Strings{"text " + img, "image 5", "2", "image 5"}));
    // Nothing picked: the image callback gets null at once.
    GetGallery::SetCall(GetGallery::ImageCall(image));
    bridge->GetGalleryReceive("");
    EXPECT_EQ(log.back(), "image none");
}

}  // namespace
