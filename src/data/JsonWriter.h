#pragma once
// The two JSON encodings of the data files, written straight from records.
//
// General: compact; every field of the record's actual class, base fields
// first; an absent field is left out, an absent list element is null; pure
// ASCII, every character outside 0x20..0x7E written as \uXXXX (upper-case, one
// escape per UTF-16 unit). Plain: the fields of each value's declared class
// only, no null (absent texts "", lists [], records an object of defaults),
// characters from U+0080 written raw as UTF-8.
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>

#include "data/Poly.h"
#include "data/RecordTraits.h"

enum class JsonEncoding { General, Plain };

class JsonWriter {
  public:
    JsonWriter(JsonEncoding encoding, std::string& out) : out_(out), encoding_(encoding) {}

    template <class T>
    void WriteValue(const T& value);

    // One field of the record being written.
    template <class F>
    void operator()(const char* name, const F& field) {
        if (encoding_ == JsonEncoding::General && IsAbsent(field)) return;
        if (!first_) out_ += ',';
        first_ = false;
        out_ += '"';
        AppendEscaped(name);
        out_ += "\":";
        WriteValue(field);
    }

    // Writes a record's fields as one object, the actual class's for a polymorphic record.
    template <class T>
    void WriteRecord(const T& record);

    void AppendEscaped(std::string_view text);

  private:
    template <class F>
    static bool IsAbsent(const F& field) {
        if constexpr (kIsOptional<F> || kIsPoly<F>) {
            return !field;
        } else {
            return false;
        }
    }
    void WriteString(std::string_view text) {
        out_ += '"';
        AppendEscaped(text);
        out_ += '"';
    }
    template <class T>
    void WriteNumber(T value);

    std::string& out_;
    JsonEncoding encoding_;
    bool first_ = true;
};

template <class T>
void JsonWriter::WriteNumber(T value) {
    char buf[64];
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) value = 0;  // JSON has no NaN or infinity
    }
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    out_.append(buf, res.ptr);
}

template <class T>
void JsonWriter::WriteRecord(const T& record) {
    bool outerFirst = first_;
    first_ = true;
    out_ += '{';
    if constexpr (IsPolyRecord<T>) {
        if (encoding_ == JsonEncoding::General) {
            const_cast<T&>(record).VisitDynamic(DynamicVisitor{this});
        } else {
            VisitFields(record, *this);  // the declared class only
        }
    } else {
        VisitFields(record, *this);
    }
    out_ += '}';
    first_ = outerFirst;
}

template <class T>
void JsonWriter::WriteValue(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        out_ += value ? "true" : "false";
    } else if constexpr (std::is_arithmetic_v<T>) {
        WriteNumber(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        WriteString(value);
    } else if constexpr (kIsOptional<T>) {
        if (value) {
            WriteValue(*value);
        } else if (encoding_ == JsonEncoding::General) {
            out_ += "null";
        } else {
            WriteValue(typename T::value_type{});
        }
    } else if constexpr (kIsPoly<T>) {
        using R = typename T::element_type;
        if (value) {
            WriteRecord(*value);
        } else if (encoding_ == JsonEncoding::General) {
            out_ += "null";
        } else {
            WriteRecord(R{});
        }
    } else if constexpr (kIsVector<T> || kIsArray<T>) {
        out_ += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) out_ += ',';
            first = false;
            WriteValue(element);
        }
        out_ += ']';
    } else if constexpr (kIsStringMap<T>) {
        out_ += '{';
        bool first = true;
        for (const auto& [key, element] : value) {
            if (!first) out_ += ',';
            first = false;
            WriteString(key);
            out_ += ':';
            WriteValue(element);
        }
        out_ += '}';
    } else if constexpr (IsRecord<T>) {
        WriteRecord(value);
    } else {
        static_assert(sizeof(T) == 0, "this field type has no JSON form");
    }
}

// The JSON text of any value in the given encoding.
template <class T>
std::string ToJson(const T& value, JsonEncoding encoding) {
    std::string out;
    JsonWriter writer(encoding, out);
    writer.WriteValue(value);
    return out;
}
template <class T>
std::string ToGeneralJson(const T& value) {
    return ToJson(value, JsonEncoding::General);
}
template <class T>
std::string ToPlainJson(const T& value) {
    return ToJson(value, JsonEncoding::Plain);
}
