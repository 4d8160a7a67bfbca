#pragma once
// The packed game data "data.byte" of a published game: a zip of the data
// files at level 5 under the archive password, with a four-byte header
// written over its first bytes (both settings). The game reads it once at
// start, unpacks every entry into memory on a worker thread, and from then on
// its data reads are answered from those texts (DataManager's content).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/Result.h"
#include "services/zip/ZipProxy.h"

class PackedData {
  public:
    using FailAction = std::function<void(const std::string& message)>;
    static constexpr double kQuitDelay = 3.0;

    // Reads the archive's bytes (DataManager::ReadAllBytes: a package asset in
    // a game) on the calling thread, unpacks them on a new worker thread into
    // DataManager's content and then queues `finish` on the main-thread queue.
    // When the archive cannot be read or unpacked, `fail` is queued instead
    // with a message; without one, FailAndQuit. Main thread; returns at once.
    static void LoadData(const std::string& path, std::function<void()> finish,
                         FailAction fail = {});

    // Unpacks archive bytes into texts keyed by dataFolder + entry name. Bytes
    // 2 and 3 are first set back to the zip signature when there are more than
    // 10 bytes. Folder entries add nothing; a later entry of a name replaces
    // an earlier one. Any thread.
    static Result<std::map<std::string, std::string>> Load(std::string bytes,
                                                           const std::string& dataFolder,
                                                           const std::string& password);

    // The publisher's side: the files, flat, into the archive at level 5 with
    // the password and header settings.
    static std::optional<ZipFailure> Pack(const std::vector<std::string>& files,
                                          const std::string& target);

    // The failure a game ends with: the message is shown (through the data
    // layer's toast, or the sink a test sets) and the app quits kQuitDelay
    // seconds later. Main thread.
    static void FailAndQuit(const std::string& message);
    static void SetMessageSink(std::function<void(const std::string&)> sink);

    // Waits for the unpacking threads (tests).
    static void WaitForWorkers();
};
