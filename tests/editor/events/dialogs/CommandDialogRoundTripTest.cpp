// Every dialog of the palette's table, opened on a record and confirmed
// untouched, hands back an equal record; the back key hands back nothing.
// The records: a new one of the dialog's kind, every command of that kind in
// the template project's maps and common events, and the hand-built records
// of tests/fixtures/dialogs/<Kind>.json (common events in the file form of
// "commonevent.json"). Two common events of that file name what a dialog
// changes on purpose: "new" holds what a new record of the kind confirms to
// (a dialog that shows and stores a count's lower bound, say), "becomes"
// holds pairs of lines, a stored record and what it confirms to (a position
// the dialog keeps in step with another), "refused" holds records a
// confirmation refuses (a new picture without its file, say: the dialog stays
// open with a message). Whatever a confirmation hands back confirms to itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/Config.h"
#include "data/EventStores.h"
#include "data/JsonExtend.h"
#include "data/MapStores.h"
#include "data/RecordCompare.h"
#include "data/SingleData.h"
#include "editor/events/dialogs/DialogHarness.h"
#include "support/ExpectedWarnings.h"

namespace {

namespace fs = std::filesystem;

struct Sample {
    std::string where;  // for messages
    CommandRecord record;
    std::shared_ptr<MapInfoModel> map;  // the map its event choosers list; null for none
};

void Collect(const CommandList& list, std::string_view type, const std::string& where,
             const std::shared_ptr<MapInfoModel>& map, std::vector<Sample>& out) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& r = list[i];
        if (r && r->type == type) out.push_back({where + " line " + std::to_string(i), r, map});
    }
}

std::optional<CommonEvListModel> ReadFixture(std::string_view type) {
    const fs::path file =
        fs::path(VELLOMAR_FIXTURES_DIR) / "dialogs" / (std::string(type) + ".json");
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    auto read = JsonExtend::ToCommonEvListModel(text.str());
    EXPECT_TRUE(read) << file << ": " << read.error();
    if (!read) return std::nullopt;
    return std::move(*read);
}

class CommandDialogRoundTrip : public dialogtest::DialogTest,
                               public ::testing::WithParamInterface<int> {
  protected:
    std::string_view Type() const {
        return EventOpUIController::modelTypes[static_cast<std::size_t>(GetParam())];
    }

    // Every stored command of this kind in the template project and the fixture.
    std::vector<Sample> Samples() {
        std::vector<Sample> out;
        std::vector<fs::path> maps;
        for (const auto& f : fs::directory_iterator(Config::DataLibFolder())) {
            const std::string name = f.path().filename().string();
            if (name.rfind("map", 0) == 0 && name != "mapinfos.json") maps.push_back(f.path());
        }
        std::sort(maps.begin(), maps.end());
        for (const auto& file : maps) {
            auto map = EventDataServer::GetMapInfo(file.string());
            if (!map) continue;
            const std::string name = file.filename().string();
            for (const auto& event : map->MapEventList) {
                if (!event.PageList) continue;
                for (std::size_t p = 0; p < event.PageList->size(); ++p) {
                    const auto& page = (*event.PageList)[p];
                    const std::string where =
                        name + " event " + std::to_string(event.Id) + " page " + std::to_string(p);
                    Collect(page.CommandList, Type(), where, map, out);
                    if (page.MoveRout && page.MoveRout->type == Type())
                        out.push_back({where + " route", CommandRecord(*page.MoveRout), map});
                }
            }
        }
        CommonEvDataServer common;
        common.InitData(std::any(Config::CommonEvPath()));
        for (const auto& ev : common.model->CommonevList)
            Collect(ev.commandList, Type(), "common event " + std::to_string(ev.id), nullptr, out);
        if (auto fixture = ReadFixture(Type()))
            for (const auto& ev : fixture->CommonevList)
                if (ev.name.value_or("") != "new" && ev.name.value_or("") != "becomes")
                    Collect(ev.commandList, Type(), "fixture " + ev.name.value_or(""), nullptr,
                            out);
        return out;
    }
    // What a new record confirms to: the fixture's "new" common event's first
    // command of the kind, else the new record itself.
    CommandRecord NewResult(const CommandRecord& made) {
        if (auto fixture = ReadFixture(Type()))
            for (const auto& ev : fixture->CommonevList)
                if (ev.name.value_or("") == "new")
                    for (const auto& r : ev.commandList)
                        if (r && r->type == Type()) return r;
        return made;
    }

    // What a stored record confirms to: its pair in the fixture's "becomes",
    // else the record itself.
    CommandRecord StoredResult(const CommandRecord& stored) {
        if (auto fixture = ReadFixture(Type()))
            for (const auto& ev : fixture->CommonevList) {
                if (ev.name.value_or("") != "becomes") continue;
                std::vector<CommandRecord> lines;
                for (const auto& r : ev.commandList)
                    if (r && r->type == Type()) lines.push_back(r);
                for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
                    if (ValuesEqual(lines[i], stored)) return lines[i + 1];
            }
        return stored;
    }

    // Whether the fixture's "refused" common event holds the record.
    bool Refused(const CommandRecord& record) {
        if (auto fixture = ReadFixture(Type()))
            for (const auto& ev : fixture->CommonevList)
                if (ev.name.value_or("") == "refused")
                    for (const auto& r : ev.commandList)
                        if (r && ValuesEqual(r, record)) return true;
        return false;
    }
    // A refused confirmation keeps the dialog open, says why, and hands
    // nothing back; back then closes it with nothing.
    void ExpectRefused(const Sample& s) {
        SCOPED_TRACE(s.where + ": " + Json(s.record));
        SingleData::mapdata = s.map;
        ASSERT_NE(Open(s.record), nullptr);
        toasts_.clear();
        EXPECT_FALSE(Confirm());
        EXPECT_TRUE(StillOpen()) << "a refused confirmation keeps the dialog open";
        EXPECT_EQ(toasts_.size(), 1u) << "and says why";
        EXPECT_FALSE(Cancel());
        EXPECT_EQ(deliveries_, 1);
        EXPECT_FALSE(StillOpen());
    }

    void ExpectRoundTrip(const Sample& s, const CommandRecord& expected) {
        if (Refused(s.record)) {
            ExpectRefused(s);
            return;
        }
        SCOPED_TRACE(s.where + ": " + Json(s.record));
        SingleData::mapdata = s.map;
        ASSERT_NE(Open(s.record), nullptr);
        const auto result = Confirm();
        ASSERT_TRUE(result) << "confirming did not close the dialog with a record; toasts: "
                            << toasts_.size();
        EXPECT_TRUE(ValuesEqual(*result, expected))
            << "handed back " << Json(*result) << "\nexpected    " << Json(expected);
        if (!ValuesEqual(*result, s.record)) {
            ASSERT_NE(Open(*result), nullptr);
            const auto again = Confirm();
            ASSERT_TRUE(again);
            EXPECT_TRUE(ValuesEqual(*again, *result))
                << "a handed-back record confirms to " << Json(*again);
        }

        ASSERT_NE(Open(s.record), nullptr);
        EXPECT_FALSE(Cancel()) << "back hands nothing back";
        EXPECT_EQ(deliveries_, 1) << "the callback still runs once";
        EXPECT_FALSE(StillOpen());
    }
};

TEST_P(CommandDialogRoundTrip, ConfirmedUntouchedGivesAnEqualRecordAndBackGivesNone) {
    if (GetParam() == EventOpUIController::kLoopEntry || !HasDialog(Type()))
        GTEST_SKIP() << Type() << " has no dialog in this build";
    support::AllowWarnings();  // a dialog may warn about the template's data (a role without
                               // career)
    OpenTemplateProject();

    auto made = CommandItemModel::CreateByType(Type());
    ASSERT_TRUE(made);
    const CommandRecord fresh(std::move(made));
    ExpectRoundTrip({"a new record", fresh, nullptr}, NewResult(fresh));

    const auto samples = Samples();
    for (const auto& s : samples) ExpectRoundTrip(s, StoredResult(s.record));
    RecordProperty("records", static_cast<int>(samples.size()) + 1);
}

INSTANTIATE_TEST_SUITE_P(
    EveryEntry, CommandDialogRoundTrip, ::testing::Range(0, EventOpUIController::kEntries),
    [](const ::testing::TestParamInfo<int>& info) {
        return std::string(EventOpUIController::modelTypes[static_cast<std::size_t>(info.param)]);
    });

}  // namespace
