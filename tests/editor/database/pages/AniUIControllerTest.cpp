/*
 * Follows an animation record from the list page through its settings page and the frame editor,
 * and back into the saved file. All three work on one shared canvas, which holds a working copy of
 * the selected record. That copy returns to SingleData::animations when another row is chosen, and
 * closing the page brings it to the file. The preview figure belongs to the canvas and not to the
 * record. Open must run first, since the other helpers go through page_.
 */
#include "editor/database/pages/AniUIController.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/DatabaseStores.h"
#include "data/EventConst.h"
#include "editor/database/AniEditUIController.h"
#include "editor/database/DatabasePageTestSupport.h"
#include "editor/database/pages/AniPopUIController.h"
#include "support/ExpectedWarnings.h"

namespace {

using namespace editortest;

constexpr int kAnimationPage = 9;

// The animation page on the template project, whose one animation "Slash"
// has five frames of one cell on the sheet "Slash.png".
class AniPageTest : public DatabasePageTest {
  protected:
    AniUIController* Open() {
        page_ = dynamic_cast<AniUIController*>(OpenPage(kAnimationPage));
        return page_;
    }
    EffectManager& Canvas() { return *page_->effectmag; }
    // The settings page as the frame editor opens it: pushed with the canvas.
    AniPopUIController* OpenSettings() {
        auto* settings = BaseController::CreateK<AniPopUIController>(ScreenData(page_->effectmag));
        StateManager::Instance()->Push(settings);
        app_.Step(6);
        // Returns what is really on top, so a null result tells the test that the push did not
        // bring up the settings page.
        return CurrentAs<AniPopUIController>();
    }
    // Steps the app after the click, so that a page change is finished before the caller looks at
    // Current(). A refused confirm leaves the same page on top.
    void Confirm(AniPopUIController* settings) {
        Click(settings->view->m_top->m_com_btn);
        app_.Step(6);
    }
    static RecordList<AnimationModel> Saved() {
        auto store = Reread<AnimaDataServer>(Config::AnimationPath());
        return store.model ? store.model->animations : RecordList<AnimationModel>{};
    }
    // The raw text lets a test search for a value that the parsed model might silently drop.
    static std::string SavedText() {
        std::ifstream in(Config::AnimationPath());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    AniUIController* page_ = nullptr;
};

TEST_F(AniPageTest, TheCanvasShowsTheSelectedRecordAndItsEditsGoBackIntoTheList) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(page_->effectmag);
    EXPECT_EQ(Canvas().model().name, std::optional<std::string>("Slash"));
    EXPECT_EQ(Canvas().FrameIndex(), 0);
    EXPECT_EQ(page_->view->m_name->m_title->Text(), "Slash");

    // An edit made on the canvas (as the frame editor makes it) stays there
    // until another row is chosen.
    Canvas().SetFrameIndex(1);
    // Goes into frame 1, the one just chosen. The list's record still has one cell there, because
    // the canvas edits its own copy.
    Canvas().InsertSprite(4, EffectManager::ViewportToWorld(0.5f, 0.5f));
    EXPECT_EQ((*SingleData::animations)[0].frames[1].size(), 1u);
    Click(page_->view->m_addbtn);
    // Adding does not select the new record, so this tap is what makes the canvas hand its copy
    // back to record 0.
    TapRow(page_->view->m_list, 1);
    EXPECT_EQ((*SingleData::animations)[0].frames[1].size(), 2u);
    // A record read without frames gets one empty frame.
    EXPECT_EQ(Canvas().model().id, 1);
    EXPECT_EQ(Canvas().model().frames.size(), 1u);
    EXPECT_EQ(Canvas().FrameIndex(), 0);

    ClosePage();
    const auto saved = Saved();
    ASSERT_EQ(saved.size(), 2u);
    // The first value is the cell given to InsertSprite, and the middle of the viewport, 0.5 and
    // 0.5, became position 0, 0.
    EXPECT_EQ(saved[0].frames[1].back(), (std::vector<int>{4, 0, 0, 100, 100, 0}));
    EXPECT_EQ(saved[1].frames.size(), 1u);
}

TEST_F(AniPageTest, TheEditButtonOfAnAnimationWithoutASheetOpensTheSettings) {
    ASSERT_NE(Open(), nullptr);
    Click(page_->view->m_addbtn);
    TapRow(page_->view->m_list, 1);
    Click(page_->view->m_editBtn);
    app_.Step(6);
    auto* settings = CurrentAs<AniPopUIController>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->title(), std::optional<std::string>(EventConst::AnimationSet));
    EXPECT_EQ(settings->view->m_aniimg->Text(), EventConst::NullStr);
    EXPECT_EQ(settings->view->m_tarimg->Text(), EventConst::NullStr);
    EXPECT_FLOAT_EQ(settings->view->m_input->value, 1);

    // No sheet: refused, the page stays, the canvas is as it was.
    toasts_.clear();
    // Differs from the present count of one, so a refused confirm that still applied its fields
    // would show in the frames.
    settings->view->m_input->SetValue(4);
    Confirm(settings);
    EXPECT_EQ(toasts_, Names({"请选择图片"}));
    EXPECT_EQ(Current(), settings);
    EXPECT_EQ(Canvas().model().frames.size(), 1u);

    // Going back hands nothing over.
    Click(settings->view->m_top->m_back_btn);
    app_.Step(6);
    EXPECT_EQ(Current(), page_);
    EXPECT_EQ(Canvas().model().frames.size(), 1u);
    EXPECT_FALSE(Canvas().model().image);
}

TEST_F(AniPageTest, TheFrameCountOfTheSettingsTrimsOrPadsTheFramesWithinOneToAHundred) {
    struct Case {
        float shown;
        std::size_t frames;
    };
    // Covers trimming, padding and both ends of the range: 150 is held to 100 and 0 is raised to
    // 1. A fraction is cut and not rounded, so 5.9 gives 5.
    for (const Case c : {Case{3, 3}, Case{8, 8}, Case{150, 100}, Case{0, 1}, Case{5.9f, 5}}) {
        SCOPED_TRACE(c.shown);
        ASSERT_NE(Open(), nullptr);
        // Five frames are set in each round because the saved table still has the count of the
        // round before. Each cell starts with its frame number, so a kept frame can be told from a
        // shifted one.
        AnimationModel record = (*SingleData::animations)[0];
        record.frames = {{{0, 1, 1, 100, 100, 0}},
                         {{1, 2, 2, 100, 100, 0}},
                         {{2, 3, 3, 100, 100, 0}},
                         {{3, 4, 4, 100, 100, 0}},
                         {{4, 5, 5, 100, 100, 0}}};
        Canvas().SetDate(record);
        AniPopUIController* settings = OpenSettings();
        ASSERT_NE(settings, nullptr);
        EXPECT_FLOAT_EQ(settings->view->m_input->value, 5);
        settings->view->m_input->SetValue(c.shown);
        support::AllowWarnings();  // the frame editor may not be part of the program
        Confirm(settings);
        const auto& frames = Canvas().model().frames;
        ASSERT_EQ(frames.size(), c.frames);
        // With 3, frames 0 to 2 stay and the last two are cut. With 8, the first five stay and
        // frames 5 to 7 are empty.
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (i < 5)
                EXPECT_EQ(frames[i], record.frames[i]) << "frame " << i << " keeps its cells";
            else
                EXPECT_TRUE(frames[i].empty()) << "frame " << i;
        }
        // Back on the animation page, which writes the canvas record.
        while (Current() != host_ && !dynamic_cast<AniUIController*>(Current())) {
            // What lies on top after the confirm can vary, so the number of pops is not fixed. The
            // host is a second stopping point, which keeps the loop from popping it as well.
            StateManager::Instance()->Pop();
            app_.Step(6);
        }
        ClosePage();
        ASSERT_FALSE(Saved().empty());
        EXPECT_EQ(Saved()[0].frames.size(), c.frames);
    }
}

TEST_F(AniPageTest, TheSettingsSetSheetSoundPositionAndAFigureThatIsNeverStored) {
    ASSERT_NE(Open(), nullptr);
    AniPopUIController* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->view->m_aniimg->Text(), "Slash.png");
    EXPECT_EQ(settings->view->m_audio->Text(), "Hit.wav");
    // An empty path clears the sound, and the canvas record then holds no value instead of an
    // empty string.
    settings->view->m_audio->setApath("");
    settings->view->m_posdrop->SelectId(2);
    settings->view->m_tarimg->SetText("Hero.png");
    // Together with the text above, this stands in for a pick in the figure picker: the file name
    // on the button and the chosen cell in ind.
    settings->ind = 3;
    support::AllowWarnings();
    Confirm(settings);
    EXPECT_EQ(Canvas().model().audio, std::nullopt);
    EXPECT_EQ(Canvas().model().pos, 2);
    EXPECT_EQ(Canvas().tarpath, "Hero.png");
    EXPECT_EQ(Canvas().tarindex, 3);

    while (Current() != page_) {
        StateManager::Instance()->Pop();
        app_.Step(6);
    }
    // The figure stays with the canvas across rows.
    Click(page_->view->m_addbtn);
    TapRow(page_->view->m_list, 1);
    EXPECT_EQ(Canvas().tarpath, "Hero.png");
    ClosePage();
    const auto saved = Saved();
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved[0].pos, 2);
    // No value and empty text both count as no sound after the trip through the file.
    EXPECT_FALSE(saved[0].audio && !saved[0].audio->empty());
    EXPECT_EQ(SavedText().find("Hero.png"), std::string::npos);
}

TEST_F(AniPageTest, ANewAnimationGoesThroughItsSettingsToTheFrameEditorAndBackToThePage) {
    ASSERT_NE(Open(), nullptr);
    Click(page_->view->m_addbtn);
    TapRow(page_->view->m_list, 1);
    Click(page_->view->m_editBtn);
    app_.Step(6);
    auto* settings = CurrentAs<AniPopUIController>();
    ASSERT_NE(settings, nullptr);
    // The record had no sheet, so this is what lets the confirm go through.
    settings->view->m_aniimg->setApath("Slash.png");
    settings->view->m_input->SetValue(3);
    Confirm(settings);
    // The frame editor takes the settings page's place, on the page's canvas.
    auto* editor = CurrentAs<AniEditUIController>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Canvas(), page_->effectmag.get());
    // Three entries show that the editor replaced the settings page. Had it been pushed on top,
    // there would be four.
    EXPECT_EQ(StateManager::Instance()->stack()->Count(), 3) << "host, page, editor";
    EXPECT_EQ(Canvas().model().frames.size(), 3u);
    EXPECT_EQ(Canvas().model().image, std::optional<std::string>("Slash.png"));

    // From the editor's settings button the page hands its record back instead.
    Canvas().InsertSprite(2, EffectManager::ViewportToWorld(0.5f, 0.5f));
    // Opens the settings above the editor this time, so the confirm below must return to the same
    // editor object and not create another.
    Click(editor->View()->m_top->m_setbtn);
    app_.Step(6);
    settings = CurrentAs<AniPopUIController>();
    ASSERT_NE(settings, nullptr);
    // Trims the three frames to two. Frame 0 survives with the cell inserted before, which shows
    // that the settings worked on the edited record and not on an older copy.
    settings->view->m_input->SetValue(2);
    Confirm(settings);
    EXPECT_EQ(Current(), editor);

    auto* bar = dynamic_cast<ui::Component*>(editor->mview->GetChild("top"));
    ASSERT_NE(bar, nullptr);
    Click(bar->GetChild("back_btn"));
    app_.Step(6);
    EXPECT_EQ(Current(), page_);
    ClosePage();
    const auto saved = Saved();
    // Two records: the template's own and the new one, whose sheet, frame count and cell must all
    // have come through the canvas.
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].image, std::optional<std::string>("Slash.png"));
    EXPECT_EQ(saved[1].frames.size(), 2u);
    EXPECT_EQ(saved[1].frames[0].size(), 1u) << "the cell added in the editor";
}

}  // namespace
