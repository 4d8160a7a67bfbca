/*
 * Works out the language the editor starts in and, for a non-Chinese one, loads English texts over
 * the built-in Chinese ones. SystemLanguage turns the locale into a name through LanguageName and
 * corrects it by the engine's verdict. Apply takes such a name and reads two resources through the
 * callbacks in Resources; a failure in one is logged and the other is still tried.
 */
#include "frame/LanguageSwitch.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "data/DataHooks.h"
#include "data/EventConst.h"
#include "engine/AppServices.h"

std::string LanguageSwitch::LanguageName(std::string_view locale) {
    // Without a separator the whole string is the language and the rest is empty; "zh_TW.UTF-8"
    // splits into "zh" and "_TW.UTF-8".
    std::string lang(locale.substr(0, locale.find_first_of("_.@-")));
    std::string rest(locale.substr(lang.size()));
    for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : rest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (lang == "zh") {
        // Skips the separator, so "_TW.UTF-8" gives "TW". For "zh-Hant-HK" this yields "HA", and
        // the search for "HANT" finds the variant instead. A bare "zh" is Simplified.
        const std::string region = rest.size() >= 3 ? rest.substr(1, 2) : "";
        bool traditional = region == "TW" || region == "HK" || region == "MO" ||
                           rest.find("HANT") != std::string::npos;
        return traditional ? "ChineseTraditional" : "ChineseSimplified";
    }
    static const std::pair<const char*, const char*> kNames[] = {
        {"en", "English"},    {"ja", "Japanese"},  {"ko", "Korean"},  {"fr", "French"},
        {"de", "German"},     {"es", "Spanish"},   {"it", "Italian"}, {"pt", "Portuguese"},
        {"ru", "Russian"},    {"nl", "Dutch"},     {"sv", "Swedish"}, {"pl", "Polish"},
        {"tr", "Turkish"},    {"ar", "Arabic"},    {"th", "Thai"},    {"vi", "Vietnamese"},
        {"id", "Indonesian"}, {"uk", "Ukrainian"}, {"cs", "Czech"},   {"fi", "Finnish"},
        {"da", "Danish"},     {"nb", "Norwegian"}, {"el", "Greek"},   {"he", "Hebrew"},
        {"hu", "Hungarian"},  {"ro", "Romanian"},
    };
    for (const auto& [code, name] : kNames) {
        if (lang == code) return name;
    }
    return "Unknown";
}

std::string LanguageSwitch::SystemLanguage(const std::optional<std::string>& overrideName) {
    if (overrideName && !overrideName->empty()) return *overrideName;
    std::string name = "Unknown";
    // The first variable that is not empty decides, even if its name is unknown: with LC_ALL=C and
    // LANG=ja_JP the result here is "Unknown".
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value) {
            name = LanguageName(value);
            break;
        }
    }
    // The engine decides whether the system is Chinese (its command-line
    // override, the locale, the system's preferred list), so every part of
    // the program sees one language; the locale only names the variant.
    const bool chinese = engine::SystemLanguage() == engine::Language::Chinese;
    const bool named = name.find("Chinese") != std::string::npos;
    // With a Chinese engine language, de_DE becomes "ChineseSimplified" while zh_TW keeps
    // "ChineseTraditional".
    if (chinese && !named) return "ChineseSimplified";
    if (!chinese && named) return "English";
    return name;
}

LanguageSwitch::Resources LanguageSwitch::FolderResources(const std::string& assetsFolder) {
    Resources r;
    r.read = [assetsFolder](const std::string& name) -> std::optional<std::string> {
        // The .json file wins when both exist.
        for (const char* ext : {".json", ".xml"}) {
            std::ifstream in(assetsFolder + "/" + name + ext, std::ios::binary);
            if (!in) continue;
            std::ostringstream ss;
            ss << in.rdbuf();
            return ss.str();
        }
        return std::nullopt;
    };
    // installStrings stays unset; until the caller fills it, Apply parses the layout strings but
    // installs nothing.
    return r;
}

bool LanguageSwitch::Apply(const std::string& languageName, const Resources& resources) {
    // Every Chinese variant keeps the table as built.
    if (languageName.find("Chinese") != std::string::npos) return false;
    auto table = resources.read ? resources.read("English") : std::nullopt;
    if (!table) {
        DataHooks::Log("the text resource English is missing; the interface stays Chinese");
    } else if (Status s = EventConst::ApplyOverride(*table); !s) {
        DataHooks::Log("the text resource English cannot be read: " + s.error());
    }
    auto ui = resources.read ? resources.read("EnglishUI") : std::nullopt;
    if (!ui) {
        DataHooks::Log("the text resource EnglishUI is missing; layouts stay Chinese");
    } else if (auto strings = StringsXml::Parse(*ui); !strings) {
        DataHooks::Log(strings.error());
    } else if (resources.installStrings) {
        resources.installStrings(std::move(*strings));
    }
    return true;
}
