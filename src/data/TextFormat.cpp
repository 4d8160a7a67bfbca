/*
 * Fills numbered placeholders in one pass and turns numbers into text; inserted values are not
 * scanned again, so a value "{1}" appears as it is.
 */
#include "data/TextFormat.h"

#include <vector>

namespace TextFormat {

std::string Format(std::string_view format, std::initializer_list<std::string_view> values) {
    std::vector<std::string_view> args(values);
    std::string out;
    out.reserve(format.size() + 32);
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            std::size_t j = i + 1;
            std::size_t index = 0;
            bool digits = false;
            while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
                index = index * 10 + static_cast<std::size_t>(format[j] - '0');
                digits = true;
                ++j;
            }
            // Only digits closed by a brace count as a placeholder. "{x}", "{}" and an unclosed
            // "{0" fall through and are copied character by character.
            if (digits && j < format.size() && format[j] == '}') {
                if (index < args.size()) out += args[index];
                i = j;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

std::string Num(long long value) {
    return std::to_string(value);
}

std::string Num2(long long value) {
    // The sign is set aside while padding, so -5 becomes "05" and then "-05".
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < 2) digits.insert(digits.begin(), '0');
    if (value < 0) digits.insert(digits.begin(), '-');
    return digits;
}

}  // namespace TextFormat
