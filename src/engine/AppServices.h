#pragma once
// Small services of the application: who it is (product name and version),
// opening a web page in the browser, and the language of the system.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

const char* ProductName();
const char* ProductVersion();

// Opens an http or https address in the browser through SDL; anything else
// (file:, javascript:, an address with spaces or control characters) is refused
// and logged. Never goes through a shell. Returns whether it was handed over.
bool OpenUrl(std::string_view url);
bool IsOpenableUrl(std::string_view url);
// What hands an accepted address to the system (tests record instead); it
// returns 0 on success like SDL_OpenURL. nullptr restores SDL_OpenURL.
void SetUrlOpener(std::function<int(const char* url)> opener);

enum class Language { Chinese, English };

// From the locale: "zh" and "zh_*" are Chinese, anything else English; the
// command-line override wins when set.
Language SystemLanguage();
// The system language's name as the start-up code tests it ("Chinese", "English").
const char* LanguageName(Language language);
void SetLanguageOverride(std::optional<Language> language);
// A locale text such as "zh_CN.UTF-8".
Language LanguageFromLocale(std::string_view locale);
// A command-line value: "zh"/"chinese" or "en"/"english" (any case).
std::optional<Language> ParseLanguage(std::string_view text);

}  // namespace engine
