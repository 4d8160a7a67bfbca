/*
 * Passes permission questions to the plug-in and routes its text answer back to a single stored
 * callback. Awake registers this object's name with the method name "Receive", so an answer
 * arrives in ReceiveMessage, which ignores other method names and hands the text to Receive.
 * Request stores the callback before it calls the plug-in, so the slot is filled whenever the
 * answer comes.
 */
#include "services/bridges/AndroidPermission.h"

#include "engine/Log.h"
#include "engine/android/PermissonUtil.h"
#include "services/util/Utility.h"

namespace {

engine::Ref<AndroidPermission> inst;

}  // namespace

AndroidPermission* AndroidPermission::Inst() {
    if (AndroidPermission* bridge = inst.Get()) return bridge;
    AndroidPermission* bridge = Utility::GetSingleton<AndroidPermission>(Name);
    if (!bridge) engine::Log::Warn("no scene for the permission bridge");
    inst = bridge;
    return bridge;
}

void AndroidPermission::Awake() {
    engine::Log::Info("permission bridge ready");
    engine::android::PluginBus::Attach();
    permison::PermissonUtil::SetCallback(Name, "Receive");
}

bool AndroidPermission::ReceiveMessage(std::string_view method, const std::string& text) {
    if (method != "Receive") return false;
    Receive(text);
    return true;
}

void AndroidPermission::Request(const std::vector<std::string>& permissionlist,
                                std::function<void(bool)> call) {
    // Without a bridge the request is dropped and `call` never runs, so a caller must not count on
    // an answer.
    AndroidPermission* bridge = Inst();
    if (!bridge) return;
    bridge->callback = std::move(call);
    permison::PermissonUtil::checkPermissionForEngine(javaArrayFromCS(permissionlist));
}

std::string AndroidPermission::TestParm(const std::vector<std::string>& list) {
    return permison::PermissonUtil::GetString(javaArrayFromCS(list));
}

std::vector<std::string> AndroidPermission::javaArrayFromCS(
    const std::vector<std::string>& values) {
    std::vector<std::string> array(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) array[i] = values[i];
    return array;
}

void AndroidPermission::Receive(const std::string& msg) {
    if (!callback) return;
    // A copy: the callback may start another request, which replaces it.
    auto call = callback;
    call(msg == "true");
}
