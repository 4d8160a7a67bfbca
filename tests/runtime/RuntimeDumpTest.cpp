/*
 * Checks the text that describes a running game, both as the "runtime" section of a state dump and
 * straight from DumpRuntime. Each test sets up a one-event map with the Game fixture, plays a few
 * frames and searches the text for exact pieces, so a change of field order, spacing or number
 * format fails here.
 */
#include "runtime/RuntimeDump.h"

#include "runtime/RuntimeFixture.h"

namespace rt {
namespace {

using RuntimeDumpTest = Game;

TEST_F(RuntimeDumpTest, TheSectionShowsQueuesWaitsValuesAndActors) {
    // One frame carries out SetVar, so variable 2 reads 7, and leaves the run inside the
    // five-frame wait that follows.
    map.MapEventList = {Event(1, 10, {Page(3, List({SetVar(2, 7), More(0, 5)}))})};
    Start();
    Frame();
    engine::StateDump dump;
    const auto id = AddRuntimeSection(dump, *evm);
    const std::string text = dump.Section("runtime");
    dump.Remove(id);
    EXPECT_NE(text.find("isRun 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("main\n  run 1 page 0 own 1 wait frames depth 1 line 2/3\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("wait frames\n"), std::string::npos) << text;
    EXPECT_NE(text.find("variables 0 0 7 0"), std::string::npos) << text;
    // Cell 10 on a map 8 wide is column 2, row 1. The actor stands at the cell's centre and y runs
    // downwards as negative, giving 2.5 and -1.5.
    EXPECT_NE(text.find("actor 1 pos 2.5000,-1.5000 cell 10 facing 0 state idle route 0"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("isDebug 0 quit"), std::string::npos) << text;
    EXPECT_EQ(text, [&] {
        std::string again;
        DumpRuntime(*evm, again);
        return again;
    }()) << "stable between two dumps";
}

// What an outside check reads of a run: the save record's own fields, every
// saved event, what the HUD shows (the countdown as shown, the front box as
// queued, the pictures and panels shown), the game clock and the camera.
TEST_F(RuntimeDumpTest, TheSectionShowsTheSaveRecordTheHudAndTheCamera) {
    map.MapEventList = {Event(1, 10, {Page(3, List({More(0, 5)}))})};
    Start();
    save->Bgm = "Town.ogg";
    save->bp = 80;
    save->inputhide = 1;
    save->scale = 2;
    // The fields print in the order id, dir, pos, speed, indepenes, frequ. Only the second has a
    // nonzero indepenes, so it alone appears under selfswitches.
    save->eventlist = {{100001, 2, 10, 3, 0, 4}, {100002, 0, 11, 1, 5, 2}};
    hud.shown.timer = true;
    hud.shown.timerText = "9 秒";
    hud.shown.pictures = {1, 4};
    hud.shown.info = true;
    hud.shown.boxType = 4;
    // The line break and the backslash must come out escaped, which keeps each entry on one line
    // of the dump.
    hud.shown.boxContent = {"Two\nlines \\ here", "true"};
    hud.shown.numberField = "+-5";
    camera.position = core::Vec3{4.25f, -3.125f, -10};
    camera.zooming = true;
    // Three frames of 1/60 s take 0.05 from 12, hence 11.9500 and a game timer of 0.0500. The
    // HUD's text is printed as set, whatever the count.
    evm->StartTimer(12);
    Frames(3);
    const std::string text = [&] {
        std::string out;
        DumpRuntime(*evm, out);
        return out;
    }();
    for (const char* line : {
             "save mapID 1 Bgm Town.ogg Evn - bp 80 ep 0 inputhide 1 hphide 0 scale 2\n",
             "eventlist 2\n  event 100001 dir 2 pos 10 speed 3 indepenes 0 frequ 4\n"
             "  event 100002 dir 0 pos 11 speed 1 indepenes 5 frequ 2\n",
             "selfswitches 100002:5\n",
             "countdown 11.9500 shown 1 text 9 秒\n",
             "frontbox type 4 entries 2\n  content Two\\nlines \\\\ here\n  content true\n",
             "numberfield +-5\n",
             "shownpictures 1 4\n",
             "hppanel 1 controller 0\n",
             "gametimer 0.0500\n",
             "camera pos 4.2500,-3.1250 size 9.0000 zoom 1.0000 zooming 1\n",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
}

}  // namespace
}  // namespace rt
