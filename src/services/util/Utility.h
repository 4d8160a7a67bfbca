#pragma once
// Static helpers without state: the find-or-create of the service components
// (every plug-in bridge and the zip service), and small text checks.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/SceneSingleton.h"
#include "services/util/Encrypt.h"

// GetSingleton<T>: the one component T (engine/SceneSingleton.h).
class Utility : public engine::SceneSingletons {
  public:
    // The class's name without its namespaces ("ZipManager").
    template <class T>
    static std::string TypeName() {
        return engine::ClassName<T>();
    }

    // Lower-case hexadecimal MD5 of the text's bytes in the given encoding
    // (the text itself is UTF-8).
    static std::string MD5Encrypt(std::string_view input);
    static std::string MD5Encrypt(std::string_view input, TextEncoding encode);

    // Every character of the lower-cased text is ".", "a"-"z" or "0"-"9"
    // (so the empty text passes).
    static bool isLegalNumber(std::string_view str);
    // The first character is a digit; false for the empty text.
    static bool firstIsNumber(std::string_view str);
    // A CJK unified ideograph, U+4E00 to U+9FFF.
    static bool IsChineseLetter(std::uint32_t code);
};
