#include "projects/list/ServerText.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool IsColour(std::string_view value) {
    if (value.size() != 7 || value[0] != '#') return false;
    return std::all_of(value.begin() + 1, value.end(),
                       [](unsigned char c) { return std::isxdigit(c) != 0; });
}

}  // namespace

bool ServerText::IsWebLink(std::string_view url) {
    const std::string lower = Lower(url.substr(0, 8));
    const bool web = lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0;
    if (!web) return false;
    // A link is one token: no blanks, brackets or control characters.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) {
        return c <= 0x20 || c == 0x7f || c == '[' || c == ']';
    });
}

std::string ServerText::Clean(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Links whose opening tag was dropped drop their closing tag too.
    std::string openLinks;         // 'k' kept, 'd' dropped, innermost last
    int opened[4] = {0, 0, 0, 0};  // kept openings of b, i, u, color
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') {
            ++i;  // control characters show as nothing
            continue;
        }
        if (c != '[') {
            out += c;
            ++i;
            continue;
        }
        const std::size_t close = text.find(']', i);
        if (close == std::string_view::npos) {
            out += text.substr(i);
            break;
        }
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        const bool end = !tag.empty() && tag[0] == '/';
        const std::string_view body = tag.substr(end ? 1 : 0);
        const std::size_t eq = body.find('=');
        const std::string name = Lower(body.substr(0, eq));
        const std::string_view value = eq == std::string_view::npos ? "" : body.substr(eq + 1);
        std::string kept;
        if (name == "b" || name == "i" || name == "u" || name == "color") {
            // A closing tag closes only what was kept open, so a dropped
            // opening never ends the formatting around it.
            int& open = opened[name == "b" ? 0 : name == "i" ? 1 : name == "u" ? 2 : 3];
            const bool valid = name == "color" ? IsColour(value) : eq == std::string_view::npos;
            if (end && open > 0) {
                --open;
                kept = "[/" + name + "]";
            } else if (!end && valid) {
                ++open;
                kept = "[" + std::string(tag) + "]";
            }
        } else if (name == "url") {
            if (end) {
                const bool keep = !openLinks.empty() && openLinks.back() == 'k';
                if (!openLinks.empty()) openLinks.pop_back();
                if (keep) kept = "[/url]";
            } else {
                const bool keep = IsWebLink(value);
                openLinks += keep ? 'k' : 'd';
                if (keep) kept = "[url=" + std::string(value) + "]";
            }
        } else if (name == "img" && !end) {
            // A picture goes with the address between its tags.
            const std::size_t endTag = Lower(text.substr(close)).find("[/img]");
            if (endTag != std::string::npos) {
                i = close + endTag + 6;
                continue;
            }
        } else if (name != "img" && name != "size") {
            // Not markup at all: the brackets are part of the text.
            out += '[';
            ++i;
            continue;
        }
        out += kept;
        i = close + 1;
    }
    return out;
}
