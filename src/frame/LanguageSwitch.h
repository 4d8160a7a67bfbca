#pragma once
// The editor's one language switch at start: on a system whose language is not
// Chinese the text table is read over from the "English" resource and the
// layouts' texts are translated from "EnglishUI". Run once, before the editor
// package is added; a published game never runs it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "frame/StringsXml.h"

class LanguageSwitch {
  public:
    // The platform's name of a locale's language ("zh_CN.UTF-8" ->
    // "ChineseSimplified", "zh_TW" -> "ChineseTraditional", "en_GB" -> "English",
    // "" or "C" -> "Unknown").
    static std::string LanguageName(std::string_view locale);
    // The system language: the override when given; else Chinese or not as the
    // engine's system language says, named from the locale of LC_ALL,
    // LC_MESSAGES or LANG ("ChineseSimplified" or "English" when the locale
    // does not name that language).
    static std::string SystemLanguage(
        const std::optional<std::string>& overrideName = std::nullopt);

    struct Resources {
        // The text of a packaged resource by name ("English", "EnglishUI"); none when missing.
        std::function<std::optional<std::string>(const std::string& name)> read;
        // Installs the layouts' translations as the UI toolkit's strings source.
        std::function<void(LayoutStrings strings)> installStrings;
    };
    // Reads resources from the program's assets folder: name + ".json" or ".xml".
    static Resources FolderResources(const std::string& assetsFolder);

    // Applies the switch for the language name; true when the English table
    // was applied. A missing or damaged resource is logged and leaves that part
    // in Chinese.
    static bool Apply(const std::string& languageName, const Resources& resources);
};
