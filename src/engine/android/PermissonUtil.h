#pragma once
// The permission plug-in (Android class "permison.PermissonUtil", static calls
// only) and its desktop stand-in. A desktop program has no runtime
// permissions, so every request is granted: the answer "true" goes through the
// plug-in message bus to the registered object and method.
#include <string>
#include <vector>

namespace permison {

class PermissonUtil {
  public:
    static constexpr const char* kClassName = "permison.PermissonUtil";

    // Where answers go: a scene object's name and a method name.
    static void SetCallback(const std::string& objectName, const std::string& methodName);
    // Asks for the permissions of the list (pairs of permission name and the
    // label the user is asked under); answers once per call. An odd-length
    // list is answered with a refusal.
    static void checkPermissionForEngine(const std::vector<std::string>& permissionlist);
    // The state of each named permission, "<name>=true" joined by ",", at once.
    static std::string GetString(const std::vector<std::string>& list);
};

}  // namespace permison
