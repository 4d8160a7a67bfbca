#include "services/images/GM.h"

#include <filesystem>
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

engine::Status GM::SaveImg(const engine::RenderTarget& renderTexture, const std::string& name,
                           std::string* written) {
    if (name.empty() || !PathHelper::IsBareName(name + ".png"))
        return engine::Status::Fail("not a file name: " + name);
    const std::string folder = Config::PaintFolder();
    std::string base = name;
    std::error_code ec;
    for (int counter = 1;; ++counter) {
        auto path = PathHelper::Join(folder, base + ".png");
        if (!path) return engine::Status::Fail("not a file name: " + base);
        if (!std::filesystem::exists(*path, ec)) break;
        base += std::to_string(counter);
    }
    const std::string path = *PathHelper::Join(folder, base + ".png");
    std::filesystem::create_directories(folder, ec);
    std::string error;
    if (!renderTexture.SavePNG(path, &error))
        return engine::Status::Fail("could not write " + path + ": " + error);
    if (written) *written = path;
    return {};
}
