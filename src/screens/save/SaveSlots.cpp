/*
 * Keeps each slot file and its label in step. Save goes through reading the old file, writing the
 * new one, then writing the labels, and undoes the earlier steps when the last fails. LoadPath and
 * RowTitle serve the screen that lists the slots.
 */
#include "screens/save/SaveSlots.h"

#include <filesystem>
#include <system_error>

#include "core/AtomicWrite.h"
#include "data/CheckedAccess.h"
#include "data/DataClock.h"
#include "data/DataManager.h"
#include "data/SaveModels.h"
#include "data/SystemModels.h"

namespace {
constexpr int kSlotWordTerm = 31;
}

std::string SaveSlots::SlotPath(int slot) {
    return ArchiveDataServer::SlotPath(slot);
}

std::string SaveSlots::RowTitle(const SystemModel* system, int slot) {
    std::string word;
    if (system) {
        if (const auto* term = CheckedAt(system->nlist, kSlotWordTerm)) word = *term;
    }
    // Slots count from 0 and captions from 1: slot 0 shows as 1. Without the term only the number
    // remains.
    return word + std::to_string(slot + 1);
}

std::string SaveSlots::NowLabel() {
    return DataClock::NowLocal(kLabelPattern);
}

Status SaveSlots::Save(int slot, const ArchiveModel& record, SaveDataServer& labels) {
    if (slot < 0 || slot >= kSlotCount) return Failure{"no save slot " + std::to_string(slot)};
    // A shorter label list is filled up first, so that indexing by slot below stays in range.
    if (labels.model.timelist.size() < static_cast<std::size_t>(kSlotCount))
        labels.model.timelist.resize(kSlotCount, SaveListModel::kUnused);
    const std::string path = SlotPath(slot);
    // The old slot is kept in memory so that a labels file that cannot be
    // written takes the slot back with it: a label never names a game the
    // slot does not hold.
    std::error_code ec;
    const bool existed = std::filesystem::is_regular_file(path, ec);
    std::optional<std::string> old;
    if (existed) {
        auto bytes = DataManager::ReadDiskBytes(path);
        if (!bytes) return Failure{"cannot read " + path};
        old = std::move(*bytes);
    }
    Status written = DataManager::SaveData(path, record);
    // The label has not been touched yet, so there is nothing to undo.
    if (!written) return written;
    std::string& label = labels.model.timelist[static_cast<std::size_t>(slot)];
    const std::string before = label;
    label = NowLabel();
    Status labelled = labels.SaveData();
    if (labelled) return {};
    label = before;
    // An old file of zero bytes still counts as one and is written back, not removed.
    if (old) {
        const std::string error = AtomicWrite::Write(path, *old);
        if (!error.empty()) return Failure{labelled.error() + "; " + error};
    } else {
        std::filesystem::remove(path, ec);
    }
    return labelled;
}

std::optional<std::string> SaveSlots::LoadPath(int slot) {
    if (slot < 0 || slot >= kSlotCount) return std::nullopt;
    std::string path = SlotPath(slot);
    std::error_code ec;
    // With the error code overload a disk error reads as an empty slot instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    return path;
}
