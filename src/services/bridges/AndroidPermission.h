#pragma once
// The permission bridge (object "_PermissionRequest"): asks the permission
// plug-in for Android runtime permissions and hands its one answer to the
// caller's callback at once, inside the answer.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/android/PluginBus.h"

class AndroidPermission : public engine::Component, public engine::android::PluginReceiver {
  public:
    static constexpr const char* Name = "_PermissionRequest";
    static constexpr const char* READ_EXTERNAL_STORAGE = "android.permission.READ_EXTERNAL_STORAGE";
    static constexpr const char* WRITE_EXTERNAL_STORAGE =
        "android.permission.WRITE_EXTERNAL_STORAGE";
    static constexpr const char* ACCESS_FINE_LOCATION = "android.permission.ACCESS_FINE_LOCATION";
    static constexpr const char* ACCESS_COARSE_LOCATION =
        "android.permission.ACCESS_COARSE_LOCATION";
    static constexpr const char* REQUEST_INSTALL_PACKAGES =
        "android.permission.REQUEST_INSTALL_PACKAGES";

    // The bridge (main thread), made on first use and again when its object
    // was destroyed. Null without a scene.
    static AndroidPermission* Inst();

    // Keeps `call` (replacing an earlier one) and asks for the permissions of
    // the list: pairs of permission name and the label the user is asked
    // under. Returns at once; the answer comes in a later frame.
    static void Request(const std::vector<std::string>& permissionlist,
                        std::function<void(bool)> call);
    // The plug-in's state text for the permission names, at once.
    static std::string TestParm(const std::vector<std::string>& list);
    // The plug-in's string array: same length, same order.
    static std::vector<std::string> javaArrayFromCS(const std::vector<std::string>& values);

    // The answer: the kept callback runs at once with true for exactly "true".
    // The callback is kept, so a later answer calls it again.
    void Receive(const std::string& msg);

    std::function<void(bool)> callback;

  protected:
    void Awake() override;
    bool ReceiveMessage(std::string_view method, const std::string& text) override;
};
