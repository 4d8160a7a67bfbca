/*
 * Answers file picks on the desktop. The Get methods turn MIME types into a Request, and Open
 * settles it from the first source that applies: a queued answer, the installed chooser, or an
 * empty pick. Answers leave through SendAnswer as a JSON array of paths on the plug-in bus. The
 * queue and the chooser are shared by all instances and guarded by one mutex.
 */
#include "services/bridges/desktop/DesktopGalleryPlugin.h"

#include <deque>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/android/PluginBus.h"

namespace {

struct State {
    std::mutex mutex;
    DesktopGalleryPlugin::Chooser chooser;
    std::deque<std::vector<std::string>> queued;
};

State& Shared() {
    static State s;
    return s;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    for (const auto& e : more) {
        bool seen = false;
        for (const auto& have : to) seen = seen || have == e;
        if (!seen) to.push_back(e);
    }
}

}  // namespace

void DesktopGalleryPlugin::SetChooser(Chooser chooser) {
    std::lock_guard lock(Shared().mutex);
    Shared().chooser = std::move(chooser);
}

bool DesktopGalleryPlugin::HasChooser() {
    std::lock_guard lock(Shared().mutex);
    return static_cast<bool>(Shared().chooser);
}

void DesktopGalleryPlugin::QueueAnswer(std::vector<std::string> paths) {
    std::lock_guard lock(Shared().mutex);
    Shared().queued.push_back(std::move(paths));
}

void DesktopGalleryPlugin::ResetForTests() {
    std::lock_guard lock(Shared().mutex);
    Shared().queued.clear();
    Shared().chooser = nullptr;
}

std::vector<std::string> DesktopGalleryPlugin::ExtensionsFor(const std::string& mimeType) {
    if (mimeType == "image/*") return {".png", ".jpg", ".jpeg"};
    if (mimeType == "audio/*") return {".mp3", ".wav", ".ogg"};
    // Our published package is the desktop package, named like the Android one.
    if (mimeType == "application/vnd.android.package-archive") return {".apk"};
    if (mimeType == "application/zip") return {".zip"};
    // A type not known here yields an empty list, so the request then names no extension.
    return {};
}

void DesktopGalleryPlugin::GetFile(const std::string& type) {
    Open({ExtensionsFor(type), false});
}

void DesktopGalleryPlugin::GetFiles(const std::string& type) {
    Open({ExtensionsFor(type), true});
}

void DesktopGalleryPlugin::GetMoreFile(const std::vector<std::string>& types) {
    Request r;
    for (const auto& t : types) Append(r.extensions, ExtensionsFor(t));
    Open(std::move(r));
}

void DesktopGalleryPlugin::TakePhoto() {
    // Answers at once with an empty pick; a queued answer stays in the queue for the next Open.
    SendAnswer({});
}

void DesktopGalleryPlugin::SendAnswer(const std::vector<std::string>& paths) {
    engine::android::PluginBus::Send(kObjectName, kListMethod, nlohmann::json(paths).dump());
}

void DesktopGalleryPlugin::Open(Request request) {
    Chooser chooser;
    {
        std::lock_guard lock(Shared().mutex);
        if (!Shared().queued.empty()) {
            // Each queued answer serves one request, oldest first, and takes precedence even when
            // a chooser is installed.
            auto paths = std::move(Shared().queued.front());
            Shared().queued.pop_front();
            SendAnswer(paths);
            return;
        }
        // Copied so that it runs after the lock is released: a chooser may then call SetChooser or
        // QueueAnswer, which take the same mutex.
        chooser = Shared().chooser;
    }
    if (!chooser) {
        engine::Log::Warn("no file chooser: the pick answers with nothing picked");
        SendAnswer({});
        return;
    }
    chooser(request, [](std::vector<std::string> paths) { SendAnswer(paths); });
}
