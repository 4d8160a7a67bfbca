#pragma once
// Picked-file import: copies picked files into a project folder on a worker
// thread, renaming a copy while its name is taken, and lists a folder's own
// files for the pickers.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SelectFile {
  public:
    // The input of the image, character and sound pickers.
    struct Info {
        std::string rootpath;    // the folder shown, ending with "/"
        std::string selectpath;  // the file chosen so far, "" for none
    };
    // One entry of a picker's file list.
    struct Delete {
        std::string file;  // name with extension, relative to the picker's folder
        bool trash = false;
        explicit Delete(std::string f) : file(std::move(f)) {}
    };
    using List = std::vector<Delete>;

    // Main thread; returns at once. Copies the files into imageDir (made when
    // missing) on a new worker thread, never over an existing file: while a
    // name is taken "_k" is added to its base name. The first failure ends the
    // import (what was copied stays). Then, on the main thread through the
    // file service's queue, appends an entry per copy to fileNameList (when it
    // still exists) in the order of the copies and runs Callback. A path whose
    // file name would leave imageDir ("", ".", "..", a trailing "/", NUL) is
    // refused like a failed copy.
    static void AddPath(std::vector<std::string> paths, std::string imageDir,
                        std::weak_ptr<List> fileNameList, std::function<void()> Callback);
    // The same for the picker's text answer: paths joined by ",", empty parts skipped.
    static void AddPath(std::string_view path, std::string imageDir,
                        std::weak_ptr<List> fileNameList, std::function<void()> Callback);

    // The files directly in the folder whose lower-cased extension (with its
    // point) is listed, in the file system's order; empty for a missing folder.
    static List GetFileNameList(const std::string& path, const std::vector<std::string>& extlist);

    // The copy's name for a picked file's name in the folder (a synchronous
    // step of the import, any thread): "" when the name is refused.
    static std::string FreeName(const std::string& folder, const std::string& fileName);

    static std::string Image() { return {}; }
    static std::string Audio() { return {}; }
    static std::string Application() { return {}; }
    static std::string File() { return {}; }

    // Tests: waits for every import's worker.
    static void WaitForWorkers();
};
