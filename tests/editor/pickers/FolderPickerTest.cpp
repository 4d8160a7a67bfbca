// The picture and sound pickers: listing, preselection, results, trash mode,
// import, the held-row preview and the paint button.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "editor/map/MapCreateUIController.h"
#include "editor/pickers/PickerBase.h"
#include "editor/pickers/PickerTestSupport.h"
#include "editor/pickers/SelectAudioUIController.h"
#include "editor/pickers/SelectImgUIController.h"
#include "engine/AudioDevice.h"
#include "engine/AudioTestSupport.h"
#include "frame/UIRoot.h"
#include "frame/views/widgets/UI_textBGLBtn.h"
#include "services/audio/MusicManager.h"
#include "services/bridges/GetGallery.h"
#include "support/ExpectedWarnings.h"
#include "support/ScratchFiles.h"
#include "ui/Loader.h"

namespace {

using namespace pickertest;
using testsupport::ReadText;

// The tests drive a picker the way a finger does and read three places: its rows, its view and
// what reached the result callback. Open resets the record and stores the picker in picker_, which
// the row helpers below work on. Tests whose picker is created by other code assign picker_
// themselves before calling those helpers, and then calls_ and got_ record nothing.
class FolderPickerTest : public PickerTest {
  protected:
    // The seams are static and outlive a test. The paint test puts in a lambda that refers to its
    // own locals, so the defaults must be back before another test runs.
    void TearDown() override {
        PickerBase::Seams() = PickerBase::DefaultSeams();
        PickerTest::TearDown();
    }
    template <class T>
    T* Open(const std::string& folder, const std::string& select) {
        calls_ = 0;
        got_.reset();
        // The callback clears got_ before looking at the data, so a result without a string leaves
        // it unset even when an earlier call had stored a name. It also counts every call, which
        // lets a test tell a cancel from no answer at all.
        auto* picker = BaseController::CreateK<T>(SelectFile::Info{folder, select},
                                                  [this](const ScreenData& d) {
                                                      ++calls_;
                                                      got_.reset();
                                                      if (d.Holds<std::string>())
                                                          got_ = *d.Get<std::string>();
                                                  });
        host_->AddChild(picker);
        app_.Step(4);
        picker_ = picker;
        return picker;
    }
    // Names come from the picker's row data and not from list widgets, so rows scrolled out of
    // view are included. The none row appears as an empty string.
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (const auto& row : picker_->Rows()) out.push_back(row.file);
        return out;
    }
    // A missing name fails the test without stopping it, and the result is then one past the last
    // row, so the caller goes on with an index that matches no row.
    int RowOf(const std::string& file) const {
        const auto files = Files();
        auto it = std::find(files.begin(), files.end(), file);
        if (it == files.end()) ADD_FAILURE() << file << " is not listed";
        return int(it - files.begin());
    }
    ui::List* List() const { return picker_->View()->m_imageList; }
    int Selected() const { return List()->SelectedIndex(); }
    void TapFile(const std::string& file) { TapRow(List(), RowOf(file)); }
    // The page shows how a row is drawn: 0 outside trash mode, 1 in trash mode without a mark, 2
    // with a mark. A row of another type gives -1, which equals none of them.
    int MarkPageOf(const std::string& file) {
        auto* row = dynamic_cast<EventEditor::UI_SelectImgItem*>(RowAt(List(), RowOf(file)));
        EXPECT_NE(row, nullptr);
        return row ? row->m_c1->SelectedIndex() : -1;
    }
    // Only pointers are compared and picker_ is never dereferenced, so asking is fine after the
    // picker has closed.
    bool IsOpen() const {
        for (UState* child : host_->children())
            if (child == picker_) return true;
        return false;
    }
    // A finger held on a file's row for `frames` frames of 0.05 s.
    void Hold(const std::string& file, int frames) {
        ui::Object* row = RowAt(List(), RowOf(file));
        // This leaves Hold alone, not the calling test, which goes on with the old held_ position.
        ASSERT_NE(row, nullptr);
        // The centre is kept in global coordinates because Lift has to release at the same point,
        // and by then the row may have been scrolled, rebuilt or closed.
        held_ = row->LocalToGlobal({row->Width() / 2, row->Height() / 2});
        input_.TouchDown(1, held_.x, held_.y);
        app_.Step(frames);
    }
    void Lift() {
        input_.TouchUp(1, held_.x, held_.y);
        app_.Step(1);
    }
    ui::Loader* Preview() const { return picker_->View()->m_imgLoader; }
    // The wait overlay's text, "" when none shows.
    static std::string WaitText() {
        // Without a popup layer the loop body never runs and the result is the empty text, the
        // same as with no overlay.
        ui::Component* layer = UIRoot::PopupRoot();
        for (int i = 0; layer && i < layer->NumChildren(); ++i)
            if (auto* wait = dynamic_cast<EventEditor::UI_WaitPopup*>(layer->GetChildAt(i)))
                return wait->m_title ? wait->m_title->Text() : std::string();
        return {};
    }
    // Frames until `done` holds: sounds load on the download service's threads.
    template <class Pred>
    bool Pump(Pred done) {
        // The sleep gives the loading threads real time, which stepping frames alone would not. A
        // condition that never holds ends after 500 rounds, at least one second of sleeping, and
        // the last check then returns false.
        for (int i = 0; i < 500 && !done(); ++i) {
            app_.Step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // Not owned: the host or a dialog holds the picker, so the pointer goes stale once it closes.
    FolderPicker* picker_ = nullptr;
    int calls_ = 0;
    // Three outcomes are kept apart: unset for no string, "" for the none row, and a file name for
    // a picked file.
    std::optional<std::string> got_;
    ui::Vec2 held_;
};

// Upper-case extensions count, as A.PNG and n.WAV show, while c.jpeg, d.gif and p.flac belong to
// neither picker. The picture in the subfolder must stay out too, so the listing does not descend.
TEST_F(FolderPickerTest, EachTwinListsItsOwnExtensionsUnsortedUnderANoneRow) {
    const std::string dir = Folder("mixed");
    for (const char* name :
         {"A.PNG", "b.jpg", "c.jpeg", "d.gif", "m.mp3", "n.WAV", "o.ogg", "p.flac"})
        WriteBytes(dir + name);
    WriteBytes(dir + "sub/e.png");
    struct Case {
        bool image;
        std::vector<std::string> expected;
    };
    for (const Case& c :
         {Case{true, {"A.PNG", "b.jpg"}}, Case{false, {"m.mp3", "n.WAV", "o.ogg"}}}) {
        SCOPED_TRACE(c.image ? "pictures" : "sounds");
        if (c.image)
            Open<SelectImgUIController>(dir, "");
        else
            Open<SelectAudioUIController>(dir, "");
        auto files = Files();
        ASSERT_FALSE(files.empty());
        EXPECT_EQ(files.front(), "") << "the none row comes first";
        // The order of the files after the none row is left open, so they are sorted here before
        // comparing. Upper case sorts before lower case, which is why A.PNG leads the expected
        // list.
        std::vector<std::string> rest(files.begin() + 1, files.end());
        std::sort(rest.begin(), rest.end());
        EXPECT_EQ(rest, c.expected);
        EXPECT_EQ(List()->NumItems(), int(files.size()));
        Click(picker_->View()->m_top->m_back_btn);
    }
}

TEST_F(FolderPickerTest, PreselectionMatchesTheExactNameOnly) {
    const std::string dir = Folder("pre");
    for (const char* name : {"A.png", "b.jpg", "c.png"}) WriteBytes(dir + name);
    struct Case {
        const char* select;
        const char* expected;
    };
    // The last four entries differ from a real file by case, by a trailing space or by not
    // existing. Each must land on the none row, row 0, and not leave the list without a selection.
    const Case cases[] = {
        {"b.jpg", "b.jpg"}, {"c.png", "c.png"}, {"", ""},         {"无", ""},
        {"a.png", ""},      {"B.JPG", ""},      {"gone.png", ""}, {"A.png ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        Open<SelectImgUIController>(dir, c.select);
        EXPECT_EQ(Selected(), RowOf(c.expected));
        Click(picker_->View()->m_top->m_back_btn);
    }
}

TEST_F(FolderPickerTest, ConfirmHandsBackTheNameOrNoneAndBackHandsBackNothing) {
    const std::string dir = Folder("results");
    WriteBytes(dir + "hero.png");
    Open<SelectImgUIController>(dir, "");
    TapFile("hero.png");
    Click(picker_->View()->m_top->m_com_btn);
    EXPECT_EQ(calls_, 1);
    EXPECT_EQ(got_, "hero.png");

    Open<SelectImgUIController>(dir, "hero.png");
    TapFile("");
    Click(picker_->View()->m_top->m_com_btn);
    EXPECT_EQ(got_, "") << "the none row is an empty name, not a cancel";

    Open<SelectImgUIController>(dir, "hero.png");
    Click(picker_->View()->m_top->m_back_btn);
    // Open set the count back to zero, so this 1 comes from the back button: a cancel does run the
    // callback, only without a string.
    EXPECT_EQ(calls_, 1);
    EXPECT_FALSE(got_);

    // An empty folder still offers the none row.
    Open<SelectAudioUIController>(Folder("empty"), "x.mp3");
    // The wanted x.mp3 does not exist, so the none row is already selected and confirming needs no
    // tap.
    Click(picker_->View()->m_top->m_com_btn);
    EXPECT_EQ(got_, "");
}

TEST_F(FolderPickerTest, ConfirmWithoutARowSaysWhatIsMissingAndStays) {
    const std::string dir = Folder("norow");
    struct Case {
        bool image;
        std::string toast;
    };
    for (const Case& c :
         {Case{true, EventConst::PleaseSelectImage}, Case{false, EventConst::PleaseChoiceAudio}}) {
        if (c.image)
            Open<SelectImgUIController>(dir, "");
        else
            Open<SelectAudioUIController>(dir, "");
        // Cleared after opening, so that the comparison below sees only what confirming reports.
        toasts_.clear();
        // A picker opens with at least the none row selected, even on an empty folder, so the
        // missing selection has to be forced.
        List()->ClearSelection();
        Click(picker_->View()->m_top->m_com_btn);
        EXPECT_EQ(toasts_, std::vector<std::string>{c.toast});
        EXPECT_EQ(calls_, 0);
        EXPECT_TRUE(IsOpen());
        Click(picker_->View()->m_top->m_back_btn);
    }
}

TEST_F(FolderPickerTest, TrashModeAsksForTheMarkedFilesAndKeepsMarksWhenCancelled) {
    const std::string dir = Folder("trash");
    for (const char* name : {"a.png", "b.png", "c.png", "keep.png"}) WriteBytes(dir + name);
    Open<SelectImgUIController>(dir, "keep.png");
    auto* top = picker_->View()->m_top;
    Click(top->m_trash_btn);
    ASSERT_TRUE(picker_->InTrash());
    EXPECT_FALSE(top->m_trash_btn->Visible());
    EXPECT_TRUE(picker_->View()->m_importBtn->Grayed());
    EXPECT_TRUE(picker_->View()->m_CreateBtn->Grayed());
    EXPECT_EQ(MarkPageOf("a.png"), 1);
    // Four rows are marked, the none row among them, yet the question below must speak of three
    // files.
    for (const char* name : {"a.png", "b.png", "c.png", ""}) TapFile(name);
    EXPECT_EQ(MarkPageOf("a.png"), 2);

    Click(top->m_com_btn);
    NormalDialogUIController* question = OpenQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->view->m_title->Text(), "3" + EventConst::FileWillDele)
        << "the none row never counts";
    Answer(false);
    EXPECT_TRUE(picker_->InTrash()) << "cancelling keeps trash mode";
    // The flags are read from the row data, which shows that the none row does take a mark even
    // though it is left out of the count.
    for (const char* name : {"a.png", "b.png", "c.png", ""})
        EXPECT_TRUE(picker_->Rows()[std::size_t(RowOf(name))].trash) << name;

    // Back has two meanings: in trash mode it only returns to the normal list, and a further press
    // would close the picker. The marks stay in the rows but are no longer drawn, hence page 0
    // below.
    Click(top->m_back_btn);
    EXPECT_FALSE(picker_->InTrash());
    EXPECT_TRUE(IsOpen()) << "back in trash mode only leaves the mode";
    EXPECT_EQ(MarkPageOf("a.png"), 0);
    Click(top->m_trash_btn);
    EXPECT_EQ(MarkPageOf("b.png"), 2) << "the marks show again";
    EXPECT_EQ(MarkPageOf("keep.png"), 1);

    // No row is tapped again before this. The marks that survived both the cancelled question and
    // leaving the mode decide what is deleted.
    Click(top->m_com_btn);
    Answer(true);
    EXPECT_FALSE(picker_->InTrash());
    EXPECT_EQ(Files(), (std::vector<std::string>{"", "keep.png"}));
    for (const char* name : {"a.png", "b.png", "c.png"}) EXPECT_FALSE(fs::exists(dir + name));
    EXPECT_TRUE(fs::exists(dir + "keep.png"));
    EXPECT_EQ(List()->NumItems(), 2);
    EXPECT_EQ(calls_, 0) << "nothing is handed back";
}

// One row is marked but it stands for no file, so the count is zero. Confirming then just leaves
// the mode, with no question and nothing deleted.
TEST_F(FolderPickerTest, TrashModeWithOnlyTheNoneRowMarkedLeavesWithoutAsking) {
    const std::string dir = Folder("trash-none");
    WriteBytes(dir + "a.png");
    Open<SelectImgUIController>(dir, "");
    Click(picker_->View()->m_top->m_trash_btn);
    TapFile("");
    Click(picker_->View()->m_top->m_com_btn);
    EXPECT_EQ(OpenQuestion(), nullptr);
    EXPECT_FALSE(picker_->InTrash());
    EXPECT_TRUE(fs::exists(dir + "a.png"));
    EXPECT_EQ(Files().size(), 2u);
}

TEST_F(FolderPickerTest, ImportRenamesWhileTheNameIsTakenAndAppendsInAnswerOrder) {
    const std::string dir = Folder("import");
    WriteBytes(dir + "a.png");
    // With a.png and a_k.png both taken, the incoming a.png gets the suffix twice: a.png, then
    // a_k.png, then a_k_k.png, the first free name.
    WriteBytes(dir + "a_k.png");
    const std::string outside = Folder("device");
    WriteBytes(outside + "a.png", "new");
    WriteBytes(outside + "z.png", "zed");
    Open<SelectImgUIController>(dir, "");
    // The device's chooser is asked for several pictures; its answer is
    // handed to the bridge here, between frames, so the copy cannot have
    // ended yet when the overlay is looked at.
    std::vector<DesktopGalleryPlugin::Request> asked;
    // This chooser only notes the request and drops the answer function, so no import starts until
    // the test hands over the paths itself.
    DesktopGalleryPlugin::SetChooser([&](const DesktopGalleryPlugin::Request& r,
                                         DesktopGalleryPlugin::Answer) { asked.push_back(r); });
    Click(picker_->View()->m_importBtn);
    app_.Step(1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].multiple);
    EXPECT_EQ(asked[0].extensions, DesktopGalleryPlugin::ExtensionsFor("image/*"));
    // No frame may run between this call and the overlay checks. The end of an import reaches the
    // main thread through a frame, so a step here could take the overlay down before it is looked
    // at.
    GetGallery::Inst()->GetGalleryReceiveList({outside + "a.png", outside + "z.png"});
    EXPECT_TRUE(DialogManager::isWait()) << "the wait overlay shows while copying";
    EXPECT_EQ(WaitText(), EventConst::PleaseWait);
    FinishImport();
    EXPECT_FALSE(DialogManager::isWait());
    const auto files = Files();
    ASSERT_GE(files.size(), 2u);
    // Just the last two rows are compared, since the order of the files that were there before is
    // not fixed. Imported rows go to the end in the order of the answer.
    EXPECT_EQ(std::vector<std::string>(files.end() - 2, files.end()),
              (std::vector<std::string>{"a_k_k.png", "z.png"}));
    EXPECT_EQ(ReadText(dir + "a_k_k.png"), "new");
    EXPECT_EQ(ReadText(dir + "a.png"), "x") << "an existing file is never replaced";
    EXPECT_EQ(List()->NumItems(), int(files.size()));

    // Nothing picked: the overlay goes and the rows stay.
    Click(picker_->View()->m_importBtn);
    app_.Step(1);
    GetGallery::Inst()->GetGalleryReceiveList({});
    FinishImport();
    EXPECT_FALSE(DialogManager::isWait());
    EXPECT_EQ(Files(), files);
}

TEST_F(FolderPickerTest, AnImportEndingAfterThePickerClosedOnlyTakesTheOverlayDown) {
    const std::string dir = Folder("late");
    const std::string outside = Folder("device-late");
    WriteBytes(outside + "late.png");
    Open<SelectImgUIController>(dir, "");
    // The answer is queued before the press, so the import runs without the test stepping in. The
    // picker is closed before the completion is waited for, and picker_ must not be used after
    // that.
    DesktopGalleryPlugin::QueueAnswer({outside + "late.png"});
    Click(picker_->View()->m_importBtn);
    app_.Step(2);
    Click(picker_->View()->m_top->m_back_btn);
    FinishImport();
    EXPECT_FALSE(DialogManager::isWait());
    EXPECT_TRUE(fs::exists(dir + "late.png")) << "the copy stays in the folder";
}

TEST_F(FolderPickerTest, AHeldRowShowsItsPictureAfterMoreThanSixTenthsOfASecond) {
    const std::string dir = Folder("hold");
    WritePng(dir + "pic.png");
    Open<SelectImgUIController>(dir, "");
    // The limit of 0.6 s lies between the two holds: 10 frames of 0.05 s stay under it, 14 frames
    // pass it.
    Hold("pic.png", 10);  // 0.5 s
    Lift();
    EXPECT_EQ(Preview()->ScaleX(), 0.f) << "a short touch shows nothing";
    EXPECT_TRUE(Preview()->Url().empty());

    Hold("pic.png", 14);  // 0.7 s
    EXPECT_EQ(Preview()->Url(), "file:///" + dir + "pic.png");
    app_.Step(12);
    EXPECT_FLOAT_EQ(Preview()->ScaleX(), 1.f) << "grown in while the finger stays";
    Lift();
    app_.Step(12);
    EXPECT_FLOAT_EQ(Preview()->ScaleX(), 0.f) << "lifting shrinks it away";

    // Scrolling the list while holding cancels a pending preview.
    Hold("pic.png", 4);
    EXPECT_TRUE(picker_->PreviewPending());
    List()->DispatchEvent(ui::Events::kScroll);
    EXPECT_FALSE(picker_->PreviewPending());
    app_.Step(12);
    EXPECT_EQ(Preview()->ScaleX(), 0.f);
    Lift();

    // The none row previews nothing.
    Hold("", 14);
    EXPECT_FALSE(picker_->PreviewPending());
    Lift();
    EXPECT_EQ(Preview()->ScaleX(), 0.f);
}

TEST_F(FolderPickerTest, TheSoundPickerPlaysAHeldRowAndStopsWhenItLeaves) {
    ASSERT_TRUE(engine::AudioDevice::Open()) << engine::AudioDevice::LastError();
    const std::string dir = Folder("sounds");
    const auto wav = audiotest::Wav(2.0);
    WriteBytes(dir + "town.wav", std::string(wav.begin(), wav.end()));
    Open<SelectAudioUIController>(dir, "");
    EXPECT_FALSE(picker_->View()->m_CreateBtn->Visible()) << "no paint button";
    auto* import = picker_->View()->m_importBtn;
    // With the paint button hidden, the import button is centred alone. In a view 720 wide, a
    // button 200 wide would sit at x 260.
    EXPECT_FLOAT_EQ(import->X(), (picker_->View()->Width() - import->Width()) * 0.5f);

    MusicManager* music = MusicManager::Inst();
    ASSERT_NE(music, nullptr);
    Hold("town.wav", 14);
    // Starting needs Pump because the file loads on another thread. Stopping is checked right
    // after Lift, whose single frame has to be enough.
    EXPECT_TRUE(Pump([&] { return music->IsPlayingBackGround(); }));
    Lift();
    EXPECT_FALSE(music->IsPlayingBackGround());

    Hold("town.wav", 14);
    EXPECT_TRUE(Pump([&] { return music->IsPlayingBackGround(); }));
    // The finger is still down here, so it is closing the picker that must stop the sound, not a
    // release.
    Click(picker_->View()->m_top->m_back_btn);
    EXPECT_FALSE(music->IsPlayingBackGround()) << "leaving stops the preview";
    // The touch is ended at the stored point, as the row it began on has gone with the picker.
    input_.TouchUp(1, held_.x, held_.y);
    app_.Step(1);
    engine::AudioDevice::Close();
}

TEST_F(FolderPickerTest, AddUIShowsThePickOnTheButtonAndNoneAsTheNullText) {
    const std::string dir = Folder("bound");
    WriteBytes(dir + "song.ogg");
    auto button = std::make_shared<ui::Button>();
    button->SetText(EventConst::NullStr);
    host_->mview->AddChild(button);
    // AddUI ties a picker to a button: the button's text chooses the first selection and a
    // confirmed pick is written back to it. The picker is made inside, so picker_ is set by hand.
    picker_ = SelectAudioUIController::AddUI(button.get(), dir);
    app_.Step(4);
    EXPECT_EQ(Selected(), 0) << "a button showing the null text preselects the none row";
    TapFile("song.ogg");
    Click(picker_->View()->m_top->m_com_btn);
    EXPECT_EQ(button->Text(), "song.ogg");
    // The pointer form gives null when the type is wrong or the value is empty. Checking it first
    // keeps the value form on the next line from throwing.
    ASSERT_NE(std::any_cast<std::string>(&button->data), nullptr);
    EXPECT_EQ(std::any_cast<std::string>(button->data), "song.ogg");

    picker_ = SelectAudioUIController::AddUI(button.get(), dir);
    app_.Step(4);
    EXPECT_EQ(Selected(), RowOf("song.ogg"));
    Click(picker_->View()->m_top->m_back_btn);
    EXPECT_EQ(button->Text(), "song.ogg") << "a cancel changes nothing";

    picker_ = SelectAudioUIController::AddUI(button.get(), dir);
    app_.Step(4);
    TapFile("");
    Click(picker_->View()->m_top->m_com_btn);
    EXPECT_EQ(button->Text(), EventConst::NullStr);
    // Picking none empties the stored value altogether; it does not keep an empty string there.
    EXPECT_FALSE(button->data.has_value());
}

// A screen pushed over everything, as the tool centre is.
class CoverScreen : public BaseController {
  protected:
    // The view is an empty component, so all this screen brings to the test is being on top of the
    // stack.
    void OnInit() override {
        uiType = UIType::Normal;
        mview = std::make_shared<ui::Component>();
        BaseController::OnInit();
    }
};

TEST_F(FolderPickerTest, ThePaintButtonHandsBackNothingWhileCoveredThenTheFinalPick) {
    const std::string dir = Folder("paint");
    WriteBytes(dir + "art.png");
    CoverScreen* cover = nullptr;
    PickerBase::Seams().openToolCentre = [&] {
        cover = BaseController::CreateK<CoverScreen>();
        StateManager::Instance()->Push(cover);
    };
    Open<SelectImgUIController>(dir, "");
    TapFile("art.png");
    Click(picker_->View()->m_CreateBtn);
    app_.Step(3);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(calls_, 1) << "covered: the callback runs with nothing";
    EXPECT_FALSE(got_);
    StateManager::Instance()->Pop();
    app_.Step(4);
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(Selected(), RowOf("art.png")) << "the same rows and selection come back";
    Click(picker_->View()->m_top->m_com_btn);
    // The total is two: one call without a name when the picker was covered, and one from
    // confirming. A receiver therefore has to cope with an empty result that comes before the real
    // one.
    EXPECT_EQ(calls_, 2);
    EXPECT_EQ(got_, "art.png");
}

TEST_F(FolderPickerTest, TheMapPropertiesDialogPicksItsParallaxAndMusicHere) {
    // These seams are static as well, so the dialog starts from the defaults whatever ran before.
    MapCreateUIController::Seams() = MapCreateUIController::DefaultSeams();
    // The size matters: 40 by 20 gives the ratio of 2 that the dialog must show after the pick.
    WritePng(Config::ParallaxLibFolder() + "sky.png", 40, 20);
    WriteBytes(Config::AudioBGMLibFolder() + "theme.ogg");
    MapCreateUIController::Info info;
    info.model = std::make_shared<MapListItemModel>();
    info.model->MapID = 77;
    auto* dialog = BaseController::CreateK<MapCreateUIController>(std::move(info));
    StateManager::Instance()->Push(dialog);
    app_.Step(4);
    Click(dialog->View()->m_far);
    // The dialog adds the picker as its newest child, so the last one is taken, and the cast
    // checks that the right kind was opened.
    auto* image = dynamic_cast<SelectImgUIController*>(dialog->children().back());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Folder(), Config::ParallaxLibFolder());
    picker_ = image;
    TapFile("sky.png");
    Click(image->View()->m_top->m_com_btn);
    EXPECT_EQ(dialog->View()->m_far->apath(), "sky.png");
    EXPECT_FLOAT_EQ(dialog->Ratio(), 2.f);

    Click(dialog->View()->m_music);
    auto* sound = dynamic_cast<SelectAudioUIController*>(dialog->children().back());
    ASSERT_NE(sound, nullptr);
    // The row helpers must move on to the new picker, since the picture picker was closed by its
    // confirm.
    picker_ = sound;
    TapFile("theme.ogg");
    Click(sound->View()->m_top->m_com_btn);
    EXPECT_EQ(dialog->View()->m_music->apath(), "theme.ogg");
}

}  // namespace
