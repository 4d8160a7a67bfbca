/*
 * Turns the save's switches and variables into row counts and texts, and typed text back into an
 * int. Page and index are checked against the lists on each read, so a short save or name list
 * yields default values instead of a failed access. Any page other than Switches is treated as
 * variables.
 */
#include "screens/testplay/ValueRows.h"

#include <charconv>
#include <cstdio>

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/SaveModels.h"
#include "data/SingleData.h"
#include "screens/ScreenCommon.h"

namespace testplay {

int RowCount(const ArchiveModel* save, int page) {
    if (!save) return 0;
    return static_cast<int>(page == Switches ? save->switches.size() : save->variables.size());
}

std::string RowTitle(int page, int index) {
    char number[16];
    // Rows count from 1 while indexes start at 0: index 0 gives "01" and index 99 gives "100".
    std::snprintf(number, sizeof number, "%02d", index + 1);
    const auto& names = page == Switches ? SingleData::switches : SingleData::variables;
    const std::string* name = names ? CheckedAt(*names, index) : nullptr;
    return std::string(number) + ":" + (name ? *name : std::string());
}

std::string RowValue(const ArchiveModel* save, int page, int index) {
    if (!save) return {};
    if (page == Switches) return CheckedGet(save->switches, index, 0) == 1 ? "ON" : "OFF";
    return std::to_string(CheckedGet(save->variables, index, 0));
}

std::optional<int> ParseValue(const std::string& text) {
    if (!screens::IsDecimalInteger(text)) return std::nullopt;
    const char* first = text.data();
    const char* last = first + text.size();
    // std::from_chars accepts a leading minus but not a plus, so "+12" is read from the 1.
    if (*first == '+') ++first;
    int value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    // Digits alone are not enough: 2147483648 does not fit an int, so it is refused instead of
    // being cut down.
    if (error != std::errc() || end != last) return std::nullopt;
    return value;
}

bool ValueScreensAllowed() {
    return Config::isDebug;
}

}  // namespace testplay
