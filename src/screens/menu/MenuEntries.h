#pragma once
// The in-game menu's entries: the features the project switches on, in a fixed
// order, and always the end entry; with the list's and background's heights.
#include <string>
#include <vector>

struct SystemModel;

struct MenuEntry {
    enum Code { Items = 0, Equipment = 1, Save = 2, Load = 3, End = 4 };
    std::string text;
    int code = End;
};

class MenuEntries {
  public:
    static constexpr float kRowHeight = 70;
    static constexpr float kBackgroundMargin = 40;

    static std::vector<MenuEntry> Build(const SystemModel* system);
    static float ListHeight(std::size_t entries) {
        return kRowHeight * static_cast<float>(entries);
    }
    static float BackgroundHeight(std::size_t entries) {
        return ListHeight(entries) + kBackgroundMargin;
    }
};
