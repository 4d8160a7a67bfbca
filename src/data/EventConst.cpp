/*
 * Replaces and restores the text table through three visitors that EventConst::Fields calls once
 * per field. Snapshot copies the values in walk order, Overrider looks each name up in a JSON
 * object, and Restorer writes the copies back by position. The snapshot has to exist before the
 * first write, so both ApplyOverrideTree and Reset ask for it first.
 */
#include "data/EventConst.h"

#include <variant>

#include "data/DataHooks.h"
#include "data/JsonReader.h"

namespace {

using Value = std::variant<std::string, EventConst::Texts>;

// The Chinese table as built, taken before anything replaces a field.
class Snapshot {
  public:
    template <class F>
    void operator()(const char*, F& field) {
        values.emplace_back(field);
    }
    std::vector<Value> values;
};

// Built on the first call and kept for the life of the process. A field assigned directly before
// that call would enter the snapshot with its changed text.
const Snapshot& ChineseTable() {
    static const Snapshot snapshot = [] {
        Snapshot s;
        EventConst::Fields(s);
        return s;
    }();
    return snapshot;
}

class Restorer {
  public:
    explicit Restorer(const Snapshot& s) : snapshot_(s) {}
    template <class F>
    void operator()(const char*, F& field) {
        // The position alone pairs value and field, so both walks must use the same Fields order;
        // std::get throws if the kinds differ.
        field = std::get<F>(snapshot_.values[index_++]);
    }

  private:
    const Snapshot& snapshot_;
    std::size_t index_ = 0;
};

class Overrider {
  public:
    explicit Overrider(const nlohmann::json& object) : object_(object) {}
    void operator()(const char* name, std::string& field) {
        auto it = object_.find(name);
        if (it == object_.end()) return;
        if (!it->is_string()) {
            DataHooks::Log(std::string("text table: ") + name + " is not a text; kept");
            return;
        }
        field = it->get<std::string>();
    }
    void operator()(const char* name, EventConst::Texts& field) {
        auto it = object_.find(name);
        if (it == object_.end()) return;
        if (!it->is_array() || it->size() != field.size()) {
            DataHooks::Log(std::string("text table: ") + name + " is not a list of " +
                           std::to_string(field.size()) + " texts; kept");
            return;
        }
        // Collected aside, so a non-text in the middle leaves the field untouched instead of half
        // replaced.
        EventConst::Texts texts;
        for (const auto& element : *it) {
            if (!element.is_string()) {
                DataHooks::Log(std::string("text table: ") + name + " holds a non-text; kept");
                return;
            }
            texts.push_back(element.get<std::string>());
        }
        field = std::move(texts);
    }

  private:
    const nlohmann::json& object_;
};

}  // namespace

Status EventConst::ApplyOverrideTree(const nlohmann::json& object) {
    // Called for its effect: it takes the snapshot before Overrider writes.
    ChineseTable();
    if (!object.is_object()) return Failure{"the text table override is not a JSON object"};
    Overrider overrider(object);
    Fields(overrider);
    return {};
}

Status EventConst::ApplyOverride(std::string_view jsonText) {
    auto tree = ParseJson(jsonText);
    if (!tree) return Failure{tree.error()};
    return ApplyOverrideTree(*tree);
}

void EventConst::Reset() {
    Restorer restorer(ChineseTable());
    Fields(restorer);
}
