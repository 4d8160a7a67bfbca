#include "services/images/TextureLoader.h"

#include <charconv>
#include <functional>
#include <mutex>
#include <vector>
#include <filesystem>
#include <optional>

#include "data/Config.h"
#include "data/DataHooks.h"
#include "data/DataManager.h"
#include "engine/Log.h"
#include "engine/SceneSingleton.h"
#include "engine/Workers.h"
#include "services/images/GM.h"
#include "services/web/DownloadManager.h"

namespace {

// The most bytes an uncached picture file may have: what the largest picture
// that may be decoded takes as RGBA (a compressed file is smaller).
constexpr std::uintmax_t kMaxUncachedBytes = std::uintmax_t(engine::Image::kMaxDecodedPixels) * 4;

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A toolkit texture over an engine image; the image keeps its rows from the
// bottom up.
ui::TextureRegion Region(std::shared_ptr<engine::Texture> image) {
    return ui::TextureRegion::Whole(ui::Texture::FromEngine(std::move(image), true));
}

// Uncached pictures are read and decoded on a worker, so a large or slow file
// never holds a frame up; only the texture is made on the main thread.
engine::WorkerPool& UncachedReaders() {
    static engine::WorkerPool pool(1);
    return pool;
}

// What the worker hands back: actions for the main thread, run all at once
// each frame by the component below (and by FinishUncachedReads).
struct UncachedAnswers {
    std::mutex lock;
    std::vector<std::function<void()>> actions;
};
UncachedAnswers& Answers() {
    static UncachedAnswers answers;
    return answers;
}
void DeliverAnswers() {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard hold(Answers().lock);
        ready.swap(Answers().actions);
    }
    for (auto& action : ready) action();
}

class UncachedDelivery : public engine::Component {
  protected:
    void Update() override { DeliverAnswers(); }
};

// Runs on the worker: touches files and plain data only.
std::optional<engine::Image> ReadUncached(const std::string& url, bool fromAssets) {
    const std::string path = url.substr(std::string_view("nocache://").size());
    if (!fromAssets) {
        // Uncached URLs come from project records, web answers and tools: a
        // file larger than any picture may decode to is refused unread.
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        if (!ec && size > kMaxUncachedBytes) {
            engine::Log::Warn("refused " + url + ": " + std::to_string(size) +
                              " bytes, more than a picture may have");
            return std::nullopt;
        }
    }
    const std::optional<std::string> bytes =
        fromAssets ? DataManager::ReadAssetsByte(path) : DataManager::ReadDiskBytes(path);
    if (!bytes || bytes->empty()) {
        if (!bytes && !fromAssets) DataHooks::Log("can not read" + path);
        return std::nullopt;
    }
    std::string error;
    auto image = engine::Image::Decode(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), &error);
    if (!image) engine::Log::Warn("cannot decode " + url + ": " + error);
    return image;
}

std::shared_ptr<engine::Texture> DecodeBody(const DownloadResponse& response) {
    if (response.body.empty()) return nullptr;
    std::string error;
    auto texture = engine::Texture::Decode(response.body, &error);
    if (!texture) engine::Log::Warn("cannot decode " + response.url + ": " + error);
    return texture;
}

}  // namespace

TextureLoaderProtocolModel TextureProtocolParse::Parse(const std::string& input) {
    // One pass, left to right: a part is a "[" and the shortest run of at least
    // one character (any, "[" and newlines too) followed by "]". Loader URLs come
    // from project records and web answers, so no length may cost more than a scan.
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (parts.size() < 4) {
        const std::size_t open = input.find('[', at);
        if (open == std::string::npos || input.size() - open < 3) break;
        const std::size_t close = input.find(']', open + 2);
        // No "]" after this "[" means none after any later "[" either.
        if (close == std::string::npos) break;
        parts.push_back(input.substr(open + 1, close - open - 1));
        at = close + 1;
    }
    TextureLoaderProtocolModel model;
    if (parts.size() < 4) return model;
    model.IsProtocol = true;
    model.ProtocolTitle = parts[0];
    model.RealData = parts[1];
    model.BackupData = parts[2];
    model.Data = parts[3];
    return model;
}

std::string TextureProtocolParse::Structure(const std::string& realData,
                                            const std::string& placeholderData) {
    return "[" + realData + "][" + placeholderData + "]";
}

void TextureLoader::Register() {
    ui::Loader::SetLoaderFactory([] { return std::make_shared<TextureLoader>(); });
}

ui::Rect TextureLoader::CellRect(int w, int h, int n) {
    return ui::Rect{float(w) * float(n % 4) * 0.25f, float(h) * 0.25f * float(n / 4),
                    float(w) * 0.25f, float(h) * 0.25f};
}

void TextureLoader::Dispose() {
    // Downloaded and uncached pictures belong to the loaders that show them
    // and go with the last one; shared cached images stay with the cache.
    ui::Loader::Dispose();
}

void TextureLoader::FreeExternal(ui::TextureRegion picture) {
    // Only the toolkit's wrapper goes; the image itself may be a shared one.
    picture.texture.reset();
    ui::Loader::FreeExternal({});
}

void TextureLoader::LoadExternal() {
    const std::string url = Url();
    const Ticket ticket = CurrentTicket();
    shownItem_.clear();
    engine::Log::Info("URL 扩展加载。地址：" + url);
    const TextureLoaderProtocolModel model = TextureProtocolParse::Parse(url);
    if (model.IsProtocol) {
        engine::Log::Info("符合协议" + model.RealData);
        if (model.ProtocolTitle != TextureProtocolParse::IMG_CUT_QTR) return;
        LoadCell(model, url);
        return;
    }
    engine::Log::Info("不符合符合协议");
    if (StartsWith(url, "file:///")) {
        if (auto image = GM::Texture(url.substr(8)))
            Show(std::move(image), ticket);
        else
            Fail({}, url, ticket);
    } else if (StartsWith(url, "nocache://")) {
        LoadUncached(url, ticket);
    } else if (StartsWith(url, "http://") || StartsWith(url, "https://")) {
        ShowItem(kLoadingItem, ticket);
        // The download may end after this loader is gone: it holds only a weak view.
        std::weak_ptr<TextureLoader> self =
            std::static_pointer_cast<TextureLoader>(shared_from_this());
        DownloadManager::LoadFile(
            url,
            [self, url, ticket](const DownloadResponse& response) {
                auto loader = self.lock();
                if (!loader) return;
                auto image = DecodeBody(response);
                if (!image) {
                    loader->Fail({}, url, ticket);
                    return;
                }
                loader->ClearShown(ticket);
                engine::Log::Info("success");
                loader->Show(std::move(image), ticket);
            },
            [self, url, ticket] {
                if (auto loader = self.lock()) loader->Fail({}, url, ticket);
            },
            {}, true);
    }
}

void TextureLoader::LoadUncached(const std::string& url, Ticket ticket) {
    const bool fromAssets = Config::isGame;
    // The component that hands the answers out lives in the scene; without
    // one, nothing would, and the file is read here.
    if (!engine::FindOrAddSingleton<UncachedDelivery>()) {
        ShowRead(ReadUncached(url, fromAssets), url, ticket);
        return;
    }
    std::weak_ptr<TextureLoader> self = std::static_pointer_cast<TextureLoader>(shared_from_this());
    ++uncachedReads_;
    const bool queued = UncachedReaders().Submit([self, url, ticket, fromAssets] {
        std::optional<engine::Image> image = ReadUncached(url, fromAssets);
        auto answer = [self, url, ticket, image = std::move(image)]() mutable {
            auto loader = self.lock();
            if (!loader) return;
            --loader->uncachedReads_;
            loader->ShowRead(std::move(image), url, ticket);
        };
        std::lock_guard hold(Answers().lock);
        Answers().actions.emplace_back(std::move(answer));
    });
    if (!queued) {
        --uncachedReads_;
        Fail({}, url, ticket);
    }
}

void TextureLoader::ShowRead(std::optional<engine::Image> image, const std::string& url,
                             Ticket ticket) {
    std::shared_ptr<engine::Texture> texture;
    if (image) {
        std::string error;
        texture = engine::Texture::FromImage(std::move(*image), &error);
        if (!texture) engine::Log::Warn("cannot show " + url + ": " + error);
    }
    if (texture)
        Show(std::move(texture), ticket);
    else
        Fail({}, url, ticket);
}

void TextureLoader::FinishUncachedReads() {
    UncachedReaders().WaitIdle();
    DeliverAnswers();
}

void TextureLoader::LoadCell(const TextureLoaderProtocolModel& model, const std::string& url) {
    const Ticket ticket = CurrentTicket();
    int cell = 0;
    const auto& d = model.Data;
    const auto [end, ec] = std::from_chars(d.data(), d.data() + d.size(), cell);
    if (ec != std::errc() || end != d.data() + d.size() || cell < 0 || cell > 15) {
        // A cell outside the sheet has no picture.
        Fail(model.BackupData, url, ticket);
        return;
    }
    if (StartsWith(model.RealData, "file:///")) {
        if (auto sheet = GM::Texture(model.RealData.substr(8)))
            Show(std::move(sheet), cell, ticket);
        else
            Fail(model.BackupData, url, ticket);
        return;
    }
    std::weak_ptr<TextureLoader> self = std::static_pointer_cast<TextureLoader>(shared_from_this());
    const std::string backup = model.BackupData;
    DownloadManager::LoadFile(
        model.RealData,
        [self, url, ticket, cell, backup](const DownloadResponse& response) {
            auto loader = self.lock();
            if (!loader) return;
            if (auto image = DecodeBody(response))
                loader->Show(std::move(image), cell, ticket);
            else
                loader->Fail(backup, url, ticket);
        },
        [self, url, ticket, backup] {
            if (auto loader = self.lock()) loader->Fail(backup, url, ticket);
        },
        {}, true);
}

void TextureLoader::Show(std::shared_ptr<engine::Texture> image, Ticket ticket) {
    OnExternalLoadSuccess(Region(std::move(image)), ticket);
}

void TextureLoader::Show(std::shared_ptr<engine::Texture> image, int cell, Ticket ticket) {
    const int w = image->Width(), h = image->Height();
    ui::TextureRegion region = Region(std::move(image));
    region.rect = CellRect(w, h, cell);
    OnExternalLoadSuccess(std::move(region), ticket);
}

void TextureLoader::ShowItem(const std::string& item, Ticket ticket) {
    if (ticket.generation != CurrentTicket().generation) return;
    shownItem_ = item;
    ShowPackageItem(item, ticket);
}

void TextureLoader::Fail(const std::string& placeholder, const std::string& url, Ticket ticket) {
    if (ticket.generation != CurrentTicket().generation) return;
    engine::Log::Info(placeholder);
    if (StartsWith(placeholder, "ui://")) {
        ShowItem(placeholder, ticket);
        return;
    }
    engine::Log::Info("图像加载失败！地址 ： " + url);
    OnExternalLoadFailed(ticket);
}
