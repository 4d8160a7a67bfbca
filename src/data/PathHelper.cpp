/*
 * Vets a name as text alone, without touching the disk, and joins it to a folder once it passes.
 */
#include "data/PathHelper.h"

bool PathHelper::IsBareName(std::string_view name) {
    if (name.empty() || name == ".") return false;
    if (name.find('/') != std::string_view::npos) return false;
    if (name.find('\\') != std::string_view::npos) return false;
    if (name.find('\0') != std::string_view::npos) return false;
    // Two dots are refused anywhere, so "a..b" fails too, while "map3.json" passes.
    if (name.find("..") != std::string_view::npos) return false;
    // "C:x" names a drive on the systems that have them.
    if (name.size() >= 2 && name[1] == ':') return false;
    return true;
}

std::optional<std::string> PathHelper::Join(std::string_view folder, std::string_view name) {
    if (!IsBareName(name)) return std::nullopt;
    std::string path(folder);
    // An empty folder gets no slash, which would make the result absolute.
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return path;
}
