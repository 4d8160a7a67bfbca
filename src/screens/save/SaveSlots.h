#pragma once
// The six save slots of a game run, shared by every game on the device: their
// files, their labels in "save.json", the row texts, and the one order of
// writing that keeps a slot and its label in step.
#include <optional>
#include <string>

#include "data/Result.h"

struct ArchiveModel;
struct SystemModel;
class SaveDataServer;

// What a save-and-load screen does with a slot. Chosen by whoever opens the
// screen; the screen's title is only shown.
enum class SaveMode { Save, Load };

class SaveSlots {
  public:
    static constexpr int kSlotCount = 6;
    static constexpr const char* kLabelPattern = "MM/dd/yyyy HH:mm";

    // "save" + slot + "1" in the save folder.
    static std::string SlotPath(int slot);
    // The row's caption: the slot word of the terms and the slot's number from 1.
    static std::string RowTitle(const SystemModel* system, int slot);
    // The label a save made now gets, from the data layer's clock.
    static std::string NowLabel();

    // Writes `record` into the slot, then its label. The slot file is replaced
    // whole first; only when that succeeded is the label set and the labels
    // file written; when that fails the label and the old slot file are put
    // back. On any failure the slot and the labels stay as they were.
    static Status Save(int slot, const ArchiveModel& record, SaveDataServer& labels);

    // The slot's file when it exists, else none (an empty slot loads nothing).
    static std::optional<std::string> LoadPath(int slot);
};
