#pragma once
// The editor's list of known projects: one entry per project folder, kept in
// the order the projects were added. Made by the creation screen, kept and
// credited by the project list, read by the map list.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Record.h"

struct ProjectListItemModel {
    std::string Name;    // the title as typed; editing time is credited by it
    std::string Path;    // the project folder, no trailing "/"; unique in the list
    std::string Create;  // Unix seconds as decimal text
    // Seconds spent editing; -1 marks a project just imported and not yet credited.
    std::int32_t Timer = 0;
    template <class V>
    void Fields(V& v) {
        v("Name", Name);
        v("Path", Path);
        v("Create", Create);
        v("Timer", Timer);
    }
};

struct ProjectListModel {
    std::vector<ProjectListItemModel> list;
    template <class V>
    void Fields(V& v) {
        v("list", list);
    }
};

// The editing-time file the map list leaves behind: time spent in the project
// named `name` since it was opened.
struct StatisticsModel {
    std::string name;
    std::int32_t timer = 0;
    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("timer", timer);
    }
};
