#pragma once
// Static helpers without state: the find-or-create of the service components
// (every plug-in bridge and the zip service), and small text checks.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/SceneSingleton.h"
#include "services/util/Encrypt.h"

class Utility {
  public:
    // The one component T: any T in the scene; otherwise the object called
    // `name` (the type's own name when empty), made when missing, gets a T
    // when it has none. The object is kept across scene loads. Main thread,
    // with a current scene.
    template <class T>
    static T* GetSingleton(std::string name = {}) {
        return engine::FindOrAddSingleton<T>(std::move(name));
    }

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
