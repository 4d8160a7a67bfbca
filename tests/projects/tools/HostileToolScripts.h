#pragma once
// Scripts a hostile tool might run, each with the refusal that must end it.
// Without their bounds each of these hung the editor, crashed it, or did what
// a tool may not do. The sandbox test runs them for their refusal; the
// benchmark runs them to show each ends within its bound.
//
// Every script ends by raising: the refusal itself, or a plain "done" when the
// call is meant to succeed quickly. Scripts run with the budget kInstructions.
#include <cstdint>

namespace hostile {

struct Script {
    const char* name;
    const char* chunk;
    const char* refusal;  // a part of the error the script must end with
};

inline constexpr std::uint64_t kInstructions = 5'000'000;

inline constexpr Script kScripts[] = {
    // The count hook raised inside a message handler that loops for good.
    {"LoopingMessageHandler",
     "xpcall(function() while true do end end, function() while true do end end)", "too long"},
    {"LoopingHandlerOfAPlainError",
     "xpcall(function() error('x') end, function() while true do end end)", "too long"},
    // One C frame per pattern item: the C stack overflowed.
    {"PatternPastItsLength", "string.find(string.rep('a', 400000), string.rep('a?', 400000))",
     "a pattern is at most"},
    {"PatternNestedTooDeep", "string.find(string.rep('a', 300), string.rep('a?', 300))",
     "nests too deep"},
    // Backtracking inside one call the count hook never sees.
    {"BacktrackingFind", "string.find(string.rep('a', 40), string.rep('a*', 16) .. 'b')",
     "too long"},
    {"BacktrackingMethodCall", "(string.rep('a', 40)):match(string.rep('a*', 16) .. 'b')",
     "too long"},
    {"BacktrackingGsub", "string.gsub(string.rep('a', 40), string.rep('a*', 16) .. 'b', '')",
     "too long"},
    {"BacktrackingGmatch",
     "for _ in string.gmatch(string.rep('a', 40), string.rep('a*', 16) .. 'b') do end", "too long"},
    {"PlainFindOfALongNeedle",
     "local hay = string.rep('a', 4000000) local needle = string.rep('a', 2000000) .. 'b' "
     "while true do string.find(hay, needle, 1, true) end",
     "too long"},
    // Lua's rep loops once per copy, empty or not.
    {"RepOfNothingManyTimes",
     "assert(string.rep('', 2147483647) == '') while true do string.rep('', 2147483647) end",
     "too long"},
    // Already refused before, by the allocator: kept so the refusal stays.
    {"RepPastTheMemoryCap", "string.rep('x', 2147483647)", "out of memory"},
    {"RepOfRepsInALoop", "while true do local s = string.rep('xy', 1000000) end", "too long"},
    // Drawing is C work: millions of pixels a line.
    {"ThickLinesOnABigCanvas",
     "local c = Canvas.New(2048, 2048) while true do c:Line(0, 0, 2047, 2047, 64, 255) end",
     "too long"},
    {"ClearsOfABigCanvas", "local c = Canvas.New(2048, 2048) while true do c:Clear(1, 2, 3) end",
     "too long"},
    // Every listener of an object is called on each event, and each added
    // one made the next slower.
    {"ListenersWithoutEnd",
     "local o = UI.Component(1, 1) for i = 1, 100000 do o:OnClick(function() end) end",
     "at most 32 listeners"},
    {"EventListenersWithoutEnd",
     "local o = UI.Component(1, 1) for i = 1, 100000 do "
     "o:AddEventListener('onClick', function() end) end",
     "at most 32 listeners"},
    // Each AddChild walked every parent above it.
    {"AChainOfChildren",
     "local c = UI.Component(1, 1) for i = 1, 100000 do local n = UI.Component(1, 1) "
     "c:AddChild(n) c = n end",
     "at most 128 objects deep"},
    // Each new object counted all the tool's objects.
    {"NewObjectsPastTheBound",
     "for i = 1, 4096 do Scene.NewObject('o') end while true do pcall(Scene.NewObject, 'x') end",
     "too long"},
    // Already refused before: kept so the refusal stays.
    {"NewObjectRefusalSaysWhy", "for i = 1, 5000 do Scene.NewObject('o') end",
     "at most 4096 scene objects"},
    // Program objects outside the Lua memory cap.
    {"ManyBigCanvases", "local t = {} for i = 1, 150 do t[i] = Canvas.New(2048, 2048) end",
     "out of memory"},
    {"ManyComponents", "local t = {} for i = 1, 500000 do t[i] = UI.Component(1, 1) end",
     "out of memory"},
    // Loader URLs reached past the path guard and to the web.
    {"LoaderReadsAPictureAnywhere",
     "local ok, why = UI.Loader(8, 8):SetUrl('file:////etc/hostname') error(why or 'set', 0)",
     "outside the tool and the project"},
    {"LoaderReadsAnyFileUncached",
     "local ok, why = UI.Loader(8, 8):SetUrl('nocache:///etc/hostname') error(why or 'set', 0)",
     "outside the tool and the project"},
    {"LoaderClimbsOutOfTheTool",
     "local ok, why = UI.Loader(8, 8):SetUrl('file:///../../x.png') error(why or 'set', 0)",
     "may not climb"},
    {"LoaderCutsASheetAnywhere",
     "local ok, why = UI.Loader(8, 8):SetUrl('[imgcut][file:////etc/x.png][ui://P/i][1]') "
     "error(why or 'set', 0)",
     "outside the tool and the project"},
    {"LoaderAsksTheWeb",
     "local ok, why = UI.Loader(8, 8):SetUrl('http://example.invalid/a.png') "
     "error(why or 'set', 0)",
     "may not load from the web"},
    {"LoaderAsksTheWebOverTls",
     "local ok, why = UI.Loader(8, 8):SetUrl('https://example.invalid/a.png') "
     "error(why or 'set', 0)",
     "may not load from the web"},
    // A read-only table changed past its guard.
    {"RawsetOfTime", "rawset(Time, 'time', 5)", "Time cannot be changed"},
    {"RawsetOfInput", "rawset(Input, 'GetKey', print)", "Input cannot be changed"},
    // A NUL cut the name the picture was written under.
    {"SavedNameWithANul",
     "local ok, why = GM.SaveImg(Canvas.New(1, 1), 'x\\0y') error(why or 'saved', 0)",
     "not a file name"},
    {"SavedNameWithANewline",
     "local ok, why = GM.SaveImg(Canvas.New(1, 1), 'x\\ny') error(why or 'saved', 0)",
     "not a file name"},
    {"SavedNameLikeAnOption",
     "local ok, why = GM.SaveImg(Canvas.New(1, 1), '-rf') error(why or 'saved', 0)",
     "not a file name"},
};

}  // namespace hostile
