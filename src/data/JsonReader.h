#pragma once
// Reading records from JSON text, driven by the same field lists as the
// writers. The text is read as a stream of events straight into the records
// (no intermediate tree), so reading costs little more than parsing.
//
// Strict (the typed reading of both encodings): members match fields by exact
// name; a missing member keeps the constructor's value; null makes a text,
// list or record absent (empty when the field cannot be absent); a value of the
// wrong kind, or a fraction or null for a number, fails the whole read.
// Lenient (the command-list files): a missing or null member keeps the
// constructor's value; numbers may be written as texts of digits; a boolean is
// true only for true or the text "True"; a wrong kind still fails.
// Polymorphic records are built from their root's type key (wherever it stands
// in the object) through the family's registry in both modes, so a record
// keeps its class.
#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/Poly.h"
#include "data/RecordTraits.h"
#include "data/Result.h"

enum class JsonReadMode { Strict, Lenient };

namespace json_read {

class Reader;
class Frame;
struct ReplayEvent;

// Where a value lands: a field, a list element, or the whole document.
enum class Place : unsigned char { Root, Field, Element };

// What a value of one field type does with each kind of event. One static
// table per type; a Slot pairs it with the value it fills.
struct SlotOps {
    bool (*onNull)(void* target, Place place, Reader& r);
    bool (*onBool)(void* target, bool value, Reader& r);
    bool (*onInt)(void* target, std::int64_t value, Reader& r);
    bool (*onUInt)(void* target, std::uint64_t value, Reader& r);
    bool (*onFloat)(void* target, double value, std::string_view text, Reader& r);
    bool (*onString)(void* target, std::string& value, Reader& r);
    std::unique_ptr<Frame> (*onObject)(void* target, Reader& r);
    std::unique_ptr<Frame> (*onArray)(void* target, Reader& r);
};

struct Slot {
    void* target = nullptr;
    const SlotOps* ops = nullptr;
    Place place = Place::Element;
};

// A container being filled: an object's fields or a list's elements.
class Frame {
  public:
    virtual ~Frame() = default;
    // An object's member name; false fails the read.
    virtual bool Key(std::string_view key, Reader& r) { return false; }
    // The slot of the value that begins now.
    virtual Slot Next(Reader& r) = 0;
    // The container's end; false fails the read.
    virtual bool End(Reader& r) = 0;
};

template <class F>
const SlotOps& OpsFor();
const SlotOps& SkipOps();

// Collects a record's fields as slots (a record frame's member table). Most
// records have few fields: those stay inside the frame, larger ones spill.
class SlotCollector {
  public:
    struct Entry {
        const char* name;
        Slot slot;
    };
    template <class F>
    void operator()(const char* name, F& field) {
        Entry e{name, Slot{&field, &OpsFor<F>(), Place::Field}};
        if (count_ < kInline) {
            inline_[count_++] = e;
        } else {
            spill_.push_back(e);
        }
    }
    const Entry* Find(std::string_view key) const {
        for (std::size_t i = 0; i < count_; ++i) {
            if (key == inline_[i].name) return &inline_[i];
        }
        for (const auto& e : spill_) {
            if (key == e.name) return &e;
        }
        return nullptr;
    }

  private:
    static constexpr std::size_t kInline = 24;
    Entry inline_[kInline];
    std::size_t count_ = 0;
    std::vector<Entry> spill_;
};

// The event stream's consumer (nlohmann's SAX interface).
class Reader {
  public:
    explicit Reader(JsonReadMode mode) : mode_(mode) {}
    JsonReadMode mode() const { return mode_; }
    bool lenient() const { return mode_ == JsonReadMode::Lenient; }

    void SetRoot(Slot root) { root_ = root; }
    bool Fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        return false;
    }
    const std::string& error() const { return error_; }

    // The SAX interface.
    bool null();
    bool boolean(bool value);
    bool number_integer(std::int64_t value);
    bool number_unsigned(std::uint64_t value);
    bool number_float(double value, const std::string& text);
    bool string(std::string& value);
    bool binary(std::vector<std::uint8_t>&) { return Fail("binary values are not JSON text"); }
    bool start_object(std::size_t);
    bool key(std::string& key);
    bool end_object();
    bool start_array(std::size_t);
    bool end_array();
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&);

    // Pushes a container frame; refuses records nested beyond any editor's reach.
    bool Push(std::unique_ptr<Frame> frame);

    // While a polymorphic record replays the events it kept: the events and
    // the one being delivered now, so a record that begins inside can find its
    // type ahead instead of keeping its own events a second time.
    struct Replay {
        const std::vector<ReplayEvent>* events = nullptr;
        std::size_t at = 0;
    };
    enum class TypeAhead { NotReplaying, Found, Missing, NotText };
    // The type member of the object whose start is being replayed now.
    TypeAhead FindTypeAhead(const char* key, std::string& name) const;
    void SetReplay(const std::vector<ReplayEvent>* events, std::size_t at) {
        replay_ = {events, at};
    }

  private:
    Slot NextSlot();
    bool Close();

    static constexpr std::size_t kMaxDepth = 512;
    JsonReadMode mode_;
    Slot root_;
    bool rootTaken_ = false;
    std::vector<std::unique_ptr<Frame>> frames_;
    std::string error_;
    Replay replay_;
};

// Fields of one record, matched by name as members arrive.
template <class T>
class RecordFrame : public Frame {
  public:
    explicit RecordFrame(T& record) : record_(record) {
        if constexpr (IsPolyRecord<T>) {
            record.VisitDynamic(DynamicVisitor{&fields_});
        } else {
            VisitFields(record, fields_);
        }
    }
    bool Key(std::string_view key, Reader&) override {
        const auto* e = fields_.Find(key);
        next_ = e ? e->slot : Slot{nullptr, &SkipOps(), Place::Field};
        return true;
    }
    Slot Next(Reader&) override { return next_; }
    bool End(Reader&) override {
        if constexpr (IsPolyRecord<T>) T::PolyRoot::AfterReadRecord(record_);
        return true;
    }

  private:
    T& record_;
    SlotCollector fields_;
    Slot next_;
};

// One event of the parse kept for a later replay. The start of an object or
// a list knows where its end stands (`end`), so a record can look ahead past
// whole member values.
struct ReplayEvent {
    enum Kind : unsigned char {
        Null,
        Bool,
        Int,
        UInt,
        Float,
        String,
        Key,
        StartObject,
        EndObject,
        StartArray,
        EndArray
    } kind;
    bool b = false;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0;
    std::string s;
    std::size_t end = 0;
};

// A polymorphic record: events wait until the type key names the class. Only
// the outermost record whose type comes late keeps events: records inside it
// find their type ahead in its events while they replay, so the events of a
// file are kept at most once however deep its records nest.
class PolyFrameBase : public Frame {
  public:
    using Event = ReplayEvent;
    bool Key(std::string_view key, Reader& r) override;
    Slot Next(Reader& r) override;
    bool End(Reader& r) override;
    // Recording of events while the class is not yet known.
    void Record(Event e);
    bool TypeNamed(const std::string& name, Reader& r);
    // Names the class at once when the record begins inside a replay; false
    // fails the read.
    bool StartFromReplay(Reader& r);

  protected:
    virtual const char* TypeKey() const = 0;
    // Makes the record of the named class and the frame that fills it.
    virtual std::unique_ptr<Frame> Make(const std::string& name, Reader& r) = 0;
    virtual void Finish() = 0;

  private:
    std::unique_ptr<Frame> inner_;
    std::vector<Event> buffer_;
    std::vector<std::size_t> open_;  // kept starts whose end has not come yet
    bool typeNext_ = false;
    friend class BufferFrame;
};

template <class R>
class PolyFrame : public PolyFrameBase {
  public:
    explicit PolyFrame(Poly<R>& target) : target_(target) {}

  protected:
    using Root = typename R::PolyRoot;
    const char* TypeKey() const override { return Root::kTypeKey; }
    std::unique_ptr<Frame> Make(const std::string& name, Reader& r) override {
        std::unique_ptr<Root> made = Root::CreateByType(name);
        R* typed = nullptr;
        if constexpr (std::is_same_v<R, Root>) {
            typed = made.get();
        } else {
            typed = dynamic_cast<R*>(made.get());
        }
        if (!typed) {
            r.Fail("no record class named \"" + name + "\"");
            return nullptr;
        }
        made.release();
        target_ = Poly<R>(std::unique_ptr<R>(typed));
        return std::make_unique<RecordFrame<Root>>(static_cast<Root&>(*target_));
    }
    void Finish() override {
        if constexpr (std::is_same_v<R, Root>) Root::AfterRead(target_);
    }

  private:
    Poly<R>& target_;
};

template <class L>
class ListFrame : public Frame {
  public:
    explicit ListFrame(L& list) : list_(list) {}
    Slot Next(Reader&) override {
        using X = typename L::value_type;
        if constexpr (kIsArray<L>) {
            if (index_ >= list_.size()) return Slot{nullptr, &SkipOps(), Place::Element};
            return Slot{&list_[index_++], &OpsFor<X>(), Place::Element};
        } else {
            list_.emplace_back();
            return Slot{&list_.back(), &OpsFor<X>(), Place::Element};
        }
    }
    bool End(Reader&) override { return true; }

  private:
    L& list_;
    std::size_t index_ = 0;
};

// A list of booleans packs its values, so no element has an address to fill:
// each value lands in the frame first and joins the list when the next one
// begins or the list ends.
template <>
class ListFrame<std::vector<bool>> : public Frame {
  public:
    explicit ListFrame(std::vector<bool>& list) : list_(list) {}
    Slot Next(Reader&) override {
        Flush();
        pending_ = true;
        value_ = false;
        return Slot{&value_, &OpsFor<bool>(), Place::Element};
    }
    bool End(Reader&) override {
        Flush();
        return true;
    }

  private:
    void Flush() {
        if (pending_) list_.push_back(value_);
        pending_ = false;
    }
    std::vector<bool>& list_;
    bool value_ = false;
    bool pending_ = false;
};

template <class M>
class MapFrame : public Frame {
  public:
    explicit MapFrame(M& map) : map_(map) {}
    bool Key(std::string_view key, Reader&) override {
        next_ = &map_[std::string(key)];
        return true;
    }
    Slot Next(Reader&) override {
        return Slot{next_, &OpsFor<typename M::mapped_type>(), Place::Element};
    }
    bool End(Reader&) override { return true; }

  private:
    M& map_;
    typename M::mapped_type* next_ = nullptr;
};

bool ParseIntegerText(const std::string& text, std::int64_t& out);
bool ParseFloatText(const std::string& text, double& out);
std::string NumberText(std::int64_t v);
std::string NumberText(std::uint64_t v);

template <class F>
struct OpsImpl {
    static bool Wrong(Reader& r, const char* found) {
        return r.Fail(std::string("a value of the wrong kind (") + found + ")");
    }
    template <class V>
    static bool SetInteger(void* t, V v, Reader& r) {
        if constexpr (kIsInteger<F>) {
            if (!std::in_range<F>(v)) return r.Fail("number out of range");
            *static_cast<F*>(t) = static_cast<F>(v);
            return true;
        } else if constexpr (std::is_floating_point_v<F>) {
            *static_cast<F*>(t) = static_cast<F>(v);
            return true;
        } else if constexpr (std::is_same_v<F, std::string>) {
            if (!r.lenient()) return Wrong(r, "a number");
            *static_cast<F*>(t) = NumberText(v);
            return true;
        } else if constexpr (std::is_same_v<F, bool>) {
            if (!r.lenient()) return Wrong(r, "a number");
            *static_cast<F*>(t) = false;
            return true;
        } else if constexpr (kIsOptional<F>) {
            auto& o = *static_cast<F*>(t);
            o.emplace();
            return OpsImpl<typename F::value_type>::SetInteger(&*o, v, r);
        } else {
            return Wrong(r, "a number");
        }
    }
    static bool OnNull(void* t, Place place, Reader& r) {
        auto& f = *static_cast<F*>(t);
        if (place == Place::Field && r.lenient()) return true;  // keeps the constructor's value
        if constexpr (kIsOptional<F> || kIsPoly<F>) {
            f.reset();
            return true;
        } else if constexpr (std::is_arithmetic_v<F>) {
            return r.Fail("null where a number belongs");
        } else {
            if (place == Place::Root) return Wrong(r, "null");
            f = F{};
            return true;
        }
    }
    static bool OnBool(void* t, bool v, Reader& r) {
        if constexpr (std::is_same_v<F, bool>) {
            *static_cast<F*>(t) = v;
            return true;
        } else if constexpr (std::is_same_v<F, std::string>) {
            if (!r.lenient()) return Wrong(r, "true or false");
            *static_cast<F*>(t) = v ? "True" : "False";
            return true;
        } else if constexpr (kIsOptional<F>) {
            auto& o = *static_cast<F*>(t);
            o.emplace();
            return OpsImpl<typename F::value_type>::OnBool(&*o, v, r);
        } else {
            return Wrong(r, "true or false");
        }
    }
    static bool OnInt(void* t, std::int64_t v, Reader& r) { return SetInteger(t, v, r); }
    static bool OnUInt(void* t, std::uint64_t v, Reader& r) { return SetInteger(t, v, r); }
    static bool OnFloat(void* t, double v, std::string_view text, Reader& r) {
        if constexpr (std::is_floating_point_v<F>) {
            *static_cast<F*>(t) = static_cast<F>(v);
            return true;
        } else if constexpr (std::is_same_v<F, std::string>) {
            if (!r.lenient()) return Wrong(r, "a number");
            *static_cast<F*>(t) = std::string(text);
            return true;
        } else if constexpr (std::is_same_v<F, bool>) {
            if (!r.lenient()) return Wrong(r, "a number");
            *static_cast<F*>(t) = false;
            return true;
        } else if constexpr (kIsOptional<F>) {
            auto& o = *static_cast<F*>(t);
            o.emplace();
            return OpsImpl<typename F::value_type>::OnFloat(&*o, v, text, r);
        } else if constexpr (kIsInteger<F>) {
            return r.Fail("a fraction where an integer belongs");
        } else {
            return Wrong(r, "a number");
        }
    }
    static bool OnString(void* t, std::string& v, Reader& r) {
        if constexpr (std::is_same_v<F, std::string>) {
            *static_cast<F*>(t) = std::move(v);
            return true;
        } else if constexpr (std::is_same_v<F, bool>) {
            if (!r.lenient()) return Wrong(r, "a text");
            *static_cast<F*>(t) = v == "True";
            return true;
        } else if constexpr (kIsInteger<F>) {
            std::int64_t n = 0;
            if (!r.lenient()) return Wrong(r, "a text");
            if (!ParseIntegerText(v, n)) return r.Fail("text \"" + v + "\" is not an integer");
            return SetInteger(t, n, r);
        } else if constexpr (std::is_floating_point_v<F>) {
            double d = 0;
            if (!r.lenient()) return Wrong(r, "a text");
            if (!ParseFloatText(v, d)) return r.Fail("text \"" + v + "\" is not a number");
            *static_cast<F*>(t) = static_cast<F>(d);
            return true;
        } else if constexpr (kIsOptional<F>) {
            auto& o = *static_cast<F*>(t);
            o.emplace();
            return OpsImpl<typename F::value_type>::OnString(&*o, v, r);
        } else {
            return Wrong(r, "a text");
        }
    }
    static std::unique_ptr<Frame> OnObject(void* t, Reader& r) {
        auto& f = *static_cast<F*>(t);
        if constexpr (kIsOptional<F>) {
            f.emplace();
            return OpsImpl<typename F::value_type>::OnObject(&*f, r);
        } else if constexpr (kIsPoly<F>) {
            auto frame = std::make_unique<PolyFrame<typename F::element_type>>(f);
            if (!frame->StartFromReplay(r)) return nullptr;
            return frame;
        } else if constexpr (kIsStringMap<F>) {
            f.clear();
            return std::make_unique<MapFrame<F>>(f);
        } else if constexpr (IsRecord<F>) {
            return std::make_unique<RecordFrame<F>>(f);
        } else {
            Wrong(r, "an object");
            return nullptr;
        }
    }
    static std::unique_ptr<Frame> OnArray(void* t, Reader& r) {
        auto& f = *static_cast<F*>(t);
        if constexpr (kIsOptional<F>) {
            f.emplace();
            return OpsImpl<typename F::value_type>::OnArray(&*f, r);
        } else if constexpr (kIsVector<F>) {
            f.clear();  // a list read from the file replaces the constructor's
            return std::make_unique<ListFrame<F>>(f);
        } else if constexpr (kIsArray<F>) {
            f = F{};
            return std::make_unique<ListFrame<F>>(f);
        } else {
            Wrong(r, "a list");
            return nullptr;
        }
    }
    static constexpr SlotOps kOps = {OnNull,  OnBool,   OnInt,    OnUInt,
                                     OnFloat, OnString, OnObject, OnArray};
};

template <class F>
const SlotOps& OpsFor() {
    return OpsImpl<F>::kOps;
}

// Runs the parse of text into a slot; the failure message when it fails.
Status ReadText(std::string_view text, Slot root, JsonReadMode mode);

}  // namespace json_read

// Parses JSON text into a tree; failures as values. A UTF-8 byte-order mark is accepted.
Result<nlohmann::json> ParseJson(std::string_view text);

// Reads a value of type T from JSON text. A record starts from its constructor's values.
template <class T>
Result<T> ReadJson(std::string_view text, JsonReadMode mode = JsonReadMode::Strict) {
    T value{};
    Status s = json_read::ReadText(
        text, json_read::Slot{&value, &json_read::OpsFor<T>(), json_read::Place::Root}, mode);
    if (!s) return Failure{s.error()};
    return value;
}

// Reads into an existing value from JSON text.
template <class T>
Status ReadJsonInto(std::string_view text, T& value, JsonReadMode mode = JsonReadMode::Strict) {
    return json_read::ReadText(
        text, json_read::Slot{&value, &json_read::OpsFor<T>(), json_read::Place::Root}, mode);
}
// Reads into an existing value from a parsed tree (through its text).
template <class T>
Status ReadJsonTree(const nlohmann::json& tree, T& value,
                    JsonReadMode mode = JsonReadMode::Strict) {
    std::string text = tree.dump();
    return ReadJsonInto(std::string_view(text), value, mode);
}
