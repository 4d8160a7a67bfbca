/*
 * Forwards picker requests to a plug-in object and delivers its answer to whichever callbacks are
 * set. The static calls reach the plug-in through Inst(); answers come back through
 * ReceiveMessage, which turns either message form into a list of paths for Answer. Answer serves
 * the text callback, then the list callback, then the image callback, whose load runs on as a
 * routine polled until its request is done.
 */
#include "services/bridges/GetGallery.h"

#include <nlohmann/json.hpp>

#include "data/DataHooks.h"
#include "engine/Log.h"
#include "services/bridges/desktop/DesktopGalleryPlugin.h"
#include "services/util/Utility.h"

namespace {

engine::Ref<GetGallery> inst;

}  // namespace

const std::vector<std::string>& GetGallery::ResExtName() {
    static const std::vector<std::string> types{"application/vnd.android.package-archive",
                                                "application/zip"};
    return types;
}

GetGallery* GetGallery::Inst() {
    // Awake also fills this cache. A null lookup is stored too, which only means that the next
    // call looks again.
    if (GetGallery* bridge = inst.Get()) return bridge;
    GetGallery* bridge = Utility::GetSingleton<GetGallery>(_name);
    if (!bridge) engine::Log::Warn("no scene for the picker bridge");
    inst = bridge;
    return bridge;
}

void GetGallery::Awake() {
    inst = this;
    engine::android::PluginBus::Attach();
    plugin_ = std::make_unique<DesktopGalleryPlugin>();
    // A plain view of the object plugin_ owns. The picker methods use it unchecked, so they need
    // Awake to have run.
    javaobj = plugin_.get();
}

void GetGallery::OnDestroy() {
    // The routine captures this, so it must not outlive the component.
    if (load_) StopRoutine(load_);
    load_ = 0;
}

bool GetGallery::ReceiveMessage(std::string_view method, const std::string& text) {
    if (method == DesktopGalleryPlugin::kTextMethod) {
        GetGalleryReceive(text);
        return true;
    }
    if (method == DesktopGalleryPlugin::kListMethod) {
        // With exceptions off, malformed text gives a discarded value, which is no array and so
        // takes the warning branch.
        auto parsed = nlohmann::json::parse(text, nullptr, false);
        std::vector<std::string> paths;
        if (parsed.is_array()) {
            for (const auto& p : parsed)
                if (p.is_string()) paths.push_back(p.get<std::string>());
        } else {
            engine::Log::Warn("picker answer that is no list: taken as nothing picked");
        }
        // Also reached with an empty list, so waiting callbacks still get their answer.
        GetGalleryReceiveList(paths);
        return true;
    }
    return false;
}

void GetGallery::Gallery(bool mutil) {
    if (GetGallery* g = Inst()) mutil ? g->_getGallerys() : g->_getGallery();
}
void GetGallery::Audio(bool mutil) {
    if (GetGallery* g = Inst()) mutil ? g->_getAudios() : g->_getAudio();
}
void GetGallery::Application() {
    if (GetGallery* g = Inst()) g->_getApk();
}
void GetGallery::File(const std::string& type) {
    if (GetGallery* g = Inst()) g->_getFile(type);
}
void GetGallery::TakePhoto() {
    if (GetGallery* g = Inst()) g->_takePhoto();
}

void GetGallery::SetCall(TextCall call) {
    if (GetGallery* g = Inst()) g->receivePath = std::move(call);
}
void GetGallery::SetCall(ListCall call) {
    if (GetGallery* g = Inst()) g->receivePaths = std::move(call);
}
void GetGallery::SetCall(ImageCall call) {
    if (GetGallery* g = Inst()) g->callback = std::move(call);
}

void GetGallery::_getGallery() {
    javaobj->GetFile(ImgExtName);
}
void GetGallery::_getGallerys() {
    javaobj->GetFiles(ImgExtName);
}
void GetGallery::_getAudio() {
    javaobj->GetFile(MusExtName);
}
void GetGallery::_getAudios() {
    javaobj->GetFiles(MusExtName);
}
void GetGallery::_getApk() {
    javaobj->GetMoreFile(ResExtName());
}
void GetGallery::_getFile(const std::string& type) {
    javaobj->GetFile(type);
}
void GetGallery::_takePhoto() {
    javaobj->TakePhoto();
}

// "a,,b" gives "a" and "b": the empty part at index 2 is skipped, and the last part ends at the
// text's size, 4. Empty text gives an empty list.
std::vector<std::string> GetGallery::SplitAnswer(std::string_view content) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= content.size()) {
        std::size_t comma = content.find(',', start);
        if (comma == std::string_view::npos) comma = content.size();
        if (comma > start) parts.emplace_back(content.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

void GetGallery::GetGalleryReceive(const std::string& content) {
    engine::Log::Info("picker answer: " + content);
    // Split parts hold no comma, so the refusal in Answer can only concern paths that came as a
    // list.
    Answer(SplitAnswer(content));
}

void GetGallery::GetGalleryReceiveList(const std::vector<std::string>& paths) {
    std::string shown;
    for (const auto& p : paths) shown += (shown.empty() ? "" : "\n") + p;
    engine::Log::Info("picker answer: " + shown);
    Answer(paths);
}

void GetGallery::Answer(const std::vector<std::string>& paths) {
    // Taken off first: a callback may open the next picker and set the next one.
    if (TextCall call = std::move(receivePath)) {
        // A moved-from std::function has an unspecified value, so it is emptied explicitly, and
        // before the call, which may set a new one.
        receivePath = nullptr;
        std::string joined;
        std::vector<std::string> refused;
        for (const auto& p : paths) {
            if (p.find(',') != std::string::npos) {
                refused.push_back(p);
                continue;
            }
            if (!joined.empty()) joined += ',';
            joined += p;
        }
        for (const auto& p : refused) {
            engine::Log::Warn("a picked file whose name holds \",\" is left out: " + p);
            DataHooks::Toast("A file whose name holds \",\" can't be picked here: " + p);
        }
        // Runs even when nothing was picked or every path was refused; the text is then empty.
        call(joined);
    }
    if (ListCall call = std::move(receivePaths)) {
        receivePaths = nullptr;
        call(paths);
    }
    if (callback) {
        // A newer answer replaces a load still running; callback stays set until a load ends, so
        // it is called once, for the newer answer.
        if (load_) StopRoutine(load_);
        load_ = 0;
        StartImageLoad(paths.empty() ? std::string() : paths.front());
    }
}

void GetGallery::StartImageLoad(std::string path) {
    // Nothing picked: the callback gets null at once, without a routine.
    if (path.empty()) {
        ImageCall call = std::move(callback);
        callback = nullptr;
        if (call) call(nullptr);
        return;
    }
    auto request = engine::WebRequest::Start("file:///" + path);
    load_ = StartRoutine([this, request]() {
        if (!request->IsDone()) return engine::Yield::Next();
        // Cleared before the callback runs, so that nothing called from there tries to stop this
        // routine, which is already ending.
        load_ = 0;
        ImageCall call = std::move(callback);
        callback = nullptr;
        // The request is handed over once done, without a check of its outcome here.
        if (call) call(request);
        return engine::Yield::Stop();
    });
}
