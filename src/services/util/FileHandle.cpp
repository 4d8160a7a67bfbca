#include "services/util/FileHandle.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

std::string FileHandle::HumanReadableFilesize(double size) {
    static const char* kUnits[] = {"B", "K", "M", "G", "T", "P"};
    int unit = 0;
    while (size >= 1024 && unit < 5) {
        size *= 1.0 / 1024;
        ++unit;
    }
    float value = static_cast<float>(size);
    // nearbyint rounds halves to even in the default rounding mode. Printed as
    // a float, so sizes far beyond 1024 P (or not finite) cannot overflow an integer.
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0f",
                  static_cast<double>(std::nearbyint(value)) + 0.0);  // no "-0"
    return digits + std::string(kUnits[unit]);
}

Result<double> FileHandle::GetDirectoryLength(const std::string& dirPath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dirPath, ec)) return 0.0;
    double total = 0;
    fs::recursive_directory_iterator it(dirPath, ec), end;
    if (ec) return Failure{"cannot list " + dirPath + ": " + ec.message()};
    for (; it != end; it.increment(ec)) {
        if (ec) return Failure{"cannot list " + dirPath + ": " + ec.message()};
        auto status = it->symlink_status(ec);
        if (!ec && fs::is_regular_file(status)) {
            auto size = it->file_size(ec);
            if (!ec) total += static_cast<double>(size);
        }
    }
    if (ec) return Failure{"cannot list " + dirPath + ": " + ec.message()};
    return total;
}
