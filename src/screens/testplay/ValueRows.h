#pragma once
// The texts and edits of the test-play value screens: one row per switch or
// variable of the current save record, named from the project's lists.
#include <optional>
#include <string>

struct ArchiveModel;

namespace testplay {

constexpr const char* kBadNumber = "请输入正确数值";

enum Page { Switches = 0, Variables = 1 };

// The rows of a page: the save record's switches or variables; 0 without a
// save record (the title screen before any game started).
int RowCount(const ArchiveModel* save, int page);
// i + 1 with at least two digits, ":" and the name; a row past the project's
// names (a save written by another project) shows the number alone.
std::string RowTitle(int page, int index);
// "ON" for a switch at 1, "OFF" otherwise; a variable's value in decimal.
std::string RowValue(const ArchiveModel* save, int page, int index);
// A whole decimal integer with an optional sign; none for anything else.
std::optional<int> ParseValue(const std::string& text);

// The value screens exist only while the editor test-plays a game.
bool ValueScreensAllowed();

}  // namespace testplay
