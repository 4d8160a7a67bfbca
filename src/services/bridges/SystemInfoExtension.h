#pragma once
// Facts about the device: whether it is a tablet, its unique identifier, and
// how the network can be reached. Nothing in the program asks them; they are
// kept for scripts and later screens.
#include <mutex>
#include <optional>
#include <string>

namespace engine {
class Preferences;
}

class SystemInfoExtension {
  public:
    // The engine's device information, read once.
    struct DeviceInfo {
        int screenWidth = 0;   // pixels
        int screenHeight = 0;  // pixels
        float dpi = 0;         // 0 when the system does not tell
        std::string deviceUniqueIdentifier;
    };
    static const DeviceInfo& Instance();

    // A tablet: the stored "IsFlat" when there is one; otherwise the screen's
    // diagonal is measured (over 6.5 inches is a tablet) and stored.
    static bool IsFalt();
    static bool IsFalt(engine::Preferences& prefs, const DeviceInfo& device);

    // The text stored under "DeviceUniqueIdentifierID"; read from the platform
    // and stored when that is empty, "null" or 3 characters or fewer.
    static std::string DeviceUniqueIdentifier();
    static std::string DeviceUniqueIdentifier(engine::Preferences& prefs);

    // The network can be reached at all, through a local network (Wi-Fi), or
    // through a carrier's data network.
    static bool IsNetAvailable();
    static bool IsUserWifi();
    static bool IsUseData();

  private:
    static std::mutex Obj;
};
