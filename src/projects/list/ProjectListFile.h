#pragma once
// The project-list file and its two older forms, and the editing-time file.
// Reading takes the first of the three list files that exists (the current
// one, the older plain one, the oldest Base64 one) and never looks further,
// even when that one is empty or broken; only the current file is ever
// written. A current file that exists but cannot be read is moved aside
// before the first save, so the entries it may still hold are never
// overwritten. Main thread, no UI.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/ProjectListModels.h"
#include "data/Result.h"

class ProjectListFile {
  public:
    // Suffix of the name an unreadable current list file is moved to.
    static constexpr const char* kAsideSuffix = ".unreadable";

    struct Loaded {
        ProjectListModel model;
        // The current list file exists but could not be read or parsed.
        bool currentUnreadable = false;
    };

    // Makes the root and system folders, reads the list and drops the entries
    // whose folder is gone. Writes nothing.
    static Loaded Load();
    // The model a list text gives: empty for empty or unparsable text.
    static std::optional<ProjectListModel> Parse(const std::string& text);
    // Writes the whole list over the current file, atomically. When the
    // current file was unreadable at load it is first renamed aside (to the
    // first free name of "plc.unreadable", "plc.unreadable1", ...); a failed
    // rename refuses the save. Clears `currentUnreadable` once it is aside.
    static Status Save(const ProjectListModel& model, bool& currentUnreadable);

    // The editing-time file: its record when it holds one, none when it is
    // missing or unparsable. Credit adds a positive timer to every entry of
    // that exact name (clamped to the 32-bit range) and says whether any changed.
    static std::optional<StatisticsModel> ReadStatistics();
    static bool Credit(std::vector<std::shared_ptr<ProjectListItemModel>>& entries,
                       const StatisticsModel& stats);
};
