/*
 * Supplies the product's identity, hands web addresses to the browser and works out the user's
 * language. OpenUrl passes on only what IsOpenableUrl accepts, through the installed opener or
 * else SDL. SystemLanguage takes the first source that answers: the override, the environment,
 * then SDL's locale list. The opener and the override are shared state, read and written under
 * serviceMutex.
 */
#include "engine/AppServices.h"

#include <SDL2/SDL_locale.h>
#include <SDL2/SDL_misc.h>
#include <SDL2/SDL_stdinc.h>

#include <cctype>
#include <cstdlib>
#include <mutex>

#include "engine/Log.h"

#ifndef VELLOMAR_VERSION
// Used when the build does not define the version itself.
#define VELLOMAR_VERSION "0.0.0"
#endif

namespace engine {

namespace {
std::mutex serviceMutex;
std::function<int(const char*)> urlOpener;
std::optional<Language> languageOverride;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

std::string Lower(std::string_view text) {
    std::string out;
    for (char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

const char* ProductName() {
    return "Vellomar";
}
const char* ProductVersion() {
    return VELLOMAR_VERSION;
}

bool IsOpenableUrl(std::string_view url) {
    std::size_t rest;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    // A host must follow; no character that a browser or the system could take
    // for the end of the address or for an option.
    if (url.size() <= rest || url[rest] == '/') return false;
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        // Comparing as unsigned matters: where char is signed, bytes from 0x80 up would be
        // negative and count as control characters. As written, UTF-8 bytes pass.
        if (u <= 0x20 || u == 0x7f || c == '"' || c == '\\') return false;
    }
    return true;
}

void SetUrlOpener(std::function<int(const char*)> opener) {
    std::lock_guard lock(serviceMutex);
    urlOpener = std::move(opener);
}

bool OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        Log::Warn("refused to open an address that is not http or https: " + std::string(url));
        return false;
    }
    // A string_view need not end in a null, which the C-style openers require.
    std::string text(url);
    std::function<int(const char*)> opener;
    {
        std::lock_guard lock(serviceMutex);
        // Copied under the lock and called after it is released, so an opener may itself call
        // SetUrlOpener without deadlocking.
        opener = urlOpener;
    }
    int rc = opener ? opener(text.c_str()) : SDL_OpenURL(text.c_str());
    if (rc != 0) {
        Log::Warn("the browser could not be opened for " + text);
        return false;
    }
    return true;
}

Language LanguageFromLocale(std::string_view locale) {
    std::string l = Lower(locale);
    // The separators are spelled out so that a longer code merely beginning with "zh" is not taken
    // for Chinese.
    if (l == "zh" || l.starts_with("zh_") || l.starts_with("zh-") || l.starts_with("zh.") ||
        l.starts_with("zh@"))
        return Language::Chinese;
    return Language::English;
}

// Unlike LanguageFromLocale, unrecognised text gives nullopt rather than English, so the caller
// can tell a bad value.
std::optional<Language> ParseLanguage(std::string_view text) {
    std::string l = Lower(text);
    if (l == "zh" || l == "chinese" || l.starts_with("zh_")) return Language::Chinese;
    if (l == "en" || l == "english" || l.starts_with("en_")) return Language::English;
    return std::nullopt;
}

const char* LanguageName(Language language) {
    return language == Language::Chinese ? "Chinese" : "English";
}

void SetLanguageOverride(std::optional<Language> language) {
    std::lock_guard lock(serviceMutex);
    languageOverride = language;
}

Language SystemLanguage() {
    {
        std::lock_guard lock(serviceMutex);
        if (languageOverride) return *languageOverride;
    }
    // The messages locale, by the usual precedence.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // An empty variable counts as unset. The first non-empty one decides alone: LC_ALL=C gives
        // English even when LANG is zh_CN.
        if (v && *v) return LanguageFromLocale(v);
    }
    // Without them (an Android port), the system's own list of preferred locales.
    Language language = Language::English;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends the list with an entry whose language is null, so this also covers an empty
        // list.
        if (locales[0].language) language = LanguageFromLocale(locales[0].language);
        SDL_free(locales);
    }
    return language;
}

}  // namespace engine
