/*
 * Escapes text for the inside of a JSON string and appends it to the writer's output, copying
 * unchanged stretches in one piece and letting the encoding decide how characters from U+0080 are
 * written.
 */
#include "data/JsonWriter.h"

#include <cstdint>

#include "data/Utf.h"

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

}  // namespace

void JsonWriter::AppendEscaped(std::string_view text) {
    const bool ascii = encoding_ == JsonEncoding::General;
    std::size_t run = 0;  // start of the pending run of characters copied as they are
    std::size_t i = 0;
    auto flush = [&](std::size_t end) {
        if (end > run) out_.append(text.data() + run, end - run);
    };
    // Bytes from run up to i are scanned but not yet written. A branch that writes something in
    // their place must flush first and then move run past the input it replaced, or text is lost
    // or doubled.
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
                    // Control characters without a short form, and 0x7F, get a numeric escape in
                    // both encodings.
                    AppendUnit(out_, c);
                    break;
            }
            run = ++i;
            continue;
        }
        std::uint32_t cp = 0;
        std::size_t len = Utf::DecodeUtf8(text, i, cp);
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
        // In Plain a valid sequence stays in the pending run and goes out later as its original
        // bytes.
        if (!ascii) {
            i += len;
            continue;
        }
        flush(i);
        // One escape holds 16 bits, so U+1F600 is split: less 0x10000 it is 0xF600, which gives
        // 0xD83D and 0xDE00.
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
