#pragma once
// Guards for deleting whole folders the user or the data names: a project
// folder, a half-imported one, the download cache. A folder may be deleted
// only when, with every link on the way resolved, it is a direct child of the
// resolved parent it must lie in, is not that parent, and is itself a real
// folder rather than a symlink (the walk that deletes it never follows links).
#include <string>

class ProjectFolders {
  public:
    // True when `path` may be deleted as a child of `parent` (both absolute or
    // relative to the working folder; a trailing "/" is allowed on either).
    static bool IsDeletableChild(const std::string& path, const std::string& parent);
    // A folder the root folder holds directly (a project folder).
    static bool IsDeletableProject(const std::string& path);
};
