#include "frame/LanguageSwitch.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "data/DataHooks.h"
#include "data/EventConst.h"

std::string LanguageSwitch::LanguageName(std::string_view locale) {
    std::string lang(locale.substr(0, locale.find_first_of("_.@")));
    std::string rest(locale.substr(lang.size()));
    if (lang == "zh") {
        bool traditional = rest.rfind("_TW", 0) == 0 || rest.rfind("_HK", 0) == 0 ||
                           rest.rfind("_MO", 0) == 0 ||
                           locale.find("Hant") != std::string_view::npos;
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
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value) return LanguageName(value);
    }
    return "Unknown";
}

LanguageSwitch::Resources LanguageSwitch::FolderResources(const std::string& assetsFolder) {
    Resources r;
    r.read = [assetsFolder](const std::string& name) -> std::optional<std::string> {
        for (const char* ext : {".json", ".xml"}) {
            std::ifstream in(assetsFolder + "/" + name + ext, std::ios::binary);
            if (!in) continue;
            std::ostringstream ss;
            ss << in.rdbuf();
            return ss.str();
        }
        return std::nullopt;
    };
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
