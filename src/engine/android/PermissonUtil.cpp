#include "engine/android/PermissonUtil.h"

#include <mutex>

#include "engine/android/PluginBus.h"

namespace permison {

namespace {

std::mutex targetMutex;
std::string targetObject;
std::string targetMethod;

}  // namespace

void PermissonUtil::SetCallback(const std::string& objectName, const std::string& methodName) {
    engine::android::PluginBus::Pending();  // the bus outlives any sender
    std::lock_guard lock(targetMutex);
    targetObject = objectName;
    targetMethod = methodName;
}

void PermissonUtil::checkPermissionForEngine(const std::vector<std::string>& permissionlist) {
    std::string object, method;
    {
        std::lock_guard lock(targetMutex);
        object = targetObject;
        method = targetMethod;
    }
    if (object.empty()) return;
    // The list is read in pairs; a name without its label is a caller's fault.
    const bool wellFormed = permissionlist.size() % 2 == 0;
    engine::android::PluginBus::Send(object, method, wellFormed ? "true" : "false");
}

std::string PermissonUtil::GetString(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& name : list) {
        if (!out.empty()) out += ",";
        out += name + "=true";
    }
    return out;
}

}  // namespace permison
