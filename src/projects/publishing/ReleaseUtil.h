#pragma once
// The type-2 product's project side: which project files the game uses, copying
// them below the product's "assets/", and packing its data files into
// "data.byte". Made per run on the main thread; CopyThread then works on a
// worker thread that reads the open project's records and writes only below
// the destination.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/CommandModels.h"
#include "data/EventModels.h"

class ReleaseUtil {
  public:
    using List = std::vector<std::string>;

    // Takes the open project's folder and the project-relative folders now, so
    // the worker never reads the globals that name them.
    ReleaseUtil();

    // Sound folders indexed by a sound command's kind (`loop`).
    std::array<std::string, 3> audiopath;

    // Starts the worker: CopyProject(destination), then `finish` on the main
    // thread with none on success or the failure's message. What the worker
    // found damaged is logged and shown on the main thread before `finish`.
    void CopyThread(const std::string& destination,
                    std::function<void(std::optional<std::string>)> finish);

    // Every file the game uses, as project-relative paths beginning with "/".
    // An entry may repeat, and one with no file name names only its folder.
    // Map files are read without side effects (any thread): a damaged one
    // adds nothing and, when `damaged` is given, a line saying why to it.
    // Kept copies of damaged files ("<name>.damaged-<time>") are left out.
    List GetUseFile(std::vector<std::string>* damaged = nullptr) const;
    void GetMapUseFile(const std::string& mapPath, List& list,
                       std::vector<std::string>* damaged = nullptr) const;
    void GetComeveFile(const RecordList<CommonEvModel>& comeves, List& list) const;
    void AddEventFile(const CommandList& commands, List& list) const;

    // Builds the project's folder tree under destination and copies the used
    // files there. Missing sources, folder-only entries and repeats are passed
    // over; a source that exists but cannot be copied fails the run, as does a
    // data folder that cannot be packed. Returns the failure's message.
    std::optional<std::string> CopyProject(const std::string& destination,
                                           std::vector<std::string>* damaged = nullptr) const;

    // Packs the data folder's files into "data.byte" beside the folder and
    // deletes them, leaving the emptied folder. Nothing to do without the folder.
    static std::optional<std::string> CompressData(const std::string& dataFolder);

    // The relative folders of the project layout, in creation order.
    const std::vector<std::string>& Folders() const { return folders_; }

  private:
    // folder + name when the name is a bare file name, folder alone when it is
    // empty; a name that would leave its folder adds nothing.
    static void Add(List& list, const std::string& folder, const std::optional<std::string>& name);

    std::string project_;
    std::string data_, parallax_, character_, tileset_, title_, over_, bullet_, picture_,
        animation_, bgm_, env_, se_, itemIcon_, skin_, splash_;
    std::vector<std::string> folders_;
};
