/*
 * Tests an audio dialog with three channels: picking files, previewing them, and the lines it
 * makes. A play command comes back through result_ when the dialog is confirmed, while the stop
 * button writes straight into lines_ through the CommandDataServer. In the record, optiontype is 0
 * for stop, 1 for play and 2 for continue, and loop holds the channel. Finished lines are then
 * run, and sound.calls and the save show their effect.
 */
#include "editor/events/dialogs/AudioUIController.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/Config.h"
#include "data/EventConst.h"
#include "editor/events/commandlist/CommandDataServer.h"
#include "editor/events/dialogs/DialogRunSupport.h"
#include "editor/pickers/SelectAudioUIController.h"
#include "engine/AudioDevice.h"
#include "engine/AudioTestSupport.h"
#include "frame/views/widgets/UI_selectBtn.h"
#include "services/audio/MediaPlayer.h"
#include "ui/List.h"

namespace {

using dialogtest::DialogRun;

class AudioDialogTest : public DialogRun {
  protected:
    void SetUp() override {
        DialogRun::SetUp();
        lines_ = NewCommandList();
        // The server works on lines_ through a pointer, so the list must outlive it. The stop
        // button needs this server and the position set on the next line.
        engine_ = DataManager::Init<CommandDataServer>(CommandDataServer::Info{&lines_});
        // Aims at row 0 on layer 0; false means insert rather than replace.
        engine_->OperateItem(0, 0, false, -1);
    }
    void TearDown() override {
        engine_.reset();
        DialogRun::TearDown();
    }
    static void WriteSound(const std::string& path) {
        // Opening a file for writing does not create its folder, so that comes first.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const auto wav = audiotest::Wav(2.0);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    }
    std::string Shown() const { return dialog_->view->m_selectBtn->text(); }
    void Channel(int tab) {
        ui::List* tabs = dialog_->view->m_n8;
        ASSERT_EQ(tabs->NumItems(), 3);
        ui_.TapRow(tabs, tab);
        EXPECT_EQ(dialog_->Channel(), tab);
    }
    // Picks `file` through the dialog's file button and the sound picker.
    void Pick(const std::string& file) {
        ui_.Click(dialog_->view->m_selectBtn);
        auto* picker = dynamic_cast<SelectAudioUIController*>(dialog_->children().back());
        ASSERT_NE(picker, nullptr);
        ui_.app_.Step(4);
        // The picker lists the folder of the current channel, so a test must write its sound there
        // before calling Pick.
        EXPECT_EQ(picker->Folder(), AudioUIController::ChannelFolder(dialog_->Channel()));
        int row = -1;
        for (std::size_t i = 0; i < picker->Rows().size(); ++i)
            if (picker->Rows()[i].file == file) row = int(i);
        // Stops before row -1 would be tapped. A failed ASSERT leaves only this helper, and the
        // calling test runs on.
        ASSERT_GE(row, 0) << file;
        ui_.TapRow(picker->View()->m_imageList, row);
        ui_.Click(picker->View()->m_top->m_com_btn);
        ui_.app_.Step(2);
    }
    // Null past the end of the list or when the line is not an audio command.
    const AudioModel* Line(std::size_t i) const {
        return i < lines_.size() ? lines_[i].As<AudioModel>() : nullptr;
    }

    CommandList lines_;
    std::shared_ptr<CommandDataServer> engine_;
    // Set by each test on opening; the helpers above use it and must not be called earlier.
    AudioUIController* dialog_ = nullptr;
};

TEST_F(AudioDialogTest, ANewCommandNeedsAFileToPlayAndStopGoesStraightIntoTheList) {
    dialog_ = Open<AudioUIController>(AudioModel{});
    EXPECT_EQ(dialog_->Channel(), 0);
    EXPECT_EQ(Shown(), "");
    // Clears messages left from opening, so that only the refusal is compared.
    ui_.toasts_.clear();
    ui_.Click(dialog_->view->m_top->m_com_btn);
    EXPECT_EQ(ui_.toasts_, std::vector<std::string>{EventConst::PleaseChoiceAudio});
    EXPECT_EQ(StateManager::Instance()->CurState(), dialog_) << "the dialog stays open";

    ui_.Click(dialog_->view->m_stopBtn);
    ui_.app_.Step(2);
    EXPECT_FALSE(result_) << "no result: the line went in directly";
    // The list began with its insertion line alone, and the stop line went in before it.
    ASSERT_EQ(lines_.size(), 2u);
    const AudioModel* stop = Line(0);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->optiontype, 0);
    EXPECT_EQ(stop->loop, 0);
    EXPECT_EQ(stop->path.value_or(""), "");
    // Gives the save a track marked as playing, so that running the stop line has something to
    // change: bp falls from 1 to 0.
    save->Bgm = "town.ogg";
    save->bp = 1;
    RunLine(lines_[0]);
    EXPECT_EQ(sound.calls, std::vector<std::string>{"pause 0"});
    EXPECT_EQ(save->bp, 0);
}

TEST_F(AudioDialogTest, StopOnAStoredContinueReplacesItOnItsChannel) {
    AudioModel stored;
    stored.optiontype = 2;
    stored.loop = 1;
    stored.path = "rain.ogg";
    // The stored line goes before the insertion line, making two. Replacing keeps two, where an
    // insert would make three.
    lines_.insert(lines_.begin(), CommandRecord(stored));
    engine_->OperateItem(0, 0, true, -1);  // replace mode, as editing a line sets it
    dialog_ = Open<AudioUIController>(stored);
    EXPECT_EQ(dialog_->Channel(), 1);
    EXPECT_EQ(Shown(), "rain.ogg");
    ui_.Click(dialog_->view->m_stopBtn);
    ui_.app_.Step(2);
    ASSERT_EQ(lines_.size(), 2u) << "nothing is inserted twice";
    ASSERT_NE(Line(0), nullptr);
    EXPECT_EQ(Line(0)->optiontype, 0);
    EXPECT_EQ(Line(0)->loop, 1);
}

TEST_F(AudioDialogTest, EachChannelRemembersItsOwnPickAndPlayIsRunAsShown) {
    WriteSound(Config::AudioEnvLibFolder() + "wind.wav");
    WriteSound(Config::AudioBGMLibFolder() + "march.wav");
    AudioModel stored;
    stored.optiontype = 1;
    stored.loop = 0;
    stored.path = "old.ogg";
    dialog_ = Open<AudioUIController>(stored);
    Channel(1);
    // Only files picked in this dialog are remembered for a channel. That is why channel 0 is
    // empty on return as well, although the record opened with old.ogg there.
    EXPECT_EQ(Shown(), "") << "the record's own file is not remembered";
    Pick("wind.wav");
    EXPECT_EQ(Shown(), "wind.wav");
    Channel(0);
    EXPECT_EQ(Shown(), "");
    Channel(1);
    EXPECT_EQ(Shown(), "wind.wav");
    Channel(0);
    Pick("march.wav");
    ui_.Click(dialog_->view->m_top->m_com_btn);
    ui_.app_.Step(2);
    const AudioModel* played = Result<AudioModel>();
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->path.value_or(""), "march.wav");
    EXPECT_EQ(played->loop, 0);
    EXPECT_EQ(played->optiontype, 1);
    RunLine(*result_);
    // Running the line stops the channel before it starts the new file, and the order is part of
    // the check.
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"stop 0", "play 0 march.wav"}));
    EXPECT_EQ(save->Bgm.value_or(""), "march.wav");
}

TEST_F(AudioDialogTest, LeavingTheDialogStopsThePreview) {
    // The preview plays through the real device, so it must be open before the toggle is pressed.
    ASSERT_TRUE(engine::AudioDevice::Open()) << engine::AudioDevice::LastError();
    WriteSound(Config::AudioBGMLibFolder() + "march.wav");
    WriteSound(Config::AudioEnvLibFolder() + "wind.wav");
    dialog_ = Open<AudioUIController>(AudioModel{});
    MediaPlayer* media = MediaPlayer::Inst();
    ASSERT_NE(media, nullptr);
    // A channel that holds no player counts as silent. The music channel is called "bgm" here and
    // channel 1 "evn".
    auto playing = [&](const char* channel) {
        auto player = media->Held(channel);
        return player && player->isPlaying();
    };
    Pick("march.wav");
    ui_.Press(dialog_->view->m_preBtn);
    EXPECT_TRUE(dialog_->view->m_preBtn->Selected());
    EXPECT_TRUE(playing("bgm")) << "the toggle on plays the music";
    ui_.Press(dialog_->view->m_preBtn);
    EXPECT_FALSE(playing("bgm")) << "and off stops it";

    Channel(1);
    Pick("wind.wav");
    ui_.Press(dialog_->view->m_preBtn);
    EXPECT_TRUE(playing("evn"));
    Channel(0);
    EXPECT_FALSE(playing("evn")) << "a channel change stops every sound";
    EXPECT_FALSE(dialog_->view->m_preBtn->Selected()) << "and releases the toggle";

    // Plays once more, so that the back button has a running sound to stop.
    Pick("march.wav");
    ui_.Press(dialog_->view->m_preBtn);
    EXPECT_TRUE(playing("bgm"));
    ui_.Click(dialog_->view->m_top->m_back_btn);
    ui_.app_.Step(2);
    EXPECT_FALSE(playing("bgm")) << "every way out stops what plays";
    EXPECT_FALSE(result_);
    engine::AudioDevice::Close();
}

}  // namespace
