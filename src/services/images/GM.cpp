#include "services/images/GM.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "data/Config.h"
#include "data/PathHelper.h"
#include "services/images/ImagePool.h"

std::shared_ptr<engine::Texture> GM::Texture(const std::string& path) {
    return ImagePool::Inst().GetSourcesData(path);
}

std::shared_ptr<engine::Texture> GM::TextureN(const std::string& path) {
    return ImagePool::Load(path);
}

void GM::Release(const std::string& path) {
    ImagePool::Inst().Release(path);
}

void GM::TextureDispose() {
    ImagePool::Inst().Dispose();
}

namespace {

// Names come from tool scripts: besides what leaves the folder, a name with
// a control character (a NUL would cut it, a newline splits listings) or a
// leading "-" (read as an option by the tools a user points at the folder)
// is refused.
bool PlainPaintName(const std::string& name) {
    if (name.empty() || name.front() == '-' || name.size() > GM::kMaxNameBytes) return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return PathHelper::IsBareName(name + ".png");
}

// The first free "name[digits].png" in the paint folder, or a refusal.
std::optional<std::string> FreePaintPath(const std::string& name, std::string* error) {
    if (!PlainPaintName(name)) {
        *error = "not a file name: " + name;
        return std::nullopt;
    }
    const std::string folder = Config::PaintFolder();
    std::string base = name;
    std::error_code ec;
    // Each try numbers the name the tool gave, never the last try.
    for (int counter = 1;; ++counter) {
        auto path = PathHelper::Join(folder, base + ".png");
        if (!path) {
            *error = "not a file name: " + base;
            return std::nullopt;
        }
        if (!std::filesystem::exists(*path, ec) && !std::filesystem::is_symlink(*path, ec)) break;
        base = name + std::to_string(counter);
    }
    std::filesystem::create_directories(folder, ec);
    return *PathHelper::Join(folder, base + ".png");
}

}  // namespace

engine::Status GM::SaveImg(const engine::RenderTarget& renderTexture, const std::string& name,
                           std::string* written) {
    std::string error;
    auto path = FreePaintPath(name, &error);
    if (!path) return engine::Status::Fail(error);
    if (!renderTexture.SavePNG(*path, &error))
        return engine::Status::Fail("could not write " + *path + ": " + error);
    if (written) *written = *path;
    return {};
}

engine::Status GM::SaveImg(const engine::Image& image, const std::string& name,
                           std::string* written) {
    std::string error;
    auto path = FreePaintPath(name, &error);
    if (!path) return engine::Status::Fail(error);
    const std::string temp = *path + ".part";
    std::error_code ec;
    if (!image.SavePNG(temp, &error)) {
        std::filesystem::remove(temp, ec);
        return engine::Status::Fail("could not write " + *path + ": " + error);
    }
    std::filesystem::rename(temp, *path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return engine::Status::Fail("could not write " + *path + ": " + ec.message());
    }
    if (written) *written = *path;
    return {};
}
