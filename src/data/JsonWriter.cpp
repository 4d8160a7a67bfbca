#include "data/JsonWriter.h"

#include <cstdint>

namespace {

const char kHex[] = "0123456789ABCDEF";

void AppendUnit(std::string& out, std::uint32_t unit) {
    char esc[6] = {'\\',
                   'u',
                   kHex[(unit >> 12) & 15],
                   kHex[(unit >> 8) & 15],
                   kHex[(unit >> 4) & 15],
                   kHex[unit & 15]};
    out.append(esc, 6);
}

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when the
// bytes do not form a valid, shortest sequence of a scalar value.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, std::uint32_t& cp) {
    auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t len;
    std::uint32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > text.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

void JsonWriter::AppendEscaped(std::string_view text) {
    const bool ascii = encoding_ == JsonEncoding::General;
    std::size_t run = 0;  // start of the pending run of characters copied as they are
    std::size_t i = 0;
    auto flush = [&](std::size_t end) {
        if (end > run) out_.append(text.data() + run, end - run);
    };
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        if (c < 0x80) {
            flush(i);
            switch (c) {
                case '"':
                    out_ += "\\\"";
                    break;
                case '\\':
                    out_ += "\\\\";
                    break;
                case '\b':
                    out_ += "\\b";
                    break;
                case '\f':
                    out_ += "\\f";
                    break;
                case '\n':
                    out_ += "\\n";
                    break;
                case '\r':
                    out_ += "\\r";
                    break;
                case '\t':
                    out_ += "\\t";
                    break;
                default:
                    AppendUnit(out_, c);
                    break;
            }
            run = ++i;
            continue;
        }
        std::uint32_t cp = 0;
        std::size_t len = DecodeUtf8(text, i, cp);
        if (len == 0) {
            // A byte that is not UTF-8 becomes the replacement character.
            flush(i);
            if (ascii) {
                AppendUnit(out_, 0xFFFD);
            } else {
                out_ += "\xEF\xBF\xBD";
            }
            run = ++i;
            continue;
        }
        if (!ascii) {
            i += len;
            continue;
        }
        flush(i);
        if (cp > 0xFFFF) {
            cp -= 0x10000;
            AppendUnit(out_, 0xD800 + (cp >> 10));
            AppendUnit(out_, 0xDC00 + (cp & 0x3FF));
        } else {
            AppendUnit(out_, cp);
        }
        i += len;
        run = i;
    }
    flush(i);
}
