/*
 * Turns the project's menu switches and term texts into the entry list of the in-game menu; each
 * entry carries a caption and a code.
 */
#include "screens/menu/MenuEntries.h"

#include "data/CheckedAccess.h"
#include "data/SystemModels.h"

namespace {
std::string Term(const SystemModel* system, int index) {
    if (!system) return {};
    const auto* term = CheckedAt(system->nlist, index);
    return term ? *term : std::string();
}
}  // namespace

std::vector<MenuEntry> MenuEntries::Build(const SystemModel* system) {
    std::vector<MenuEntry> entries;
    // With no system record every switch reads as off, so only the end entry remains, captioned
    // with an empty text.
    const auto on = [system](int n) { return system && system->MenuSwitch(n); };
    if (on(0)) entries.push_back({Term(system, 8), MenuEntry::Items});
    if (on(2)) entries.push_back({Term(system, 9), MenuEntry::Equipment});
    if (on(1)) {
        entries.push_back({Term(system, 10), MenuEntry::Save});
        entries.push_back({Term(system, 11), MenuEntry::Load});
    }
    entries.push_back({Term(system, 12), MenuEntry::End});
    return entries;
}
