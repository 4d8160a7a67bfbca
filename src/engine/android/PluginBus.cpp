#include "engine/android/PluginBus.h"

#include <memory>

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"

namespace engine::android {

namespace {

struct Message {
    std::string object;
    std::string method;
    std::string text;
};

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::vector<Message>& Queue() {
    static std::vector<Message> q;
    return q;
}
// Lives as long as the hook of the App it was given to: once that App is gone
// the token expires and the next Attach hooks the new App.
std::weak_ptr<int> attachedToken;

}  // namespace

void PluginBus::Send(std::string objectName, std::string methodName, std::string text) {
    std::lock_guard lock(Mutex());
    Queue().push_back({std::move(objectName), std::move(methodName), std::move(text)});
}

void PluginBus::Attach() {
    App* app = App::Current();
    if (!app || !attachedToken.expired()) return;
    auto token = std::make_shared<int>(0);
    attachedToken = token;
    // After the platform events of the frame.
    app->AddHook(
        Phase::Input, [token] { Deliver(); }, 100, "plugin-bus");
}

int PluginBus::Deliver() {
    std::vector<Message> batch;
    {
        std::lock_guard lock(Mutex());
        batch.swap(Queue());
    }
    for (const auto& m : batch) {
        SceneObject* target = Scene::Current() ? SceneObject::Find(m.object) : nullptr;
        bool taken = false;
        if (target) {
            std::vector<PluginReceiver*> receivers;
            target->GetComponents<PluginReceiver>(receivers);
            for (auto* r : receivers) taken = r->ReceiveMessage(m.method, m.text) || taken;
        }
        if (!taken)
            Log::Warn("plug-in message to " + m.object + "." + m.method + " has no receiver");
    }
    return static_cast<int>(batch.size());
}

std::size_t PluginBus::Pending() {
    std::lock_guard lock(Mutex());
    return Queue().size();
}

void PluginBus::Clear() {
    std::lock_guard lock(Mutex());
    Queue().clear();
}

}  // namespace engine::android
