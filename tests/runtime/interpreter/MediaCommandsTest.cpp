/*
 * Runs picture and sound commands through a one-page event and checks two results: the calls that
 * reach the HUD or sound double, and the record left in the save. The page is set up before Start,
 * and one Frame is enough for its whole command list. Tests that compare a complete call list
 * clear it after Start, so that the calls made while starting up do not count.
 */
#include "data/CommandParams.h"
#include "runtime/RuntimeFixture.h"

namespace rt {
namespace {

using MediaCommandsTest = Game;

// Slot 0 of parm picks the operation, with 0 to show and 1 to animate, slot 1 is the picture
// number, and a 1 in the last slot makes that number a variable index.
Poly<CommandItemModel> Photo(std::vector<int> parm, const std::string& path) {
    PhotoModel photo;
    photo.parm = std::move(parm);
    photo.path = path;
    return Poly<CommandItemModel>(std::move(photo));
}

TEST_F(MediaCommandsTest, AnAnimatedPictureTakesItsFramesAndSavesItsTarget) {
    map.MapEventList = {
        Event(1, 10,
              {Page(3, List({
                           Photo({0, 3, 10, 20, 100, 100, 4, 0, 0, 0, 0, 0, 0}, "p.png"),
                           Photo({1, 3, 10, 20, 200, 200, 4, 30, 0, 0, 0, 0, 0}, ""),
                       }))})};
    Start();
    Frame();
    // The length of 30 frames reaches the HUD as 0.500 seconds, which is 60 frames to the second.
    EXPECT_EQ(hud.calls.back(), "animate image 3 scale 200 over 0.500");
    ASSERT_EQ(save->imgs.size(), 1u);
    // The record drops the operation slot, so ii[3] is parm[4], the scale of 200 that the
    // animation aims for. The animation's own path is empty and must not overwrite the stored
    // name.
    EXPECT_EQ(save->imgs[0].ii[3], 200);
    EXPECT_EQ(save->imgs[0].path.value_or(""), "p.png");
}

// Each picture number is a loader on screen and a record in the save: numbers
// outside the editor's 0 to 200, given or read from a variable, are refused.
TEST_F(MediaCommandsTest, OnlyPictureNumbersFromZeroTo200AreShown) {
    save->variables[4] = 201;
    save->variables[5] = 2147483647;
    save->variables[6] = 200;
    auto show = [](int number, int fromVariable) {
        return Photo({0, number, 0, 0, 100, 100, 4, 0, 0, 0, 0, 0, fromVariable}, "p.png");
    };
    // Of the shows, just the direct 0 and variable 6, which holds 200, are in range. Variables 4
    // and 5 hold 201 and 2147483647, so the check has to come after the variable is read. The last
    // line uses operation 2 on number 300 and must leave no call either.
    map.MapEventList = {
        Event(1, 10,
              {Page(3, List({show(-1, 0), show(201, 0), show(-2147483647 - 1, 0), show(4, 1),
                             show(5, 1), show(0, 0), show(6, 1),
                             Photo({2, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "")}))})};
    Start();
    hud.calls.clear();
    Frame();
    EXPECT_EQ(hud.calls, (std::vector<std::string>{"show image 0 p.png", "show image 200 p.png"}));
    std::vector<int> numbers;
    for (const auto& img : save->imgs) numbers.push_back(img.ii[0]);
    EXPECT_EQ(numbers, (std::vector<int>{0, 200}));
}

TEST_F(MediaCommandsTest, AnimatingAPictureNeverShownChangesNoRecord) {
    map.MapEventList = {
        Event(1, 10,
              {Page(3, List({
                           Photo({1, 4, 10, 20, 200, 200, 4, 30, 0, 0, 0, 0, 0}, ""),
                       }))})};
    Start();
    Frame();
    EXPECT_TRUE(save->imgs.empty());
}

// A name with a directory part stops the command before it has any effect: no call goes out and no
// picture or music record is written.
TEST_F(MediaCommandsTest, PictureAndSoundNamesMustBeBareNames) {
    AudioModel music;
    music.loop = 0;
    music.optiontype = 1;
    music.path = "../../secret.ogg";
    map.MapEventList = {
        Event(1, 10,
              {Page(3, List({
                           Photo({0, 1, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0, 0}, "../x.png"),
                           Poly<CommandItemModel>(music),
                       }))})};
    Start();
    sound.calls.clear();
    Frame();
    EXPECT_TRUE(save->imgs.empty());
    EXPECT_TRUE(sound.calls.empty());
    EXPECT_FALSE(save->Bgm.has_value());
}

TEST_F(MediaCommandsTest, MusicContinueKeepsThePlayingFileAndPlayRestartsIt) {
    AudioModel cont, play, stop;
    cont.optiontype = 2;
    cont.path = "a.ogg";
    play.optiontype = 1;
    play.path = "a.ogg";
    save->Bgm = "a.ogg";
    save->bp = 1;
    map.MapEventList = {
        Event(1, 10,
              {Page(3, List({Poly<CommandItemModel>(cont), Poly<CommandItemModel>(play),
                             Poly<CommandItemModel>(stop)}))})};
    Start();
    sound.calls.clear();
    Frame();
    // Continue finds a.ogg already recorded and plays it without a stop. Play stops channel 0
    // first, so the same file starts over. The third command keeps its default option and pauses,
    // which also sets bp from 1 to 0.
    const std::vector<std::string> expected = {"play 0 a.ogg", "stop 0", "play 0 a.ogg", "pause 0"};
    EXPECT_EQ(sound.calls, expected);
    EXPECT_EQ(save->bp, 0);
}

}  // namespace
}  // namespace rt
