/*
 * Answers questions about the device from SDL, the preferences and the system's network
 * interfaces. Instance fills one DeviceInfo on its first call and hands out the same object
 * afterwards, so the display facts are those of that moment. The tablet test and the identifier
 * look in the preferences first and store what they derive, while the network tests read the
 * interfaces afresh on each call.
 */
#include "services/bridges/SystemInfoExtension.h"

#include <SDL2/SDL.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Preferences.h"

std::mutex SystemInfoExtension::Obj;

namespace {

constexpr const char* kFlatKey = "IsFlat";
constexpr const char* kIdKey = "DeviceUniqueIdentifierID";

enum class Link { Any, Wifi, Data };

bool IsWireless(const std::string& name) {
    std::error_code ec;
    // rfind with position 0 can match only at the start, so this is a prefix test: "wlan0" passes
    // even without the sysfs folder, "eth0" does not.
    return std::filesystem::exists("/sys/class/net/" + name + "/wireless", ec) ||
           name.rfind("wl", 0) == 0;
}

bool IsCarrier(const std::string& name) {
    return name.rfind("wwan", 0) == 0 || name.rfind("ppp", 0) == 0 || name.rfind("rmnet", 0) == 0;
}

bool Reachable(Link link) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        // ifa_addr may be null for an interface without an address. Loopback is skipped because it
        // is normally up even with no network, which would make Link::Any true offline.
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING) ||
            (a->ifa_flags & IFF_LOOPBACK))
            continue;
        if (a->ifa_addr->sa_family != AF_INET && a->ifa_addr->sa_family != AF_INET6) continue;
        const std::string name = a->ifa_name;
        // A wired "eth0" counts for Link::Any alone. The loop stops at the first match and falls
        // through to freeifaddrs, which must run once the list was obtained.
        found = link == Link::Any || (link == Link::Wifi && IsWireless(name)) ||
                (link == Link::Data && IsCarrier(name));
    }
    freeifaddrs(list);
    return found;
}

}  // namespace

const SystemInfoExtension::DeviceInfo& SystemInfoExtension::Instance() {
    // The lock covers the check and the filling, so two first callers cannot both build the
    // object. The reference stays valid after unlocking because info is not replaced once set.
    std::lock_guard lock(Obj);
    static std::unique_ptr<DeviceInfo> info;
    if (!info) {
        info = std::make_unique<DeviceInfo>();
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            SDL_DisplayMode mode;
            if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
                info->screenWidth = mode.w;
                info->screenHeight = mode.h;
            }
            float ddpi = 0;
            if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0) info->dpi = ddpi;
        }
        if (auto* app = engine::App::Current())
            info->deviceUniqueIdentifier = engine::DeviceId(app->GetPreferences());
    }
    return *info;
}

bool SystemInfoExtension::IsFalt() {
    auto* app = engine::App::Current();
    if (!app) return false;
    return IsFalt(app->GetPreferences(), Instance());
}

bool SystemInfoExtension::IsFalt(engine::Preferences& prefs, const DeviceInfo& device) {
    // A stored value wins over the device passed in, and any number but 1 reads as false.
    if (prefs.HasKey(kFlatKey)) return prefs.GetInt(kFlatKey) == 1;
    // Without the screen's density there is nothing to measure; ask again later.
    if (device.dpi <= 0 || device.screenWidth <= 0 || device.screenHeight <= 0) return false;
    const double w = device.screenWidth / device.dpi;
    const double h = device.screenHeight / device.dpi;
    // Pixels over dots per inch give inches: 2560 x 1600 at 320 dpi is 8 x 5, a diagonal of about
    // 9.4, so true; 1920 x 1080 at 400 dpi is 4.8 x 2.7, about 5.5, so false.
    const bool flat = std::sqrt(w * w + h * h) > 6.5;
    // Only a cache of the measurement: if it cannot be stored it is measured again next time.
    if (auto st = prefs.SetInt(kFlatKey, flat ? 1 : 0); !st)
        engine::Log::Warn("tablet flag not stored: " + st.message());
    return flat;
}

std::string SystemInfoExtension::DeviceUniqueIdentifier() {
    auto* app = engine::App::Current();
    if (!app) return {};
    return DeviceUniqueIdentifier(app->GetPreferences());
}

std::string SystemInfoExtension::DeviceUniqueIdentifier(engine::Preferences& prefs) {
    std::string id = prefs.GetString(kIdKey);
    // "null" has four characters, so the length test alone would let it through. A failed store
    // below still returns the new id.
    if (id.empty() || id == "null" || id.size() <= 3) {
        id = engine::DeviceId(prefs);
        if (auto st = prefs.SetString(kIdKey, id); !st)
            engine::Log::Warn("device id not stored: " + st.message());
    }
    return id;
}

bool SystemInfoExtension::IsNetAvailable() {
    return Reachable(Link::Any);
}
bool SystemInfoExtension::IsUserWifi() {
    return Reachable(Link::Wifi);
}
bool SystemInfoExtension::IsUseData() {
    return Reachable(Link::Data);
}
