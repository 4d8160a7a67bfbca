#pragma once
// Reading records from a parsed JSON tree (nlohmann-json), driven by the same
// field lists as the writers.
//
// Strict (the typed reading of both encodings): members match fields by exact
// name; a missing member keeps the constructor's value; null makes a text,
// list or record absent (empty when the field cannot be absent); a value of the
// wrong kind, or a fraction or null for a number, fails the whole read.
// Lenient (the command-list files): a missing or null member keeps the
// constructor's value; numbers may be written as texts of digits; a boolean is
// true only for true or the text "True"; a wrong kind still fails.
// Polymorphic records are built from their root's type key through the
// family's registry in both modes, so a record keeps its class.
#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "data/Poly.h"
#include "data/RecordTraits.h"
#include "data/Result.h"

enum class JsonReadMode { Strict, Lenient };

// Thrown inside a read and caught at its edge (ReadJson): callers see a Result.
class JsonReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class JsonReader {
  public:
    using Json = nlohmann::json;

    explicit JsonReader(JsonReadMode mode) : mode_(mode) {}

    template <class T>
    void ReadValue(const Json& node, T& out);

    // One field of the record being read.
    template <class F>
    void operator()(const char* name, F& field) {
        auto it = object_->find(name);
        if (it == object_->end()) return;
        if (it->is_null()) {
            if (mode_ == JsonReadMode::Strict) SetAbsent(field, name);
            return;
        }
        ReadValue(*it, field);
    }

    template <class T>
    void ReadRecord(const Json& node, T& record);

    JsonReadMode mode() const { return mode_; }

  private:
    template <class F>
    void SetAbsent(F& field, const char* name) {
        if constexpr (std::is_arithmetic_v<F>) {
            throw JsonReadError(std::string("null for the number field ") + name);
        } else if constexpr (kIsOptional<F> || kIsPoly<F>) {
            field.reset();
        } else {
            field = F{};
        }
    }
    template <class T>
    void ReadElement(const Json& node, T& out) {
        if (node.is_null()) {
            if constexpr (std::is_arithmetic_v<T>) {
                throw JsonReadError("null where a number belongs");
            } else if constexpr (kIsOptional<T> || kIsPoly<T>) {
                out.reset();
            } else {
                out = T{};
            }
            return;
        }
        ReadValue(node, out);
    }
    template <class T>
    T ReadInteger(const Json& node);
    template <class T>
    T ReadFloat(const Json& node);
    bool ReadBool(const Json& node);
    std::string ReadText(const Json& node);

    static constexpr int kMaxDepth = 256;
    JsonReadMode mode_;
    const Json* object_ = nullptr;
    int depth_ = 0;
};

template <class T>
T JsonReader::ReadInteger(const Json& node) {
    if (node.is_number_integer()) {
        if (node.is_number_unsigned()) {
            auto v = node.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                throw JsonReadError("number out of range");
            }
            return static_cast<T>(v);
        }
        auto v = node.get<std::int64_t>();
        if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            (v > 0 && static_cast<std::uint64_t>(v) >
                          static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
            throw JsonReadError("number out of range");
        }
        return static_cast<T>(v);
    }
    if (mode_ == JsonReadMode::Lenient && node.is_string()) {
        const std::string& s = node.get_ref<const std::string&>();
        std::size_t b = s.find_first_not_of(" \t\r\n");
        std::size_t e = s.find_last_not_of(" \t\r\n");
        if (b != std::string::npos) {
            const char* first = s.data() + b;
            const char* last = s.data() + e + 1;
            if (*first == '+') ++first;
            T v{};
            auto res = std::from_chars(first, last, v);
            if (res.ec == std::errc() && res.ptr == last && first != last) return v;
        }
        throw JsonReadError("text \"" + s + "\" is not an integer");
    }
    throw JsonReadError("expected an integer, found " + node.dump());
}

template <class T>
T JsonReader::ReadFloat(const Json& node) {
    if (node.is_number()) return node.get<T>();
    if (mode_ == JsonReadMode::Lenient && node.is_string()) {
        const std::string& s = node.get_ref<const std::string&>();
        char* end = nullptr;
        errno = 0;
        double v = std::strtod(s.c_str(), &end);
        if (end != s.c_str() && errno == 0) {
            while (*end == ' ' || *end == '\t') ++end;
            if (*end == '\0') return static_cast<T>(v);
        }
        throw JsonReadError("text \"" + s + "\" is not a number");
    }
    throw JsonReadError("expected a number, found " + node.dump());
}

template <class T>
void JsonReader::ReadRecord(const Json& node, T& record) {
    if (!node.is_object()) throw JsonReadError("expected an object, found " + node.dump());
    // Records nest only through lists of polymorphic records; a file nested
    // deeper than any editor makes is refused rather than overflowing the stack.
    if (++depth_ > kMaxDepth) throw JsonReadError("records nested too deeply");
    const Json* outer = object_;
    object_ = &node;
    if constexpr (IsPolyRecord<T>) {
        record.VisitDynamic(DynamicVisitor{this});
        T::PolyRoot::AfterReadRecord(record);
    } else {
        VisitFields(record, *this);
    }
    object_ = outer;
    --depth_;
}

template <class T>
void JsonReader::ReadValue(const Json& node, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        out = ReadBool(node);
    } else if constexpr (kIsInteger<T>) {
        out = ReadInteger<T>(node);
    } else if constexpr (std::is_floating_point_v<T>) {
        out = ReadFloat<T>(node);
    } else if constexpr (std::is_same_v<T, std::string>) {
        out = ReadText(node);
    } else if constexpr (kIsOptional<T>) {
        if (node.is_null()) {
            out.reset();
        } else {
            out.emplace();
            ReadValue(node, *out);
        }
    } else if constexpr (kIsPoly<T>) {
        using R = typename T::element_type;
        using Root = typename R::PolyRoot;
        if (node.is_null()) {
            out.reset();
            return;
        }
        if (!node.is_object()) throw JsonReadError("expected an object, found " + node.dump());
        auto key = node.find(Root::kTypeKey);
        if (key == node.end() || !key->is_string()) {
            throw JsonReadError(std::string("a record without its \"") + Root::kTypeKey + "\"");
        }
        const std::string& typeName = key->template get_ref<const std::string&>();
        std::unique_ptr<Root> made = Root::CreateByType(typeName);
        R* typed = nullptr;
        if constexpr (std::is_same_v<R, Root>) {
            typed = made.get();
        } else {
            typed = dynamic_cast<R*>(made.get());
        }
        if (!typed) throw JsonReadError("no record class named \"" + typeName + "\"");
        made.release();
        out = T(std::unique_ptr<R>(typed));
        ReadRecord(node, static_cast<Root&>(*out));
        if constexpr (std::is_same_v<R, Root>) Root::AfterRead(out);
    } else if constexpr (kIsVector<T>) {
        if (!node.is_array()) throw JsonReadError("expected a list, found " + node.dump());
        T list;
        list.resize(node.size());
        for (std::size_t i = 0; i < node.size(); ++i) ReadElement(node[i], list[i]);
        out = std::move(list);
    } else if constexpr (kIsArray<T>) {
        if (!node.is_array()) throw JsonReadError("expected a list, found " + node.dump());
        T array{};
        for (std::size_t i = 0; i < node.size() && i < array.size(); ++i) {
            ReadElement(node[i], array[i]);
        }
        out = std::move(array);
    } else if constexpr (kIsStringMap<T>) {
        if (!node.is_object()) throw JsonReadError("expected an object, found " + node.dump());
        T map;
        for (auto it = node.begin(); it != node.end(); ++it) ReadElement(it.value(), map[it.key()]);
        out = std::move(map);
    } else if constexpr (IsRecord<T>) {
        ReadRecord(node, out);
    } else {
        static_assert(sizeof(T) == 0, "this field type has no JSON form");
    }
}

// Parses JSON text; failures as values. A UTF-8 byte-order mark is accepted.
Result<nlohmann::json> ParseJson(std::string_view text);

// Reads a value of type T from JSON text. A record starts from its constructor's values.
template <class T>
Result<T> ReadJson(std::string_view text, JsonReadMode mode = JsonReadMode::Strict) {
    auto tree = ParseJson(text);
    if (!tree) return Failure{tree.error()};
    try {
        T value{};
        JsonReader reader(mode);
        reader.ReadValue(*tree, value);
        return value;
    } catch (const JsonReadError& e) {
        return Failure{e.what()};
    }
}

// Reads into an existing value from a parsed tree.
template <class T>
Status ReadJsonInto(const nlohmann::json& tree, T& value,
                    JsonReadMode mode = JsonReadMode::Strict) {
    try {
        JsonReader reader(mode);
        reader.ReadValue(tree, value);
        return {};
    } catch (const JsonReadError& e) {
        return Failure{e.what()};
    }
}
